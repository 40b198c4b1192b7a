// The room left on the stack the calculator side runs on, which deep work asks before it goes
// on (the natural-display layout, the spreadsheet's chains and conditions, the catalogue, the
// examination popups, a new program), so that it answers its own error or defers instead of
// running out. The application manager owns the stack areas and keeps the record: the lowest
// usable address of the area run on now, written at every switch between the areas and as an
// area's lowest address is fixed (appmgr/restart_points.cpp). Calculator thread only.
#pragma once

#include <climits>
#include <cstdint>

// On an area whose lowest address is not known yet: no room.
constexpr uintptr_t STACK_ROOM_UNKNOWN = UINTPTR_MAX;

struct StackRoomState {
    // The lowest usable address of the area run on now; 0 off the areas (the calculator
    // thread's own stack, tests of single modules), where the room is unlimited.
    uintptr_t low = 0;
    // 0 and above: the room every question answers, whatever the frame (tests that reach a
    // guard at an exact room); -1 measures.
    int32_t fixed = -1;
};

inline StackRoomState stack_room_state{};

// Bytes between the caller's frame and the lowest usable address of its area: INT_MAX off the
// areas, 0 at or below that address or on an area whose address is not known yet.
inline int stack_room_measured() {
    const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    const uintptr_t low = stack_room_state.low;
    if (low == 0) return INT_MAX;
    if (here <= low) return 0;
    return static_cast<int>(here - low);
}

// The room the guards read: the fixed room when one is put, else the measured one.
inline int stack_room() {
    return stack_room_state.fixed >= 0 ? stack_room_state.fixed : stack_room_measured();
}
