// The view: the calculator's face with the live display inside it. It paints the face and the
// LCD on its off-screen surface, turns clicks and PC keys into calculator keys, serves the
// calculator thread's synchronous messages as its host (sysui/host.h), runs the calculator's
// timers and the cursor blink, offers the context menu and carries out its commands, fits the
// window to the face, and decides whether the window may close.
//
// Window thread, except the CalcHost entries that host.h marks for the calculator thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window.h"
#include "shell/calc_thread.h"
#include "shell/command_line.h"
#include "shell/keyboard.h"
#include "shell/lcd_paint.h"
#include "sysui/base/host.h"

// Set when closing gave up waiting for the calculator thread: the process must then end without
// running static destructors under the thread's feet.
extern std::atomic<bool> shell_calculator_abandoned;
// Set by the examination-mode command: the arguments of the copy that replaces this one when
// it has closed.
extern std::optional<std::vector<std::string>> shell_restart_args;

class CqelView final : public PlatformView, public Keyboard, public KeyCanvas, public CalcHost {
  public:
    // Reads the shell's settings and sets the shared words (model, application switches,
    // examination words) from the command line.
    explicit CqelView(const CCommandLineInfoEx& command_line);
    ~CqelView() override;  // writes the shell's settings

    // The close request: false (and AC/ON pressed) while the calculator is busy.
    bool OnQueryClose();
    // The window is going: stops the calculator thread and the timers.
    void OnDestroy();
    int32_t ShellLanguage() const { return shell_language_; }

    // -- Commands --
    void OnCommand(int32_t id);
    // Tests or opens the simulator manual in the current folder.
    bool OpenManualFile(bool test_only) const;
    // Restarts the program in (or out of) examination mode and closes this window.
    void OnExamModeRequest();
    // Puts the display, at the capture zoom and with the frame when set, on the clipboard.
    void OnCaptureScreen();
    // The face key at a position byte (column << 4 | row): highlight and send, with the
    // character typed on the PC keyboard when one was (the calculator then takes the character
    // in its ALPHA states, the key otherwise). A position not on the face is dropped.
    void PressMatrixKey(uint8_t position, int32_t typed = 0);
    void SendTestModeKey();

    // -- CalcHost --
    void message_pending() override;
    void lcd_refresh_all() override;
    void lcd_refresh_rows(int32_t first, int32_t last) override;
    void lcd_refresh_rect(const LcdRect& rect) override;
    void lcd_set_pixel(int32_t x, int32_t y, uint16_t colour) override;
    void key_queue_empty() override;
    void key_taken(int32_t column, int32_t row) override;
    bool timer_set(int32_t window_timer_id, uint32_t interval_ms) override;
    void timer_kill(int32_t window_timer_id) override;
    uint32_t tick_count_ms() override;
    int64_t calendar_time_s() override;
    void sleep_ms(uint32_t ms) override;
    void debug_output(const char* text) override;
    std::filesystem::path user_folder() override;
    std::filesystem::path storage_root() override;
    int32_t saved_language() override;
    void restore_saved_state() override;

    // -- KeyCanvas --
    void invert_rect(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void fill_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb) override;
    void repaint_face_from(int32_t face_top) override;

  protected:
    void on_first_paint() override;
    void on_resized(PlatformSize size) override;
    void on_resize_done(PlatformSize size) override;
    void on_mouse_down(PlatformMouseButton button, PlatformPoint point) override;
    void on_mouse_up(PlatformMouseButton button, PlatformPoint point) override;
    void on_mouse_move(PlatformPoint point) override;
    void on_key_down(const PlatformKeyEvent& key) override;
    void on_key_up(const PlatformKeyEvent& key) override;
    void on_char(uint32_t character) override;
    void on_timer(int32_t id) override;
    // BMP captures dropped on the window open in image viewers.
    void on_files_dropped(const std::vector<std::filesystem::path>& files) override;
    // A dropped picture file (".jq3"): read on the calculator thread, shown in a new viewer.
    void ShowDroppedPicture(const std::filesystem::path& file);

  private:
    // The face, then the LCD unless it is off: the whole surface.
    void PaintAll();
    void DrawFace();
    // The face scale from now on, with the LCD placed at it.
    void SetFaceScale(double scale);
    void OnContextMenu(PlatformPoint point);
    void OnExitSizeMove(PlatformSize size);
    void OnBlink();
    void ShowLcdRect(const PlatformRect& changed);
    void SetTitleOnce();
    // The key path of a click or a pressed PC key (no key log: straight into the key queue,
    // remembered as the last key pressed).
    void SendKey(int32_t column, int32_t row, int16_t code);

    ShellOptions options_;
    int32_t shell_language_ = 1;
    int32_t capture_zoom_ = 1;
    int32_t capture_outer_ = 0;
    bool squeezed_ = false;
    bool always_upper_ = false;
    bool direct_input_ = true;
    bool title_set_ = false;
    std::unique_ptr<CThread> thread_;
    LcdBlinkState blink_;
    PlatformSize fitted_size_{0, 0};
    PlatformImage scaled_face_;  // the face picture at FaceScale
};
