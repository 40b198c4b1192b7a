// The room of a strip application that a notebook hosts: while it runs, the clipboard folder
// (the clipboard and the colour buffers) must stay below the room main memory had when the
// hosting began, so that main memory can be given back when the strip ends. The strip host keeps
// the record (appmgr/strip_host.cpp: set as a hosted strip application starts, resumes or ends);
// the clipboard (storage/clip.h) and the colour buffers (engines/linedoc/colour_undo.h) read it
// deep inside editing. Tests put their own rooms. Calculator thread only.
#pragma once

#include <cstdint>

struct StripRoom {
    uint32_t hosted;  // 1 while a strip application runs hosted inside a notebook, else 0
    uint32_t room;    // bytes main memory had for the clipboard folder as the hosting began
};

inline StripRoom strip_room{};

// true with the room while a strip application runs hosted; false otherwise.
inline bool strip_room_in_force(uint32_t& room) {
    room = strip_room.room;
    return strip_room.hosted != 0;
}
