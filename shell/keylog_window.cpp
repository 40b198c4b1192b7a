// The key-log window on the toolkit's dialog and controls (see keylog_window.h).
#include "shell/keylog_window.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>

#include "shell/settings_files.h"
#include "shell/shell_folders.h"

namespace {

// The controls' ids, as the window's resource numbered them.
constexpr int kCapture = 1000, kPlayback = 1003, kRecord = 1004, kNormal = 1005;

}  // namespace

// The toolkit's half of KeylogWindow. It holds a plain pointer back to its owner, and its handlers
// use it unchecked, so the owner must outlive event handling here; the owner's destructor ends the
// window with Destroy.
struct KeylogWindow::Window final : public wxDialog {
    explicit Window(KeylogWindow* owner)
        : wxDialog(nullptr, wxID_ANY, wxString::FromUTF8("汎用評価ツール補助ウィンドウ"),
                   wxDefaultPosition, wxSize(300, 330), wxCAPTION | wxCLOSE_BOX | wxSTAY_ON_TOP),
          owner_(owner) {
        // The dialog, as parent, deletes its child controls, so plain new is enough. The button
        // needs no member because only its binding is used.
        auto* capture = new wxButton(this, kCapture, "CAPTURE", wxPoint(14, 14), wxSize(266, 112));
        new wxStaticBox(this, wxID_ANY, wxString::FromUTF8("評価ツール"), wxPoint(14, 140),
                        wxSize(266, 140));
        // wxRB_GROUP starts the group, and the two radio buttons created after it join it.
        // Creating them in another order would break the exclusive choice.
        normal = new wxRadioButton(this, kNormal, wxString::FromUTF8("通常状態"), wxPoint(30, 170),
                                   wxDefaultSize, wxRB_GROUP);
        playback = new wxRadioButton(this, kPlayback, wxString::FromUTF8("キーログ再生モード"),
                                     wxPoint(30, 205));
        record = new wxRadioButton(this, kRecord, wxString::FromUTF8("キーログ記録モード"),
                                   wxPoint(30, 240));
        capture->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { owner_->PressCapture(); });
        normal->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { owner_->Choose(0); });
        playback->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { owner_->Choose(1); });
        record->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { owner_->Choose(2); });
        // The event is not skipped, so the default closing does not run: without an on_closed
        // callback the window stays open.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            // The view forgets the window and destroys it after this event.
            if (owner_->callbacks_.on_closed) {
                // Deferred with CallAfter because on_closed may delete the owner, which must not
                // happen while this handler is still running.
                CallAfter([owner = owner_] { owner->callbacks_.on_closed(); });
            }
        });
    }
    KeylogWindow* owner_;
    wxRadioButton* normal = nullptr;
    wxRadioButton* playback = nullptr;
    wxRadioButton* record = nullptr;
};

std::unique_ptr<KeylogWindow> KeylogWindow::Open(int32_t state, Callbacks callbacks) {
    // The constructor is private, so std::make_unique cannot be used here.
    std::unique_ptr<KeylogWindow> w(new KeylogWindow());
    w->callbacks_ = std::move(callbacks);
    w->window_ = new Window(w.get());
    const std::filesystem::path backup = shell_backup_folder();
    const int32_t x = shell_appdata_int(backup, "KELOGPOS_X", 0, false, 0);
    const int32_t y = shell_appdata_int(backup, "KELOGPOS_Y", 0, false, 0);
    w->window_->Move(x, y);
    // SetValue sends no radio button event, so setting the first state does not call on_state.
    w->window_->normal->SetValue(state == 0);
    w->window_->playback->SetValue(state == 1);
    w->window_->record->SetValue(state == 2);
    w->window_->Show();
    w->window_->Raise();
    return w;
}

KeylogWindow::~KeylogWindow() {
    // window_ is null only if Open did not get as far as creating the window.
    if (window_ == nullptr) return;
    const wxPoint at = window_->GetPosition();
    const std::filesystem::path backup = shell_backup_folder();
    (void)shell_appdata_int(backup, "KELOGPOS_X", at.x, true, 0);
    (void)shell_appdata_int(backup, "KELOGPOS_Y", at.y, true, 0);
    // The shell's profile notes that the window is closed, by either road.
    (void)shell_profile_int(backup, SHELL_PROFILE_SECTION, "LOGDIALOG", 0, true, 0);
    // Comes last because the position is read from the window above. Destroy, unlike delete, lets
    // the toolkit finish the window's pending events first.
    window_->Destroy();
}

int32_t KeylogWindow::CheckedState() const {
    if (window_->playback->GetValue()) return 1;
    if (window_->record->GetValue()) return 2;
    return 0;
}

// Serves both clicks and calls from code. For a click the buttons are already right; for a call
// they are set here, without an event that would lead back into this method. A state outside 0 to
// 2 matches no button but is still passed on.
void KeylogWindow::Choose(int32_t state) {
    window_->normal->SetValue(state == 0);
    window_->playback->SetValue(state == 1);
    window_->record->SetValue(state == 2);
    if (callbacks_.on_state) callbacks_.on_state(state);
}

void KeylogWindow::PressCapture() {
    if (callbacks_.on_capture) callbacks_.on_capture();
}
