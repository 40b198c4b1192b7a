// The view's key-log commands: the states of the key-log link and their recording, the key-log
// window, dropped key logs played by the internal evaluation tool, the use counts, the logo
// screen and the application-name log conversion.
//
// Desktop substitutes: the packets of a recording go to the recorder of this program
// (key_recorder.h), which keeps the checkpoints beside the log, in place of an evaluation program
// of its own; a recording's log is made in the user folder's "KeyLogs"; the key-name file, the
// INI file that names its folder and the use-count files lie in the user folder.
#include <chrono>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <utility>

#include "appmgr/keylog_names.h"
#include "base/busy.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "devtools/keylog/key_log.h"
#include "devtools/keylog/logo_screen.h"
#include "devtools/keylog/user_paths.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "python/port/pyapp_app.h"
#include "shell/keylog_files.h"
#include "shell/mcs_dump.h"
#include "shell/product.h"
#include "shell/qel_view.h"
#include "shell/shell_folders.h"
#include "shell/view_commands.h"
#include "sysui/messages.h"

namespace {

std::string path_text(const std::filesystem::path& p) {
    return p.string();
}

}  // namespace

bool CqelView::OnWindowThread() const {
    return std::this_thread::get_id() == window_thread_;
}

// ---- States ----------------------------------------------------------------------------------

bool CqelView::StartRecording() {
    const std::filesystem::path user = shell_user_folder(2);
    std::string refusal;
    const std::filesystem::path keys = shell_keylog_key_file(user, &refusal, shell_language_);
    const std::filesystem::path log =
        user.empty() ? std::filesystem::path() : shell_record_log_path(user, std::time(nullptr));
    std::string names = path_text(keys);
    std::string path = path_text(log);
    if (keys.empty() || keylog_control(names.data(), KEYLOG_READ_NAMES) != 1) {
        platform_message_box(refusal.empty() ? SHELL_KEYS_READ_FAILED : refusal, "ERROR",
                             MessageBoxIcon::ERROR, frame());
        return false;
    }
    if (log.empty() || keylog_control(path.data(), KEYLOG_OPEN) != 0 ||
        keylog_control(nullptr, KEYLOG_IS_WRITING) != 1 ||
        !recorder_.Start(user, log, KeyLogConvertSettings{})) {
        (void)keylog_control(nullptr, KEYLOG_CLOSE);
        platform_message_box(shell_keylog_record_failed_text(path, shell_language_), "ERROR",
                             MessageBoxIcon::ERROR, frame());
        return false;
    }
    return true;
}

void CqelView::StopRecording() {
    if (!recorder_.Recording()) return;
    char log[KEYLOG_CONTROL_BUFFER];
    (void)keylog_control(log, KEYLOG_GET_PATH);
    const bool log_written = keylog_control(nullptr, KEYLOG_CLOSE) == 0;
    const bool checkpoints_written = recorder_.Stop();
    if (!log_written || !checkpoints_written) TellKeyLogNotWritten(log);
}

void CqelView::TellKeyLogNotWritten(const std::string& log) {
    platform_message_box(shell_keylog_not_written_text(log, shell_language_), "ERROR",
                         MessageBoxIcon::ERROR, frame());
}

void CqelView::CloseConvertedRecording() {
    char recording[KEYLOG_CONTROL_BUFFER];
    (void)keylog_control(recording, KEYLOG_GET_PATH);
    if (keylog_control(nullptr, KEYLOG_CLOSE) != 0) TellKeyLogNotWritten(recording);
    (void)shell_convert_app_name_log(recording, shell_user_folder(2), ConversionFolder());
}

void CqelView::SetKeyLogState(int32_t state) {
    if (state == keylog_.state) return;
    if (keylog_.state == KEYLOG_STATE_RECORD) StopRecording();
    if (state == KEYLOG_STATE_RECORD && !StartRecording()) state = KEYLOG_STATE_OFF;
    keylog_.state = state;
    PublishKeyReadiness();
}

void CqelView::OnKeylogState(int32_t state) {
    SetKeyLogState(state);
    if (frame() != nullptr) frame()->set_title(SHELL_PRODUCT_TITLE);
}

void CqelView::OnKeylogWindowClosed() {
    keylog_window_.reset();
}

void CqelView::OnKeylogCapture() {
    const bool recording = keylog_.state == KEYLOG_STATE_RECORD;
    // The capture is marked pending before its key is counted: a program that watches the
    // published readiness never sees the new count while the capture has not started yet.
    keylog_.OnCaptureRequest();
    if (recording) {
        KeyHandedOver(false);
    } else {
        PublishKeyReadiness();
    }
}

// ---- Commands ----------------------------------------------------------------------------------

bool CqelView::OnKeylogCommand(int32_t id) {
    switch (id) {
        case CMD_KEYLOG_WINDOW:
            if (keylog_window_) {
                OnKeylogWindowClosed();
            } else {
                keylog_window_ = KeylogWindow::Open(
                    keylog_.state,
                    KeylogWindow::Callbacks{[this](int32_t state) { OnKeylogState(state); },
                                            [this] { OnKeylogCapture(); },
                                            [this] { OnKeylogWindowClosed(); }});
            }
            break;
        case CMD_EVALTOOL_PLAY:
        case CMD_EVALTOOL_RECORD:
        case CMD_EVALTOOL_RECORD_APP_NAMES: {
            KeyLogFlags flags{keylog_.state, keylog_.ready, key_log_playback_flag.load(),
                              keylog_.app_name_recording};
            (void)shell_keylog_mode_command(id, flags);
            SetKeyLogState(flags.state);
            keylog_.ready = flags.ready;
            key_log_playback_flag.store(flags.playback_switch);
            keylog_.app_name_recording =
                keylog_.state == KEYLOG_STATE_RECORD ? flags.app_name_recording : 0;
            // The playback mode waits for a log: the title says how to give it one.
            if (keylog_.state == KEYLOG_STATE_PLAYBACK && frame() != nullptr) {
                frame()->set_title(shell_keylog_playback_title(shell_language_));
                return true;
            }
            break;
        }
        case CMD_START_KEY_SCRIPT:
            keylog_.OnStartKeyScript();
            return true;
        case CMD_MESSAGE_COUNT_RESET:
            msg_use_counts_clear();
            return true;
        case CMD_MESSAGE_COUNT_OUTPUT:
        case CMD_FMENU_COUNT_OUTPUT: {
            const bool messages = id == CMD_MESSAGE_COUNT_OUTPUT;
            for (const std::filesystem::path& file : shell_write_use_counts(
                     shell_user_folder(2), messages ? "Message" : "Function",
                     messages ? msgchk_message_use_counter : msgchk_label_use_counter)) {
                platform_open_path(file);
            }
            return true;
        }
        case CMD_SHOW_MAKER_LOGO:
            // Drawn by the calculator thread at its key wait, never beside its own drawing.
            key_queue_post_work([] { testmode_show_logo_screen(); });
            return true;
        case CMD_EXPORT_PYTHON_ITEMS:
            // Main memory is the calculator thread's: the items are read at its key wait.
            key_queue_post_work([] { (void)pyapp_export_mcs_scripts(shell_mcs_dump); });
            return true;
        case CMD_APP_NAME_LOG_CONVERT:
            keylog_.app_name_conversion = keylog_.app_name_conversion == 0 ? 1 : 0;
            return true;
        case CMD_MESSAGE_CHECK_DIALOG:
            OnMessageCheckDialog();
            return true;
        default:
            return false;
    }
    if (frame() != nullptr) frame()->set_title(SHELL_PRODUCT_TITLE);
    return true;
}

// ---- Dropped key logs and the internal tool
// -------------------------------------------------------

int CqelView::StartDroppedKeyLog(const std::filesystem::path& file) {
    if (!thread_) return 0;
    const std::filesystem::path user = shell_user_folder(2);
    if (!devtools_path_inside(file, user)) {
        platform_message_box(
            shell_keylog_outside_text(path_text(file), path_text(user), shell_language_), "ERROR",
            MessageBoxIcon::ERROR, nullptr);
        return 1;
    }
    std::string refusal;
    const std::filesystem::path keys = shell_keylog_key_file(user, &refusal, shell_language_);
    if (keys.empty()) {
        platform_message_box(refusal, "ERROR", MessageBoxIcon::ERROR, nullptr);
        return 1;
    }
    if (keylog_.app_name_conversion != 0) {
        conversion_folder_ = file.parent_path();
        (void)shell_append_conversion_result(user, conversion_folder_, {}, false, 0);
    }
    keylog_.internal_tool = 1;
    key_log_playback_flag.store(1);
    StartLogConversion(file, keys);
    // The run ends the program: the title says so while it plays.
    if (frame() != nullptr && keylog_.state == KEYLOG_STATE_PLAYBACK) {
        frame()->set_title(shell_keylog_playing_title(path_text(file.filename()), shell_language_));
    }
    std::string names = path_text(keys);
    if (keylog_control(names.data(), KEYLOG_READ_NAMES) != 1) {
        platform_message_box(SHELL_KEYS_READ_FAILED, "ERROR", MessageBoxIcon::ERROR, nullptr);
    }
    return 1;
}

void CqelView::StartLogConversion(const std::filesystem::path& log,
                                  const std::filesystem::path& keys) {
    if (!shell_keylog_startable(log, keys)) return;
    if (keylog_.state == KEYLOG_STATE_RECORD) StopRecording();
    keylog_.state = KEYLOG_STATE_PLAYBACK;
    keylog_.ready = 1;
    PublishKeyReadiness();
    if (eval_tool_) evaltool_destroy(*eval_tool_);
    eval_tool_ = evaltool_create(this);
    KeyLogFileSet files;
    files.key_names = keys;
    files.entry = log;
    files.open_report = 1;
    files.keep_record = 0;
    files.message_check = message_check_run_ ? 1 : 0;
    (void)evaltool_copy_settings(KeyLogConvertSettings{}, files, *eval_tool_);
}

void CqelView::EndPlayback(int answer) {
    (void)answer;
    // The run's verdicts are only as good as its files: one not written is told before the
    // program goes on or closes.
    if (eval_tool_) {
        const std::filesystem::path unwritten = evaltool_unwritten_file(*eval_tool_);
        if (!unwritten.empty()) {
            platform_message_box(shell_eval_not_written_text(unwritten.string(), shell_language_),
                                 "ERROR", MessageBoxIcon::ERROR, frame());
        }
    }
    keylog_.internal_tool = 0;
    keylog_.state = KEYLOG_STATE_OFF;
    keylog_.ready = 0;
    key_log_playback_flag.store(0);
    PublishKeyReadiness();
    if (message_check_run_) {
        // A message check leaves the calculator on the message it brought up.
        message_check_run_ = false;
        if (frame() != nullptr) frame()->set_title(SHELL_PRODUCT_TITLE);
        return;
    }
    // A dropped run ends the program, as the tool's own end does.
    if (frame() != nullptr) frame()->request_close();
}

void CqelView::EndKeyLogs() {
    if (eval_tool_) evaltool_destroy(*eval_tool_);
    StopRecording();
    if (keylog_.app_name_conversion != 0 && keylog_control(nullptr, KEYLOG_IS_WRITING) != 0) {
        CloseConvertedRecording();
        platform_open_path(
            shell_append_conversion_result(shell_user_folder(2), ConversionFolder(), {}, false, 2));
    }
    keylog_window_.reset();
    message_check_.reset();
}

std::filesystem::path CqelView::ConversionFolder() const {
    // No key log dropped yet: the user folder, never the root of the file system.
    return conversion_folder_.empty() ? shell_user_folder(2) : conversion_folder_;
}

void CqelView::OnAppNameLog(const std::filesystem::path& log) {
    if (keylog_.app_name_conversion == 0) return;
    if (keylog_control(nullptr, KEYLOG_IS_WRITING) != 0) CloseConvertedRecording();
    std::string next = path_text(log) + "APP";
    (void)keylog_control(next.data(), KEYLOG_OPEN);
}

// ---- Message check ---------------------------------------------------------------------------
// Desktop substitutes: the check's folders lie in the user folder (the other developer files
// do too), not in the current directory, so that the logs it plays stay inside the user
// folder; the chosen log opens in the desktop's program for its kind of file.

void CqelView::OnMessageCheckDialog() {
    if (message_check_) {
        message_check_.reset();
    } else {
        message_check_ = MessageChkDialog::Open(MessageChkDialog::Callbacks{
            [this](int signed_number) { return OnMessageCheckCount(signed_number); },
            [this](int signed_number, int occurrence) {
                return OnMessageCheckSame(signed_number, occurrence);
            },
            [this] { OnMessageCheckDialogClosed(); }});
    }
    if (frame() != nullptr) frame()->set_title(SHELL_PRODUCT_TITLE);
}

void CqelView::OnMessageCheckDialogClosed() {
    message_check_.reset();
}

int CqelView::OnMessageCheckCount(int signed_number) {
    const int count = shell_message_check_count(signed_number, shell_user_folder(2));
    if (count == 0) {
        platform_message_box(SHELL_MESSAGE_CHECK_NO_LOG, SHELL_PRODUCT_TITLE, MessageBoxIcon::NONE,
                             frame());
    }
    return count;
}

int CqelView::OnMessageCheckSame(int signed_number, int occurrence) {
    MessageCheckPlay play;
    const int count =
        shell_message_check_prepare(signed_number, occurrence, shell_user_folder(2), &play);
    if (count == 0) {
        if (play.not_a_file) {
            platform_message_box(SHELL_MESSAGE_CHECK_NOT_A_FILE, SHELL_PRODUCT_TITLE,
                                 MessageBoxIcon::ERROR, frame());
        } else if (play.log.empty()) {
            platform_message_box(SHELL_MESSAGE_CHECK_NO_LOG, SHELL_PRODUCT_TITLE,
                                 MessageBoxIcon::NONE, frame());
        }
        return 0;
    }
    if (thread_ && break_check_enabled.load() != 0) {
        // A calculation runs: it is broken off, and the developer checks again.
        SendKey(1, 1, 0);
        return 0;
    }
    // The fresh calculator reads main memory back from its image: where the image cannot be
    // written, the restart would lose it.
    if (memory_not_kept_told_ || !shell_user_folders_writable(nullptr)) {
        platform_message_box(SHELL_MESSAGE_CHECK_NOT_KEPT, SHELL_PRODUCT_TITLE,
                             MessageBoxIcon::ERROR, frame());
        return 0;
    }
    // The calculator as at start: a new calculator thread loads the settings and main memory.
    // The tool starts once it first waits for a key (key_queue_empty).
    if (!RestartCalculator(play)) return 0;
    if (shell_message_check_number(signed_number) != MSGCHECK_RESET_NUMBER && occurrence > 0) {
        platform_open_path(play.log);
    }
    return count;
}

// ---- KeyLogHost ------------------------------------------------------------------------------

void CqelView::keylog_post_packet(std::vector<uint8_t> packet) {
    post([this, packet = std::move(packet)] { keylog_.SendPacket(packet.data(), packet.size()); });
}

void CqelView::keylog_deliver_packet(const uint8_t* bytes, size_t length) {
    if (keylog_.state == KEYLOG_STATE_RECORD) {
        // The screen ends a capture: the link may let keys through again.
        if (recorder_.OnPacket(bytes, length)) {
            keylog_.EndCapture();
            PublishKeyReadiness();
        }
        return;
    }
    if (keylog_.internal_tool == 0) {
        // Playback meant for an evaluation program of its own: this desktop has none to find
        // (no other program takes the packets), so the packet is dropped and the developer is
        // told, after the present handler, as the link says when the program's window is not
        // found. A packet that a recording posted before it ended is dropped quietly.
        if (keylog_.state == KEYLOG_STATE_PLAYBACK) {
            post([this] {
                platform_message_box(SHELL_NO_EVAL_PARTNER, SHELL_PRODUCT_TITLE,
                                     MessageBoxIcon::NONE, frame());
            });
        }
        return;
    }
    if (!eval_tool_) return;
    const int answer = evaltool_on_checkpoint(length, *eval_tool_, bytes);
    if (answer == EVALTOOL_RUN_PASSED || answer == EVALTOOL_RUN_FAILED) EndPlayback(answer);
}

void CqelView::OnEvalToolKey(const uint8_t* bytes, size_t length) {
    keylog_.OnEvalToolKey(bytes, length);
    // The tool's key keeps the calculator busy until its next key wait.
    calculator_waits_ = false;
    PublishKeyReadiness();
    if (keylog_.wrong_capture_answer == 0) return;
    // The capture stays pending; the developer is told once per wrong answer.
    keylog_.wrong_capture_answer = 0;
    platform_message_box(SHELL_CAPTURE_END_WRONG, SHELL_PRODUCT_TITLE, MessageBoxIcon::NONE,
                         frame());
}

// ---- EvalToolOwner ---------------------------------------------------------------------------

void CqelView::eval_send_key(const uint8_t* packet, size_t length) {
    if (OnWindowThread()) {
        OnEvalToolKey(packet, length);
        return;
    }
    post([this, bytes = std::vector<uint8_t>(packet, packet + length)] {
        OnEvalToolKey(bytes.data(), bytes.size());
    });
}

void CqelView::eval_next_log(const std::filesystem::path& log) {
    if (OnWindowThread()) {
        OnAppNameLog(log);
        return;
    }
    post([this, log] { OnAppNameLog(log); });
}

void CqelView::eval_open_report(const std::filesystem::path& page) {
    post([page] { platform_open_path(page); });
}

void CqelView::eval_sleep_ms(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::filesystem::path CqelView::eval_user_folder() {
    return shell_user_folder(2);
}

void CqelView::eval_run_ended(int answer) {
    post([this, answer] { EndPlayback(answer); });
}
