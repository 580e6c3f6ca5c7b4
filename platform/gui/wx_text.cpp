/*
 * Converts UTF-16 to and from wxString by way of UTF-8, so wx only ever takes or gives UTF-8.
 */
#include "platform/gui/wx_text.h"

#include "foundation/text/utf_conversion.h"

namespace platform::gui {

wxString WxFromWide(std::u16string_view text) {
    return WxFromUtf8(foundation::WideToUtf8(std::u16string(text)));
}

std::u16string WideFromWx(const wxString& text) { return foundation::Utf8ToWide(Utf8FromWx(text)); }

}  // namespace platform::gui
