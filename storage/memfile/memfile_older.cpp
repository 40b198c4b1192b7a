// Rules for the older generations of memory files (see memfile_older.h).
#include "storage/memfile/memfile_older.h"

#include <cstring>

#include "storage/files/container_header.h"
#include "sysui/base/system_state.h"

namespace {

bool starts_with(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

bool is(const char* a, const char* b) {
    return std::strcmp(a, b) == 0;
}

}  // namespace

int memfile_older_item_skipped(uint8_t type_byte, const char* folder, const char* item) {
    if (type_byte != CONTAINER_TYPE_MEMORY_1 && type_byte != CONTAINER_TYPE_MEMORY_B) return 0;
    if (is(folder, "@REV2")) {
        return is(item, "CLIP") || is(item, "NAT_CLIP") || starts_with(item, "CAPT") ? 1 : 0;
    }
    if (is(folder, "main")) return starts_with(item, "PICT") ? 1 : 0;
    if (is(folder, "@RUNMAT")) return is(item, "REPLAY") || is(item, "RUN2D1") ? 1 : 0;
    if (is(folder, "@DYNA")) return is(item, "D_MEMG") ? 1 : 0;
    return 0;
}

void memfile_setup_from_older(const uint8_t* record, uint32_t size) {
    struct Range {
        int first, last;
    };
    constexpr Range TAKEN[] = {{19, 19}, {23, 30}, {32, 49}, {66, 66},
                               {78, 81}, {83, 87}, {91, 95}};
    auto* setup = reinterpret_cast<uint8_t*>(&system_state);
    for (const Range& range : TAKEN) {
        for (int n = range.first; n <= range.last; ++n) {
            if (static_cast<uint32_t>(n) < size) setup[n] = record[n];
        }
    }
    setup[88] = 2;
    setup[90] = 1;
}
