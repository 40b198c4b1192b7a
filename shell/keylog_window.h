// The key-log window: a small modeless tool window that offers the key-log link's three states
// as radio buttons ("通常状態" off, "キーログ再生モード" playback, "キーログ記録モード" record)
// and a large CAPTURE button. It only tells the view; the states themselves are the view's. It
// opens where it was last closed (KELOGPOS_X and KELOGPOS_Y of ApplicationData.ini); closing it
// writes "LOGDIALOG" 0 in the shell's profile.
//
// Window thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class KeylogWindow {
  public:
    struct Callbacks {
        std::function<void(int32_t state)> on_state;  // a radio button was chosen
        std::function<void()> on_capture;             // CAPTURE
        std::function<void()> on_closed;              // the close box: the view forgets it
    };
    // Opens the window with the radio button of state checked.
    static std::unique_ptr<KeylogWindow> Open(int32_t state, Callbacks callbacks);
    ~KeylogWindow();  // stores the position and destroys the window
    KeylogWindow(const KeylogWindow&) = delete;
    KeylogWindow& operator=(const KeylogWindow&) = delete;

    // The checked state (0 off, 1 playback, 2 record).
    int32_t CheckedState() const;
    // As the user does: chooses a state, presses CAPTURE.
    void Choose(int32_t state);
    void PressCapture();

    struct Window;  // the toolkit's side

  private:
    KeylogWindow() = default;
    Window* window_ = nullptr;
    Callbacks callbacks_;
};
