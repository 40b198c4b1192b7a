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
#include <thread>
#include <vector>

#include "base/host.h"
#include "devtools/evaltool/eval_tool.h"
#include "devtools/evaltool/key_recorder.h"
#include "devtools/evaltool/keylog_tool.h"
#include "platform/window.h"
#include "shell/calc_thread.h"
#include "shell/command_line.h"
#include "shell/keyboard.h"
#include "shell/keylog_window.h"
#include "shell/lcd_paint.h"
#include "shell/message_check.h"
#include "shell/message_check_dialog.h"
#include "shell/py_drop_typing.h"

// Set when closing gave up waiting for the calculator thread: the process must then end without
// running static destructors under the thread's feet.
extern std::atomic<bool> shell_calculator_abandoned;
// Set when the window closed without the calculator's main memory saved (the person chose to
// close anyway): the process ends with SHELL_EXIT_MEMORY_NOT_SAVED (close_save.h).
extern std::atomic<bool> shell_memory_not_saved;
// Set by the examination-mode command: the arguments of the copy that replaces this one when
// it has closed.
extern std::optional<std::vector<std::string>> shell_restart_args;

// The property of the window that tells programs driving it (the window tests, automation)
// when the calculator takes the next key: two cardinals, the number of keys (clicks, PC keys,
// capture requests) handed to the calculator so far, and 1 while the calculator waits for a key
// with every one of them taken and its display shown, else 0. A key sent while it reads 0 may
// be dropped, as on the calculator (keys typed during long work, a key-log recording's pace).
constexpr const char* SHELL_KEY_READY_PROPERTY = "_QEL_KEY_READY";

// The key-log commands and the evaluation tool's link live in qel_view_keylog.cpp: the view is
// the key-log link's host (KeyLogHost) and the internal evaluation tool's owner (EvalToolOwner).
class CqelView final : public PlatformView,
                       public Keyboard,
                       public KeyCanvas,
                       public CalcHost,
                       public KeyLogHost,
                       public EvalToolOwner {
  public:
    // Reads the shell's settings and sets the shared words (model, application switches,
    // examination words) from the command line.
    explicit CqelView(const CCommandLineInfoEx& command_line);
    ~CqelView() override;  // writes the shell's settings

    // The close request: false (and AC/ON pressed) while the calculator is busy. Otherwise the
    // calculator is stopped (it saves its memory) and, when that save failed, the person is
    // asked to retry or to close anyway; the window then closes in every case.
    bool OnQueryClose();
    // The window is going: stops the calculator thread and the timers.
    void OnDestroy();
    // The person was told at start that the memory will not be kept (the data folder cannot be
    // written): a message check does not start the calculator afresh.
    void SetMemoryNotKeptTold() { memory_not_kept_told_ = true; }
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

    // -- Key logs (qel_view_keylog.cpp) --
    // The developer commands of key logs, use counts and the logo screen; false for any other.
    bool OnKeylogCommand(int32_t id);
    // The key-log window's radio buttons: the state without touching any flag.
    void OnKeylogState(int32_t state);
    // The key-log window goes (the command again or its close box).
    void OnKeylogWindowClosed();
    // The capture request (F12, the window's CAPTURE): record state only.
    void OnKeylogCapture();
    // A dropped key log or list: plays it through the internal tool. 1 when handled (also after
    // a refusal with its message), 0 when it is no key log.
    int StartDroppedKeyLog(const std::filesystem::path& file);
    // Starts the internal evaluation tool on a log and key-name file that can be played.
    void StartLogConversion(const std::filesystem::path& log, const std::filesystem::path& keys);
    // A key or capture-end answer of the evaluation tool (message 32885); a wrong capture end
    // is told in a box.
    void OnEvalToolKey(const uint8_t* bytes, size_t length);
    // The next log the tool plays (message 32892): the application-name log conversion.
    void OnAppNameLog(const std::filesystem::path& log);
    int32_t KeyLogState() const { return keylog_.state; }

    // -- Message check (qel_view_keylog.cpp) --
    // Opens the message-check dialog, or closes it when it is open.
    void OnMessageCheckDialog();
    // The dialog's count: the entries of the number in the table of its mode (signed_number
    // negative: a function-key menu); 0 after showing "No Log File".
    int OnMessageCheckCount(int signed_number);
    // The dialog's run: the occurrence-th log of the number (occurrence negative: the log is
    // not opened for reading) is played after the reset log, on a calculator started afresh.
    // Answers the number's entry count; 0 when nothing runs ("No Log File" shown when the log
    // is missing; nothing shown when the play list cannot be written or the calculator is busy,
    // when AC/ON is pressed instead).
    int OnMessageCheckSame(int signed_number, int occurrence);
    // The dialog was closed: it is destroyed.
    void OnMessageCheckDialogClosed();

    // -- KeyLogHost --
    void keylog_post_packet(std::vector<uint8_t> packet) override;
    void keylog_deliver_packet(const uint8_t* bytes, size_t length) override;
    // -- EvalToolOwner --
    void eval_send_key(const uint8_t* packet, size_t length) override;
    void eval_next_log(const std::filesystem::path& log) override;
    void eval_open_report(const std::filesystem::path& page) override;
    void eval_sleep_ms(uint32_t ms) override;
    std::filesystem::path eval_user_folder() override;
    void eval_run_ended(int answer) override;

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
    // The two timers of dropped Python sources: the next byte, and the keys of the byte.
    void OnPyDropByte();
    void OnPyDropKey();

  private:
    // Stops the calculator thread (which ends a notebook's hosting and saves main memory as it
    // ends) and keeps its display copy; false when it did not stop in time and was left running
    // (then it is let go). window_alive: the window stays while the thread ends, which then does
    // its closing work with this view as its host (its messages served meanwhile) and is
    // detached afterwards; otherwise (the window is going) it is detached first, and that work
    // finds no storage folder.
    bool StopCalculator(bool window_alive);
    // The face, then the LCD unless it is off: the whole surface.
    void PaintAll();
    void DrawFace();
    // The face scale from now on, with the LCD placed at it.
    void SetFaceScale(double scale);
    void OnContextMenu(PlatformPoint point);
    void OnExitSizeMove(PlatformSize size);
    void OnBlink();
    void ShowLcdRect(const PlatformRect& changed);
    // Paints the LCD rectangle a copy changed (and what the pixel rule painted since the last
    // such paint) by the bitmap path's rule, as a whole paint would show it.
    void PaintLcdChanged(const LcdRect& changed);
    // Paints an LCD rectangle of a rows or rectangle message by the pixel rule.
    void PaintLcdByPixelRule(const LcdRect& r);
    // Adds an LCD rectangle whose buffer pixels the window does not show yet.
    void NoteUnpainted(const LcdRect& r);
    void SetTitleOnce();
    // The key path of a click or a pressed PC key: with the key log off straight into the key
    // queue (remembered as the last key pressed), else through the key-log link.
    void SendKey(int32_t column, int32_t row, int16_t code);
    // A key was handed to the calculator side: it is busy until its next key wait. A capture
    // request (to_queue false) is counted too; it keeps the link busy until the capture ends.
    void KeyHandedOver(bool to_queue = true);
    // Publishes on the window whether the calculator waits for the next key (see
    // SHELL_KEY_READY_PROPERTY), when that changed.
    void PublishKeyReadiness();
    // Key-log states and their recording (qel_view_keylog.cpp).
    void SetKeyLogState(int32_t state);
    bool StartRecording();
    // Ends the recording; a log or checkpoint file that could not be written is told.
    void StopRecording();
    void TellKeyLogNotWritten(const std::string& log);
    // Closes the application-name recording (told when it could not be written) and compares it
    // with the played log.
    void CloseConvertedRecording();
    // The internal tool's run ended (2 passed, 3 failed): leaves playback and closes the window,
    // as a dropped run ends the program.
    void EndPlayback(int answer);
    void EndKeyLogs();
    std::filesystem::path ConversionFolder() const;
    // Stops the calculator thread (it saves main memory; the settings are written here) and
    // starts a new one, which loads both as at program start and then starts then_play (a
    // message check's play list; none when empty) when it first waits for a key. false when it
    // did not stop, or the new one did not start.
    bool RestartCalculator(const MessageCheckPlay& then_play);
    bool OnWindowThread() const;

    ShellOptions options_;
    int32_t shell_language_ = 1;
    int32_t capture_zoom_ = 1;
    int32_t capture_outer_ = 0;
    bool squeezed_ = false;
    bool always_upper_ = false;
    bool direct_input_ = true;
    bool title_set_ = false;
    bool memory_not_kept_told_ = false;
    std::unique_ptr<CThread> thread_;
    LcdBlinkState blink_;
    PlatformSize fitted_size_{0, 0};
    PlatformImage scaled_face_;  // the face picture at FaceScale

    KeyLogTool keylog_{this};
    std::unique_ptr<EvaluationTool> eval_tool_;
    KeyLogRecorder recorder_;
    std::unique_ptr<KeylogWindow> keylog_window_;
    std::filesystem::path conversion_folder_;
    PyDropTyping py_drop_;
    // A log to play (--key-log-play, or dropped while the calculator was busy), until the
    // calculator next waits for a key with nothing queued.
    std::filesystem::path pending_play_;
    std::unique_ptr<MessageChkDialog> message_check_;
    // A message check's play list, until the restarted calculator first waits; and whether the
    // run playing now is a message check's (its end leaves the window open).
    MessageCheckPlay pending_check_;
    bool message_check_run_ = false;
    std::thread::id window_thread_;
    // The keys handed over so far, whether the calculator waits for a key since the last one,
    // and what the window published last ({0, 0} not yet: the first publication differs).
    uint32_t keys_handed_over_ = 0;
    bool calculator_waits_ = false;
    std::vector<uint32_t> published_readiness_;
    // The LCD area (LCD pixels) painted by the pixel rule since the bitmap rule last painted it.
    PlatformRect pixel_rule_painted_{0, 0, 0, 0};
    // The LCD area whose buffer pixels changed without being painted (a rows refresh paints its
    // rows only; nothing is painted while the LCD is off).
    PlatformRect lcd_unpainted_{0, 0, 0, 0};
};
