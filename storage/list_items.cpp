// List items: names, reads, element writes and inserts, creating, filling, re-creating,
// removing, copying, deleting, sub-names and the store of a block. Each write checks the room
// it needs before it changes anything, so a refused write leaves main memory as it was; the
// bytes move through the main-memory core on folder main, and the list becomes current at the
// end through the item interface.
#include "storage/list_items.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/calc_string.h"
#include "base/system_state.h"
#include "number/number_forms.h"
#include "storage/list_attrs.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"
#include "storage/storage_hooks.h"

namespace {

const char FOLDER_MAIN[] = "main";
constexpr size_t NUMBER = ITEM_NUMBER_BYTES;

struct ListName {
    char text[ITEM_NAME_ROOM] = {};
};

// Every list access names its list, mostly the same one again (a store in a loop): the last
// name is kept with what it was made from, the current list file included.
ListName name_of(int code, int number) {
    static struct {
        int code = -1;
        int number = -1;
        uint8_t file = 0;
        ListName name;
    } last;
    const uint8_t file = system_state.list_file;
    if (code != last.code || number != last.number || file != last.file) {
        item_list_name(code, number, last.name.text);
        last.code = code;
        last.number = number;
        last.file = file;
    }
    return last.name;
}

// A list item found by name: its position, size and shape, and, when the find was a kept one,
// the position of its directory entry and the generation it holds at.
struct ListAt {
    uint32_t data = 0;
    uint32_t size = 0;
    uint16_t count = 0;
    bool complex = false;
    uint32_t entry = 0;
    uint32_t generation = 0;

    const uint8_t* bytes() const { return mcs_at(data); }
    uint32_t real_at(uint32_t k) const { return static_cast<uint32_t>(16 + NUMBER * (k - 1)); }
    uint32_t imag_at(uint32_t k) const {
        return static_cast<uint32_t>(16 + NUMBER * (count + k - 1));
    }
};

// Reads the header of a list item at data of size bytes; false when the count is above 999 or
// the size is neither 16 + 12 n nor 16 + 24 n.
bool list_shape(uint32_t data, uint32_t size, ListAt& list) {
    if (size < ITEM_LIST_HEADER) return false;
    uint16_t count = 0;
    std::memcpy(&count, mcs_at(data) + ITEM_LIST_COUNT_OFFSET, sizeof count);
    bool complex = false;
    if (count > ITEM_LIST_MAX_ELEMENTS ||
        !item_elements_fit(size, ITEM_LIST_HEADER, count, complex))
        return false;
    list = ListAt{data, size, count, complex};
    return true;
}

// The list of that name (it becomes the current item); false when it is absent or its header
// does not fit its size.
bool list_open(const char* name, ListAt& list) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_LIST, name, size, data) != MCS_OK) return false;
    return list_shape(data, size, list);
}

// The list the last element write found: a program storing into one element in a loop finds it
// once while nothing in main memory moves.
McsKeptFind element_write_find;

// list_open through the kept find, with the entry's position kept for in-place writes.
bool list_open_kept(const char* name, ListAt& list) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind_kept(MCS_KIND_LIST, name, size, data, element_write_find) != MCS_OK ||
        !list_shape(data, size, list)) {
        return false;
    }
    list.entry = element_write_find.entry;
    list.generation = element_write_find.generation;
    return true;
}

// n bytes written over the list at offset: at the kept place while nothing moved since the
// find, else found by name.
int overwrite(const char* name, const ListAt& list, uint32_t offset, const void* bytes) {
    if (list.entry != 0 && list.generation == mcs_main_refs_generation()) {
        return mcs_entry_overwrite_bytes(list.entry, list.data, offset, NUMBER, bytes);
    }
    return mcs_item_overwrite_bytes(FOLDER_MAIN, name, offset, NUMBER, bytes);
}

uint32_t companion_footprint(const char* list_name) {
    char attr[ITEM_NAME_ROOM];
    return item_attr_name(attr, list_name) == ITEM_LIST_OK ? item_main_footprint(attr) : 0;
}

// Free room once the list and its companion are gone: what a list that replaces them may take.
uint64_t room_replacing(const char* name) {
    return mcs_free_room() + uint64_t{item_main_footprint(name)} + companion_footprint(name);
}

// The room a new list of count elements takes with its directory entry.
uint64_t list_room(uint16_t count, bool complex) {
    return ITEM_LIST_HEADER + uint64_t{NUMBER} * count * (complex ? 2 : 1) + MCS_DIR_ENTRY_SIZE;
}

void make_current(const char* name) {
    uint32_t size = 0;
    (void)mcs_find_by_kind(MCS_KIND_LIST, name, size);
}

int set_count(const char* name, uint16_t count) {
    return mcs_item_overwrite_bytes(FOLDER_MAIN, name, ITEM_LIST_COUNT_OFFSET, sizeof count,
                                    &count);
}

// The list and its companion go.
void delete_with_companion(const char* name) {
    (void)mcs_delete_by_kind(MCS_KIND_LIST, name);
    (void)item_list_attr_delete(name);
}

// Writes number (0 to 255) in decimal without leading zeros at out; → the byte after it. Names
// are built on every list access, so by hand rather than by a formatting call.
char* put_decimal(char* out, int number) {
    if (number >= 100) *out++ = static_cast<char>('0' + number / 100);
    if (number >= 10) *out++ = static_cast<char>('0' + number / 10 % 10);
    *out++ = static_cast<char>('0' + number % 10);
    return out;
}

char* put_text(char* out, const char* text) {
    while (*text != 0) *out++ = *text++;
    return out;
}

// A new list item of count elements (complex when asked), its header written, every element
// zero; the caller has checked that no such item exists. → an interface code.
uint8_t create_zero(const char* name, uint16_t count, bool complex) {
    const auto size = static_cast<uint32_t>(ITEM_LIST_HEADER + NUMBER * count * (complex ? 2 : 1));
    const uint8_t rc = mcs_create_by_kind(MCS_KIND_LIST, name, size, nullptr);
    if (rc != MCS_OK) return rc;
    if (set_count(name, count) != 0) {
        (void)mcs_delete_by_kind(MCS_KIND_LIST, name);
        return MCS_NOT_FOUND;
    }
    make_current(name);
    return MCS_OK;
}

uint8_t api(int core_code) {
    return mcs_error_to_api(core_code);
}

}  // namespace

// ---- Names and reads ---------------------------------------------------------------------------

void item_list_name(int code, int number, char* destination) {
    const int c = code & 0xFF;
    const int n = number & 0xFF;
    const char* prefix = nullptr;
    switch (c) {
        case ITEM_LIST_CODE_STAT:
            prefix = "STAT";
            break;
        case ITEM_LIST_CODE_STATV:
            prefix = "STATV";
            break;
        case ITEM_LIST_CODE_SSHEET:
            prefix = "SSHEET0";
            break;
        case ITEM_LIST_CODE_DCLIST:
            prefix = "DCLIST";
            break;
        case ITEM_LIST_CODE_APST:
            prefix = "APST";
            break;
        case ITEM_LIST_CODE_PGRAPH:
            prefix = "PGRAPH";
            break;
        case ITEM_LIST_CODE_DIST:
            prefix = "DIST";
            break;
        default:
            break;
    }
    // "255LIST255" is the longest text; a name keeps its first eight bytes.
    char text[16] = {};
    char* end = text;
    if (prefix != nullptr) {
        end = put_text(end, prefix);
    } else {
        int file = c;
        if (c == ITEM_LIST_CODE_CURRENT_FILE && n != 0) file = system_state.list_file;
        end = put_text(put_decimal(end, file), "LIST");
    }
    put_decimal(end, n);
    std::memcpy(destination, text, ITEM_NAME_ROOM - 1);
    destination[ITEM_NAME_ROOM - 1] = 0;
}

uint16_t item_list_length(int code, int number) {
    ListAt list;
    return list_open(name_of(code, number).text, list) ? list.count : 0;
}

int item_list_is_real(int code, int number) {
    ListAt list;
    return list_open(name_of(code, number).text, list) && list.complex ? 0 : 1;
}

uint16_t item_list_any_complex(uint16_t count) {
    uint32_t size = 0;
    uint32_t data = 0;
    McsKind kind = MCS_KIND_NONE;
    ListAt list;
    if (mcs_current_type(kind, size) != MCS_OK || kind != MCS_KIND_LIST ||
        mcs_current_data(size, data) != MCS_OK || !list_shape(data, size, list)) {
        return 0;
    }
    const size_t n = std::min<size_t>(count, list.count);
    const int32_t at = item_single_complex(list.bytes() + ITEM_LIST_HEADER, n);
    return at < 0 ? 0 : static_cast<uint16_t>(at + 1);
}

uint32_t item_list_memory_size(int number) {
    const ListName name = name_of(ITEM_LIST_CODE_CURRENT_FILE, number);
    const uint32_t own = item_main_footprint(name.text);
    return own == 0 ? 0 : own + companion_footprint(name.text);
}

uint8_t item_list_read_pair(CalcValue& destination, int code, int number, uint32_t element) {
    ListAt list;
    if (!list_open(name_of(code, number).text, list)) return MCS_NOT_FOUND;
    if (element == 0 || element > list.count) return ITEM_LIST_BAD_ELEMENT;
    const uint8_t* b = list.bytes();
    destination = item_element_value(b + list.real_at(element),
                                     list.complex ? b + list.imag_at(element) : nullptr);
    return ITEM_LIST_OK;
}

int32_t item_list_read_range(CalcValue* destination, uint32_t wanted, int code, int number,
                             uint32_t first) {
    ListAt list;
    if (!list_open(name_of(code, number).text, list) || first == 0 || first > list.count) return -1;
    const uint32_t n = std::min<uint32_t>(wanted, list.count - first + 1);
    const uint8_t* b = list.bytes();
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t k = first + i;
        destination[i] =
            item_element_value(b + list.real_at(k), list.complex ? b + list.imag_at(k) : nullptr);
    }
    return static_cast<int32_t>(n);
}

uint16_t item_list_subname_get(uint8_t* destination, int code, int number) {
    std::memset(destination, 0, ITEM_LIST_SUBNAME_BYTES);
    ListAt list;
    if (!list_open(name_of(code, number).text, list)) return 0;
    std::memcpy(destination, list.bytes(), ITEM_LIST_SUBNAME_BYTES);
    return list.count;
}

int item_list_number_by_subname(const uint8_t* name) {
    // A list of no elements keeps its sub-name too: the list is looked for, not its count.
    for (int n = 1; n <= ITEM_LIST_FILE_LISTS; ++n) {
        ListAt list;
        if (list_open(name_of(ITEM_LIST_CODE_CURRENT_FILE, n).text, list) &&
            std::memcmp(list.bytes(), name, ITEM_LIST_SUBNAME_BYTES) == 0) {
            return n;
        }
    }
    return 0;
}

int item_list_find_by_subname(const uint8_t* name) {
    return item_list_number_by_subname(name) != 0 ? 1 : 0;
}

// ---- Writes ------------------------------------------------------------------------------------

namespace {

// item_list_write_element on the list found by list_open.
uint8_t write_opened(const ListName& name, const ListAt& list, uint32_t element,
                     const CalcValue& value) {
    const bool append = element == 0 || element > list.count;
    if (append && list.count >= ITEM_LIST_MAX_ELEMENTS) return ITEM_LIST_FULL;
    const bool complex_value = item_value_is_complex(value) != 0;
    const bool make_complex = complex_value && !list.complex;
    const bool complex_after = list.complex || complex_value;
    // The room is what the change takes: an element overwritten in place takes none, so a full
    // main memory still takes new values for the elements a list has.
    uint64_t need = make_complex ? uint64_t{NUMBER} * list.count : 0;
    if (append) need += (complex_after ? 2 : 1) * NUMBER + item_attr_growth_for_one(name.text);
    if (need > mcs_free_room()) return ITEM_LIST_NO_MEMORY;

    const uint32_t k = append ? list.count + 1u : element;
    // An overwrite by a real value of the only complex element leaves the list real.
    const bool make_real = !append && list.complex && !complex_value &&
                           item_single_complex(list.bytes() + ITEM_LIST_HEADER, list.count) ==
                               static_cast<int32_t>(k - 1);
    static const uint8_t zero[NUMBER] = {};
    const uint8_t* imag = complex_value ? value.bytes + NUMBER : zero;
    int rc = make_complex ? item_elements_add_imaginary(name.text, list.count) : 0;
    if (rc == 0 && append) {
        // The real part goes behind the last real part; the imaginary block then starts one
        // element later and the new imaginary part goes behind its end.
        rc = mcs_item_insert_bytes(FOLDER_MAIN, name.text, list.real_at(k), NUMBER, value.bytes);
        if (rc == 0 && complex_after) {
            const auto end = static_cast<uint32_t>(16 + NUMBER * (2 * list.count + 1));
            rc = mcs_item_insert_bytes(FOLDER_MAIN, name.text, end, NUMBER, imag);
        }
        if (rc == 0) rc = set_count(name.text, static_cast<uint16_t>(k));
        if (rc == 0) rc = item_attr_insert_element(name.text, k, false);
    } else if (rc == 0) {
        rc = overwrite(name.text, list, list.real_at(k), value.bytes);
        if (rc == 0 && complex_after) rc = overwrite(name.text, list, list.imag_at(k), imag);
        if (rc == 0 && make_real) rc = item_elements_cut_imaginary(name.text, list.count);
    }
    if (rc != 0) return api(rc);
    // An overwrite in place leaves the list current since list_open; the other changes go
    // through items that may take that place.
    if (append || make_complex || make_real) make_current(name.text);
    return ITEM_LIST_OK;
}

}  // namespace

uint8_t item_list_write_element(int code, int number, uint32_t element, const CalcValue& value) {
    const ListName name = name_of(code, number);
    ListAt list;
    if (!list_open_kept(name.text, list)) return MCS_NOT_FOUND;
    return write_opened(name, list, element, value);
}

uint8_t item_list_write_element_upto(int code, int number, uint32_t element, const CalcValue& value,
                                     uint16_t& count) {
    const ListName name = name_of(code, number);
    ListAt list;
    count = 0;
    if (!list_open_kept(name.text, list) || list.count == 0) return MCS_NOT_FOUND;
    count = list.count;
    if (element > list.count + 1u) return ITEM_LIST_BAD_ELEMENT;
    return write_opened(name, list, element, value);
}

uint8_t item_list_write_value(const CalcValue* value, int code, int number, uint32_t element) {
    const CalcValue v = value != nullptr ? *value : CalcValue{};
    const ListName name = name_of(code, number);
    ListAt list;
    if (!list_open(name.text, list)) return item_list_create_filled(v, code, number, 1);
    const uint16_t n = list.count;
    if (n >= ITEM_LIST_MAX_ELEMENTS) return ITEM_LIST_FULL;
    const uint32_t k = element == 0 || element > n ? n + 1u : element;
    const bool complex_value = item_value_is_complex(v) != 0;
    const bool make_complex = complex_value && !list.complex;
    const bool complex_after = list.complex || complex_value;
    uint64_t need = item_attr_growth_for_one(name.text);
    need += make_complex ? uint64_t{NUMBER} * (n + 4u) : (complex_after ? 2 : 1) * NUMBER;
    if (need > mcs_free_room()) return ITEM_LIST_NO_MEMORY;

    static const uint8_t zero[NUMBER] = {};
    int rc = make_complex ? item_elements_add_imaginary(name.text, n) : 0;
    if (rc == 0)
        rc = mcs_item_insert_bytes(FOLDER_MAIN, name.text, list.real_at(k), NUMBER, v.bytes);
    if (rc == 0 && complex_after) {
        const auto at = static_cast<uint32_t>(16 + NUMBER * (n + k));
        rc = mcs_item_insert_bytes(FOLDER_MAIN, name.text, at, NUMBER,
                                   complex_value ? v.bytes + NUMBER : zero);
    }
    if (rc == 0) rc = set_count(name.text, static_cast<uint16_t>(n + 1));
    if (rc == 0) rc = item_attr_insert_element(name.text, k, true);
    if (rc != 0) return api(rc);
    make_current(name.text);
    return ITEM_LIST_OK;
}

uint8_t item_write_current_quiet(uint32_t offset, uint32_t length) {
    const uint8_t rc = mcs_write_current(length, nullptr, offset);
    return rc == MCS_WRITE_AT_END || rc == MCS_WRITE_GREW ? MCS_OK : rc;
}

// ---- Creating, resizing, copying, deleting -----------------------------------------------------

uint8_t item_list_create(int code, int number, uint16_t count) {
    const ListName name = name_of(code, number);
    uint32_t size = 0;
    if (mcs_item_find(FOLDER_MAIN, name.text, &size, nullptr, nullptr, nullptr) == 0)
        return ITEM_LIST_EXISTS;
    if (count > ITEM_LIST_MAX_ELEMENTS) return ITEM_LIST_FULL;
    return create_zero(name.text, count, false);
}

uint8_t item_list_create_filled(const CalcValue& value, int code, int number, uint16_t count) {
    if (count > ITEM_LIST_MAX_ELEMENTS) return ITEM_LIST_FULL;
    const ListName name = name_of(code, number);
    const bool complex = item_value_is_complex(value) != 0;
    if (room_replacing(name.text) < list_room(count, complex)) return ITEM_LIST_NO_ROOM_REMAKE;
    delete_with_companion(name.text);
    const uint8_t rc = create_zero(name.text, count, complex);
    if (rc != MCS_OK) return rc;
    // Filled in place: the create has just marked main memory changed.
    uint32_t data = 0;
    uint32_t item_size = 0;
    (void)mcs_data_by_kind(MCS_KIND_LIST, name.text, item_size, data);
    uint8_t* b = mcs_at(data);
    for (uint32_t i = 0; i < count; ++i) {
        std::memcpy(b + ITEM_LIST_HEADER + NUMBER * i, value.bytes, NUMBER);
        if (complex) {
            std::memcpy(b + ITEM_LIST_HEADER + NUMBER * (count + i), value.bytes + NUMBER, NUMBER);
        }
    }
    return ITEM_LIST_OK;
}

uint8_t item_list_fill(const CalcValue& value, int code, int number) {
    const ListName name = name_of(code, number);
    ListAt list;
    if (!list_open(name.text, list) || list.count == 0) return MCS_NOT_FOUND;
    const bool complex = item_value_is_complex(value) != 0;
    int rc = 0;
    if (complex && !list.complex) {
        if (uint64_t{NUMBER} * list.count > mcs_free_room()) return ITEM_LIST_NO_MEMORY;
        rc = item_elements_add_imaginary(name.text, list.count);
    } else if (!complex && list.complex) {
        rc = item_elements_cut_imaginary(name.text, list.count);
    }
    // The real parts, then the imaginary parts, each written over the list's in one piece.
    std::vector<uint8_t> parts(size_t{NUMBER} * list.count);
    for (int half = 0; rc == 0 && half < (complex ? 2 : 1); ++half) {
        for (size_t k = 0; k < list.count; ++k) {
            std::memcpy(parts.data() + NUMBER * k, value.bytes + NUMBER * half, NUMBER);
        }
        const auto offset = static_cast<uint32_t>(ITEM_LIST_HEADER + parts.size() * half);
        rc = mcs_item_overwrite_bytes(FOLDER_MAIN, name.text, offset,
                                      static_cast<uint32_t>(parts.size()), parts.data());
    }
    if (rc != 0) return api(rc);
    make_current(name.text);
    return ITEM_LIST_OK;
}

uint8_t item_list_ensure(uint16_t count, int code, int number) {
    if (count > ITEM_LIST_MAX_ELEMENTS) return ITEM_LIST_FULL;
    const ListName name = name_of(code, number);
    if (item_main_footprint(name.text) == 0) return create_zero(name.text, count, false);
    if (room_replacing(name.text) < list_room(count, false)) return ITEM_LIST_NO_ROOM_COPY;
    delete_with_companion(name.text);
    return create_zero(name.text, count, false);
}

uint8_t item_lists_recreate(int code, const int* numbers, const uint16_t* counts, int n) {
    // A number named again later counts once, as the last of its counts.
    const auto named_later = [numbers, n](int i) {
        for (int j = i + 1; j < n; ++j) {
            if ((numbers[j] & 0xFF) == (numbers[i] & 0xFF)) return true;
        }
        return false;
    };
    uint64_t have = mcs_free_room();
    uint64_t need = 0;
    for (int i = 0; i < n; ++i) {
        if (counts[i] > ITEM_LIST_MAX_ELEMENTS && counts[i] != ITEM_LIST_GONE) {
            return ITEM_LIST_FULL;
        }
        if (named_later(i)) continue;
        const ListName name = name_of(code, numbers[i]);
        have += item_main_footprint(name.text) + companion_footprint(name.text);
        if (counts[i] != ITEM_LIST_GONE) need += list_room(counts[i], false);
    }
    if (have < need) return ITEM_LIST_NO_ROOM_COPY;
    for (int i = 0; i < n; ++i) delete_with_companion(name_of(code, numbers[i]).text);
    for (int i = 0; i < n; ++i) {
        if (counts[i] == ITEM_LIST_GONE || named_later(i)) continue;
        const uint8_t rc = create_zero(name_of(code, numbers[i]).text, counts[i], false);
        if (rc != MCS_OK) return rc;
    }
    return ITEM_LIST_OK;
}

uint8_t item_list_remove_element(int code, int number, uint32_t element) {
    const ListName name = name_of(code, number);
    ListAt list;
    if (!list_open(name.text, list)) return MCS_NOT_FOUND;
    const uint16_t n = list.count;
    if (n <= 1) {
        delete_with_companion(name.text);
        item_dclist_delete_all();
        return ITEM_LIST_OK;
    }
    const uint32_t k = element == 0 || element > n ? n : element;
    int rc = 0;
    if (list.complex) {
        const bool only =
            item_single_complex(list.bytes() + ITEM_LIST_HEADER, n) == static_cast<int32_t>(k - 1);
        rc = only ? item_elements_cut_imaginary(name.text, n)
                  : mcs_item_cut_bytes(FOLDER_MAIN, name.text, list.imag_at(k), NUMBER);
    }
    if (rc == 0) rc = mcs_item_cut_bytes(FOLDER_MAIN, name.text, list.real_at(k), NUMBER);
    if (rc == 0) rc = set_count(name.text, static_cast<uint16_t>(n - 1));
    if (rc == 0) rc = item_attr_remove_element(name.text, k);
    if (rc != 0) {
        // A list that could not be completed is not left half-written.
        delete_with_companion(name.text);
        item_dclist_delete_all();
        return api(rc);
    }
    make_current(name.text);
    return ITEM_LIST_OK;
}

uint8_t item_list_delete(int code, int number) {
    const ListName name = name_of(code, number);
    const uint8_t rc = mcs_delete_by_kind(MCS_KIND_LIST, name.text);
    (void)item_list_attr_delete(name.text);
    return rc;
}

uint8_t item_list_delete_checked(int number) {
    if (number == 0) {
        storage_error_box(CALC_ERR_MEMORY);
        return ITEM_LIST_NO_MEMORY;
    }
    return item_list_delete(ITEM_LIST_CODE_CURRENT_FILE, number);
}

uint8_t item_list_copy(int src_code, int src_number, int dst_number, int with_companion) {
    const ListName src = name_of(src_code, src_number);
    const ListName dst = name_of(ITEM_LIST_CODE_CURRENT_FILE, dst_number);
    if (std::strcmp(src.text, dst.text) == 0) return ITEM_LIST_OK;
    const uint32_t source = item_main_footprint(src.text);
    if (source == 0) {
        delete_with_companion(dst.text);
        return ITEM_LIST_OK;
    }
    const uint64_t need =
        source + (with_companion != 0 ? uint64_t{companion_footprint(src.text)} : 0);
    if (room_replacing(dst.text) < need) return ITEM_LIST_NO_ROOM_COPY;
    delete_with_companion(dst.text);
    if (with_companion != 0) item_dclist_delete_all();
    const int rc = mcs_item_copy(FOLDER_MAIN, src.text, FOLDER_MAIN, dst.text);
    if (rc != 0) return api(rc);
    if (with_companion != 0) {
        const uint8_t attrs =
            item_list_copy_attrs(src_code, src_number, ITEM_LIST_CODE_CURRENT_FILE, dst_number);
        if (attrs != ITEM_LIST_OK) return attrs;
    }
    make_current(dst.text);
    return ITEM_LIST_OK;
}

uint8_t item_list_from_block(const CalcValue& list, int code, int number) {
    uint16_t count = 0;
    McsHandle handle = MCS_HANDLE_NONE;
    std::memcpy(&count, list.bytes + 2, sizeof count);
    std::memcpy(&handle, list.bytes + 8, sizeof handle);
    const bool complex = (list.bytes[0] & ITEM_COMPLEX_MARK) != 0;
    const size_t bytes = NUMBER * count * (complex ? 2 : 1);
    const ListName name = name_of(code, number);

    // Elements that lie in a stored item are copied into a block of their own first.
    if (mcs_pointer_where(handle) == MCS_WHERE_MAIN) {
        const McsHandle copy = mcs_block_alloc(bytes);
        if (copy == MCS_HANDLE_NONE || mcs_handle_size(handle) < bytes) {
            mcs_block_free(copy);
            return ITEM_LIST_NO_MEMORY;
        }
        std::memcpy(mcs_handle_data(copy), mcs_handle_data(handle), bytes);
        handle = copy;
    }
    if (mcs_pointer_where(handle) != MCS_WHERE_BLOCK || count == 0 ||
        count > ITEM_LIST_MAX_ELEMENTS || mcs_handle_size(handle) < bytes) {
        mcs_block_free(handle);
        return ITEM_LIST_NO_MEMORY;
    }
    // The stored list takes exactly the elements, not the room a block may keep beyond them.
    if (mcs_handle_size(handle) != bytes && mcs_block_resize(bytes, handle) == MCS_HANDLE_NONE) {
        return ITEM_LIST_NO_MEMORY;
    }
    uint8_t head[ITEM_LIST_HEADER] = {};
    (void)item_list_subname_get(head, code, number);
    std::memcpy(head + ITEM_LIST_COUNT_OFFSET, &count, sizeof count);
    // The new list is measured with its header and entry, so the old one is never deleted for a
    // new one that could not be stored.
    if (room_replacing(name.text) < ITEM_LIST_HEADER + bytes + MCS_DIR_ENTRY_SIZE) {
        mcs_block_free(handle);
        return ITEM_LIST_NO_MEMORY;
    }
    delete_with_companion(name.text);
    if (mcs_store_block(ITEM_LIST_HEADER, MCS_KIND_LIST, name.text, handle, head) != MCS_OK) {
        (void)mcs_delete_by_kind(MCS_KIND_LIST, name.text);
        return ITEM_LIST_NO_MEMORY;
    }
    return ITEM_LIST_OK;
}

// ---- Sub-names ---------------------------------------------------------------------------------

uint8_t item_list_subname_set(int code, int number, const uint8_t* name) {
    const ListName list_name = name_of(code, number);
    ListAt list;
    if (!list_open(list_name.text, list)) {
        const uint8_t rc = item_list_create(code, number, 1);
        if (rc != ITEM_LIST_OK) return rc;
    }
    uint8_t subname[ITEM_LIST_SUBNAME_BYTES + 1] = {};
    if (name != nullptr) {
        str_copy_bounded(ITEM_LIST_SUBNAME_BYTES, subname, name);
    }
    const int rc =
        mcs_item_overwrite_bytes(FOLDER_MAIN, list_name.text, 0, ITEM_LIST_SUBNAME_BYTES, subname);
    if (rc != 0) return api(rc);
    make_current(list_name.text);
    return ITEM_LIST_OK;
}

uint8_t item_list_clear_header(int number) {
    (void)item_list_attr_reset(number, 0);
    const ListName name = name_of(ITEM_LIST_CODE_CURRENT_FILE, number);
    ListAt list;
    if (!list_open(name.text, list)) return MCS_NOT_FOUND;
    static const uint8_t empty[ITEM_LIST_SUBNAME_BYTES] = {};
    return api(mcs_item_overwrite_bytes(FOLDER_MAIN, name.text, 0, sizeof empty, empty));
}

uint8_t item_statv_copy_list0() {
    const ListName list0 = name_of(ITEM_LIST_CODE_CURRENT_FILE, 0);
    const ListName statv1 = name_of(ITEM_LIST_CODE_STATV, 1);
    uint32_t a = 0;
    uint32_t b = 0;
    if (mcs_item_find(FOLDER_MAIN, list0.text, &a, nullptr, nullptr, nullptr) != 0 ||
        mcs_item_find(FOLDER_MAIN, statv1.text, &b, nullptr, nullptr, nullptr) != 0) {
        return MCS_NOT_FOUND;
    }
    if (a != b) return MCS_ERR_ITEM_SHORT;
    return api(mcs_item_copy(FOLDER_MAIN, list0.text, FOLDER_MAIN, statv1.text));
}

// ---- Copies into temporary blocks --------------------------------------------------------------

ItemCopyResult item_list_copy_to_block(int code, int number, uint16_t& count, bool& complex,
                                       McsHandle& handle) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_by_kind(MCS_KIND_LIST, name_of(code, number).text, size, data) != MCS_OK) {
        return ITEM_ABSENT;
    }
    ListAt list;
    if (!list_shape(data, size, list)) return ITEM_DAMAGED;
    if (list.count == 0) return ITEM_ABSENT;
    handle = item_elements_to_block(list.data, ITEM_LIST_HEADER, list.count, list.complex);
    if (handle == MCS_HANDLE_NONE) return ITEM_NO_BLOCK;
    count = list.count;
    complex = list.complex;
    return ITEM_COPIED;
}
