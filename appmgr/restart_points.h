// Resume points and the two stack areas of the calculator side.
//
// The calculator moves between its main menu and the running application by jumping to saved
// resume points with a restart reason. Each stack area (main and child) is a fiber with a stack
// of its own; the calculator thread's own stack is the third area. A resume point is a live
// frame of rp_save on one area:
//   - a jump to a point of the area one runs on unwinds up to it with an exception, so every
//     destructor on the way runs;
//   - a jump to a point of another area switches to that area (a context switch, annotated for
//     AddressSanitizer) and unwinds there, from wherever that area was suspended;
//   - a jump to a point whose frame is gone is delivered to the outermost point of its area,
//     which dispatches the reason the same way.
// Nothing ever jumps into a frame that has returned. Code between a point and a jump must not
// catch (...) without rethrowing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

enum StackAreaId : int32_t {
    AREA_THREAD = 0,
    AREA_MAIN = 1,
    AREA_CHILD = 2,
};

// A saved resume point: the area it belongs to and the frame (token) that saved it last.
struct ResumePoint {
    uint64_t token;  // 0: never saved
    int32_t area;
};

// Carries a jump up the stack of one area to the rp_save frame with that token.
struct RestartJump {
    uint64_t token;
    int reason;
};

// Unwinds a whole area (the calculator stops, or restarts from the system point).
struct AreaUnwind {};

// Why rp_run_areas returned.
enum AreaExit : int {
    AREA_EXIT_STOP = 0,
    AREA_EXIT_RESTART = 1,
};

// Each fiber stack; large so that the calculator's own depth checks always act first.
constexpr size_t RP_FIBER_STACK_BYTES = 16u << 20;

// ---- Areas ----------------------------------------------------------------------------------

// Thread area: runs entry on a fresh main-area fiber and returns when both areas have been
// unwound by rp_unwind_all.
AreaExit rp_run_areas(void (*main_entry)());
// Main area: creates the child-area fiber and starts entry on it. Returns only when the child
// jumps back to a point of the main area (that jump then arrives here as an exception).
void rp_start_child(void (*child_entry)());
// The area the caller runs on.
int32_t rp_current_area();
// The lowest usable address of an area's stack, fixed by the launcher as the area starts (0 until
// then, and after the tests' reset): the stack room (base/stack_room.h) is measured down to the
// one of the area run on now.
void rp_set_area_low(int32_t area, uintptr_t low);
uintptr_t rp_area_low(int32_t area);
// Unwinds the child area (when started), then the main area, every destructor running, and
// makes rp_run_areas return why.
[[noreturn]] void rp_unwind_all(AreaExit why);

// ---- Points ---------------------------------------------------------------------------------

// Bookkeeping of one live rp_save frame.
class RpFrame {
  public:
    explicit RpFrame(ResumePoint& point);
    ~RpFrame();
    RpFrame(const RpFrame&) = delete;
    RpFrame& operator=(const RpFrame&) = delete;
    uint64_t token() const { return token_; }

  private:
    uint64_t token_;
    int32_t area_;
};

// Saves point here and runs body(0); every later jump to it runs body(reason) again from here.
// Returns what body returns the last time.
template <class Body>
void rp_save(ResumePoint& point, Body&& body) {
    const RpFrame frame(point);
    int reason = 0;
    for (;;) {
        try {
            body(reason);
            return;
        } catch (const RestartJump& jump) {
            if (jump.token != frame.token()) throw;
            reason = jump.reason;
        }
    }
}

// Jumps to point with reason (see the top of this file).
[[noreturn]] void rp_jump(const ResumePoint& point, int reason);

// ---- Tests ----------------------------------------------------------------------------------

// Number of live rp_save frames on an area.
size_t rp_live_points(int32_t area);
