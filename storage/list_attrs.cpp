// Attribute companions and DCLIST items. A companion is edited in a copy on the stack and
// written back through the main-memory core, so that every change is seen as one (the change
// words are set) and a refused change leaves the item as it was. A companion larger than one
// that covers 999 elements is damaged and is left alone.
#include "storage/list_attrs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

// Keeps 4-bit attributes for list elements in items of main memory, packed two to a byte behind a
// small header. Callers name a companion by list name or by code and number, and a DCLIST item by
// number; both kinds of name end in the same helpers, which work on item names. Reading or setting
// elements goes through a stack copy, a bounds check against the covered count and the bytes, and,
// for a change, a write of the whole copy. Operations that alter the item's size must resize the
// item before writing a larger copy, or write first and then cut. The list operations call the
// insert, remove and growth functions at the end to keep attributes lined up with elements.
const char FOLDER_MAIN[] = "main";
constexpr size_t COVERED_OFFSET = 2;
// Agrees with item_attr_bytes(999): 4 + 500 is 504, already a multiple of 4, so a companion grown
// to the last allowed element still fits the stack copy.
constexpr uint32_t MAX_BYTES = 4 + (ITEM_LIST_MAX_ELEMENTS + 1) / 2;  // 504

struct Name {
    char text[ITEM_NAME_ROOM] = {};
};

// A companion copied out of main memory.
struct Attrs {
    uint8_t bytes[MAX_BYTES] = {};
    uint32_t size = 0;

    uint16_t covered() const {
        uint16_t c = 0;
        std::memcpy(&c, bytes + COVERED_OFFSET, sizeof c);
        return c;
    }
    void set_covered(uint16_t c) { std::memcpy(bytes + COVERED_OFFSET, &c, sizeof c); }
};

// Reads the companion item; false when it is absent or too large to be one.
bool attrs_read(const char* item, Attrs& a) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_MAIN, item, &size, nullptr, nullptr, &data) != 0 ||
        size < ITEM_ATTR_HEADER || size > MAX_BYTES) {
        return false;
    }
    a.size = size;
    // Copied out at once, because the position found holds only while nothing in main memory
    // moves, and a later insert of bytes may move the item.
    std::memcpy(a.bytes, mcs_at(data), size);
    return true;
}

// Writes the copy back over the item, whose size the caller has made a.size. → a core code.
int attrs_write(const char* item, const Attrs& a) {
    return mcs_item_overwrite_bytes(FOLDER_MAIN, item, 0, a.size, a.bytes);
}

// Nibble of element k (1-based) without the covered-count test; false past the bytes.
bool nibble_at(uint32_t size, uint32_t k, uint32_t& position, bool& high) {
    // Elements 7 and 8 share byte 4 + 3 = 7, with 7 in the high nibble and 8 in the low one. With
    // a size of 8, element 9 would need byte 8 and is refused.
    if (k == 0 || k > ITEM_LIST_MAX_ELEMENTS) return false;
    position = ITEM_ATTR_HEADER + (k - 1) / 2;
    high = (k % 2) == 1;
    return position < size;
}

// An element without a nibble reads as 0, the value of a new companion's elements. A caller that
// must tell the two apart uses item_attr_locate.
uint8_t nibble_get(const uint8_t* bytes, uint32_t size, uint32_t k) {
    uint32_t position = 0;
    bool high = false;
    if (!nibble_at(size, k, position, high)) return 0;
    return high ? static_cast<uint8_t>(bytes[position] >> 4) : bytes[position] & 0x0F;
}

// Replaces one half of the byte and keeps the neighbour's half. Elements outside the bytes are
// skipped silently, which the shift and fill loops rely on.
void nibble_set(uint8_t* bytes, uint32_t size, uint32_t k, uint8_t attribute) {
    uint32_t position = 0;
    bool high = false;
    if (!nibble_at(size, k, position, high)) return;
    const uint8_t a = attribute & 0x0F;
    bytes[position] = high ? static_cast<uint8_t>((bytes[position] & 0x0F) | (a << 4))
                           : static_cast<uint8_t>((bytes[position] & 0xF0) | a);
}

uint8_t api(int core_code) {
    return mcs_error_to_api(core_code);
}

// ---- Operations shared by companions and DCLIST items, by item name ------------------------

uint8_t find_item(int& found, const char* item) {
    uint32_t size = 0;
    found = mcs_find_by_kind(MCS_KIND_LIST, item, size) == MCS_OK ? 1 : 0;
    return ITEM_LIST_OK;
}

uint8_t create_item(const char* item, uint32_t count) {
    uint32_t size = 0;
    if (mcs_item_find(FOLDER_MAIN, item, &size, nullptr, nullptr, nullptr) == 0)
        return ITEM_LIST_EXISTS;
    // Checked before the count is narrowed to 16 bits and before a size is worked out from it.
    if (count > ITEM_LIST_MAX_ELEMENTS) return ITEM_LIST_BAD_ELEMENT;
    uint8_t head[ITEM_ATTR_HEADER] = {};
    const auto covered = static_cast<uint16_t>(count);
    std::memcpy(head + COVERED_OFFSET, &covered, sizeof covered);
    const uint8_t rc = mcs_create_by_kind(MCS_KIND_LIST, item, item_attr_bytes(count), nullptr);
    if (rc != MCS_OK) return rc;
    const int written = mcs_item_overwrite_bytes(FOLDER_MAIN, item, 0, sizeof head, head);
    // If the header cannot be written, the new item is deleted again, so no companion with a wrong
    // covered count stays behind.
    if (written != 0) {
        (void)mcs_delete_by_kind(MCS_KIND_LIST, item);
        return api(written);
    }
    return ITEM_LIST_OK;
}

uint8_t get_item(const char* item, uint32_t element, uint8_t& attribute) {
    Attrs a;
    // MCS_NOT_FOUND also covers an item whose size attrs_read refuses, not just an absent one.
    if (!attrs_read(item, a)) return MCS_NOT_FOUND;
    uint32_t position = 0;
    bool high = false;
    return item_attr_locate(a.bytes, a.size, element, position, high, attribute)
               ? ITEM_LIST_OK
               : ITEM_LIST_BAD_ELEMENT;
}

uint8_t set_item(const char* item, uint32_t element, uint8_t attribute) {
    Attrs a;
    if (!attrs_read(item, a)) return MCS_NOT_FOUND;
    // The copy is changed first; a refused element returns before anything is written to main
    // memory.
    if (!item_attr_put(a.bytes, a.size, attribute, element)) return ITEM_LIST_BAD_ELEMENT;
    return api(attrs_write(item, a));
}

// Returned by value, so a caller may pass .text of the temporary straight into a call: it lives
// until that full expression ends.
Name dclist_name(int number) {
    Name n;
    item_list_name(ITEM_LIST_CODE_DCLIST, number, n.text);
    return n;
}

// The companion name of a list given by code and number; false when it would be too long.
bool companion_of(int code, int number, Name& attr) {
    char list[ITEM_NAME_ROOM];
    item_list_name(code, number, list);
    return item_attr_name(attr.text, list) == ITEM_LIST_OK;
}

}  // namespace

uint32_t item_attr_bytes(uint32_t count) {
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4. Five elements need 4 +
    // 3 = 7 bytes and get 8; nine need 4 + 5 = 9 and get 12.
    return (ITEM_ATTR_HEADER + (count + 1) / 2 + 3) & ~3u;
}

uint8_t item_attr_name(char* destination, const char* list_name) {
    destination[0] = 0;
    if (list_name == nullptr || list_name[0] == 0) return ITEM_LIST_MISSING;
    const size_t length = std::strlen(list_name);
    // The added 1 is the "C" and the subtracted 1 the terminating zero. The destination is already
    // an empty string when the name is refused.
    if (length + 1 > ITEM_NAME_ROOM - 1) return ITEM_LIST_BAD_ELEMENT;
    destination[0] = 'C';
    std::memcpy(destination + 1, list_name, length + 1);
    return ITEM_LIST_OK;
}

// ---- Companions by list name -------------------------------------------------------------------

uint8_t item_list_attr_find(int& found, const char* list_name) {
    // Set before the name is built, so a refused name also leaves found at 0.
    found = 0;
    Name attr;
    const uint8_t rc = item_attr_name(attr.text, list_name);
    return rc != ITEM_LIST_OK ? rc : find_item(found, attr.text);
}

uint8_t item_list_attr_create(const char* list_name, uint32_t count) {
    Name attr;
    const uint8_t rc = item_attr_name(attr.text, list_name);
    return rc != ITEM_LIST_OK ? rc : create_item(attr.text, count);
}

uint8_t item_list_attr_get(const char* list_name, uint32_t element, uint8_t& attribute) {
    Name attr;
    const uint8_t rc = item_attr_name(attr.text, list_name);
    return rc != ITEM_LIST_OK ? rc : get_item(attr.text, element, attribute);
}

uint8_t item_list_attr_set(const char* list_name, uint32_t element, uint8_t attribute) {
    Name attr;
    const uint8_t rc = item_attr_name(attr.text, list_name);
    return rc != ITEM_LIST_OK ? rc : set_item(attr.text, element, attribute);
}

// The covered count stays as it is even when bytes are appended; only the room grows. With 8
// elements in 8 bytes, one more needs 12 and extra becomes 4; with 5 elements in 8 bytes, three
// more still fit and extra is 0.
uint8_t item_list_attr_extend(const char* list_name, uint32_t added, int grow, uint32_t& extra) {
    extra = 0;
    Name attr;
    const uint8_t rc = item_attr_name(attr.text, list_name);
    if (rc != ITEM_LIST_OK) return rc;
    Attrs a;
    if (!attrs_read(attr.text, a)) return ITEM_LIST_OK;
    const uint32_t want =
        item_attr_bytes(std::min<uint32_t>(a.covered() + added, ITEM_LIST_MAX_ELEMENTS));
    extra = want > a.size ? want - a.size : 0;
    if (grow == 0 || extra == 0) return ITEM_LIST_OK;
    return api(mcs_item_insert_bytes(FOLDER_MAIN, attr.text, a.size, extra, nullptr));
}

uint8_t item_list_attr_delete(const char* list_name) {
    Name attr;
    const uint8_t rc = item_attr_name(attr.text, list_name);
    return rc != ITEM_LIST_OK ? rc : mcs_delete_by_kind(MCS_KIND_LIST, attr.text);
}

uint8_t item_list_attr_drop(int code, int number) {
    Name attr;
    if (!companion_of(code, number, attr)) return ITEM_LIST_BAD_ELEMENT;
    return mcs_delete_by_kind(MCS_KIND_LIST, attr.text);
}

uint8_t item_list_copy_attrs(int src_code, int src_number, int dst_code, int dst_number) {
    Name src;
    Name dst;
    if (!companion_of(src_code, src_number, src) || !companion_of(dst_code, dst_number, dst)) {
        return ITEM_LIST_BAD_ELEMENT;
    }
    // Must come before the delete below, which would otherwise remove the source itself.
    if (std::strcmp(src.text, dst.text) == 0) return ITEM_LIST_OK;
    uint32_t source = 0;
    // Without a source companion the destination's goes too, so that old attributes do not stay
    // attached to the copied elements.
    if (mcs_item_find(FOLDER_MAIN, src.text, &source, nullptr, nullptr, nullptr) != 0) {
        (void)mcs_delete_by_kind(MCS_KIND_LIST, dst.text);
        return ITEM_LIST_OK;
    }
    uint32_t old = 0;
    const bool exists = mcs_item_find(FOLDER_MAIN, dst.text, &old, nullptr, nullptr, nullptr) == 0;
    // Deleting the old destination gives back its bytes and its directory entry, so both count as
    // room. The check comes before the delete, so a refusal for lack of room keeps the old
    // companion.
    const uint64_t freed = exists ? uint64_t{old} + MCS_DIR_ENTRY_SIZE : 0;
    if (mcs_free_room() + freed < uint64_t{source} + MCS_DIR_ENTRY_SIZE) {
        return ITEM_LIST_NO_ROOM_COPY;
    }
    (void)mcs_delete_by_kind(MCS_KIND_LIST, dst.text);
    return api(mcs_item_copy(FOLDER_MAIN, src.text, FOLDER_MAIN, dst.text));
}

// ---- Companions of the current list file, by number --------------------------------------------

uint32_t item_list_attr_size(int number) {
    Name attr;
    uint32_t size = 0;
    if (!companion_of(ITEM_LIST_CODE_CURRENT_FILE, number, attr) ||
        mcs_item_find(FOLDER_MAIN, attr.text, &size, nullptr, nullptr, nullptr) != 0) {
        return 0;
    }
    return size;
}

uint8_t item_list_attr_fill(int number, uint8_t attribute) {
    Name attr;
    if (!companion_of(ITEM_LIST_CODE_CURRENT_FILE, number, attr)) return ITEM_LIST_BAD_ELEMENT;
    Attrs a;
    if (!attrs_read(attr.text, a)) return MCS_NOT_FOUND;
    // A covered count beyond 999 or beyond the bytes does no harm here, since nibble_set skips
    // such elements.
    for (uint32_t k = 1; k <= a.covered(); ++k) nibble_set(a.bytes, a.size, k, attribute);
    return api(attrs_write(attr.text, a));
}

uint8_t item_list_attr_reset(int number, uint8_t value) {
    Name attr;
    if (!companion_of(ITEM_LIST_CODE_CURRENT_FILE, number, attr)) return ITEM_LIST_BAD_ELEMENT;
    uint32_t size = 0;
    if (mcs_find_by_kind(MCS_KIND_LIST, attr.text, size) != MCS_OK) {
        return ITEM_LIST_ATTR_UNREACHABLE;
    }
    // Writes just byte 0, so the covered count and the attributes stay, and no stack copy is
    // needed.
    return api(mcs_item_overwrite_bytes(FOLDER_MAIN, attr.text, 0, 1, &value));
}

// ---- Companion bytes in place ------------------------------------------------------------------

bool item_attr_locate(const uint8_t* companion, uint32_t size, uint32_t element, uint32_t& position,
                      bool& high, uint8_t& attribute) {
    // The covered count can be read only when the whole header is there.
    if (size < ITEM_ATTR_HEADER) return false;
    uint16_t covered = 0;
    std::memcpy(&covered, companion + COVERED_OFFSET, sizeof covered);
    // Both limits are needed: the rounding leaves spare nibbles past the covered count, and a
    // damaged count may reach past the bytes. Element 0 passes the first test and is refused by
    // nibble_at.
    if (element > covered || !nibble_at(size, element, position, high)) return false;
    attribute = nibble_get(companion, size, element);
    return true;
}

bool item_attr_put(uint8_t* companion, uint32_t size, uint8_t attribute, uint32_t element) {
    uint32_t position = 0;
    bool high = false;
    uint8_t old = 0;
    if (!item_attr_locate(companion, size, element, position, high, old)) return false;
    nibble_set(companion, size, element, attribute);
    return true;
}

void item_attr_shift(uint32_t first, uint8_t* companion, uint32_t size, uint32_t distance,
                     int direction) {
    // Refusing first == 0 also lets the upward loop end: its unsigned k could never fall below 0.
    if (size < ITEM_ATTR_HEADER || distance == 0 || first == 0) return;
    uint16_t covered = 0;
    std::memcpy(&covered, companion + COVERED_OFFSET, sizeof covered);
    if (direction == 1) {
        for (uint32_t k = first; k <= covered; ++k) {
            // Elements that would land below 1 are dropped; the test also keeps k - distance from
            // wrapping around.
            if (k > distance)
                nibble_set(companion, size, k - distance, nibble_get(companion, size, k));
        }
        return;
    }
    // Runs from the top down so that each attribute is read before the one below it is written
    // over it. Going upwards would spread the first attribute over the rest.
    for (uint32_t k = covered; k >= first; --k) {
        nibble_set(companion, size, k + distance, nibble_get(companion, size, k));
    }
}

// ---- DCLIST items ------------------------------------------------------------------------------

uint8_t item_dclist_attr_find(int& found, int number) {
    return find_item(found, dclist_name(number).text);
}

uint8_t item_dclist_attr_create(int number, uint32_t count) {
    return create_item(dclist_name(number).text, count);
}

uint8_t item_dclist_attr_get(int number, uint32_t element, uint8_t& attribute) {
    return get_item(dclist_name(number).text, element, attribute);
}

uint8_t item_dclist_attr_set(int number, uint32_t element, uint8_t attribute) {
    return set_item(dclist_name(number).text, element, attribute);
}

void item_dclist_delete_all() {
    // Programs run this after every list store, and mostly there is none: one search of the
    // directory then stands for the 78 deletes that would all find nothing.
    if (!mcs_has_numbered(FOLDER_MAIN, "DCLIST")) {
        mcs_current_clear_as_missed();
        return;
    }
    for (int n = 0; n < ITEM_DCLIST_COUNT; ++n) {
        (void)mcs_delete_by_kind(MCS_KIND_LIST, dclist_name(n).text);
    }
}

// ---- What the list operations use --------------------------------------------------------------

uint32_t item_attr_growth_for_one(const char* list_name) {
    uint32_t extra = 0;
    (void)item_list_attr_extend(list_name, 1, 0, extra);
    return extra;
}

int item_attr_insert_element(const char* list_name, uint32_t element, bool inherit) {
    Name attr;
    Attrs a;
    if (item_attr_name(attr.text, list_name) != ITEM_LIST_OK || !attrs_read(attr.text, a)) return 0;
    const uint16_t covered = a.covered();
    // A companion that already lags behind its list is left as it is.
    if (element == 0 || element > covered + 1u || covered >= ITEM_LIST_MAX_ELEMENTS) return 0;
    const uint32_t want = item_attr_bytes(covered + 1u);
    // The item grows before the copy is written, as the write covers a.size bytes. The added bytes
    // of the copy are already zero. Going from 8 to 9 elements takes the size from 8 to 12.
    if (want > a.size) {
        const int rc =
            mcs_item_insert_bytes(FOLDER_MAIN, attr.text, a.size, want - a.size, nullptr);
        if (rc != 0) return rc;
        a.size = want;
    }
    // Uses the old covered count, so the last attribute moves into the slot that the count takes
    // in on the next line.
    item_attr_shift(element, a.bytes, a.size, 1, 0);
    a.set_covered(static_cast<uint16_t>(covered + 1));
    // Element - 1 lies below the shifted range and still holds its own attribute.
    const uint8_t before = inherit && element > 1 ? nibble_get(a.bytes, a.size, element - 1) : 0;
    nibble_set(a.bytes, a.size, element, before);
    return attrs_write(attr.text, a);
}

int item_attr_remove_element(const char* list_name, uint32_t element) {
    Name attr;
    Attrs a;
    if (item_attr_name(attr.text, list_name) != ITEM_LIST_OK || !attrs_read(attr.text, a)) return 0;
    const uint16_t covered = a.covered();
    if (element == 0 || element > covered) return 0;
    // For the last element nothing moves. Otherwise the old last slot keeps a duplicate, which the
    // next line clears: removing 3 of 5 moves 4 to 3 and 5 to 4, then zeroes 5.
    item_attr_shift(element + 1, a.bytes, a.size, 1, 1);
    nibble_set(a.bytes, a.size, covered, 0);
    a.set_covered(static_cast<uint16_t>(covered - 1));
    const int rc = attrs_write(attr.text, a);
    if (rc != 0) return rc;
    // The shorter content is written before the tail is cut, so no attribute still in use is lost.
    // Going from 9 to 8 elements cuts 4 bytes at offset 8; from 8 to 7 the size stays 8.
    const uint32_t want = item_attr_bytes(covered - 1u);
    return want < a.size ? mcs_item_cut_bytes(FOLDER_MAIN, attr.text, want, a.size - want) : 0;
}
