#pragma once
// Text between the program (UTF-8 and UTF-16) and wx.

#include <wx/string.h>

#include <string>
#include <string_view>

namespace platform::gui {

wxString WxFromWide(std::u16string_view text);
std::u16string WideFromWx(const wxString& text);
inline wxString WxFromUtf8(std::string_view text) { return wxString::FromUTF8(text.data(), text.size()); }
inline std::string Utf8FromWx(const wxString& text) { return std::string(text.utf8_str()); }

}  // namespace platform::gui
