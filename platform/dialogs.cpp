// Message boxes and the folder browser on the toolkit.
#include "platform/dialogs.h"

#include <wx/dirdlg.h>
#include <wx/msgdlg.h>

namespace {

// Builds each dialog as a local toolkit object, shows it with ShowModal, which holds the caller
// until the user answers, and turns the button code into the caller's result. Strings are handed
// over as UTF-8, and the message boxes combine the flag from icon_style with their button flags.
long icon_style(MessageBoxIcon icon) {
    switch (icon) {
        case MessageBoxIcon::INFORMATION:
            return wxICON_INFORMATION;
        case MessageBoxIcon::WARNING:
            return wxICON_WARNING;
        case MessageBoxIcon::ERROR:
            return wxICON_ERROR;
        case MessageBoxIcon::NONE:
            break;
    }
    // Reached by NONE and by a value outside the enumeration, so a flag is returned in either
    // case.
    return wxICON_NONE;
}

}  // namespace

wxWindow* platform_frame_window(PlatformFrame* frame);

void platform_message_box(const std::string& text, const std::string& caption, MessageBoxIcon icon,
                          PlatformFrame* owner) {
    wxMessageDialog dialog(platform_frame_window(owner), wxString::FromUTF8(text),
                           wxString::FromUTF8(caption), wxOK | icon_style(icon));
    dialog.ShowModal();
}

bool platform_two_choice_box(const std::string& text, const std::string& caption,
                             MessageBoxIcon icon, const std::string& first,
                             const std::string& second, PlatformFrame* owner) {
    // OK and Cancel under other names: Escape and the window's close box answer Cancel.
    wxMessageDialog dialog(platform_frame_window(owner), wxString::FromUTF8(text),
                           wxString::FromUTF8(caption), wxOK | wxCANCEL | icon_style(icon));
    // Only the captions change: the first button still answers wxID_OK, which the test below
    // relies on.
    dialog.SetOKCancelLabels(wxString::FromUTF8(first), wxString::FromUTF8(second));
    return dialog.ShowModal() == wxID_OK;
}

std::optional<std::filesystem::path> platform_browse_folder(const std::string& title,
                                                            const std::filesystem::path& start,
                                                            PlatformFrame* owner) {
    wxDirDialog dialog(platform_frame_window(owner), wxString::FromUTF8(title),
                       wxString::FromUTF8(start.string()),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // An answer other than OK counts as cancelled, so a path is returned only for a confirmed
    // folder.
    if (dialog.ShowModal() != wxID_OK) return std::nullopt;
    return std::filesystem::path(dialog.GetPath().utf8_string());
}
