// Graph-function items: header and text reads, and the shared writers behind the header.
#include "apps/graph/graph_funcs.h"

#include <cstdio>
#include <cstring>

#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "sysui/base/calc_string.h"

namespace {

constexpr uint32_t HEADER_SIZE = 4;
constexpr uint32_t STYLE_OFFSET = 3;
constexpr uint8_t STYLE_NORMAL = 2;
// Items larger than this read back as an empty expression.
constexpr uint32_t READ_SIZE_MAX = 260;

bool is_statement_end(uint8_t b) {
    return b == 0x00 || b == ':' || b == 0x0D || b == 0x0C;
}

// The item's data and size; null when missing.
const uint8_t* gfunc_data(int n, uint32_t& size) {
    size = 0;
    if (n < 1 || n > GFUNC_COUNT) {
        return nullptr;
    }
    char name[3];
    gfunc_item_name(n, name);
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_GRAPH_FUNC, name, size, data) != MCS_OK) {
        size = 0;
        return nullptr;
    }
    return mcs_at(data);
}

bool write_ok(uint8_t code) {
    return code == MCS_OK || code == MCS_WRITE_AT_END || code == MCS_WRITE_GREW;
}

// The stored length of a text: through its zero byte, or through its first statement end.
uint32_t stored_length(const uint8_t* text, int whole) {
    if (whole) {
        return static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text))) + 1;
    }
    uint32_t i = 0;
    for (;;) {
        const uint8_t b = text[i];
        if (is_statement_end(b)) {
            return i + 1;
        }
        if (str_is_lead_byte(b)) {
            if (text[i + 1] == 0) {  // a lead byte before the end keeps the end as the end
                return i + 2;
            }
            i += 2;
        } else {
            i += 1;
        }
    }
}

// Makes the item current, creating it as header_size zero bytes with style 2 when missing.
int ensure_item(const char* name, int kind, uint32_t create_size, uint32_t& size) {
    if (mcs_find_by_kind(kind, name, size) == MCS_OK) {
        return 0;
    }
    if (mcs_create_by_kind(kind, name, create_size, nullptr) != MCS_OK) {
        return 4;
    }
    size = create_size;
    const uint8_t style = STYLE_NORMAL;
    return write_ok(mcs_write_current(1, &style, STYLE_OFFSET)) ? 0 : 4;
}

}  // namespace

void gfunc_item_name(int n, char* name) {
    std::snprintf(name, 3, "%d", n);
}

uint16_t gfunc_type_read(int n) {
    uint32_t size = 0;
    const uint8_t* data = gfunc_data(n, size);
    if (data == nullptr || size < 2) {
        return 0;
    }
    uint16_t type = 0;
    std::memcpy(&type, data, sizeof type);
    return type;
}

uint32_t gfunc_item_size(int n) {
    uint32_t size = 0;
    gfunc_data(n, size);
    return size;
}

const uint8_t* gfunc_item_ptr(int n) {
    uint32_t size = 0;
    const uint8_t* data = gfunc_data(n, size);
    return data == nullptr || size < HEADER_SIZE ? nullptr : data + HEADER_SIZE;
}

void gfunc_expr_copy(int n, uint8_t* out) {
    out[0] = 0;
    uint32_t size = 0;
    const uint8_t* data = gfunc_data(n, size);
    if (data == nullptr || size <= HEADER_SIZE || size > READ_SIZE_MAX) {
        return;
    }
    // Never past the item, and always terminated.
    uint32_t length = size - HEADER_SIZE;
    if (length > GFUNC_TEXT_MAX - 1) {
        length = GFUNC_TEXT_MAX - 1;
    }
    const void* end = std::memchr(data + HEADER_SIZE, 0, length);
    if (end != nullptr) {
        length = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (data + HEADER_SIZE));
    }
    std::memcpy(out, data + HEADER_SIZE, length);
    out[length] = 0;
}

int gfunc_text_item_write(const uint8_t* text, int kind, const char* name, int whole) {
    if (text == nullptr || text[0] == 0) {
        return 0;
    }
    const uint32_t length = stored_length(text, whole);
    uint32_t size = 0;
    if (ensure_item(name, kind, length + HEADER_SIZE, size) != 0) {
        return 4;
    }
    if (!write_ok(mcs_write_current(length, text, HEADER_SIZE))) {
        return 4;
    }
    if (size > length + HEADER_SIZE &&
        mcs_cut_current(size - (length + HEADER_SIZE), length + HEADER_SIZE) != MCS_OK) {
        return 4;
    }
    const uint8_t end = 0;
    return write_ok(mcs_write_current(1, &end, length + HEADER_SIZE - 1)) ? 0 : 4;
}

int gfunc_type_write_item(const char* name, int kind, uint16_t type) {
    uint32_t size = 0;
    if (ensure_item(name, kind, HEADER_SIZE, size) != 0) {
        return 4;
    }
    return write_ok(mcs_write_current(sizeof type, &type, 0)) ? 0 : 4;
}
