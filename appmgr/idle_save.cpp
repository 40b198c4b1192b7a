// Writing the main-memory image when the calculator is idle (see idle_save.h).
#include "appmgr/idle_save.h"

#include "appmgr/launcher.h"
#include "appmgr/startup.h"
#include "appmgr/strip_host.h"
#include "base/key_queue.h"
#include "base/timers.h"
#include "number/number_forms.h"
#include "storage/memfile/mainmem_image.h"
#include "sysui/error_box.h"

namespace {

uint32_t saved_digest = 0;
// A write that failed since the last one that went through: when, and whether the person was
// told (once for the whole run of failures).
bool last_write_failed = false;
uint32_t failed_at_ms = 0;
bool failure_told = false;
// The box about a failed write is up: the key waits inside it write nothing.
bool telling = false;

// Window thread: the key wait runs its poll hook again, which decides.
void wake_key_wait() {
    key_queue_wake();
}

bool armed() {
    CalcTimer timer{};
    return timer_find(IDLE_SAVE_TIMER, &timer) && timer.running;
}

void disarm() {
    if (armed()) (void)timer_stop(IDLE_SAVE_TIMER);
}

void arm() {
    if (armed()) return;
    // Registering again is refused while the timer exists; that is fine.
    (void)timer_register(IDLE_SAVE_TIMER, wake_key_wait, IDLE_SAVE_DELAY_MS);
    (void)timer_start(IDLE_SAVE_TIMER);
}

// Keeps the box's own key waits from writing, and is let go on every way out of the box (MENU
// in it leaves by a restart jump).
struct TellingGuard {
    TellingGuard() { telling = true; }
    ~TellingGuard() { telling = false; }
    TellingGuard(const TellingGuard&) = delete;
    TellingGuard& operator=(const TellingGuard&) = delete;
};

// The storage-full box the other saves show, over whatever screen waits for a key.
void tell_failure() {
    const TellingGuard guard;
    (void)err_box(CALC_ERR_STORAGE_FULL, 1);
}

}  // namespace

void app_idle_save_mark_saved() {
    saved_digest = memfile_image_digest();
    last_write_failed = false;
    failure_told = false;
    disarm();
}

bool app_idle_save_poll() {
    if (telling || app_strip_hosting() != 0) return false;
    const uint32_t digest = memfile_image_digest();
    if (digest == saved_digest) {
        disarm();
        return false;
    }
    // After a failed write the next one waits for the idle delay too, so that a full disk is
    // not written to at every wake of the key wait.
    const bool retry_due =
        !last_write_failed || tick_count_ms() - failed_at_ms >= IDLE_SAVE_DELAY_MS;
    const bool idle =
        launcher_state.in_menu != 0 || key_queue_ms_since_last_key() >= IDLE_SAVE_DELAY_MS;
    if (!idle || !retry_due) {
        arm();
        return false;
    }
    disarm();
    if (app_mainmem_image_save() == 0) {
        saved_digest = digest;
        last_write_failed = false;
        failure_told = false;
        return true;
    }
    // Not taken as written: the next idle moment tries again (closing the window asks too).
    last_write_failed = true;
    failed_at_ms = tick_count_ms();
    arm();
    if (!failure_told) {
        failure_told = true;
        tell_failure();
    }
    return true;
}
