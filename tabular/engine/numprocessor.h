#pragma once
// TNumProcessor: the tabular conversion's small text object. It cleans the
// column titles an import takes from line 1 of a file; the checks of the
// values and tokens add the number split and the value test.

#include <string>
#include <string_view>

namespace kemto::tabular {

class TNumProcessor {
public:
    // Keeps only the letters A to Z (the import upper-cases a to z first),
    // "QK" when none is left, cut to 10 characters: an xBase field name.
    static std::string CleanTitle(std::string_view text);
};

// A '+', a '-' or a digit anywhere in the text.
bool HasNumberChar(std::string_view text);

} // namespace kemto::tabular
