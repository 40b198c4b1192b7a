// The calculator thread and the display copy it owns.
#include "shell/calc_thread.h"

#include <cstring>

#include "appmgr/launcher.h"
#include "shell/keyboard.h"
#include "shell/shell_folders.h"

namespace {

// The thread's own stack; the calculator's deep work runs on its own stack areas.
constexpr size_t CALC_THREAD_STACK_BYTES = 8u << 20;

}  // namespace

CThread::CThread() : lcd_(std::make_unique<LcdBuffer>()) {
    *lcd_ = LcdBuffer{};
    std::memset(lcd_->pixels, 0xFF, sizeof lcd_->pixels);
    lcd_->lcd_off = 0;
}

CThread::~CThread() {
    // The view stops the thread before it lets go of it; this is the last line of defence.
    Stop(UINT32_MAX);
}

bool CThread::Start() {
    return thread_.start(&CThread::Run, CALC_THREAD_STACK_BYTES);
}

bool CThread::Stop(uint32_t timeout_ms) {
    if (!thread_.started()) return true;
    if (thread_.running()) app_system_request_stop();
    return thread_.join_for(timeout_ms);
}

void CThread::SetLcdPlacement(bool squeezed) {
    placement_ = shell_lcd_placement(squeezed, FaceScale);
}

void CThread::Run() {
    // The calculator's start-up reads the main-memory image of the last run, and its stop
    // writes it again (app_system_load, app_system_start).
    shell_delete_folv_worktmp();
    shell_user_folder(1);
    shell_make_user_subfolders();
    app_system_load();
    app_system_start();
}
