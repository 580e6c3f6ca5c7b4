#pragma once
// UTF-8 (the program's own text) to and from UTF-16 ("wide" text). Never throws except when
// memory runs out: bad input shows in the result instead. This file depends on nothing else of
// the program (the migration tools link it alone).

#include <string>

namespace foundation {

enum class ConversionResult : int {
    Complete = 0,
    SourceExhausted = 1,  // the input ends inside a sequence
    TargetExhausted = 2,  // no room for the next character
    SourceIllegal = 3,
};

enum class ConversionMode : int {
    Strict = 0,
    Lenient = 1,  // UTF-16 to UTF-8: an unpaired surrogate is written as its three-byte form
};

// Buffer conversions after the Unicode Consortium's reference code (ConvertUTF.c). Both advance
// the cursors past what they converted; on results 1, 2 and 3 the source cursor stands on the
// first byte or unit of the sequence that could not be converted, with everything before it
// written.
ConversionResult ConvertUtf8ToUtf16(const char*& source, const char* source_end, char16_t*& target,
                                    char16_t* target_end, ConversionMode mode);
ConversionResult ConvertUtf16ToUtf8(const char16_t*& source, const char16_t* source_end, char*& target,
                                    char* target_end, ConversionMode mode);

// The whole string (NULs included). Illegal or cut UTF-8 yields "$U8E$" followed by what was
// converted before the offending sequence.
std::u16string Utf8ToWide(const std::string& text);
// The whole string (NULs included); "Can't convert utf16 string" when it ends in a lone high
// surrogate. Other unpaired surrogates become their three-byte forms.
std::string WideToUtf8(const std::u16string& text);

}  // namespace foundation
