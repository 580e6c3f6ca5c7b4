#pragma once
// The help viewer: wx's HTML help controller reading one book per language
// («i18n/norvane-<tag>.htb», context ids in its [MAP] section).

#include <memory>

#include "foundation/controls/help.h"

class wxHtmlHelpController;

namespace platform::gui {

class WxHelpBackEnd : public foundation::HelpBackEnd {
  public:
    WxHelpBackEnd();
    ~WxHelpBackEnd() override;
    bool LoadBook(const std::string& book) override;
    bool Display(foundation::HelpOwner owner, const std::string& book, foundation::HelpCommand command,
                 int32_t data) override;

  private:
    std::unique_ptr<wxHtmlHelpController> controller_;
};

}  // namespace platform::gui
