// The About box and its texts.
#include "shell/about_dialog.h"

#include "appmgr/app_table.h"
#include "platform/dialogs.h"
#include "shell/product.h"

namespace {

struct AboutText {
    const char* english;
    const char* french;
};

constexpr AboutText ABOUT_TEXTS[8] = {
    {"About", "\xC3\x80 propos"},
    {"Promotion", "Promotion"},
    {SHELL_EDITION, SHELL_EDITION},
    {"Simulator Version", "Version de Simulateur"},
    {"OS Version", "OS Version"},
    {"Qel, a desktop simulator of a colour graphing calculator.",
     "Qel, a desktop simulator of a colour graphing calculator."},
    {"Face picture, icons and glyphs are drawn by its own code.",
     "Face picture, icons and glyphs are drawn by its own code."},
    {"Fonts: DejaVu and Unifont, under their own licences.",
     "Fonts: DejaVu and Unifont, under their own licences."},
};

}  // namespace

CAboutDlg::CAboutDlg(int32_t language) : language_(language == 0 || language == 1 ? language : 0) {}

std::string CAboutDlg::GetText(int index) const {
    if (index < 0 || index > 7) return {};
    return language_ == 1 ? ABOUT_TEXTS[index].french : ABOUT_TEXTS[index].english;
}

std::string shell_os_version(int32_t model) {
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
    return std::string("03.80.") + digit + "202";
}

std::string CAboutDlg::Body() const {
    return GetText(1) + " " + SHELL_PRODUCT_NAME + " " + GetText(2) + "\n" + GetText(3) + " " +
           SHELL_SIMULATOR_VERSION + "\n" + GetText(4) + " " +
           shell_os_version(model_region.load()) + "\n\n" + GetText(5) + "\n" + GetText(6) + "\n" +
           GetText(7);
}

void CAboutDlg::DoModal(PlatformFrame* owner) const {
    platform_message_box(Body(), GetText(0), MessageBoxIcon::INFORMATION, owner);
}
