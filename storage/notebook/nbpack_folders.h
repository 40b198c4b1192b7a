// The folder classes of notebook packing: which folders are the application folders (indexes 3
// to 17, which start-up's application folders take first), later folders (18 to 101) and the
// fixed folders of the system. The memory-group listing sorts items by them. Pure; any thread.
#pragma once

#include <cstdint>

constexpr uint16_t NBPACK_CLASS_APP = 1;    // indexes 0 and 3 to 17
constexpr uint16_t NBPACK_CLASS_LATER = 2;  // indexes 18 to 101
// Classes of the fixed folders have bit 15 set.
constexpr uint16_t NBPACK_CLASS_FIXED = 0x8000;

// The class of a folder index: 1 for 0 and 3 to 17, 2 for 18 to 101, 0x81 for 102, 0x8800 for
// the local folders 103 to 142, 0x8400 for 143 to 145, 0x8200 for 146 ("library"), 0x8100 for
// 147 ("system"), 0x9000 for 2 ("main"), 0xA000 for 1 ("@APLWORK"); 0 for any other value.
uint16_t nbpack_folder_class(int index);
