// The About box and its texts.
#include "shell/about_dialog.h"

#include "appmgr/app_table.h"
#include "platform/dialogs.h"
#include "shell/product.h"
#include "shell/shell_texts.h"

namespace {

// The box's texts by GetText's index; 2 is the edition, the same in every language.
constexpr ShellTextId ABOUT_TEXTS[8] = {
    SHELL_TEXT_ABOUT_TITLE,
    SHELL_TEXT_ABOUT_PROMOTION,
    SHELL_TEXT_COUNT,
    SHELL_TEXT_ABOUT_SIMULATOR_VERSION,
    SHELL_TEXT_ABOUT_OS_VERSION,
    SHELL_TEXT_ABOUT_WHAT,
    SHELL_TEXT_ABOUT_ARTWORK,
    SHELL_TEXT_ABOUT_FONTS,
};

}  // namespace

// The language is checked once here, so GetText can pass language_ on without testing it again.
CAboutDlg::CAboutDlg(int32_t language) : language_(shell_language_valid(language)) {}

std::string CAboutDlg::GetText(int index) const {
    if (index < 0 || index > 7) return {};
    // This has to come before the lookup, because slot 2 of ABOUT_TEXTS holds only the filler
    // SHELL_TEXT_COUNT, which names no text.
    if (index == 2) return SHELL_EDITION;
    return shell_text(ABOUT_TEXTS[index], language_);
}

std::string shell_os_version(int32_t model) {
    // The general model and any unknown value keep this digit, which gives "03.80.0202".
    char digit = '0';
    switch (model) {
        case MODEL_NORTH_AMERICA:
            digit = '3';
            break;
        case MODEL_FRANCE:
            digit = '2';
            break;
        case MODEL_CHINA:
            digit = '4';
            break;
        default:
            break;
    }
    // Starting from a std::string makes + digit append a character; on the bare literal it would
    // move the pointer. France gives "03.80.2202".
    return std::string("03.80.") + digit + "202";
}

// Text 0 is left out because DoModal passes it separately as the box's caption.
std::string CAboutDlg::Body() const {
    return GetText(1) + " " + SHELL_PRODUCT_NAME + " " + GetText(2) + "\n" + GetText(3) + " " +
           SHELL_SIMULATOR_VERSION + "\n" + GetText(4) + " " +
           shell_os_version(model_region.load()) + "\n\n" + GetText(5) + "\n" + GetText(6) + "\n" +
           GetText(7);
}

void CAboutDlg::DoModal(PlatformFrame* owner) const {
    platform_message_box(Body(), GetText(0), MessageBoxIcon::INFORMATION, owner);
}
