// Keeping main memory on the PC while the calculator runs: the handheld never loses main
// memory, so the main-memory image (appmgr/startup.h) is written not only when the window
// closes but also whenever the calculator is idle after a change: at once when a key wait finds
// the main menu showing, else once no key of the person has come for IDLE_SAVE_DELAY_MS (the
// events that an application's timers queue, a blink or an animation step, are no keys). A
// process that is killed keeps what was done up to its last idle moment.
//
// A write that fails (a full disk) is told once, with the storage-full box the other saves show,
// over whatever screen waits for a key; the change counts as unwritten, and the next idle moment
// (once the idle delay has passed again) tries once more, without a box, until a write goes
// through. Closing the window asks Retry / Close anyway as before.
//
// Nothing is written while a notebook hosts strips (main memory is parked in the notebook's work
// file then, and the folders hold the strip's side) or when nothing changed since the last
// write or the start. Calculator thread only; the timer's handler only wakes the key wait.
#pragma once

#include <cstdint>

// How long the calculator waits without keys before it writes a change outside the main menu.
constexpr uint32_t IDLE_SAVE_DELAY_MS = 3000;
// The calculator timer that wakes the key wait for that write.
constexpr int32_t IDLE_SAVE_TIMER = 12;

// Takes main memory as it is now as written (the start, after the image was read).
void app_idle_save_mark_saved();
// The key wait is about to block on an empty queue (the launcher's poll hook): writes the image
// when main memory changed and the calculator counts as idle, or arms the timer that wakes the
// wait when it will. Answers true when it tried to write the image (a first failure shows its
// box before it returns). Nothing happens in the key waits of that box.
bool app_idle_save_poll();
