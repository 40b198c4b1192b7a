// The view: face and LCD painting, mouse and PC keys, the calculator's host, timers, context
// menu, window fitting and closing.
#include "shell/qel_view.h"
#include "shell/settings_bridge.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <utility>

#include "appmgr/startup.h"
#include "base/busy.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/timers.h"
#include "platform/app.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/image_codec.h"
#include "platform/image_scale.h"
#include "shell/about_dialog.h"
#include "shell/close_save.h"
#include "shell/disp_viewer_dialog.h"
#include "shell/dropped_picture.h"
#include "shell/face_fit.h"
#include "shell/face_picture.h"
#include "shell/key_legend.h"
#include "shell/keylog_files.h"
#include "shell/locale_language.h"
#include "shell/pc_keys.h"
#include "shell/product.h"
#include "shell/screen_copy.h"
#include "shell/settings_files.h"
#include "shell/shell_folders.h"
#include "shell/shell_texts.h"
#include "shell/view_commands.h"
#include "shell/view_menu.h"
#include "sysui/status_bar.h"

namespace {

constexpr int32_t BLINK_TIMER_ID = 275;
// The first row below the status band: a rows refresh from it paints by the bitmap path's rule.
constexpr int32_t LCD_CONTENT_FIRST_ROW = 24;
constexpr uint32_t BLINK_INTERVAL_MS = 500;
// How long closing waits for the calculator thread to end after the stop request.
constexpr uint32_t THREAD_STOP_TIMEOUT_MS = 5000;
// While it waits with the window still there, how often it serves the thread's messages.
constexpr uint32_t THREAD_STOP_SERVE_MS = 10;

PcKey pc_key_of(PlatformKey key) {
    switch (key) {
        case PlatformKey::F1:
            return PC_KEY_F1;
        case PlatformKey::F2:
            return PC_KEY_F2;
        case PlatformKey::F3:
            return PC_KEY_F3;
        case PlatformKey::F4:
            return PC_KEY_F4;
        case PlatformKey::F5:
            return PC_KEY_F5;
        case PlatformKey::F6:
            return PC_KEY_F6;
        case PlatformKey::F12:
            return PC_KEY_F12;
        case PlatformKey::INSERT:
            return PC_KEY_INSERT;
        case PlatformKey::HOME:
            return PC_KEY_HOME;
        case PlatformKey::PAGE_UP:
            return PC_KEY_PAGE_UP;
        case PlatformKey::END:
            return PC_KEY_END;
        case PlatformKey::PAGE_DOWN:
            return PC_KEY_PAGE_DOWN;
        case PlatformKey::ESCAPE:
            return PC_KEY_ESCAPE;
        case PlatformKey::LEFT:
            return PC_KEY_LEFT;
        case PlatformKey::UP:
            return PC_KEY_UP;
        case PlatformKey::RIGHT:
            return PC_KEY_RIGHT;
        case PlatformKey::DOWN:
            return PC_KEY_DOWN;
        case PlatformKey::DELETE:
            return PC_KEY_DELETE;
        case PlatformKey::BACKSPACE:
            return PC_KEY_BACKSPACE;
        case PlatformKey::ENTER:
            return PC_KEY_ENTER;
        case PlatformKey::TAB:
            return PC_KEY_TAB;
        default:
            return PC_KEY_NONE;
    }
}

// A calculator character code (one byte, or lead byte << 8 | second byte) in the queue's
// 16-bit code field, bit for bit.
int16_t queue_code(int32_t code) {
    return static_cast<int16_t>(static_cast<uint16_t>(code));
}

}  // namespace

std::atomic<bool> shell_calculator_abandoned{false};
std::atomic<bool> shell_memory_not_saved{false};
std::optional<std::vector<std::string>> shell_restart_args;

CqelView::CqelView(const CCommandLineInfoEx& command_line) : options_(command_line.options()) {
    const std::filesystem::path backup = shell_backup_folder();
    // With no setting yet, the shell speaks the language of the model asked for, else the
    // desktop's.
    shell_language_ = shell_language_valid(
        shell_appdata_int(backup, "FLANG", 0, false, shell_start_languages(options_.model).shell));
    capture_zoom_ = shell_appdata_int(backup, "CaptZoom", 0, false, 1);
    capture_outer_ = shell_appdata_int(backup, "CaptOuter", 0, false, 0);
    shell_view_shared_words_init(!command_line.switches().empty());
    shell_view_exam_switch(command_line.switches());
    shell_view_apply_options(options_);
    squeezed_ = options_.squeezed;
    always_upper_ = options_.always_upper;
    direct_input_ = options_.direct_input;
    FaceScale = FACE_SCALE_DISPLAY_1_TO_1;
    window_thread_ = std::this_thread::get_id();
}

CqelView::~CqelView() {
    OnDestroy();
    const std::filesystem::path backup = shell_backup_folder();
    // The calculator's settings are plain globals: written only once its thread has ended.
    if (!shell_calculator_abandoned.load()) {
        SysRamSettings settings = shell_settings_from_calc();
        shell_sysram_settings(backup, 0, true, settings);
        shell_sysram_settings(backup, 1, true, settings);
    }
    shell_appdata_int(backup, "FLANG", shell_language_, true, 0);
    shell_appdata_int(backup, "CaptZoom", capture_zoom_, true, 0);
    shell_appdata_int(backup, "CaptOuter", capture_outer_, true, 0);
    // The files now hold this version's data: a newer program reads them, an older one
    // refuses them.
    shell_data_version(backup, 0, true);
}

// ---- Start-up, fitting and painting -------------------------------------------------------------

void CqelView::on_first_paint() {
    thread_ = std::make_unique<CThread>();
    thread_->SetLcdPlacement(squeezed_);
    if (options_.display_off) thread_->Lcd().lcd_off = 1;
    // The host is in place before the thread runs, so that no display message is lost.
    host_attach(this);
    if (!thread_->Start()) {
        host_detach();
        thread_.reset();
    }
    start_timer(BLINK_TIMER_ID, BLINK_INTERVAL_MS);
    OnExitSizeMove(client_size());
    PaintAll();
    // The key-log options: a recording from the start, or a log played as if dropped.
    if (thread_ && options_.key_log_record) SetKeyLogState(KEYLOG_STATE_RECORD);
    // The log plays once the calculator first waits for a key (its start-up would throw away
    // a key that came earlier).
    if (thread_ && !options_.key_log_play.empty()) {
        pending_play_ = shell_keylog_play_path(options_.key_log_play, shell_user_folder(2));
    }
}

void CqelView::on_resized(PlatformSize size) {
    // The new surface is blank. While the user resizes, the face follows the new size at
    // once; the window itself is fitted to the face once resizing stops. A size the fit set
    // keeps the fit's scale.
    if (size.width != fitted_size_.width || size.height != fitted_size_.height) {
        const PlatformImage* face = shell_face_picture();
        const FaceFit fit = face != nullptr ? shell_fit_face(size, face->size()) : FaceFit{size, 0};
        if (fit.scale > 0) SetFaceScale(fit.scale);
    }
    PaintAll();
}

void CqelView::SetFaceScale(double scale) {
    FaceScale = scale;
    // The LCD keeps its place on the face (squeezed or not) at every scale.
    if (thread_) thread_->SetLcdPlacement(squeezed_);
}

void CqelView::on_resize_done(PlatformSize size) {
    OnExitSizeMove(size);
}

void CqelView::OnExitSizeMove(PlatformSize size) {
    // A size this view set itself (or a move) needs no fit; fitting again would creep by
    // rounding.
    if (size.width == fitted_size_.width && size.height == fitted_size_.height) return;
    const PlatformImage* face = shell_face_picture();
    if (face == nullptr) return;
    const FaceFit fit = shell_fit_face(size, face->size());
    if (fit.scale <= 0) return;
    SetFaceScale(fit.scale);
    fitted_size_ = fit.view;
    // The face is scaled again only when its size changes (DrawFace): a picture of the same size
    // is the same picture, and scaling the large face takes a good part of the start-up.
    if (frame() != nullptr) frame()->set_client_size(fit.view);
    PaintAll();
}

void CqelView::DrawFace() {
    SetCanvas(this);
    const PlatformImage* face = shell_face_picture();
    if (face == nullptr) return;
    const int32_t w = shell_face_scale(FaceScale, face->width());
    const int32_t h = shell_face_scale(FaceScale, face->height());
    if (scaled_face_.width() != w || scaled_face_.height() != h) {
        scaled_face_ = platform_image_scale_smooth(*face, w, h);
    }
    surface().blit(0, 0, scaled_face_, PlatformRect{0, 0, w, h});
    invalidate(PlatformRect{0, 0, w, h});
}

void CqelView::PaintAll() {
    pixel_rule_painted_ = PlatformRect{0, 0, 0, 0};
    if (thread_ && thread_->Lcd().lcd_off == 0) lcd_unpainted_ = PlatformRect{0, 0, 0, 0};
    surface().fill_rect(PlatformRect{0, 0, surface().width(), surface().height()},
                        PlatformRgb{255, 255, 255});
    invalidate_all();
    DrawFace();
    if (thread_) {
        ShowLcdRect(shell_lcd_paint_all(surface(), thread_->Lcd(), thread_->Placement()));
    }
    SetTitleOnce();
}

void CqelView::ShowLcdRect(const PlatformRect& changed) {
    invalidate(changed);
}

void CqelView::SetTitleOnce() {
    if (title_set_ || frame() == nullptr) return;
    frame()->set_title(SHELL_PRODUCT_TITLE);
    title_set_ = true;
}

// ---- KeyCanvas ------------------------------------------------------------------------------

void CqelView::invert_rect(int32_t x, int32_t y, int32_t width, int32_t height) {
    surface().invert_rect(PlatformRect{x, y, width, height});
    invalidate(PlatformRect{x, y, width, height});
}

void CqelView::fill_bar(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t rgb) {
    const PlatformRect r{std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1,
                         std::abs(y2 - y1) + 1};
    surface().fill_rect(r, PlatformRgb{static_cast<uint8_t>(rgb >> 16),
                                       static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)});
    invalidate(r);
}

void CqelView::repaint_face_from(int32_t face_top) {
    if (scaled_face_.empty()) return;
    const int32_t top = shell_face_scale(FaceScale, face_top);
    // Only what differs from the face is copied back and painted again: a released key changed
    // its own box, and painting the whole key area for it took a good part of every key.
    const PlatformRect r = surface().differing_area(
        scaled_face_, PlatformRect{0, top, scaled_face_.width(), scaled_face_.height() - top});
    if (platform_rect_empty(r)) return;
    surface().blit(r.left, r.top, scaled_face_, r);
    invalidate(r);
}

// ---- Mouse and keys -----------------------------------------------------------------------------

void CqelView::SendKey(int32_t column, int32_t row, int16_t code) {
    KeyHandedOver();
    if (keylog_.state != KEYLOG_STATE_OFF) {
        keylog_.SendKey(column, row, code, 0);
        return;
    }
    // A full queue drops the key, as the calculator's own keyboard would.
    (void)key_queue_host_put(column, row, code);
}

void CqelView::KeyHandedOver(bool to_queue) {
    ++keys_handed_over_;
    if (to_queue) calculator_waits_ = false;
    PublishKeyReadiness();
}

void CqelView::PublishKeyReadiness() {
    if (frame() == nullptr) return;
    // A key queued by anyone (a key log playing, a key-log script) keeps it busy.
    if (key_queue_count() != 0) calculator_waits_ = false;
    // Ready: the calculator reported its key wait after the last key handed over, nothing is
    // queued, and the key-log link (when on) takes a key from the keyboard now.
    // A key log playing owns the keyboard.
    const bool link_ready =
        keylog_.state == KEYLOG_STATE_OFF || (keylog_.state == KEYLOG_STATE_RECORD &&
                                              keylog_.ready != 0 && keylog_.capture_pending == 0);
    const bool ready = thread_ && calculator_waits_ && key_queue_count() == 0 && link_ready;
    std::vector<uint32_t> readiness{keys_handed_over_, ready ? 1u : 0u};
    if (readiness == published_readiness_) return;
    frame()->set_property(SHELL_KEY_READY_PROPERTY, readiness);
    published_readiness_ = std::move(readiness);
}

void CqelView::on_mouse_down(PlatformMouseButton button, PlatformPoint point) {
    if (button == PlatformMouseButton::RIGHT) {
        OnContextMenu(point);
        return;
    }
    KeyHit hit{};
    if (PressAt(WindowPoint{point.x, point.y}, &hit)) SendKey(hit.column, hit.row, 0);
}

void CqelView::on_mouse_up(PlatformMouseButton button, PlatformPoint) {
    if (button == PlatformMouseButton::LEFT) Release();
}

void CqelView::on_mouse_move(PlatformPoint point) {
    if (!IsPressedKeyAt(WindowPoint{point.x, point.y})) Release();
    // The key under the mouse names its PC key.
    KeyHit hit{};
    const bool on_key = HitTest(1, WindowPoint{point.x, point.y}, {}, &hit);
    set_tooltip(on_key ? shell_face_key_tooltip(static_cast<uint8_t>(hit.column << 4 | hit.row),
                                                shell_language_)
                       : std::string());
}

void CqelView::PressMatrixKey(uint8_t position, int32_t typed) {
    KeyHit hit{};
    if (PressAt(KeyPosition{position >> 4, position & 0x0F}, &hit)) {
        SendKey(hit.column, hit.row, queue_code(typed));
    }
}

void CqelView::on_key_down(const PlatformKeyEvent& key) {
    switch (shell_view_shortcut(key)) {
        case ViewShortcut::CONTEXT_MENU: {
            // Opened from the keyboard: at the middle of the display.
            const PlatformRect lcd =
                shell_lcd_window_rect(shell_lcd_placement(squeezed_, FaceScale));
            OnContextMenu(PlatformPoint{lcd.left + lcd.width / 2, lcd.top + lcd.height / 2});
            return;
        }
        case ViewShortcut::EXIT:
            OnCommand(CMD_EXIT);
            return;
        case ViewShortcut::NONE:
            break;
    }
    const PcKeyDownAction action =
        pc_key_down_action(pc_key_of(key.key), keylog_.state == KEYLOG_STATE_RECORD);
    if (action.kind == PcKeyDownKind::PRESS) PressMatrixKey(action.position);
    if (action.kind == PcKeyDownKind::CAPTURE) OnKeylogCapture();
}

void CqelView::on_key_up(const PlatformKeyEvent&) {
    Release();
}

void CqelView::on_char(uint32_t character) {
    const PcCharAction action =
        pc_char_action(static_cast<int32_t>(character), always_upper_, direct_input_);
    switch (action.kind) {
        case PcCharKind::PRESS:
            PressMatrixKey(action.position, action.code);
            break;
        case PcCharKind::FEED:
        case PcCharKind::CHAR_CODE:
            // A full queue drops the character like a typed key.
            SendKey(KEY_INJECT_CHAR, KEY_INJECT_CHAR, queue_code(action.code));
            break;
        case PcCharKind::LETTER: {
            KeyHandedOver();
            if (keylog_.state != KEYLOG_STATE_OFF) {
                keylog_.SendKey(action.column, action.row, queue_code(action.code), 0);
                break;
            }
            // The calculator reads the position by its own SHIFT/ALPHA state; not remembered.
            const int32_t column = action.column;
            const int32_t row = action.row;
            // A full queue drops the letter like a typed key.
            (void)key_queue_put(&column, &row, queue_code(action.code), 0);
            break;
        }
        case PcCharKind::NONE:
            break;
    }
}

void CqelView::SendTestModeKey() {
    KeyHandedOver();
    const int32_t column = KEY_INJECT_CHAR;
    const int32_t row = KEY_INJECT_CHAR;
    // A full queue drops it like a typed key.
    (void)key_queue_put(&column, &row, queue_code(32000), 1);
}

// ---- Timers ----------------------------------------------------------------------------------

void CqelView::on_timer(int32_t id) {
    if (id == BLINK_TIMER_ID) {
        OnBlink();
        return;
    }
    if (id == PY_DROP_BYTE_TIMER_ID) {
        OnPyDropByte();
        return;
    }
    if (id == PY_DROP_KEY_TIMER_ID) {
        OnPyDropKey();
        return;
    }
    timer_window_callback(id);
}

void CqelView::OnBlink() {
    if (!thread_ || thread_->Lcd().lcd_off != 0) return;
    const auto box = [this] {
        return blink_.shown
                   ? LcdRect{blink_.box.x, blink_.box.y, blink_.box.width, blink_.box.height}
                   : LcdRect{0, 0, 0, 0};
    };
    const LcdRect before = box();
    if (!lcd_blink_step(blink_, thread_->Lcd())) return;
    // Only the cursor's places are painted again: nothing is scaled while nothing else changes.
    const LcdRect after = box();
    const PlatformRect both =
        platform_rect_union(PlatformRect{before.x, before.y, before.width, before.height},
                            PlatformRect{after.x, after.y, after.width, after.height});
    PaintLcdChanged(LcdRect{both.left, both.top, both.width, both.height});
}

// ---- Context menu and commands ----------------------------------------------------------------

void CqelView::OnContextMenu(PlatformPoint point) {
    ViewMenuState state{};
    state.language = shell_language_;
    state.capture_zoom = capture_zoom_;
    state.capture_outer = capture_outer_;
    state.manual_file_present = OpenManualFile(true);
    state.manual_url_set = SHELL_MANUAL_URL[0] != '\0';
    state.developer = options_.developer;
    state.keylog_window_open = keylog_window_ != nullptr;
    state.keylog_state = keylog_.state;
    state.app_name_recording = keylog_.app_name_recording != 0;
    state.app_name_conversion = keylog_.app_name_conversion != 0;
    state.message_check_open = message_check_ != nullptr;
    const int32_t chosen = popup_menu(shell_view_menu(state), point);
    if (chosen != 0) OnCommand(chosen);
}

void CqelView::OnCommand(int32_t id) {
    if (shell_view_model_command(id)) return;
    if (OnKeylogCommand(id)) return;
    if (const int32_t language = shell_view_language_command(id); language >= 0) {
        shell_language_ = language;
        return;
    }
    switch (id) {
        case CMD_OPEN_FLASH_FOLDER:
            if (!platform_open_path(shell_storage_root())) {
                platform_message_box(
                    shell_open_folder_failure_text(shell_storage_root().string(), shell_language_),
                    SHELL_PRODUCT_TITLE, MessageBoxIcon::WARNING, frame());
            }
            break;
        case CMD_CAPTURE_SCREEN:
            OnCaptureScreen();
            break;
        case CMD_CAPTURE_OUTER:
            capture_outer_ = capture_outer_ == 0 ? 1 : 0;
            break;
        case CMD_CAPTURE_ZOOM1:
            capture_zoom_ = 1;
            break;
        case CMD_CAPTURE_ZOOM2:
            capture_zoom_ = 2;
            break;
        case CMD_CAPTURE_ZOOM3:
            capture_zoom_ = 3;
            break;
        case CMD_MANUAL_CALCULATOR:
            if (SHELL_MANUAL_URL[0] != '\0') platform_open_url(SHELL_MANUAL_URL);
            break;
        case CMD_MANUAL_SIMULATOR:
            OpenManualFile(false);
            break;
        case CMD_ABOUT:
            CAboutDlg(shell_language_).DoModal(frame());
            break;
        case CMD_KEYBOARD:
            platform_message_box(shell_keyboard_page(shell_language_),
                                 shell_text(SHELL_TEXT_KEYBOARD_TITLE, shell_language_),
                                 MessageBoxIcon::INFORMATION, frame());
            break;
        case CMD_EXIT:
            if (frame() != nullptr) frame()->request_close();
            break;
        case CMD_SQUEEZE:
            squeezed_ = !squeezed_;
            if (thread_) thread_->SetLcdPlacement(squeezed_);
            PaintAll();
            break;
        case CMD_DISPLAY_OFF:
            // Switching back on shows the old picture until the next refresh.
            if (thread_) thread_->Lcd().lcd_off = thread_->Lcd().lcd_off == 0 ? 1 : 0;
            break;
        case CMD_ALWAYS_UPPER:
            always_upper_ = !always_upper_;
            break;
        case CMD_DIRECT_INPUT:
            direct_input_ = !direct_input_;
            break;
        case CMD_EXAM_RESTART:
            OnExamModeRequest();
            break;
        case CMD_TEST_MODE_KEY:
            SendTestModeKey();
            break;
        default:
            break;
    }
}

void CqelView::OnCaptureScreen() {
    // Before the calculator thread exists the copy is the white display area.
    const PlatformImage picture =
        shell_capture_picture(thread_ ? &thread_->Lcd() : nullptr, capture_zoom_, capture_outer_,
                              status_full_colour_mode != 0);
    // No picture at the stored zoom, or a busy clipboard: the command has no effect, and no
    // message.
    if (picture.empty()) return;
    (void)shell_copy_bitmap_to_clipboard(picture);
}

void CqelView::on_files_dropped(const std::vector<std::filesystem::path>& files) {
    bool python_added = false;
    for (const std::filesystem::path& file : files) {
        // Python sources are typed into the calculator, one after the other.
        if (py_drop_add(&py_drop_, file)) {
            python_added = true;
            continue;
        }
        if (shell_is_keylog_drop(file)) {
            // While the calculator is still on a key the user typed, the report of that key
            // would reach the tool as the take of the log's first key: the log then starts
            // from the calculator's next key-wait report, once that report has passed.
            if (calculator_waits_) {
                (void)StartDroppedKeyLog(file);
            } else {
                pending_play_ = file;
            }
            continue;
        }
        if (dropped_picture_is_jq3(file)) {
            ShowDroppedPicture(file);
            continue;
        }
        if (!disp_viewer_takes_file(file)) continue;
        const std::optional<ViewerPicture> picture =
            disp_viewer_from_rgb(platform_image_decode_file(file));
        if (picture) (void)DispViewerDialog::Open(picture->bytes, picture->layout);
    }
    if (python_added) start_timer(PY_DROP_BYTE_TIMER_ID, PY_DROP_BYTE_INTERVAL_MS);
}

void CqelView::OnPyDropByte() {
    if (py_drop_.busy) return;
    uint8_t byte = 0;
    const int fetched = py_drop_next_byte(&py_drop_, &byte);
    if (fetched == 1) {
        py_drop_.byte = byte;
        py_drop_.busy = true;
        py_drop_.position = 0;
        start_timer(PY_DROP_KEY_TIMER_ID, PY_DROP_KEY_INTERVAL_MS);
        return;
    }
    stop_timer(PY_DROP_BYTE_TIMER_ID);
    if (fetched < 0) {
        // A user's box, not a developer tool's: in the shell language, naming the file.
        const std::string name = py_drop_.index < py_drop_.files.size()
                                     ? py_drop_.files[py_drop_.index].filename().string()
                                     : std::string();
        platform_message_box(shell_text(SHELL_TEXT_DROP_OPEN_FAILED, shell_language_, name),
                             shell_text(SHELL_TEXT_ERROR_CAPTION, shell_language_),
                             MessageBoxIcon::ERROR, frame());
    }
}

void CqelView::OnPyDropKey() {
    // The calculator's pace: with the key log off it has taken every queued key, with it on it
    // reported itself ready.
    if (keylog_.state == KEYLOG_STATE_OFF ? key_queue_count() > 0 : keylog_.ready == 0) return;
    int32_t column = 0;
    int32_t row = 0;
    if (!py_drop_next_key(&py_drop_, &column, &row)) {
        stop_timer(PY_DROP_KEY_TIMER_ID);
        py_drop_.busy = false;
        return;
    }
    SendKey(column, row, 0);
}

void CqelView::ShowDroppedPicture(const std::filesystem::path& file) {
    // The storage files belong to the calculator thread: it reads the picture at its next key
    // wait and hands the result back to this thread. The view stops that thread before it goes,
    // and post() drops what arrives after the window has gone.
    key_queue_post_work([this, file] {
        std::optional<ViewerPicture> picture = dropped_picture_read(file);
        if (!picture) return;
        post([shown = std::move(*picture)] {
            (void)DispViewerDialog::Open(shown.bytes, shown.layout);
        });
    });
}

bool CqelView::OpenManualFile(bool test_only) const {
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::current_path(ec) / SHELL_MANUAL_FILE;
    if (ec || !std::ifstream(path).good()) return false;
    if (!test_only) platform_open_path(path);
    return true;
}

void CqelView::OnExamModeRequest() {
    auto args = shell_view_exam_restart_args(exam_state.load(), options_.given);
    if (!args) return;
    // The new copy starts once this one has closed and let go of the single-instance lock;
    // started now, it would find the lock taken and end quietly.
    shell_restart_args = std::move(args);
    if (frame() != nullptr) frame()->request_close();
}

// ---- Closing ------------------------------------------------------------------------------------

bool CqelView::OnQueryClose() {
    if (thread_ && thread_->Running() && break_check_enabled.load() != 0) {
        // Break the running calculation; the user closes again once it has stopped.
        SendKey(1, 1, 0);
        return false;
    }
    // The calculator saves its memory as it stops: stopped here, a failed save can still be
    // told while the window is there (showing the last display). Its timers go first, as
    // their handlers work on calculator state.
    stop_all_timers();
    if (!StopCalculator(true)) return true;
    // A folder that cannot be written is told as a full disk is, even when it was told at
    // start: closing keeps nothing there.
    const auto kept = [](int32_t result) {
        return shell_kept_result(result, shell_user_folders_writable(nullptr));
    };
    const int32_t saved = shell_close_save(
        kept(app_mainmem_image_last_save()),
        [this] {
            return platform_two_choice_box(
                shell_memory_not_saved_text(shell_language_, shell_backup_folder()),
                SHELL_PRODUCT_TITLE, MessageBoxIcon::ERROR,
                shell_memory_retry_label(shell_language_),
                shell_memory_close_label(shell_language_), frame());
        },
        [&kept] { return kept(app_mainmem_image_save()); });
    if (saved != 0) shell_memory_not_saved.store(true);
    return true;
}

void CqelView::OnDestroy() {
    EndKeyLogs();
    stop_all_timers();
    if (StopCalculator(false)) thread_.reset();
}

bool CqelView::StopCalculator(bool window_alive) {
    if (!thread_) return true;
    bool stopped = false;
    if (window_alive && host_attached() == this) {
        // The calculator's closing work (a notebook's hosting ended, its document stored, main
        // memory brought back from the work file and written) reaches the storage memory through
        // its host's folders: it runs with this view still its host. The window's own loop
        // waits meanwhile, so the thread's messages are served here.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(THREAD_STOP_TIMEOUT_MS);
        while (!(stopped = thread_->Stop(THREAD_STOP_SERVE_MS)) &&
               std::chrono::steady_clock::now() < deadline) {
            (void)host_serve_pending();
        }
    }
    // Detached: the calculator thread then never waits for this window again, and a message it
    // is waiting on now returns.
    if (host_attached() == this) host_detach();
    if (!stopped && !thread_->Stop(THREAD_STOP_TIMEOUT_MS)) {
        std::fprintf(stderr, "qel: the calculator did not stop; leaving it its buffers\n");
        // Never freed: the thread may still use the display copy until the process ends.
        static_cast<void>(thread_.release());
        shell_calculator_abandoned.store(true);
        return false;
    }
    return true;
}

bool CqelView::RestartCalculator(const MessageCheckPlay& then_play) {
    if (!thread_) return false;
    // A run or recording under way ends with the calculator it was made for.
    if (eval_tool_) evaltool_destroy(*eval_tool_);
    StopRecording();
    keylog_.state = KEYLOG_STATE_OFF;
    keylog_.ready = 0;
    keylog_.internal_tool = 0;
    key_log_playback_flag.store(0);
    message_check_run_ = false;
    calculator_waits_ = false;
    PublishKeyReadiness();
    // The calculator's timers act on its state; the blink starts again below.
    stop_all_timers();
    if (!StopCalculator(true)) return false;
    const std::filesystem::path backup = shell_backup_folder();
    SysRamSettings settings = shell_settings_from_calc();
    shell_sysram_settings(backup, 0, true, settings);
    shell_sysram_settings(backup, 1, true, settings);
    // Handed over before the new thread runs, which alone reads it from then on.
    pending_check_ = then_play;
    thread_ = std::make_unique<CThread>();
    thread_->SetLcdPlacement(squeezed_);
    host_attach(this);
    if (!thread_->Start()) {
        host_detach();
        thread_.reset();
        pending_check_ = MessageCheckPlay{};
        return false;
    }
    start_timer(BLINK_TIMER_ID, BLINK_INTERVAL_MS);
    PaintAll();
    return true;
}

// ---- CalcHost -----------------------------------------------------------------------------------

void CqelView::message_pending() {
    // The calculator waits: served ahead of the window's repaints. Nothing to do when the
    // message was served meanwhile.
    post_urgent([] { (void)host_serve_pending(); });
}

void CqelView::lcd_refresh_all() {
    if (!thread_) return;
    // Only what the copy changed is painted again: the rest of the window shows the buffer.
    PaintLcdChanged(lcd_copy_vram_to_buffer(thread_->Lcd()));
    SetTitleOnce();
}

void CqelView::lcd_refresh_rows(int32_t first, int32_t last) {
    if (!thread_) return;
    const LcdRect changed = lcd_copy_vram_to_buffer(thread_->Lcd());
    if (first == LCD_CONTENT_FIRST_ROW) {
        // Everything below the status band, by the bitmap path's rule: of it only what the copy
        // changed needs painting (a picture drawn row band by row band changes little each time).
        PaintLcdChanged(changed);
    } else {
        // The rows are painted; whatever else the copy changed waits for the next refresh.
        NoteUnpainted(changed);
        PaintLcdByPixelRule(LcdRect{0, first, LCD_WIDTH, last - first + 1});
    }
}

void CqelView::lcd_refresh_rect(const LcdRect& rect) {
    if (!thread_) return;
    const LcdRect sent = lcd_take_sent_pixels(thread_->Lcd());
    PaintLcdByPixelRule(rect);
    // Pixels sent outside the rectangle (drawn before it was reset) are shown as well.
    if (sent.width > 0) PaintLcdByPixelRule(sent);
}

void CqelView::NoteUnpainted(const LcdRect& r) {
    lcd_unpainted_ = platform_rect_union(
        lcd_unpainted_,
        platform_rect_clip(PlatformRect{r.x, r.y, r.width, r.height}, {LCD_WIDTH, LCD_HEIGHT}));
}

void CqelView::PaintLcdChanged(const LcdRect& changed) {
    if (thread_->Lcd().lcd_off != 0) {
        // Painted once the display is on again and refreshed.
        NoteUnpainted(changed);
        return;
    }
    // What the pixel rule painted goes back to the bitmap rule, as a whole paint would have it,
    // and what was copied without being painted is painted now.
    NoteUnpainted(changed);
    const PlatformRect r = platform_rect_union(lcd_unpainted_, pixel_rule_painted_);
    lcd_unpainted_ = PlatformRect{0, 0, 0, 0};
    pixel_rule_painted_ = PlatformRect{0, 0, 0, 0};
    if (platform_rect_empty(r)) return;
    ShowLcdRect(shell_lcd_paint_changed(surface(), thread_->Lcd(), thread_->Placement(), r));
}

void CqelView::PaintLcdByPixelRule(const LcdRect& r) {
    if (thread_->Lcd().lcd_off != 0) {
        NoteUnpainted(r.x == -1 || r.y == -1 ? LcdRect{0, 0, LCD_WIDTH, LCD_HEIGHT} : r);
        return;
    }
    const PlatformRect painted =
        shell_lcd_paint_area(surface(), thread_->Lcd(), thread_->Placement(), r.x, r.y, r.width,
                             r.height, status_full_colour_mode != 0);
    if (platform_rect_empty(painted)) return;
    ShowLcdRect(painted);
    // A whole-display request (x or y -1) and the one of everything below the status band
    // (0, 24) were painted by the bitmap rule.
    if (r.x == -1 || r.y == -1 || (r.x == 0 && r.y == 24)) return;
    pixel_rule_painted_ = platform_rect_union(
        pixel_rule_painted_,
        platform_rect_clip(PlatformRect{r.x, r.y, r.width, r.height}, {LCD_WIDTH, LCD_HEIGHT}));
}

void CqelView::lcd_set_pixel(int32_t x, int32_t y, uint16_t colour) {
    if (!thread_) return;
    lcd_buffer_set_pixel(thread_->Lcd(), x, y, colour);
    ShowLcdRect(shell_lcd_paint_area(surface(), thread_->Lcd(), thread_->Placement(), x, y, 1, 1,
                                     status_full_colour_mode != 0));
}

void CqelView::key_queue_empty() {
    // What the calculator drew for the key is on the screen before the window says it is
    // ready for the next one.
    paint_pending_now();
    keylog_.OnKeyQueueEmpty();
    // The display messages of the key were served before this one: what the window shows is
    // what the calculator drew for it.
    calculator_waits_ = key_queue_count() == 0;
    PublishKeyReadiness();
    if (calculator_waits_ && !pending_play_.empty()) {
        post([this, log = std::exchange(pending_play_, {})] { (void)StartDroppedKeyLog(log); });
    }
    if (!pending_check_.work_list.empty()) {
        post([this, play = std::exchange(pending_check_, {})] {
            if (!shell_keylog_startable(play.work_list, play.key_table)) return;
            keylog_.internal_tool = 1;
            key_log_playback_flag.store(1);
            message_check_run_ = true;
            StartLogConversion(play.work_list, play.key_table);
        });
    }
}

void CqelView::key_taken(int32_t column, int32_t row) {
    keylog_.OnKeyTaken(column, row);
    // A key-log script may have fed its next key meanwhile.
    PublishKeyReadiness();
}

bool CqelView::timer_set(int32_t window_timer_id, uint32_t interval_ms) {
    post([this, window_timer_id, interval_ms] { start_timer(window_timer_id, interval_ms); });
    return true;
}

void CqelView::timer_kill(int32_t window_timer_id) {
    post([this, window_timer_id] { stop_timer(window_timer_id); });
}

uint32_t CqelView::tick_count_ms() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

int64_t CqelView::calendar_time_s() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

void CqelView::sleep_ms(uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void CqelView::debug_output(const char* text) {
    // Developer output only when asked for.
    static const bool wanted = std::getenv("QEL_DEBUG") != nullptr;
    if (wanted) std::fprintf(stderr, "%s\n", text);
}

std::filesystem::path CqelView::user_folder() {
    return shell_user_folder(2);
}

int32_t CqelView::saved_language() {
    const int32_t stored = shell_sysram_read_lang(shell_backup_folder());
    // With no setting yet, the calculator speaks the language of the model asked for (-1: its
    // start-up chooses the model's), else the desktop's.
    return stored != -1 ? stored : shell_start_languages(options_.model).message;
}

void CqelView::restore_saved_state() {
    // Main memory came back from its image just before (app_mainmem_image_load); the settings
    // come back now.
    SysRamSettings settings;
    shell_sysram_settings(shell_backup_folder(), 0, false, settings);
    shell_settings_to_calc(settings);
}

std::filesystem::path CqelView::storage_root() {
    if (shell_user_folder(2).empty()) return {};
    shell_make_user_subfolders();
    return shell_storage_root();
}
