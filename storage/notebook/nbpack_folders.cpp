// Folder classes of notebook packing (see nbpack_folders.h).
#include "storage/notebook/nbpack_folders.h"

uint16_t nbpack_folder_class(int index) {
    if (index == 1) return 0xA000;
    if (index == 2) return 0x9000;
    if (index == 0 || (index >= 3 && index <= 17)) return NBPACK_CLASS_APP;
    if (index >= 18 && index <= 101) return NBPACK_CLASS_LATER;
    if (index == 102) return 0x81;
    if (index >= 103 && index <= 142) return 0x8800;
    if (index >= 143 && index <= 145) return 0x8400;
    if (index == 146) return 0x8200;
    if (index == 147) return 0x8100;
    return 0;
}
