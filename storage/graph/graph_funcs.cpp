// Graph-function and recursion formula items: header and text reads, the writers and the discard
// of the work records they run first.
#include "storage/graph/graph_funcs.h"

#include <cstdio>
#include <cstring>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "storage/graph/graph_work.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

// Keeps graph functions and recursion formulas as items of one kind: a 4-byte header (type word,
// flag byte, style byte) followed by the text and its end byte. Readers look the item up on every
// call and treat a missing or short one as empty or zero. Writers for a numbered function first
// discard the work records that depend on it, gfunc_style_write only on request, and then change
// the item; the writers that take an item name leave the discard to their callers. Changes go
// through the current item, so nothing may select another item between the find or create and the
// writes that follow it.
constexpr uint32_t HEADER_SIZE = 4;
constexpr uint32_t FLAGS_OFFSET = 2;
constexpr uint32_t STYLE_OFFSET = 3;
constexpr int GRAPH_TABLE_MATRIX = 35;
constexpr int RECURSION_TABLE_MATRIX = 36;
constexpr uint8_t RECUR_SELECT = 0x10;
// These three bits hold the recursion type plus 1, so 0 can mean that no type is stamped.
constexpr uint8_t RECUR_TYPE_BITS = 0x07;
constexpr int RECUR_SHORT_TOKENS = 50;

bool is_statement_end(uint8_t b) {
    return b == 0x00 || b == ':' || b == 0x0D || b == 0x0C;
}

// The data and size of the item; null when missing.
const uint8_t* item_data(int kind, const char* name, uint32_t& size) {
    uint32_t data = 0;
    if (mcs_data_by_kind(kind, name, size, data) != MCS_OK) {
        size = 0;
        return nullptr;
    }
    return mcs_at(data);
}

// Clears size before the range check, so a number out of range looks the same to callers as a
// missing item: null and size 0.
const uint8_t* function_data(int n, uint32_t& size) {
    size = 0;
    if (n < 1 || n > GFUNC_COUNT) return nullptr;
    char name[3];
    gfunc_item_name(n, name);
    return item_data(MCS_KIND_GRAPH_FUNC, name, size);
}

const char* formula_name(int index) {
    static const char* const names[3] = {"AN", "BN", "CN"};
    return index >= 1 && index <= 3 ? names[index - 1] : nullptr;
}

// Recursion formulas share the item kind of the graph functions and differ only by name, so index
// 1..3 is turned into that name and any other index reads as missing.
const uint8_t* formula_data(int index, uint32_t& size) {
    size = 0;
    const char* name = formula_name(index);
    return name == nullptr ? nullptr : item_data(MCS_KIND_GRAPH_FUNC, name, size);
}

// The stored length of a text with its end byte: through its zero, or through its first
// statement end. Bounded by limit: a longer text answers limit + 1.
uint32_t stored_length(const uint8_t* text, int whole, uint32_t limit) {
    // Walks by token, so a trail byte that happens to equal ':' does not end the text. For "A:B"
    // the answer is 2 when whole is 0 (A and the separator) and 4 when it is 1 (three characters
    // and the zero).
    uint32_t i = 0;
    while (i <= limit) {
        const uint8_t b = text[i];
        if (b == 0 || (!whole && is_statement_end(b))) return i + 1;
        if (str_is_lead_byte(b)) {
            if (text[i + 1] == 0) return i + 2;  // a lead byte takes the end as its trail byte
            i += 2;
        } else {
            i += 1;
        }
    }
    return limit + 1;
}

// Copies the text of an item (data, size) into out; 0, or 43 when it does not fit.
int copy_text(const uint8_t* data, uint32_t size, uint8_t* out) {
    // The result is an empty string from the start, so a missing item, a bare header and a text
    // that is too long all leave out terminated.
    out[0] = 0;
    if (data == nullptr || size <= HEADER_SIZE) return 0;
    const uint32_t room = size - HEADER_SIZE;
    const void* end = std::memchr(data + HEADER_SIZE, 0, room);
    // A text without a zero is taken up to the end of the item, so the copy never reads past it.
    const uint32_t length =
        end != nullptr
            ? static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (data + HEADER_SIZE))
            : room;
    // One byte is kept for the zero: out must have room for GFUNC_TEXT_MAX bytes, and the longest
    // text copied is one shorter.
    if (length > GFUNC_TEXT_MAX - 1) return CALC_ERR_DATA;
    std::memcpy(out, data + HEADER_SIZE, length);
    out[length] = 0;
    return 0;
}

// Makes the item current, creating it as 4 zero bytes (style 2 when styled) when missing.
int ensure_item(const char* name, int kind, uint32_t create_size, bool styled, uint32_t& size) {
    // An existing item keeps its header and its size; size then tells the caller how much old
    // content there may be to cut. Only a new item gets create_size and the default style.
    if (mcs_find_by_kind(kind, name, size) == MCS_OK) return 0;
    if (mcs_create_by_kind(kind, name, create_size, nullptr) != MCS_OK) return 4;
    size = create_size;
    if (!styled) return 0;
    const uint8_t style = GFUNC_STYLE_NORMAL;
    return mcs_write_ok(mcs_write_current(1, &style, STYLE_OFFSET)) ? 0 : 4;
}

void delete_matrix(int code) {
    char name[9];
    item_matrix_name(code, name);
    // An absent matrix is already what is wanted.
    (void)mcs_delete_by_kind(MCS_KIND_MATRIX, name);
}

// The full discard for a change to a graph function: the work records are reset and the graph
// table matrix is deleted.
void discard() {
    graph_work_reset();
    delete_matrix(GRAPH_TABLE_MATRIX);
    graph_work_reset();
}

// The lighter form behind the _keep writers: it also deletes the graph table matrix, but calls
// graph_coordval_clear in place of the full graph_work_reset.
void discard_keep() {
    graph_coordval_clear();
    delete_matrix(GRAPH_TABLE_MATRIX);
    graph_coordval_clear();
}

void discard_recursion() {
    graph_work_reset();
    delete_matrix(RECURSION_TABLE_MATRIX);
    graph_work_reset();
}

int set_flag_bits(int kind, const char* name, int on, uint8_t bits) {
    uint32_t size = 0;
    // Flags of a missing item are nothing to change, so this counts as success and no item is
    // created.
    if (mcs_find_by_kind(kind, name, size) != MCS_OK || size < HEADER_SIZE) return 0;
    uint8_t flags = 0;
    // Reads count positions from 1 and writes from 0, hence the + 1 here and the plain offset in
    // the write below.
    if (mcs_read_current(FLAGS_OFFSET + 1, 1, &flags) != MCS_OK) return 4;
    // Only the named bits change: flags 0x13 with bits 0x10 switched off become 0x03.
    flags = on ? static_cast<uint8_t>(flags | bits) : static_cast<uint8_t>(flags & ~bits);
    return mcs_write_ok(mcs_write_current(1, &flags, FLAGS_OFFSET)) ? 0 : 4;
}

// A number out of range is ignored with 0, as a missing item is, whereas the text and type writers
// answer 4 for it.
int function_flag_set(int n, int on, uint8_t bits) {
    if (n < 1 || n > GFUNC_COUNT) return 0;
    char name[3];
    gfunc_item_name(n, name);
    return set_flag_bits(MCS_KIND_GRAPH_FUNC, name, on, bits);
}

int function_text_write(const uint8_t* text, int n) {
    if (n < 1 || n > GFUNC_COUNT) return 4;
    char name[3];
    gfunc_item_name(n, name);
    return gfunc_text_item_write(text, MCS_KIND_GRAPH_FUNC, name, 1);
}

int function_type_write(int n, uint16_t type) {
    if (n < 1 || n > GFUNC_COUNT) return 4;
    char name[3];
    gfunc_item_name(n, name);
    return gfunc_type_write_item(name, MCS_KIND_GRAPH_FUNC, type);
}

int function_delete(int n) {
    if (n < 1 || n > GFUNC_COUNT) return MCS_NOT_FOUND;
    char name[3];
    gfunc_item_name(n, name);
    return mcs_delete_by_kind(MCS_KIND_GRAPH_FUNC, name);
}

}  // namespace

void gfunc_item_name(int n, char* name) {
    // The buffer takes two digits and the zero. A number of three digits would be cut, 100 to
    // "10", and name another function, so the callers here check the range first.
    std::snprintf(name, 3, "%d", n);
}

// ---- Reading ----------------------------------------------------------------------------------

uint16_t gfunc_type_read(int n) {
    uint32_t size = 0;
    const uint8_t* data = function_data(n, size);
    if (data == nullptr || size < 2) return 0;
    uint16_t type = 0;
    // Copied bytewise because the item's address need not be aligned for a 16-bit word.
    std::memcpy(&type, data, sizeof type);
    return type;
}

uint32_t gfunc_expr_length(int n) {
    // The length comes from the item size, not from a search for the zero, so it includes the end
    // byte: a stored "AB" answers 3.
    const uint32_t size = gfunc_item_size(n);
    return size >= HEADER_SIZE ? size - HEADER_SIZE : 0;
}

int gfunc_expr_copy(int n, uint8_t* out) {
    uint32_t size = 0;
    const uint8_t* data = function_data(n, size);
    return copy_text(data, size, out);
}

uint8_t gfunc_style_read(int n) {
    uint32_t size = 0;
    const uint8_t* data = function_data(n, size);
    return data != nullptr && size >= HEADER_SIZE ? data[STYLE_OFFSET] : 0;
}

int gfunc_header_read(int n, uint8_t out[4]) {
    // The header is zeroed first, so a caller that ignores the answer 0 still sees type 0, no
    // flags and style 0.
    std::memset(out, 0, HEADER_SIZE);
    uint32_t size = 0;
    const uint8_t* data = function_data(n, size);
    if (data == nullptr || size < HEADER_SIZE) return 0;
    std::memcpy(out, data, HEADER_SIZE);
    return 1;
}

int gfunc_flag_test(int n, uint8_t bits) {
    uint32_t size = 0;
    const uint8_t* data = function_data(n, size);
    if (data == nullptr || size < HEADER_SIZE) return 0;
    // All the asked bits must be set: flags 0x01 tested with 0x03 answer 0.
    return (data[FLAGS_OFFSET] & bits) == bits ? 1 : 0;
}

// The pointer leads into the stored item and is no copy. An item holding only its header has no
// text bytes behind it, so check gfunc_expr_length before reading.
const uint8_t* gfunc_item_ptr(int n) {
    uint32_t size = 0;
    const uint8_t* data = function_data(n, size);
    return data == nullptr || size < HEADER_SIZE ? nullptr : data + HEADER_SIZE;
}

uint32_t gfunc_item_size(int n) {
    uint32_t size = 0;
    function_data(n, size);
    return size;
}

// ---- Writing ----------------------------------------------------------------------------------

int gfunc_expr_write(const uint8_t* text, int n) {
    // The discard runs before the text is looked at, so an empty text, which leaves the item as it
    // is, still drops the graph table.
    discard();
    return function_text_write(text, n);
}

int gfunc_expr_write_keep(const uint8_t* text, int n) {
    discard_keep();
    return function_text_write(text, n);
}

int gfunc_type_write(int n, uint16_t type) {
    discard();
    return function_type_write(n, type);
}

int gfunc_type_write_keep(int n, uint16_t type) {
    discard_keep();
    return function_type_write(n, type);
}

int gfunc_flag_set(int n, int on, uint8_t bits) {
    discard();
    return function_flag_set(n, on, bits);
}

int gfunc_flag_set_keep(int n, int on, uint8_t bits) {
    discard_keep();
    return function_flag_set(n, on, bits);
}

int gfunc_style_write(int n, uint8_t style, int discard_switch) {
    // Only the value 1 discards; with any other value the work records and the table stay as they
    // are.
    if (discard_switch == 1) discard();
    if (n < 1 || n > GFUNC_COUNT) return 4;
    char name[3];
    gfunc_item_name(n, name);
    return gfunc_style_write_item(MCS_KIND_GRAPH_FUNC, style, name);
}

int gfunc_delete(int n) {
    discard();
    return function_delete(n);
}

int gfunc_delete_keep(int n) {
    discard_keep();
    return function_delete(n);
}

int gfunc_item_restore(const uint8_t* text, int n, const uint8_t header[4]) {
    discard();
    if (n < 1 || n > GFUNC_COUNT) return 4;
    char name[3];
    gfunc_item_name(n, name);
    // The text goes first because it may create the item with a default header; the saved header
    // then overwrites all four bytes. With whole 0 the text is stored only up to its first
    // statement end.
    if (gfunc_text_item_write(text, MCS_KIND_GRAPH_FUNC, name, 0) != 0) return 4;
    uint32_t size = 0;
    // An empty text creates nothing, so the item may still be missing here; the restore then
    // answers 4. The find also makes the item current for the header write.
    if (mcs_find_by_kind(MCS_KIND_GRAPH_FUNC, name, size) != MCS_OK) return 4;
    return mcs_write_ok(mcs_write_current(HEADER_SIZE, header, 0)) ? 0 : 4;
}

int gfunc_text_item_write(const uint8_t* text, int kind, const char* name, int whole) {
    // An empty text is no request to delete: an existing item keeps its old text and the answer is
    // 0.
    if (text == nullptr || text[0] == 0) return 0;
    const uint32_t length = stored_length(text, whole, GFUNC_TEXT_MAX);
    // The length includes the end byte, so the limit leaves GFUNC_TEXT_MAX - 1 bytes for the text
    // itself, the same bound that copy_text applies when reading.
    if (length > GFUNC_TEXT_MAX) return 4;
    uint32_t size = 0;
    if (ensure_item(name, kind, length + HEADER_SIZE, true, size) != 0) return 4;
    if (!mcs_write_ok(mcs_write_current(length, text, HEADER_SIZE))) return 4;
    // size is still the size from before the write, so this cuts only the tail of a longer old
    // text. An old item of 20 bytes and a new length of 5 need 9 bytes: 11 are cut from offset 9.
    if (size > length + HEADER_SIZE &&
        mcs_cut_current(size - (length + HEADER_SIZE), length + HEADER_SIZE) != MCS_OK) {
        return 4;
    }
    // The last stored byte may be a statement end such as ':' and not a zero; it is replaced, so
    // the readers find a terminated text.
    const uint8_t end = 0;
    return mcs_write_ok(mcs_write_current(1, &end, length + HEADER_SIZE - 1)) ? 0 : 4;
}

int gfunc_type_write_item(const char* name, int kind, uint16_t type) {
    uint32_t size = 0;
    if (ensure_item(name, kind, HEADER_SIZE, true, size) != 0) return 4;
    return mcs_write_ok(mcs_write_current(sizeof type, &type, 0)) ? 0 : 4;
}

int gfunc_style_write_item(int kind, uint8_t style, const char* name) {
    uint32_t size = 0;
    // No default style is asked for, since the style byte is written right after.
    if (ensure_item(name, kind, HEADER_SIZE, false, size) != 0) return 4;
    return mcs_write_ok(mcs_write_current(1, &style, STYLE_OFFSET)) ? 0 : 4;
}

// ---- Recursion formulas -----------------------------------------------------------------------

int recur_formula_write(int index, const uint8_t* text) {
    const char* name = formula_name(index);
    if (name == nullptr) return 4;
    // Checked before the discard, so an empty text leaves the recursion table in place too.
    if (text == nullptr || text[0] == 0) return 0;
    discard_recursion();
    uint32_t size = 0;
    // Must be asked before the text is written, because that write creates a missing item and the
    // difference would be lost.
    const bool existed = mcs_find_by_kind(MCS_KIND_GRAPH_FUNC, name, size) == MCS_OK;
    if (gfunc_text_item_write(text, MCS_KIND_GRAPH_FUNC, name, 1) != 0) return 4;
    // A formula that was already there keeps its type and its select bit; only a new one is
    // stamped as a recursion formula and selected.
    if (existed) return 0;
    if (gfunc_type_write_item(name, MCS_KIND_GRAPH_FUNC, GFUNC_TYPE_RECURSION) != 0) return 4;
    return set_flag_bits(MCS_KIND_GRAPH_FUNC, name, 1, RECUR_SELECT);
}

int recur_formula_flag_set(int index, int on) {
    const char* name = formula_name(index);
    if (name == nullptr) return 0;
    discard_recursion();
    return set_flag_bits(MCS_KIND_GRAPH_FUNC, name, on, RECUR_SELECT);
}

int recur_formula_flag_set_prog(int index, int on) {
    const char* name = formula_name(index);
    if (name == nullptr) return 0;
    // Unlike recur_formula_flag_set, this keeps the recursion table matrix and resets only the
    // work records.
    graph_work_reset();
    return set_flag_bits(MCS_KIND_GRAPH_FUNC, name, on, RECUR_SELECT);
}

int recur_formula_style_write(int index, uint8_t style, int discard_switch) {
    const char* name = formula_name(index);
    if (name == nullptr) return 4;
    if (discard_switch == 1) discard();
    uint32_t size = 0;
    // A missing formula is created through the type writer first; the style writer alone would
    // create it with type 0.
    if (mcs_find_by_kind(MCS_KIND_GRAPH_FUNC, name, size) != MCS_OK &&
        gfunc_type_write_item(name, MCS_KIND_GRAPH_FUNC, GFUNC_TYPE_RECURSION) != 0) {
        return 4;
    }
    return gfunc_style_write_item(MCS_KIND_GRAPH_FUNC, style, name);
}

int recur_formula_delete(int index) {
    const char* name = formula_name(index);
    if (name == nullptr) return MCS_NOT_FOUND;
    // The table and work records are dropped even when the formula turns out to be missing; the
    // answer then comes from the delete.
    discard_recursion();
    return mcs_delete_by_kind(MCS_KIND_GRAPH_FUNC, name);
}

uint32_t recur_formula_length(int index) {
    uint32_t size = 0;
    formula_data(index, size);
    return size >= HEADER_SIZE ? size - HEADER_SIZE : 0;
}

int recur_formula_copy(int index, uint8_t* out) {
    uint32_t size = 0;
    const uint8_t* data = formula_data(index, size);
    return copy_text(data, size, out);
}

void recur_formula_copy_short(int index, uint8_t* out) {
    out[0] = 0;
    uint32_t size = 0;
    const uint8_t* data = formula_data(index, size);
    if (data == nullptr || size <= HEADER_SIZE) return;
    const uint8_t* text = data + HEADER_SIZE;
    const uint32_t room = size - HEADER_SIZE;
    uint32_t at = 0;
    // Counts tokens, not bytes: 50 two-byte tokens make 100 bytes, so out needs 101 with the zero.
    for (int tokens = 0; tokens < RECUR_SHORT_TOKENS && at < room && text[at] != 0; ++tokens) {
        // A lead byte in the last byte of the item counts as one byte, which keeps at from passing
        // room.
        at += str_is_lead_byte(text[at]) && at + 1 < room ? 2 : 1;
    }
    std::memcpy(out, text, at);
    out[at] = 0;
}

uint8_t recur_formula_style_read(int index) {
    uint32_t size = 0;
    const uint8_t* data = formula_data(index, size);
    return data != nullptr && size >= HEADER_SIZE ? data[STYLE_OFFSET] : 0;
}

int recur_formula_selected(int index) {
    uint32_t size = 0;
    const uint8_t* data = formula_data(index, size);
    return data != nullptr && size >= HEADER_SIZE && (data[FLAGS_OFFSET] & RECUR_SELECT) != 0;
}

const uint8_t* recur_formula_ptr(int index) {
    uint32_t size = 0;
    const uint8_t* data = formula_data(index, size);
    return data != nullptr && size >= HEADER_SIZE ? data + HEADER_SIZE : nullptr;
}

void recur_formulas_select_by_type() {
    const uint8_t type = system_state.recursion_type;
    // A type byte out of its range stamps the type an+1 (1), which the fix then restores.
    const uint8_t bits = static_cast<uint8_t>(type <= 4 ? type + 1 : 2);
    // The bits are added to those already there, so the type bits must be clear beforehand, as
    // recur_formulas_flags_fix leaves them. Type 0 stamped and then type 1 on top would give 1 | 2
    // = 3, which reads back as type 2. Missing formulas are skipped by set_flag_bits.
    for (int index = 1; index <= 3; ++index) {
        (void)set_flag_bits(MCS_KIND_GRAPH_FUNC, formula_name(index), 1, bits);
    }
}

void recur_formulas_flags_fix() {
    // Runs downwards so that the formula of index 1 is read last: if the stamps differ, the lowest
    // index with a valid one decides the type.
    for (int index = 3; index >= 1; --index) {
        uint32_t size = 0;
        const uint8_t* data = formula_data(index, size);
        if (data == nullptr || size < HEADER_SIZE) continue;
        // The stamp is taken out before the flags are rewritten below, which clears it.
        const uint8_t type = data[FLAGS_OFFSET] & RECUR_TYPE_BITS;
        // A stamp of 3 restores type 2. Stamps 0, 6 and 7 name no type and leave the system state
        // unchanged, though their bits are cleared all the same.
        if (type >= 1 && type <= 5) system_state.recursion_type = type - 1;
        (void)set_flag_bits(MCS_KIND_GRAPH_FUNC, formula_name(index), 0, RECUR_TYPE_BITS);
    }
}

// Drops the computed table only; the formula items and their flags stay.
void recur_table_delete() {
    delete_matrix(RECURSION_TABLE_MATRIX);
    graph_work_reset();
}

void graph_table_delete() {
    delete_matrix(GRAPH_TABLE_MATRIX);
    graph_work_reset();
}
