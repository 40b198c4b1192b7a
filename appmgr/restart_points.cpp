// Fibers of the two stack areas, and the resume points on them (see restart_points.h).
#include "appmgr/restart_points.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include "base/stack_room.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces AddressSanitizer by a macro, Clang through __has_feature. Without the switch
// annotations the sanitizer would judge addresses on one stack by the bounds of another.
#define QEL_ASAN_FIBERS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QEL_ASAN_FIBERS 1
#endif
#endif
#if defined(QEL_ASAN_FIBERS)
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

// The AREA_THREAD entry never gets a mapping: it only holds the calling thread's saved context
// and, under the sanitizer, its stack bounds.
struct Fiber {
    ucontext_t context{};
    uint8_t* mapping = nullptr;  // guard page + stack
    size_t mapping_size = 0;
    const void* stack_bottom = nullptr;  // for the sanitizer: lowest usable address and size
    size_t stack_size = 0;
    bool started = false;
    bool finished = false;
};

enum PendingKind { PENDING_NONE, PENDING_JUMP, PENDING_UNWIND };

// What an area must do when it next resumes. The area switching to it fills this in first, because
// an exception cannot cross from one stack to another.
struct Pending {
    PendingKind kind = PENDING_NONE;
    uint64_t token = 0;
    int reason = 0;
};

constexpr int AREA_COUNT = 3;

Fiber fibers[AREA_COUNT];
Pending pending[AREA_COUNT];
// Tokens of the RpFrames now alive in each area, in order of construction, so the front is
// normally the outermost frame.
std::vector<uint64_t> live[AREA_COUNT];
int32_t current = AREA_THREAD;
uintptr_t area_low[AREA_CHILD + 1] = {};

// The stack room's record follows the area run on now.
void note_area_low() {
    if (current == AREA_THREAD) {
        stack_room_state.low = 0;
    } else {
        stack_room_state.low = area_low[current] != 0 ? area_low[current] : STACK_ROOM_UNKNOWN;
    }
}
uint64_t next_token = 1;
AreaExit unwind_why = AREA_EXIT_STOP;
void (*area_entry[AREA_COUNT])() = {};

[[noreturn]] void fatal(const char* what) {
    std::fprintf(stderr, "qel: restart points: %s\n", what);
    std::abort();
}

// ---- Sanitizer annotations --------------------------------------------------------------

void note_switch_start(void** fake_stack, int32_t target) {
#if defined(QEL_ASAN_FIBERS)
    __sanitizer_start_switch_fiber(fake_stack, fibers[target].stack_bottom,
                                   fibers[target].stack_size);
#else
    (void)fake_stack;
    (void)target;
#endif
}

// After arriving on a stack; from is the area we came from, whose bounds we learn.
void note_switch_finish(void* fake_stack, int32_t from) {
#if defined(QEL_ASAN_FIBERS)
    const void* bottom = nullptr;
    size_t size = 0;
    __sanitizer_finish_switch_fiber(fake_stack, &bottom, &size);
    if (from == AREA_THREAD) {
        fibers[AREA_THREAD].stack_bottom = bottom;
        fibers[AREA_THREAD].stack_size = size;
    }
#else
    (void)fake_stack;
    (void)from;
#endif
}

// ---- Switching ------------------------------------------------------------------------------

int32_t switched_from = AREA_THREAD;

// Clears the slot before throwing, so a jump or unwind is delivered once and a later resume of
// this area does not repeat it.
void take_pending() {
    const Pending p = pending[current];
    pending[current] = Pending{};
    if (p.kind == PENDING_JUMP) throw RestartJump{p.token, p.reason};
    if (p.kind == PENDING_UNWIND) throw AreaUnwind{};
}

// Suspends the current area and resumes target; on coming back, acts on what is pending here.
void switch_to(int32_t target) {
    const int32_t from = current;
    void* fake_stack = nullptr;
    note_switch_start(&fake_stack, target);
    switched_from = from;
    current = target;
    // Has to precede the swap: a fiber entered for the first time begins in fiber_main, which does
    // not set the record itself.
    note_area_low();
    swapcontext(&fibers[from].context, &fibers[target].context);
    // The local from names this very area after the return; switched_from was rewritten by
    // whichever area switched back.
    note_switch_finish(fake_stack, switched_from);
    take_pending();
}

// The last switch away from a fiber that has finished.
[[noreturn]] void leave_finished(int32_t target) {
    // The null fake stack tells the sanitizer that this fiber is gone for good. setcontext
    // likewise saves nothing, so a finished fiber cannot be resumed.
    note_switch_start(nullptr, target);
    switched_from = current;
    current = target;
    note_area_low();
    setcontext(&fibers[target].context);
    fatal("setcontext returned");
}

// Bottom frame of both areas. No exception may leave it, as no caller lies beneath, and it must
// not return either: uc_link is null, so returning would end the thread. Every path therefore
// aborts or switches away.
void fiber_main(int area) {
    note_switch_finish(nullptr, switched_from);
    try {
        area_entry[area]();
    } catch (const AreaUnwind&) {
    } catch (const RestartJump&) {
        fatal("a jump reached the top of its area");
    } catch (...) {
        std::terminate();
    }
    fibers[area].finished = true;
    if (area == AREA_CHILD) {
        // The child only ends while everything unwinds; the main area follows.
        pending[AREA_MAIN].kind = PENDING_UNWIND;
        leave_finished(AREA_MAIN);
    }
    leave_finished(AREA_THREAD);
}

// Maps one page more than the stack needs and makes the lowest one inaccessible, since the stack
// grows down towards it. getcontext must fill the context before makecontext changes its stack and
// entry.
void fiber_create(int32_t area, void (*entry)()) {
    Fiber& fiber = fibers[area];
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    fiber.mapping_size = RP_FIBER_STACK_BYTES + page;
    void* mapping = mmap(nullptr, fiber.mapping_size, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (mapping == MAP_FAILED) fatal("no memory for a stack area");
    fiber.mapping = static_cast<uint8_t*>(mapping);
    mprotect(fiber.mapping, page, PROT_NONE);  // overflow faults instead of corrupting
    fiber.stack_bottom = fiber.mapping + page;
    fiber.stack_size = RP_FIBER_STACK_BYTES;
    fiber.started = true;
    fiber.finished = false;
    area_entry[area] = entry;
    getcontext(&fiber.context);
    fiber.context.uc_stack.ss_sp = fiber.mapping + page;
    fiber.context.uc_stack.ss_size = RP_FIBER_STACK_BYTES;
    fiber.context.uc_link = nullptr;
    makecontext(&fiber.context, reinterpret_cast<void (*)()>(fiber_main), 1,
                static_cast<int>(area));
}

// Must run on another stack than the one it unmaps. An area that never started has a null mapping
// and is merely reset.
void fiber_destroy(int32_t area) {
    Fiber& fiber = fibers[area];
    if (fiber.mapping != nullptr) munmap(fiber.mapping, fiber.mapping_size);
    fiber = Fiber{};
    pending[area] = Pending{};
    live[area].clear();
}

}  // namespace

// ---- Areas ----------------------------------------------------------------------------------

AreaExit rp_run_areas(void (*main_entry)()) {
    if (current != AREA_THREAD) fatal("areas started twice");
    unwind_why = AREA_EXIT_STOP;
    fiber_create(AREA_MAIN, main_entry);
    switch_to(AREA_MAIN);
    // Back here only when the main area has finished.
    fiber_destroy(AREA_CHILD);
    fiber_destroy(AREA_MAIN);
    return unwind_why;
}

// Never returns to its caller: the main area stays suspended inside switch_to until a jump or an
// unwind is thrown there. An earlier child's stack, pending action and live tokens are dropped
// first.
void rp_start_child(void (*child_entry)()) {
    if (current != AREA_MAIN) fatal("the child area starts from the main area");
    if (fibers[AREA_CHILD].started) fiber_destroy(AREA_CHILD);
    fiber_create(AREA_CHILD, child_entry);
    switch_to(AREA_CHILD);
    fatal("the child area came back without a jump");
}

int32_t rp_current_area() {
    return current;
}

// A low of 0 counts as not set and is reported as STACK_ROOM_UNKNOWN while that area runs. The
// values outlive the fibers, as fiber_destroy leaves them alone.
void rp_set_area_low(int32_t area, uintptr_t low) {
    if (area < AREA_THREAD || area > AREA_CHILD) return;
    area_low[area] = low;
    note_area_low();
}

uintptr_t rp_area_low(int32_t area) {
    return area >= AREA_THREAD && area <= AREA_CHILD ? area_low[area] : 0;
}

// The child unwinds before the main area. Called on main with a live child, it switches there; the
// child's end then leaves an unwind pending for main, thrown out of the switch below. Called on
// the child, the throw starts the same chain directly.
void rp_unwind_all(AreaExit why) {
    unwind_why = why;
    if (current == AREA_MAIN && fibers[AREA_CHILD].started && !fibers[AREA_CHILD].finished) {
        pending[AREA_CHILD].kind = PENDING_UNWIND;
        switch_to(AREA_CHILD);  // comes back only by the child's unwind, as an AreaUnwind
        fatal("unwinding the child area came back");
    }
    if (current == AREA_THREAD) fatal("nothing to unwind");
    throw AreaUnwind{};
}

// ---- Points ---------------------------------------------------------------------------------

RpFrame::RpFrame(ResumePoint& point) : token_(next_token++), area_(current) {
    point.token = token_;
    point.area = area_;
    live[area_].push_back(token_);
}

// Searches from the back, where the innermost frame usually is. std::next(found).base() turns the
// reverse iterator into a forward one to the same element: in {3, 5, 8} with token 5 it erases
// just the 5.
RpFrame::~RpFrame() {
    std::vector<uint64_t>& tokens = live[area_];
    const auto found = std::find(tokens.rbegin(), tokens.rend(), token_);
    if (found != tokens.rend()) tokens.erase(std::next(found).base());
}

// Tokens start at 1 and are not reused, so 0 marks a point never saved and a stale point cannot
// match a newer frame. With live tokens {3, 5, 8}, a jump to 5 keeps 5, while one to the departed
// 6 goes to 3.
void rp_jump(const ResumePoint& point, int reason) {
    const int32_t area = point.area;
    if (point.token == 0 || area < AREA_THREAD || area > AREA_CHILD) fatal("jump to no point");
    const std::vector<uint64_t>& tokens = live[area];
    if (tokens.empty()) fatal("jump to an area that does not run");
    uint64_t token = point.token;
    // A point whose frame has returned stands at the top of its area.
    if (std::find(tokens.begin(), tokens.end(), token) == tokens.end()) token = tokens.front();
    if (area == current) throw RestartJump{token, reason};
    // The area jumped from is only suspended; its frames stay intact and it can be jumped back
    // into later.
    pending[area] = Pending{PENDING_JUMP, token, reason};
    switch_to(area);
    fatal("a suspended area resumed without a jump");
}

size_t rp_live_points(int32_t area) {
    return live[area].size();
}
