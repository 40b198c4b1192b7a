// The message-check dialog on the toolkit's dialog and controls (see message_check_dialog.h).
#include "shell/message_check_dialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "shell/settings_files.h"
#include "shell/shell_folders.h"

namespace {

// The controls' ids, as the dialog's resource numbered them.
constexpr int kNumber = 1007, kCheck = 1017, kMessage = 1018, kFunction = 1019, kOccurrence = 1022,
              kSpin = 1023, kMultiple = 1024, kLogOpen = 1025;
// Where the dialog's position is kept (section SHELL_PROFILE_SECTION).
constexpr char kPosX[] = "MESSCHKDIALOGPOS_X";
constexpr char kPosY[] = "MESSCHKDIALOGPOS_Y";

}  // namespace

// The controls are children of this dialog, so wxWidgets deletes them with it and the raw pointers
// below are never freed here. The event handlers only forward to owner_ or refresh the occurrence
// box; the decisions stay in MessageChkDialog.
struct MessageChkDialog::Window final : public wxDialog {
    explicit Window(MessageChkDialog* owner)
        : wxDialog(nullptr, wxID_ANY, "Messagecheck", wxDefaultPosition, wxSize(300, 200),
                   wxCAPTION | wxCLOSE_BOX | wxSTAY_ON_TOP),
          owner_(owner) {
        // wxRB_GROUP starts the radio group and the next button joins it by being created right
        // after, so selecting one clears the other.
        message = new wxRadioButton(this, kMessage, "Message", wxPoint(14, 12), wxDefaultSize,
                                    wxRB_GROUP);
        function = new wxRadioButton(this, kFunction, "Function", wxPoint(130, 12));
        new wxStaticText(this, wxID_ANY, "Number", wxPoint(14, 50));
        // Without wxTE_PROCESS_ENTER the field would not send the wxEVT_TEXT_ENTER bound below.
        number =
            new wxTextCtrl(this, kNumber, "", wxPoint(90, 46), wxSize(90, -1), wxTE_PROCESS_ENTER);
        auto* check = new wxButton(this, kCheck, "Check!", wxPoint(194, 44));
        log_open = new wxCheckBox(this, kLogOpen, "LogFile Open", wxPoint(14, 86));
        multiple = new wxStaticText(this, kMultiple, "there are multiple", wxPoint(14, 124));
        occurrence = new wxTextCtrl(this, kOccurrence, "1", wxPoint(150, 120), wxSize(50, -1),
                                    wxTE_READONLY);
        spin = new wxSpinButton(this, kSpin, wxPoint(202, 120), wxDefaultSize, wxSP_VERTICAL);
        check->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { owner_->OnCheck(); });
        number->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { owner_->OnCheck(); });
        // Turning the spin changes only the text beside it; state_ learns of the new choice when
        // OnCheck reads the spin.
        spin->Bind(wxEVT_SPIN, [this](wxSpinEvent& e) {
            occurrence->ChangeValue(std::to_string(e.GetPosition()));
        });
        // The hook sees a key before the focused control does. Keys that are not taken must be
        // skipped on, or nothing could be typed into the number field. A taken Enter stops here,
        // so the field's own handler does not start a second check.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (!owner_->PreTranslateMessage(e.GetKeyCode())) e.Skip();
        });
        // The event is not skipped and nothing is destroyed here, so the window stays valid until
        // the owner's destructor runs.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { owner_->OnClose(); });
    }
    MessageChkDialog* owner_;
    wxRadioButton* message = nullptr;
    wxRadioButton* function = nullptr;
    wxTextCtrl* number = nullptr;
    wxCheckBox* log_open = nullptr;
    wxStaticText* multiple = nullptr;
    wxTextCtrl* occurrence = nullptr;
    wxSpinButton* spin = nullptr;
};

std::unique_ptr<MessageChkDialog> MessageChkDialog::Open(Callbacks callbacks) {
    std::unique_ptr<MessageChkDialog> d(new MessageChkDialog());
    d->callbacks_ = std::move(callbacks);
    // The window keeps a plain pointer to the dialog object. That address stays valid when the
    // unique_ptr is moved to the caller, because only the pointer moves.
    d->window_ = new Window(d.get());
    d->window_->message->SetValue(true);
    // Done before Show() so that the window first appears with the occurrence controls already
    // matching state_.
    d->ShowOccurrence();
    const std::filesystem::path backup = shell_backup_folder();
    // The false flag makes this a read; OnClose passes true with the coordinate to store under the
    // same key.
    const int32_t x = shell_profile_int(backup, SHELL_PROFILE_SECTION, kPosX, 0, false, 0);
    const int32_t y = shell_profile_int(backup, SHELL_PROFILE_SECTION, kPosY, 0, false, 0);
    d->window_->Move(x, y);
    d->window_->Show();
    d->window_->Raise();
    return d;
}

MessageChkDialog::~MessageChkDialog() {
    // Destroy() rather than delete: wxWidgets puts off deleting a top-level window until its
    // pending events are handled, which matters when the destruction starts from the closed
    // callback queued on this very window.
    if (window_ != nullptr) window_->Destroy();
}

void MessageChkDialog::SetNumberText(const std::string& text) {
    window_->number->ChangeValue(wxString::FromUTF8(text));
}

void MessageChkDialog::SetMode(int mode) {
    // Any value other than MSGCHECK_MODE_MESSAGE selects "Function".
    window_->message->SetValue(mode == MSGCHECK_MODE_MESSAGE);
    window_->function->SetValue(mode != MSGCHECK_MODE_MESSAGE);
}

void MessageChkDialog::SetLogOpen(bool open) {
    window_->log_open->SetValue(open);
}

void MessageChkDialog::SetSpinPosition(int occurrence) {
    // Out-of-range positions are ignored, not clamped: with a maximum of 3, both 0 and 4 leave the
    // spin as it was.
    if (occurrence < 1 || occurrence > state_.occurrence_max) return;
    window_->spin->SetValue(occurrence);
    window_->occurrence->ChangeValue(std::to_string(occurrence));
}

void MessageChkDialog::OnCheck() {
    // The spin holds the user's latest choice. It must reach state_ first, because ShowOccurrence
    // writes state_.occurrence back into the spin and would otherwise undo the choice.
    state_.occurrence = window_->spin->GetValue();
    const int mode = window_->message->GetValue() ? MSGCHECK_MODE_MESSAGE : MSGCHECK_MODE_FUNCTION;
    shell_message_check_press(
        &state_, window_->number->GetValue().ToStdString(), mode, window_->log_open->GetValue(),
        [this](int signed_number) {
            // A callback that was not set counts as 0 entries, and likewise the run below answers
            // 0.
            return callbacks_.count ? callbacks_.count(signed_number) : 0;
        },
        [this](int signed_number, int occurrence) {
            ShowOccurrence();  // the new count's controls, before the run
            return callbacks_.run ? callbacks_.run(signed_number, occurrence) : 0;
        });
    // Repeated after the press so that the controls match state_ even if the run callback was not
    // called.
    ShowOccurrence();
}

bool MessageChkDialog::PreTranslateMessage(int key_code) {
    if (key_code == WXK_RETURN || key_code == WXK_NUMPAD_ENTER) {
        OnCheck();
        return true;
    }
    // Reporting Escape as taken keeps the hook from skipping it, so the toolkit's own Escape
    // handling does not see it.
    return key_code == WXK_ESCAPE;
}

// The closed callback is queued with CallAfter, so it runs once this handler has returned. The
// lambda holds its own copy of the function because the callback may destroy this object, and
// callbacks_ with it.
void MessageChkDialog::OnClose() {
    const wxPoint at = window_->GetPosition();
    const std::filesystem::path backup = shell_backup_folder();
    (void)shell_profile_int(backup, SHELL_PROFILE_SECTION, kPosX, at.x, true, 0);
    (void)shell_profile_int(backup, SHELL_PROFILE_SECTION, kPosY, at.y, true, 0);
    // The view destroys the dialog after this event.
    if (callbacks_.closed) window_->CallAfter([closed = callbacks_.closed] { closed(); });
}

void MessageChkDialog::SetOccurrenceCount(int count) {
    shell_message_check_set_occurrence_count(&state_, count);
    ShowOccurrence();
}

void MessageChkDialog::ShowOccurrence() {
    // The toolkit's spin cannot hold the empty range 1..0 of an unused spin: it then keeps 1..1.
    window_->spin->SetRange(1, std::max(1, state_.occurrence_max));
    // The range has to be set first, since a value outside the spin's current range would not be
    // kept.
    window_->spin->SetValue(state_.occurrence);
    window_->occurrence->ChangeValue(std::to_string(state_.occurrence));
    window_->multiple->Show(state_.occurrence_shown);
    window_->occurrence->Show(state_.occurrence_shown);
    window_->spin->Show(state_.occurrence_shown);
}

bool MessageChkDialog::OccurrenceShown() const {
    return state_.occurrence_shown;
}

int MessageChkDialog::OccurrenceMax() const {
    return state_.occurrence_max;
}

int MessageChkDialog::SpinPosition() const {
    // This reads the control itself, so it can differ from state_.occurrence until the next
    // OnCheck.
    return window_->spin->GetValue();
}
