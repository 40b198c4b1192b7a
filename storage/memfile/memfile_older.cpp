// Rules for the older generations of memory files (see memfile_older.h).
#include "storage/memfile/memfile_older.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "number/number_dispatch.h"
#include "number/number_utils.h"
#include "storage/mcs_items.h"
#include "sysui/base/calc_string.h"
#include "sysui/base/heap.h"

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

// ---- Writing an item into a generation-2 file ---------------------------------------------------

namespace {

constexpr uint32_t VWIN_RECORD_SIZE = 132;
constexpr uint32_t GMEM_SHRINK = 552;
constexpr uint32_t OLDER_SETUP_SIZE = 100;
constexpr uint32_t PROGRAM_HEAD = 10;

bool is_any(const char* text, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (is(text, name)) return true;
    }
    return false;
}

// The value of a decimal text (no leading zero) within low..high, of at most digits characters;
// -1 otherwise.
int decimal(const char* text, int low, int high, size_t digits) {
    const size_t n = std::strlen(text);
    if (n == 0 || n > digits || (n > 1 && text[0] == '0')) return -1;
    int value = 0;
    for (size_t i = 0; i < n; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + text[i] - '0';
    }
    return value >= low && value <= high ? value : -1;
}

// "LIST" + 1..26 behind a list-file digit 1..6.
bool list_name(const char* item) {
    return item[0] >= '1' && item[0] <= '6' && std::strncmp(item + 1, "LIST", 4) == 0 &&
           decimal(item + 5, 1, 26, 2) > 0;
}

enum class Rule {
    LEFT_OUT,
    UNCHANGED,
    SETUP,
    TEXT_FROM_10,  // programs
    GRAPH_FN,
    TEXT_FROM_0,  // function memories, strings, the equation solver's expression
    LIST,
    VWIN,
    STAT_COND,
    GMEM,
};

Rule rule_of(const MemGroupItem& item) {
    const char* folder = item.folder;
    const char* name = item.item;
    if (is(folder, "main")) {
        if (is_any(name, {"GCOLOR", "GRECUR", "GCONICS", "BACKGROU", "MDFYSTEP", "PGRAPH0",
                          "PGRAPH1", "PGRAPH2", "PGRAPH3"})) {
            return Rule::LEFT_OUT;
        }
        if (name[0] == 'C' && list_name(name + 1)) return Rule::LEFT_OUT;
        if (std::strncmp(name, "DCLIST", 6) == 0 && decimal(name + 6, 0, 77, 2) >= 0) {
            return Rule::LEFT_OUT;
        }
        if (decimal(name, 1, 20, 2) > 0 || is_any(name, {"AN", "BN", "CN"})) return Rule::GRAPH_FN;
        if (std::strncmp(name, "FMEM", 4) == 0 && name[4] >= 1 && name[4] <= 20 && name[5] == 0) {
            return Rule::TEXT_FROM_0;
        }
        if ((std::strncmp(name, "STR", 3) == 0 && decimal(name + 3, 1, 20, 2) > 0) ||
            is(name, "EQU_SOLV")) {
            return Rule::TEXT_FROM_0;
        }
        if (list_name(name)) return Rule::LIST;
        if (is(name, "VWIN") || is(name, "VWINR") ||
            (std::strncmp(name, "VMEM", 4) == 0 && decimal(name + 4, 1, 6, 1) > 0)) {
            return Rule::VWIN;
        }
        return Rule::UNCHANGED;
    }
    if (is(folder, "@REV2"))
        return is_any(name, {"CLIP", "COL_CLIP"}) ? Rule::LEFT_OUT : Rule::UNCHANGED;
    if (is(folder, "@APLWORK")) {
        return is_any(name, {"GPROGCMD", "COORDVAL"}) ? Rule::LEFT_OUT : Rule::UNCHANGED;
    }
    if (is(folder, "@RUNMAT")) {
        return is_any(name, {"REPLAY", "RUN2D1"}) ? Rule::LEFT_OUT : Rule::UNCHANGED;
    }
    if (is(folder, "@DYNA"))
        return is_any(name, {"D_MEM", "COND"}) ? Rule::LEFT_OUT : Rule::UNCHANGED;
    // The spreadsheet's cells are converted by the spreadsheet layer, which storage cannot
    // reach: sheets stay out of older files along with their settings.
    if (is(folder, "@SSHEET")) return Rule::LEFT_OUT;
    if (is_any(folder, {"@PICTPLT", "@GEOM", "@3DGRAPH"})) return Rule::LEFT_OUT;
    if (is(folder, MEMFILE_GLOBAL_FOLDER) && is(name, MEMFILE_SETUP)) return Rule::SETUP;
    if (is(folder, "system") && item.kind == MCS_KIND_PROGRAM) return Rule::TEXT_FROM_10;
    if (is(folder, "@STAT") && is(name, "G_CNDEX")) return Rule::STAT_COND;
    if (is(folder, "@GRAPH") && std::strncmp(name, "GMEM", 4) == 0 &&
        decimal(name + 4, 1, 20, 2) > 0) {
        return Rule::GMEM;
    }
    return Rule::UNCHANGED;
}

uint32_t older_size(const MemGroupItem& item, Rule rule) {
    switch (rule) {
        case Rule::LEFT_OUT:
            return 0;
        case Rule::SETUP:
            return OLDER_SETUP_SIZE;
        case Rule::GMEM:
            return item.size > GMEM_SHRINK ? item.size - GMEM_SHRINK : item.size;
        default:
            return item.size;
    }
}

void older_setup(uint8_t* out, const uint8_t* setup) {
    struct Range {
        int first, last;
    };
    constexpr Range COPIED[] = {{19, 21}, {23, 27}, {30, 30}, {32, 43}, {45, 49},
                                {66, 66}, {78, 81}, {83, 85}, {87, 87}, {91, 95}};
    for (const Range& range : COPIED) {
        for (int n = range.first; n <= range.last; ++n) out[n] = setup[n];
    }
    out[28] = setup[28] == 3 ? 0 : setup[28];
    out[29] = setup[29] == 3 ? 0 : setup[29];
    out[44] = setup[44] > 20 ? 0 : setup[44];
    out[86] = setup[86] == 4 ? 0 : setup[86];
}

void older_gmem(uint8_t* out, const uint8_t* in, uint32_t in_size, uint32_t out_size) {
    const uint32_t a = in[3] != 0 ? 132 : 264;
    std::memcpy(out, in, a + 20);
    std::memcpy(out + a + 20, in + a + 40, std::min(out_size - (a + 20), in_size - (a + 40)));
    if (out[6] == 4) out[6] = 0;
    if (out[7] > 20) out[7] = 0;
    if (out[11] == 3) out[11] = 0;
    if (out[12] == 3) out[12] = 0;
    memfile_vwin_dots(out + 20, 0);
    if (a == 264) memfile_vwin_dots(out + 152, 0);
    for (uint32_t base : {a, a + 20, a + 40, a + 60}) {
        for (uint32_t k : {23u, 27u, 31u, 35u, 39u}) {
            if (base + k < out_size && out[base + k] == 18) out[base + k] = 2;
        }
    }
    uint32_t at = a + 100;
    for (int text = 0; text < 20 && at < out_size; ++text) {
        memfile_text_to_older(out + at, out_size - at);
        while (at < out_size && out[at] != 0) ++at;
        ++at;
    }
}

// The smallest item each rule can work on without reading past its end.
bool fits(const MemGroupItem& item, Rule rule) {
    switch (rule) {
        case Rule::SETUP:
            return item.size >= MEMFILE_SETUP_SIZE;
        case Rule::TEXT_FROM_10:
            return item.size >= PROGRAM_HEAD;
        case Rule::GRAPH_FN:
            return item.size >= 4;
        case Rule::VWIN:
            return item.size >= VWIN_RECORD_SIZE;
        case Rule::GMEM:
            return item.size >= 264 + 100 + GMEM_SHRINK;
        default:
            return true;
    }
}

}  // namespace

int memfile_copy_item(const MemGroupItem& source, MemfileOlderCopy* copy, int size_only) {
    Rule rule = rule_of(source);
    if (rule != Rule::LEFT_OUT && !fits(source, rule)) rule = Rule::UNCHANGED;
    if (size_only != 0) return static_cast<int>(older_size(source, rule));
    if (rule == Rule::LEFT_OUT) return MEMFILE_COPY_LEFT_OUT;
    if (rule == Rule::UNCHANGED) return MEMFILE_COPY_UNCHANGED;

    uint8_t scratch[MEMFILE_ALPHAMEM_SIZE];
    const uint8_t* in = memfile_item_bytes(source, scratch);
    if (in == nullptr) return MEMFILE_COPY_LEFT_OUT;
    const uint32_t size = older_size(source, rule);
    auto* out = static_cast<uint8_t*>(heap_alloc(size));
    if (out == nullptr) return MEMFILE_COPY_NO_ROOM;
    std::memset(out, 0, size);
    copy->item = source;
    copy->item.size = size;
    copy->data = out;
    switch (rule) {
        case Rule::SETUP:
            older_setup(out, in);
            break;
        case Rule::GMEM:
            older_gmem(out, in, source.size, size);
            break;
        default:
            std::memcpy(out, in, size);
            break;
    }
    switch (rule) {
        case Rule::TEXT_FROM_10:
            memfile_text_to_older(out + PROGRAM_HEAD, size - PROGRAM_HEAD);
            break;
        case Rule::GRAPH_FN:
            if (out[3] == 18) out[3] = 2;
            memfile_text_to_older(out + 4, size - 4);
            break;
        case Rule::TEXT_FROM_0:
            memfile_text_to_older(out, size);
            break;
        case Rule::LIST:
            memfile_text_to_older(out, std::min<uint32_t>(size, 8));
            break;
        case Rule::VWIN:
            memfile_vwin_dots(out, 0);
            break;
        case Rule::STAT_COND:
            for (uint32_t base = 0; base + 84 <= size && base < 5 * 84; base += 84) {
                std::memset(out + base + 40, 0, 14);
                out[base + 54] &= 0x0F;
            }
            break;
        default:
            break;
    }
    return MEMFILE_COPY_MADE;
}

void memfile_copy_free(MemfileOlderCopy& copy) {
    heap_free(copy.data);
    copy.data = nullptr;
}

void memfile_text_to_older(uint8_t* text, uint32_t size) {
    for (uint32_t i = 0; i < size && text[i] != 0; ++i) {
        if (str_is_lead_byte(text[i]) != 0) {
            ++i;  // the second byte of a two-byte character stays
            continue;
        }
        if (text[i] == 0x90) text[i] = 'X';
    }
}

void memfile_vwin_dots(uint8_t* record, int this_model) {
    auto* numbers = reinterpret_cast<BcdNumber*>(record);
    BcdNumber d{};
    number_binop(numbers[0], d, NUMOP_SUB, numbers[1]);
    BcdNumber clean{};
    number_unop(clean, NUMOP_CLEAN_TAIL, d);
    d = clean;
    const uint16_t across = this_model != 0 ? 378 : 126;
    const uint16_t down = this_model != 0 ? 186 : 62;
    BcdNumber dot{};
    number_binop(number_stored_small_int(across), dot, NUMOP_DIV, d);
    number_unop(numbers[3], NUMOP_CLEAN_TAIL, dot);
    number_binop(number_stored_small_int(down), dot, NUMOP_DIV, d);
    number_unop(numbers[10], NUMOP_CLEAN_TAIL, dot);
}
