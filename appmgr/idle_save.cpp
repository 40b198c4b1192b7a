// Writing the main-memory image when the calculator is idle (see idle_save.h).
#include "appmgr/idle_save.h"

#include "appmgr/launcher.h"
#include "appmgr/startup.h"
#include "appmgr/strip_host.h"
#include "base/key_queue.h"
#include "base/timers.h"
#include "storage/memfile/mainmem_image.h"

namespace {

uint32_t saved_digest = 0;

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

}  // namespace

void app_idle_save_mark_saved() {
    saved_digest = memfile_image_digest();
    disarm();
}

bool app_idle_save_poll() {
    if (app_strip_hosting() != 0) return false;
    const uint32_t digest = memfile_image_digest();
    if (digest == saved_digest) {
        disarm();
        return false;
    }
    const bool idle =
        launcher_state.in_menu != 0 || key_queue_ms_since_last_key() >= IDLE_SAVE_DELAY_MS;
    if (!idle) {
        arm();
        return false;
    }
    disarm();
    // A failure is reported by the save itself; it is not tried again until the next change
    // (closing tries once more).
    (void)app_mainmem_image_save();
    saved_digest = digest;
    return true;
}
