// The key queue, its break and busy-class side effects, and the pseudo-key handshake.
#include "base/key_queue.h"

#include <atomic>
#include <cassert>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "base/busy.h"
#include "base/host.h"
#include "base/timers.h"

namespace {

std::mutex queue_mutex;
KeyQueue queue{};
// Signalled when a key is put or a wake is asked for; both under queue_mutex.
std::condition_variable queue_changed;
bool wake_pending = false;
// Work posted for the calculator thread, under queue_mutex.
std::vector<std::function<void()>> posted_work;
// When key_queue_get last handed a key over (tick count); calculator thread only.
bool key_handed_over = false;
uint32_t handed_over_ms = 0;
// When key_queue_get last handed over a key of the person (tick count): the events that an
// application's timers queue (a blink, an animation step) are no keys of theirs, and a screen
// that blinks is as idle as one that does not. Calculator thread only.
uint32_t person_key_ms = 0;

// Busy key classes of the keys the data logger watches; any other key leaves the class alone.
struct KeyClass {
    int32_t column;
    int32_t row;
    uint8_t key_class;
};
constexpr KeyClass KEY_CLASSES[] = {
    {4, 9, 2},  {7, 10, 3}, {6, 10, 4}, {5, 10, 5}, {4, 10, 6}, {3, 10, 7},
    {2, 10, 8}, {2, 9, 9},  {3, 8, 10}, {3, 9, 11}, {2, 8, 12}, {4, 8, 13},
    {3, 2, 14}, {7, 9, 15}, {1, 1, 16}, {6, 9, 17}, {7, 5, 18}, {2, 6, 19},
};

bool is_pseudo_key(int32_t column, int32_t row) {
    return (column == 6 || column == 7) && (row == 11 || row == 12);
}

void note_break_and_class(int32_t column, int32_t row) {
    if (break_check_enabled.load() != 0 && column == 1) {
        // Only AC/ON counts; the rest of column 1 leaves the request and class alone.
        if (row == 1) {
            break_requested.store(1);
            key_log_class.store(KEY_CLASS_AC_ON);
        }
        return;
    }
    for (const KeyClass& k : KEY_CLASSES) {
        if (k.column == column && k.row == row) {
            key_log_class.store(k.key_class);
            return;
        }
    }
}

// Holds the queue with its busy word set for the lifetime of the guard.
class QueueHold {
  public:
    QueueHold() : lock_(queue_mutex) { queue.busy = 1; }
    ~QueueHold() { queue.busy = 0; }
    QueueHold(const QueueHold&) = delete;
    QueueHold& operator=(const QueueHold&) = delete;

  private:
    std::lock_guard<std::mutex> lock_;
};

int32_t count_locked() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    return queue.count;
}

}  // namespace

KeyMask key_mask = 0;

int key_queue_put(const int32_t* column, const int32_t* row, int16_t code, int remember) {
    assert(column != nullptr && row != nullptr);
    const int32_t c = *column;
    const int32_t r = *row;
    // The whole put, handshake included, happens under the lock: a withdrawal after releasing
    // it could take back an entry that the other side had already moved.
    QueueHold hold;
    if (queue.count >= KEY_QUEUE_SIZE) {
        // The key is lost, but a break must still get through: long work that polls seldom
        // can let the queue fill up, and AC/ON is then the user's only way out.
        if (break_check_enabled.load() != 0 && c == 1 && r == 1) note_break_and_class(c, r);
        return 0;
    }
    if (is_pseudo_key(c, r)) {
        if (remember != 0) {
            queue.last_column = c;
            queue.last_row = r;
        }
        if (queue.pseudo_state == KEY_PSEUDO_TAKEN) {
            queue.pseudo_state = KEY_PSEUDO_IDLE;
            return c == 7 ? 3 : 2;
        }
    }
    queue.code[queue.count] = code;
    queue.column[queue.count] = c;
    queue.row[queue.count] = r;
    note_break_and_class(c, r);
    ++queue.count;
    queue_changed.notify_all();
    if (is_pseudo_key(c, r)) {
        queue.pseudo_state = KEY_PSEUDO_QUEUED;
        return 0;
    }
    queue.pseudo_state = KEY_PSEUDO_IDLE;
    if (remember != 0) {
        queue.last_column = c;
        queue.last_row = r;
    }
    return 1;
}

int key_queue_host_put(int32_t column, int32_t row, int16_t code) {
    const int remember = column < 0 || row < 0 ? 0 : 1;
    return key_queue_put(&column, &row, code, remember);
}

namespace {

KeyWaitHooks wait_hooks{};
std::atomic<KeyQueueTakenHook> taken_hook{nullptr};

struct TakenKey {
    int32_t column;
    int32_t row;
    int16_t code;
};

// Blocks the calculator thread while the queue is empty, until a put or a wake.
// Runs the work posted so far (outside the lock: work may post more, which waits for the next
// pass).
void run_posted_work() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        work.swap(posted_work);
    }
    for (const std::function<void()>& w : work) w();
}

void block_while_empty() {
    std::unique_lock<std::mutex> lock(queue_mutex);
    queue_changed.wait(lock, [] { return queue.count > 0 || wake_pending; });
    wake_pending = false;
}

// One wait: reports an empty queue, then waits until a key is queued, and takes it. A key
// already queued is taken at once, and a key put during the wait as soon as the wait wakes:
// the condition variable stands for the keyboard polls, with none of their delay.
void wait_and_take(void* context) {
    TakenKey& taken = *static_cast<TakenKey*>(context);
    for (;;) {
        run_posted_work();
        if (wait_hooks.poll != nullptr) wait_hooks.poll();
        // The empty queue is reported after the poll hook has done its idle work, so that a
        // host that sees the calculator waiting sees it settled; again after every wake.
        int32_t last_column = 0;
        int32_t last_row = 0;
        bool empty = false;
        {
            std::lock_guard<std::mutex> lock(queue_mutex);
            empty = queue.count == 0;
            last_column = queue.last_column;
            last_row = queue.last_row;
        }
        // Reported outside the lock: the host may put a key from its handler.
        if (empty) {
            host_report_key_queue_empty(last_column, last_row);
        } else {
            // No report to carry the refresh asked for before the wait.
            host_send_waiting_update();
        }
        block_while_empty();
        if (count_locked() < 1) continue;
        QueueHold hold;
        taken.column = queue.column[0];
        taken.row = queue.row[0];
        taken.code = queue.code[0];
        for (int32_t i = 1; i < queue.count; ++i) {
            queue.column[i - 1] = queue.column[i];
            queue.row[i - 1] = queue.row[i];
            queue.code[i - 1] = queue.code[i];
        }
        --queue.count;
        if (!is_pseudo_key(taken.column, taken.row)) return;
        queue.pseudo_state = KEY_PSEUDO_TAKEN;
    }
}

}  // namespace

void key_queue_post_work(std::function<void()> work) {
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        posted_work.push_back(std::move(work));
        wake_pending = true;
    }
    queue_changed.notify_all();
}

void key_queue_wake() {
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        wake_pending = true;
    }
    queue_changed.notify_all();
}

const KeyWaitHooks& key_queue_hooks() {
    return wait_hooks;
}

void key_queue_set_hooks(const KeyWaitHooks* hooks) {
    wait_hooks = hooks != nullptr ? *hooks : KeyWaitHooks{};
}

namespace {

// Takes keys until one is not consumed by the launcher (MENU is consumed there).
void take_for_caller(void* context) {
    TakenKey& taken = *static_cast<TakenKey*>(context);
    for (;;) {
        wait_and_take(&taken);
        const KeyQueueTakenHook logged = taken_hook.load();
        if (logged != nullptr) logged(taken.column, taken.row);
        if (wait_hooks.menu_key == nullptr || wait_hooks.menu_key(&taken.column, &taken.row) != 0) {
            return;
        }
    }
}

}  // namespace

int key_queue_get(int32_t* column, int32_t* row, int16_t* code) {
    assert(column != nullptr && row != nullptr && code != nullptr);
    TakenKey taken{};
    // The launcher keeps its key-wait resume point around the whole wait, MENU included.
    if (wait_hooks.run_in_wait_point != nullptr) {
        wait_hooks.run_in_wait_point(take_for_caller, &taken);
    } else {
        take_for_caller(&taken);
    }
    *column = taken.column;
    *row = taken.row;
    *code = taken.code;
    // The work on this key starts now; key_queue_drop_typed_during_work measures from here.
    key_handed_over = true;
    handed_over_ms = tick_count_ms();
    if (taken.column != KEY_INJECT_EVENT) person_key_ms = handed_over_ms;
    return 0;
}

void key_queue_clear() {
    QueueHold hold;
    queue.count = 0;
}

bool key_queue_take_newest_at(const KeyMatrixPos* positions, int count) {
    QueueHold hold;
    if (queue.count == 0) return false;
    const int32_t newest = queue.count - 1;
    for (int i = 0; i < count; ++i) {
        if (queue.column[newest] == positions[i].column && queue.row[newest] == positions[i].row) {
            --queue.count;
            return true;
        }
    }
    return false;
}

void key_queue_discard() {
    if (key_log_playback_flag.load() != 0) return;
    key_queue_clear();
}

void key_queue_set_taken_hook(KeyQueueTakenHook hook) {
    taken_hook.store(hook);
}

void key_queue_drop_typed_during_work() {
    // Unsigned difference: the tick count wraps.
    if (key_handed_over && tick_count_ms() - handed_over_ms < KEY_TYPE_AHEAD_MS) return;
    key_queue_clear();
}

uint32_t key_queue_ms_since_last_key() {
    // Unsigned difference: the tick count wraps.
    return tick_count_ms() - person_key_ms;
}

KeyQueue key_queue_snapshot() {
    std::lock_guard<std::mutex> lock(queue_mutex);
    return queue;
}

int32_t key_queue_count() {
    return count_locked();
}

void key_queue_reset() {
    {
        std::lock_guard<std::mutex> lock(queue_mutex);
        queue = KeyQueue{};
        wake_pending = false;
        posted_work.clear();
    }
    key_handed_over = false;
    handed_over_ms = 0;
    person_key_ms = 0;
    key_mask = 0;
}
