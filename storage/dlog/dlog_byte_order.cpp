// Byte reversal of the data logger's stored integers.
#include "storage/dlog/dlog_byte_order.h"

#include <algorithm>

// Reverses stored integers in place, so repeating a call undoes it.
void dlog_swap16x4(uint8_t* p) {
    for (int i = 0; i < 4; ++i) std::reverse(p + 2 * i, p + 2 * i + 2);
}

void dlog_swap32n(uint8_t* p, int n) {
    for (int i = 0; i < n; ++i) std::reverse(p + 4 * i, p + 4 * i + 4);
}

void dlog_record_swap_ints(uint8_t* record, size_t size, std::span<const DlogIntRun> runs) {
    for (const DlogIntRun& run : runs) {
        // A run is skipped whole unless it fits: {84, 4, 2} ends at 84 + 4 * 2 = 92 and needs size
        // 92 or more.
        if (run.offset + size_t{run.width} * run.count > size) continue;
        uint8_t* p = record + run.offset;
        for (int i = 0; i < run.count; ++i)
            std::reverse(p + i * run.width, p + (i + 1) * run.width);
    }
}
