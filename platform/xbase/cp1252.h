#pragma once
// Windows code page 1252, the character set of the tables' text, and the
// number text of N and F fields (the program's number text, platform/core,
// on field widths). Internal to the engine.

#include <optional>
#include <string>
#include <string_view>

namespace kemto::xbase::detail {

// UTF-8 to cp1252; nullopt when a character has no cp1252 byte (or the text
// is not UTF-8). badChar receives the first character refused, as UTF-8.
std::optional<std::string> toCp1252(std::string_view utf8, std::string* badChar = nullptr);
std::string fromCp1252(std::string_view bytes);
bool isUtf8(std::string_view bytes);

char upper1252(char c);
char lower1252(char c);

// Number text of a field, with a point as decimal character; blanks and
// NULs around it are padding. Empty (all blank) gives 0 and sets blank.
// nullopt: not a number.
std::optional<long double> parseNumber(std::string_view text, bool* blank = nullptr);

// Right-aligned text of exactly `width` characters, or nullopt when the
// value cannot be written in that width. N: fixed with `decimals` places.
// F: the shortest text that reads back as the value, else the most digits in
// E notation that fit.
std::optional<std::string> formatNumber(long double value, char type, int width, int decimals);

// Fixed notation with `decimals` places, no padding (STR()).
std::string fixedText(long double value, int decimals);

} // namespace kemto::xbase::detail
