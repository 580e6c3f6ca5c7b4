#pragma once
// Text in the ANSI code page of the old script lines and situation strings: Windows-1252, the
// code page of the Western-European installations that wrote them. The ANSI side ends at its
// first NUL. Characters the code page lacks become "?".

#include <string>

namespace foundation {

std::string AnsiToUtf8(const std::string& text);
// Illegal UTF-8 carries the "$U8E$" marker of Utf8ToWide into the result.
std::string Utf8ToAnsi(const std::string& text);
std::u16string AnsiToWide(const std::string& text);

}  // namespace foundation
