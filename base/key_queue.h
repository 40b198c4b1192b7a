// The key queue between the window thread and the calculator thread. The host puts the user's
// key positions from its window thread; the calculator thread takes them in key_queue_get and
// may put injected codes of its own. This module also records the break request (AC/ON while
// break checking is armed) and the busy key class as keys are put, keeps the key-log tools'
// pseudo-key handshake, and owns the word of disabled system keys (KeyMask).
//
// It does not turn positions into key codes (key_wait.h) or draw anything; the break flags
// themselves live with the busy indicator (busy.h).
#pragma once

#include <cstdint>
#include <functional>

// What the key wait hands to its caller: a character code (CalcChar, one byte or lead byte << 8
// | second byte) or a control code (30001 and up); 0 means nothing.
using KeyCode = int32_t;

// A key position. Keys: column 1..7, row 1..12. Above 12: an icon of the main-menu grid. A key
// queued with a character code beside its position is a character typed on the PC keyboard on
// the key that carries it; the key wait decides which of the two counts (key_wait.h).
// Column 6 or 7 with row 11 or 12: the key-log tools' pseudo keys. Negative positions carry an
// injected code: -1 a character code, -2 a control code, -4 an application's own event code.
struct KeyMatrixPos {
    int32_t column;
    int32_t row;
};
static_assert(sizeof(KeyMatrixPos) == 8);

constexpr int32_t KEY_INJECT_CHAR = -1;
constexpr int32_t KEY_INJECT_CODE = -2;
constexpr int32_t KEY_INJECT_EVENT = -4;

constexpr int32_t KEY_QUEUE_SIZE = 20;

// The queue: entries 0..count-1 are queued, entry 0 the oldest. Guarded by a mutex of this
// module; busy is 1 while a side holds it (kept for the layout and for inspection).
struct KeyQueue {
    int16_t code[KEY_QUEUE_SIZE];
    int32_t column[KEY_QUEUE_SIZE];
    int32_t row[KEY_QUEUE_SIZE];
    int32_t count;
    int32_t busy;
    int32_t last_column;  // the last position put with the remember flag; (0, 0) at start
    int32_t last_row;
    int32_t pseudo_state;  // KeyPseudoState
};
static_assert(sizeof(KeyQueue) == 220);

enum KeyPseudoState : int32_t {
    KEY_PSEUDO_IDLE = 0,
    KEY_PSEUDO_QUEUED = 1,  // a pseudo key waits in the queue
    KEY_PSEUDO_TAKEN = 2,   // the calculator side has taken one
};

// Bits of KeyMask: a set bit disables that system key inside the key wait. Applications save
// the word, set bits while a screen runs and restore it. Calculator thread only.
using KeyMask = uint16_t;
enum : KeyMask {
    KEY_MASK_OPTN = 0x01,
    KEY_MASK_VARS = 0x02,
    KEY_MASK_PRGM = 0x04,
    KEY_MASK_CLIP = 0x10,
    KEY_MASK_SHIFT_MENU = 0x20,
    KEY_MASK_ALPHA_MENU = 0x40,
    KEY_MASK_CATALOG = 0x80,
};
extern KeyMask key_mask;

// Busy key classes recorded by key_queue_put (the data logger reads them during long work).
constexpr uint8_t KEY_CLASS_AC_ON = 16;

// Appends one entry; either thread. column and row are read, not written. Answers 1 queued;
// 0 when the queue is full (nothing changes, the key is lost) or for a pseudo key that was
// queued; 3 (column 7) or 2 (column 6) for a pseudo key answered by the handshake, which is
// then not queued. remember 1 makes the position the last reported one (the host's key-press
// path); injections pass 0. AC/ON (1, 1) while break checking is armed sets the break request.
[[nodiscard]] int key_queue_put(const int32_t* column, const int32_t* row, int16_t code,
                                int remember);

// The host's key path, shaped for HeadlessKeySink: a key position put with remember 1, or for
// a negative position the injected code put with remember 0.
[[nodiscard]] int key_queue_host_put(int32_t column, int32_t row, int16_t code);

// Calculator thread. Waits until a key is queued and delivers the oldest; always 0. It runs the
// posted work and the poll hook, and on finding the queue empty then it reports that to the host
// (host_report_key_queue_empty) and blocks, using no processor time, until a key is put or
// key_queue_wake is called (the work, the hook and the report then run again). A queued key is
// taken at once. Pseudo keys are dropped here (handshake state 2).
int key_queue_get(int32_t* column, int32_t* row, int16_t* code);

// Any thread. Wakes a key wait that is blocked on the empty queue, so that it runs its poll
// hook (below) again; a wake that comes while no wait blocks is kept for the next one. The
// calculator's stop request uses it.
void key_queue_wake();

// What the application manager adds to every key wait; installed at the calculator's start,
// absent when sysui runs alone (tests). Each may leave by a restart jump instead of returning.
struct KeyWaitHooks {
    // Runs body(context) inside the key-wait resume point of the running application level.
    void (*run_in_wait_point)(void (*body)(void*), void* context);
    // Sees every key taken first: 0 when it consumed the key (MENU), 1 to deliver it.
    int (*menu_key)(int32_t* column, int32_t* row);
    // Called before each blocking wait on an empty queue and again after each wake (the
    // calculator's stop request leaves from here).
    void (*poll)();
    // 1 while the main menu shows (EXIT then belongs to the menu, not to the function keys).
    int (*in_main_menu)();
    // 1 when the running application's folder name is name.
    int (*current_is)(const char* name);
    // Rewrites a main-menu icon position into the key that selects it (mode 0); answers 1 when
    // that key needs ALPHA, 0 when not, -1 when the position names no application.
    int (*translate_app_key)(int32_t* column, int32_t* row, int mode);
    // The running application's sub-index and standalone 1, or inside a notebook strip the
    // strip's sub-index and standalone 0.
    void (*current_position)(uint16_t* sub_index, int* standalone);
    // Sets the launcher's menu state and answers the one it held. While it is not 0 (3: as on
    // the main menu) the key waits renew no resume point and MENU reaches the screen as a key,
    // for a screen that must not be left by a jump.
    int (*menu_lock)(int state);
};
// The hooks installed (all null when none).
const KeyWaitHooks& key_queue_hooks();
// Installs the hooks (copied); null removes them.
void key_queue_set_hooks(const KeyWaitHooks* hooks);

// Any thread. Hands work to the calculator thread: it runs at the calculator's next key wait
// (at once when that wait is blocked on the empty queue), in the order posted, between two keys
// of whatever screen is shown. The work may use the storage files and the calculator heap as
// any calculator-side code does; it must not wait for keys or leave by a restart jump, and it
// must not draw, except where drawing over the screen shown is the point (the developer menu's
// logo screen).
// The host uses it for what only the calculator thread may do (reading a dropped picture file).
void key_queue_post_work(std::function<void()> work);

// Throws away every queued key (count 0), holding the queue like a take.
void key_queue_clear();
// Calculator thread, for a box that watches the queue while it shows without waiting for a key:
// when the newest queued key is at one of the count positions, it is taken out (the others
// stay) and true is answered; false leaves the queue as it is. A key taken so goes to neither
// the key log nor the launcher, as a key thrown away does.
bool key_queue_take_newest_at(const KeyMatrixPos* positions, int count);
// Calculator thread, for screens that must not answer keys typed ahead: throws away every
// queued key as key_queue_clear does, unless a key log is being played back
// (key_log_playback_flag, host.h), whose keys must all arrive. Keys thrown away are never taken
// and so never written to a key log.
void key_queue_discard();

// The developer tools' key log sees every key that key_queue_get hands out, MENU included
// (pseudo keys are dropped before and never seen), on the calculator thread, before the
// launcher does. Installed at start-up (app_install_hooks, appmgr/layer_hooks.h); null: none.
using KeyQueueTakenHook = void (*)(int32_t column, int32_t row);
void key_queue_set_taken_hook(KeyQueueTakenHook hook);

// How long the calculator may work on a key it took before the keys typed meanwhile count as
// typed during long work.
constexpr uint32_t KEY_TYPE_AHEAD_MS = 500;

// Calculator thread; the busy polls call it. Throws the queued keys away (as key_queue_clear)
// once KEY_TYPE_AHEAD_MS or more of the tick count have passed since key_queue_get last handed
// a key over, or when it has handed none since the reset: keys typed during long work are
// lost. Keys typed ahead of shorter work stay queued for the next key waits, so that quick
// typing loses nothing while a key evaluates or redraws.
void key_queue_drop_typed_during_work();
// Calculator thread. Milliseconds of the tick count since the last key of the person was handed
// over to a key wait, or since the process started when none was yet. The events that timers
// queue (position KEY_INJECT_EVENT: a blink, an animation step) do not count as keys.
uint32_t key_queue_ms_since_last_key();

// A copy of the queue taken under its lock; for tests and the developer tools.
KeyQueue key_queue_snapshot();
int32_t key_queue_count();

// Tests: empty queue, last position (0, 0), handshake idle, no wake kept, no work posted,
// no key handed over, KeyMask 0.
void key_queue_reset();
