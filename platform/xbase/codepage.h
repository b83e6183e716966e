#pragma once
// The text the tables hold: UTF-8 inside the program, Windows code page
// 1252 in the files. For callers that read outside text (an imported file)
// and must know, before anything is written, whether a table can hold it.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kemto::xbase {

// The bytes are well-formed UTF-8 (plain ASCII is).
bool IsUtf8(std::string_view bytes);
// cp1252 bytes as UTF-8.
std::string Cp1252ToUtf8(std::string_view bytes);
// The characters a UTF-8 text takes in a table field (cp1252: one byte
// each), or nullopt when the code page lacks one of them (or the text is not
// UTF-8); badChar then receives that character.
std::optional<size_t> StoredLength(std::string_view utf8, std::string* badChar = nullptr);

} // namespace kemto::xbase
