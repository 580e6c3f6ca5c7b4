#include "foundation/text/utf_conversion.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace foundation {
namespace {

constexpr char32_t kHighSurrogateFirst = 0xD800;
constexpr char32_t kHighSurrogateLast = 0xDBFF;
constexpr char32_t kLowSurrogateFirst = 0xDC00;
constexpr char32_t kLowSurrogateLast = 0xDFFF;

// Number of bytes of the sequence that `lead` starts; 0 for a byte that cannot lead (a trailing
// byte, the overlong leads 0xC0 and 0xC1, and 0xF5 up, beyond U+10FFFF).
int SequenceLength(uint8_t lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xC2) return 0;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF5) return 4;
    return 0;
}

// Whether byte `index` (1..3) of a sequence led by `lead` may be `byte`: trailing bytes are
// 0x80..0xBF, and the second byte excludes overlong forms (E0, F0), encoded surrogates (ED)
// and values above U+10FFFF (F4).
bool TrailingByteIsLegal(uint8_t lead, int index, uint8_t byte) {
    if (byte < 0x80 || byte > 0xBF) return false;
    if (index != 1) return true;
    switch (lead) {
        case 0xE0:
            return byte >= 0xA0;
        case 0xED:
            return byte <= 0x9F;
        case 0xF0:
            return byte >= 0x90;
        case 0xF4:
            return byte <= 0x8F;
        default:
            return true;
    }
}

}  // namespace

ConversionResult ConvertUtf8ToUtf16(const char*& source, const char* source_end, char16_t*& target,
                                    char16_t* target_end, ConversionMode) {
    while (source < source_end) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(source);
        const std::ptrdiff_t available = source_end - source;
        const int length = SequenceLength(bytes[0]);
        if (length == 0) return ConversionResult::SourceIllegal;
        // The bytes present are tested before the length, so a sequence that is already
        // illegal is reported as such even when it is also cut.
        for (int i = 1; i < length && i < available; ++i) {
            if (!TrailingByteIsLegal(bytes[0], i, bytes[i])) return ConversionResult::SourceIllegal;
        }
        if (available < length) return ConversionResult::SourceExhausted;

        char32_t code = length == 1 ? bytes[0] : (bytes[0] & (0x7F >> length));
        for (int i = 1; i < length; ++i) code = (code << 6) | (bytes[i] & 0x3F);

        if (code > 0xFFFF) {
            if (target_end - target < 2) return ConversionResult::TargetExhausted;
            code -= 0x10000;
            *target++ = static_cast<char16_t>(kHighSurrogateFirst + (code >> 10));
            *target++ = static_cast<char16_t>(kLowSurrogateFirst + (code & 0x3FF));
        } else {
            if (target >= target_end) return ConversionResult::TargetExhausted;
            *target++ = static_cast<char16_t>(code);
        }
        source += length;
    }
    return ConversionResult::Complete;
}

ConversionResult ConvertUtf16ToUtf8(const char16_t*& source, const char16_t* source_end, char*& target,
                                    char* target_end, ConversionMode mode) {
    while (source < source_end) {
        char32_t code = source[0];
        int units = 1;
        if (code >= kHighSurrogateFirst && code <= kHighSurrogateLast) {
            if (source + 1 >= source_end) return ConversionResult::SourceExhausted;
            char32_t next = source[1];
            if (next >= kLowSurrogateFirst && next <= kLowSurrogateLast) {
                code = ((code - kHighSurrogateFirst) << 10) + (next - kLowSurrogateFirst) + 0x10000;
                units = 2;
            } else if (mode == ConversionMode::Strict) {
                return ConversionResult::SourceIllegal;
            }
        } else if (code >= kLowSurrogateFirst && code <= kLowSurrogateLast &&
                   mode == ConversionMode::Strict) {
            return ConversionResult::SourceIllegal;
        }

        const int length = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
        if (target_end - target < length) return ConversionResult::TargetExhausted;
        static constexpr uint8_t kLeadMark[5] = {0x00, 0x00, 0xC0, 0xE0, 0xF0};
        for (int i = length - 1; i > 0; --i) {
            target[i] = static_cast<char>(0x80 | (code & 0x3F));
            code >>= 6;
        }
        target[0] = static_cast<char>(kLeadMark[length] | code);
        target += length;
        source += units;
    }
    return ConversionResult::Complete;
}

std::u16string Utf8ToWide(const std::string& text) {
    if (text.empty()) return {};
    // Two units for each byte: the target can never run out.
    std::vector<char16_t> buffer(text.size() * 2);
    const char* source = text.data();
    char16_t* target = buffer.data();
    ConversionResult result = ConvertUtf8ToUtf16(source, text.data() + text.size(), target,
                                                 buffer.data() + buffer.size(), ConversionMode::Lenient);
    std::u16string converted(buffer.data(), target);
    if (result == ConversionResult::Complete) return converted;
    return u"$U8E$" + converted;
}

std::string WideToUtf8(const std::u16string& text) {
    if (text.empty()) return {};
    std::vector<char> buffer(text.size() * 4);
    const char16_t* source = text.data();
    char* target = buffer.data();
    ConversionResult result = ConvertUtf16ToUtf8(source, text.data() + text.size(), target,
                                                 buffer.data() + buffer.size(), ConversionMode::Lenient);
    if (result != ConversionResult::Complete) return "Can't convert utf16 string";
    return std::string(buffer.data(), target);
}

}  // namespace foundation
