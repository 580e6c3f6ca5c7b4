/*
 * Converts text between the Windows-1252 code page and UTF-8 or UTF-16, using iconv with UTF-16LE
 * bytes in between. Converter owns one iconv handle and converts in chunks, stopping at bytes it
 * cannot convert. The callers handle those bytes themselves, so the five bytes glibc rejects
 * behave as they do on Windows. When iconv cannot be opened or fails, each public function falls
 * back to the input or to a UTF-8 reading of it.
 */
#include "foundation/text/ansi_conversion.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "foundation/text/utf_conversion.h"

namespace foundation {
namespace {

constexpr const char* kAnsiCodePage = "WINDOWS-1252";

// The five bytes Windows-1252 leaves unassigned; Windows maps them to the C1 controls of the
// same value, glibc refuses them.
bool IsUnassignedAnsiByte(unsigned char c) {
    return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

class Converter {
  public:
    // iconv_open returns (iconv_t)-1 on failure, which Valid tests and the destructor never
    // closes.
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (Valid()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Valid() const { return handle_ != reinterpret_cast<iconv_t>(-1); }

    // Converts from `in` as far as it can; stops at a byte sequence it cannot convert (left in
    // `in`) or at the end. False on any other failure.
    bool Run(const char*& in, size_t& in_left, std::string& out) {
        char chunk[512];
        while (in_left > 0) {
            char* in_ptr = const_cast<char*>(in);
            char* out_ptr = chunk;
            size_t out_left = sizeof chunk;
            size_t done = iconv(handle_, &in_ptr, &in_left, &out_ptr, &out_left);
            // errno is saved right after iconv, before any other call can change it.
            int error = errno;
            in = in_ptr;
            out.append(chunk, static_cast<size_t>(out_ptr - chunk));
            if (done != static_cast<size_t>(-1)) continue;
            // E2BIG only means the 512-byte chunk filled up; the loop continues with a fresh
            // chunk.
            if (error == E2BIG) continue;
            // Stops at an invalid or incomplete sequence with those bytes still counted in
            // in_left, so the caller can handle them.
            if (error == EILSEQ || error == EINVAL) return true;
            return false;
        }
        return true;
    }

  private:
    iconv_t handle_;
};

std::u16string FromUtf16Le(const std::string& bytes) {
    // An odd trailing byte is dropped by the division.
    std::u16string out(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                       (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    }
    return out;
}

std::string ToUtf16Le(const std::u16string& text) {
    std::string out(text.size() * 2, '\0');
    for (size_t i = 0; i < text.size(); ++i) {
        out[2 * i] = static_cast<char>(text[i] & 0xFF);
        out[2 * i + 1] = static_cast<char>(text[i] >> 8);
    }
    return out;
}

// The ANSI text up to its first NUL as UTF-16; nullopt when the system cannot convert.
std::optional<std::u16string> AnsiToUtf16(const std::string& text) {
    Converter converter("UTF-16LE", kAnsiCodePage);
    if (!converter.Valid()) return std::nullopt;
    const char* in = text.c_str();
    // strlen makes the conversion stop at the first NUL, as in C strings.
    size_t in_left = std::strlen(in);
    std::string utf16le;
    while (in_left > 0) {
        if (!converter.Run(in, in_left, utf16le)) return std::nullopt;
        if (in_left == 0) break;
        unsigned char c = static_cast<unsigned char>(*in);
        // Writes an unassigned byte as the UTF-16 unit of the same value; for example, 0x81
        // becomes bytes 81 00, which is U+0081.
        if (!IsUnassignedAnsiByte(c)) return std::nullopt;
        utf16le += static_cast<char>(c);
        utf16le += '\0';
        ++in;
        --in_left;
    }
    return FromUtf16Le(utf16le);
}

}  // namespace

std::string AnsiToUtf8(const std::string& text) {
    std::optional<std::u16string> wide = AnsiToUtf16(text);
    // If the system cannot convert, the bytes are returned unchanged.
    if (!wide) return text;
    return WideToUtf8(*wide);
}

std::u16string AnsiToWide(const std::string& text) {
    std::optional<std::u16string> wide = AnsiToUtf16(text);
    // If the system cannot convert, the text is read as UTF-8 instead.
    if (!wide) return Utf8ToWide(text);
    return *wide;
}

std::string Utf8ToAnsi(const std::string& text) {
    std::u16string wide = Utf8ToWide(text);
    Converter converter(kAnsiCodePage, "UTF-16LE");
    if (!converter.Valid()) return text;
    std::string utf16le = ToUtf16Le(wide);
    const char* in = utf16le.data();
    size_t in_left = utf16le.size();
    std::string ansi;
    while (in_left > 0) {
        if (!converter.Run(in, in_left, ansi)) return text;
        // ToUtf16Le always gives an even byte count, so fewer than two bytes left means the
        // conversion is done.
        if (in_left < 2) break;
        // A character the code page lacks: one "?" for it, as the Windows default character.
        char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                              (static_cast<unsigned char>(in[1]) << 8));
        size_t skip = 2;
        if (unit < 0x100 && IsUnassignedAnsiByte(static_cast<unsigned char>(unit))) {
            ansi += static_cast<char>(unit);
        } else {
            ansi += '?';
            // A high surrogate followed by a low one is a single character, so the whole pair
            // becomes one '?'; for example, D83D DE00 skips 4 bytes.
            if (unit >= 0xD800 && unit <= 0xDBFF && in_left >= 4) {
                char16_t next = static_cast<char16_t>(static_cast<unsigned char>(in[2]) |
                                                      (static_cast<unsigned char>(in[3]) << 8));
                if (next >= 0xDC00 && next <= 0xDFFF) skip = 4;
            }
        }
        in += skip;
        in_left -= skip;
    }
    // Cuts at the first NUL, matching the strlen cut in AnsiToUtf16.
    size_t nul = ansi.find('\0');
    if (nul != std::string::npos) ansi.resize(nul);
    return ansi;
}

}  // namespace foundation
