// The message-check dialog ("Messagecheck"): a small modeless window where a developer picks a
// message number (or, with "Function", a function-key menu), presses "Check!" and sees the
// calculator replay the key log that leads to it. When the table names several logs for the
// number, an occurrence box with a spin chooses among them. It opens where it was last closed
// (section "KM304" of the shell's profile, "MESSCHKDIALOGPOS_X" and "MESSCHKDIALOGPOS_Y").
//
// Window thread only. It only asks the view (count and run, see message_check.h for what they
// do); the table, the play list and the run are the view's.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "shell/message_check.h"

class MessageChkDialog {
  public:
    struct Callbacks {
        std::function<int(int signed_number)> count;                // the count message
        std::function<int(int signed_number, int occurrence)> run;  // the run message
        std::function<void()> closed;  // the close box: the view destroys the dialog later
    };
    // Opens the dialog: "Message" selected, the spin's range 1..0 at position 1, the occurrence
    // controls hidden.
    static std::unique_ptr<MessageChkDialog> Open(Callbacks callbacks);
    ~MessageChkDialog();  // destroys the window (its position was stored when it was closed)
    MessageChkDialog(const MessageChkDialog&) = delete;
    MessageChkDialog& operator=(const MessageChkDialog&) = delete;

    // -- As the user does --
    void SetNumberText(const std::string& text);
    void SetMode(int mode);  // MSGCHECK_MODE_MESSAGE or MSGCHECK_MODE_FUNCTION
    void SetLogOpen(bool open);
    void SetSpinPosition(int occurrence);
    // "Check!" (also Enter in the dialog).
    void OnCheck();
    // A key in the dialog: Enter runs "Check!", Escape is swallowed. true when taken here.
    bool PreTranslateMessage(int key_code);
    // The close box: stores the position and tells the view.
    void OnClose();

    // The spin's range 1..count at position 1; the occurrence controls shown from 2 entries.
    void SetOccurrenceCount(int count);

    // -- What it shows --
    bool OccurrenceShown() const;
    int OccurrenceMax() const;
    int SpinPosition() const;

    struct Window;  // the toolkit's side

  private:
    MessageChkDialog() = default;
    // Shows the occurrence controls as the state says.
    void ShowOccurrence();

    Window* window_ = nullptr;
    Callbacks callbacks_;
    MessageCheckDialogState state_;
};
