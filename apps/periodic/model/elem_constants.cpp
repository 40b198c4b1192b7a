// The physical constants and their items (see elem_constants.h).
#include "apps/periodic/model/elem_constants.h"

#include <cstring>
#include <span>
#include <string_view>
#include <vector>

#include "apps/periodic/model/elem_texts.h"
#include "base/system_state.h"
#include "eval/value_text.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "value/value_convert.h"

namespace {

// Serves physical constants from a built-in table overlaid with values the user stored in one item
// a category, and keeps the drawer as a list of (category, number) pairs. elem_constant_page joins
// the two: it copies a built-in record and replaces its value text when elem_category_item reads a
// stored number. Readers go through find_item, which checks the version and makes the item
// current, so the position-based reads that follow must come before another item is looked up. An
// item found damaged or of another version is deleted on reading or writing, which leaves built-in
// values or an empty drawer.
constexpr ConstantCategory kCategories[CONSTANT_CATEGORY_COUNT + 1] = {
    {1, "Univers", 10}, {2, "Electro", 7}, {3, "Atomic", 12},
    {4, "Physico", 7},  {5, "Adopted", 3}, {0, "", 0},
};

struct ConstantSource {
    int32_t pictures[3];
    const char* symbol;
    int32_t symbol_picture;
    const char* unit;
    const char* value;
};
// The rows follow the category order without gaps, 10 + 7 + 12 + 7 + 3 = 39, because first_index
// derives a category's start from the counts alone. Moving a row or changing a count shifts the
// constants after it.
constexpr ConstantSource kSource[ELEM_CONSTANT_COUNT] = {
#include "apps/periodic/model/elem_constants_table.inc"
};

struct BuiltinConstants {
    ConstantRecord records[ELEM_CONSTANT_COUNT];
    BuiltinConstants() : records{} {
        for (int g = 0; g < ELEM_CONSTANT_COUNT; ++g) {
            ConstantRecord& r = records[g];
            const ConstantSource& s = kSource[g];
            // Each constant owns three consecutive messages, so the message order must match the
            // table order: index 2 takes the base plus 6, 7 and 8.
            const int32_t first = ELEM_MSG_CONSTANT_NAMES + 3 * g;
            r = ConstantRecord{s.pictures[0],
                               first,
                               s.pictures[1],
                               first + 1,
                               s.pictures[2],
                               first + 2,
                               s.symbol_picture,
                               {},
                               0,
                               {},
                               {}};
            // The assignment above zeroed the arrays, and copying at most size - 1 bytes keeps the
            // last zero, so a text that is too long is cut but still terminated.
            std::strncpy(r.symbol, s.symbol, sizeof r.symbol - 1);
            std::strncpy(r.unit, s.unit, sizeof r.unit - 1);
            std::strncpy(r.value, s.value, sizeof r.value - 1);
        }
    }
};
const BuiltinConstants& builtin() {
    // Filled on the first call and then shared; the pointers elem_constant_builtin gives out point
    // into it and stay valid.
    static const BuiltinConstants table;
    return table;
}

// Index of the first constant of a category in the table.
int first_index(int category) {
    // Adds up the counts of the categories before this one: category 3 starts at 10 + 7 = 17. The
    // category must already be checked, as nothing here bounds it.
    int index = 0;
    for (int c = 1; c < category; ++c) index += kCategories[c - 1].count;
    return index;
}

void delete_item(const char* name) {
    (void)mcs_delete_in_folder(FOLDER_ELEMORA, name);  // a missing item is deleted too
}

// Finds the item (it becomes current): 1 with the right version and at least min_size bytes, 0
// when missing, -1 when it is there but of another version or damaged.
int find_item(const char* name, uint32_t min_size, uint32_t* size_out) {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_ELEMORA, name, size) != MCS_OK) return 0;
    char version[sizeof PERIODIC_VERSION] = {};
    // mcs_read_current counts positions from 1 while the layout offsets count from 0, which is why
    // the other reads add 1 to an offset. The whole version array is compared, its final zero
    // included.
    if (size < min_size || mcs_read_current(1, sizeof version, version) != MCS_OK ||
        std::memcmp(version, PERIODIC_VERSION, sizeof version) != 0)
        return -1;
    // Set only on success, so callers must not use the size after an answer of 0 or -1.
    if (size_out != nullptr) *size_out = size;
    return 1;
}

// Creates an item from a whole image: false when the creation fails (a result above 2: no room).
bool create_item(const char* name, const std::vector<uint8_t>& image) {
    (void)mcs_folder_create(FOLDER_ELEMORA, nullptr);  // the create reports any failure
    const uint8_t code = mcs_create_in_folder(FOLDER_ELEMORA, name,
                                              static_cast<uint32_t>(image.size()), image.data());
    return code <= MCS_WRITE_GREW;
}

// ---- Category items ---------------------------------------------------------------------------

int category_create(const ConstantCategory& c) {
    // Builds the complete item in memory first, so that it is created in one call with a valid
    // number in every place and never has a half-filled state.
    std::vector<uint8_t> image(constant_category_item_size(c.count));
    std::memcpy(image.data(), PERIODIC_VERSION, sizeof PERIODIC_VERSION);
    for (int i = 1; i <= c.count; ++i) {
        // The built-in text is converted to the stored number form; i counts from 1 like the
        // constant numbers, hence the - 1 for the table index.
        const BcdNumber value = elem_constant_number(builtin().records[first_index(c.id) + i - 1]);
        std::memcpy(image.data() + constant_category_offset(i), value.bytes, sizeof value.bytes);
    }
    return create_item(c.item_name, image) ? 1 : ELEM_ITEM_NO_ROOM;
}

// ---- "User" ------------------------------------------------------------------------------------

// The drawer's count, or -1 when the item is missing; an item of another version or too short
// for its count is deleted (and then missing).
int user_count() {
    // Every drawer operation that needs the entries starts here, since this both validates the
    // item and leaves it current for user_entry and the cut in elem_user_list.
    uint32_t size = 0;
    const int found = find_item(CONSTANT_USER_ITEM_NAME, sizeof(ConstantUserHead), &size);
    if (found < 0) delete_item(CONSTANT_USER_ITEM_NAME);
    if (found <= 0) return -1;
    ConstantUserHead head{};
    if (mcs_read_current(1, sizeof head, &head) != MCS_OK) return -1;
    const int count = constant_item_u16(head.count);
    // The offset of entry count + 1 is the end of the last counted entry, so the item must be at
    // least that long. Bytes beyond it are accepted and ignored.
    if (size < constant_user_entry_offset(count + 1)) {
        delete_item(CONSTANT_USER_ITEM_NAME);
        return -1;
    }
    return count;
}

// Reads entry k (from 1) of the current item, so user_count must have run just before and k must
// lie within its count. The outputs are left alone on failure.
bool user_entry(int k, int& category, int& number) {
    ConstantUserEntry e{};
    if (mcs_read_current(constant_user_entry_offset(k) + 1, sizeof e, &e) != MCS_OK) return false;
    category = constant_item_u16(e.category);
    number = constant_item_u16(e.number);
    return true;
}

// Overwrites just the two count bytes in the head; the entries and the version stay as they are.
bool user_write_count(int count) {
    uint8_t be[2];
    constant_item_put_u16(be, static_cast<uint16_t>(count));
    return mcs_write_ok(mcs_write_in_folder(sizeof be, FOLDER_ELEMORA, CONSTANT_USER_ITEM_NAME, be,
                                            offsetof(ConstantUserHead, count)));
}

int user_create() {
    // The vector starts zeroed, so the new drawer has a count of 0 and no entries.
    std::vector<uint8_t> image(sizeof(ConstantUserHead));
    std::memcpy(image.data(), PERIODIC_VERSION, sizeof PERIODIC_VERSION);
    return create_item(CONSTANT_USER_ITEM_NAME, image) ? 1 : ELEM_ITEM_NO_ROOM;
}

// Character codes of the calculator's value text that have to become plain characters;
// elem_constant_value_text turns both the minus and the negative sign into '-'.
constexpr uint8_t kPlus = 0x89;
constexpr uint8_t kMinus = 0x99;
constexpr uint8_t kNegative = 0x87;
constexpr uint8_t kExponent = 0x0F;

}  // namespace

const ConstantCategory* elem_constant_categories() {
    return kCategories;
}

const ConstantCategory* elem_constant_category(int category) {
    // The drawer's number 6 is refused here too, so functions that accept ELEM_DRAWER must handle
    // it before asking for a category.
    if (category < 1 || category > CONSTANT_CATEGORY_COUNT) return nullptr;
    return &kCategories[category - 1];
}

const ConstantRecord* elem_constant_builtin(int category, int number) {
    const ConstantCategory* c = elem_constant_category(category);
    if (c == nullptr || number < 1 || number > c->count) return nullptr;
    // Both parts are 1-based: category 3, number 2 gives 17 + 2 - 1 = index 18.
    return &builtin().records[first_index(category) + number - 1];
}

int elem_constant_items_discard_damaged() {
    // An item of this version shorter than its layout (a category's numbers, the drawer's
    // entries by its count) is damaged; the readers would drop it without a word.
    const auto damaged = [](const char* name, uint32_t min_size) {
        uint32_t size = 0;
        // Asking with a minimum of 0 separates the two failures that find_item otherwise merges
        // into -1: an item of another version is neither deleted nor counted here, only a short
        // one with the right version.
        return find_item(name, 0, &size) == 1 && size < min_size;
    };
    int discarded = 0;
    for (int category = 1; category <= CONSTANT_CATEGORY_COUNT; ++category) {
        const ConstantCategory& c = kCategories[category - 1];
        if (damaged(c.item_name, constant_category_item_size(c.count))) {
            delete_item(c.item_name);
            ++discarded;
        }
    }
    uint32_t size = 0;
    ConstantUserHead head{};
    // The tests run from cheap to dependent: the head is read only when the item is long enough
    // for it, and its count is used only when that read worked.
    if (find_item(CONSTANT_USER_ITEM_NAME, 0, &size) == 1 &&
        (size < sizeof head || mcs_read_current(1, sizeof head, &head) != MCS_OK ||
         size < constant_user_entry_offset(constant_item_u16(head.count) + 1))) {
        delete_item(CONSTANT_USER_ITEM_NAME);
        ++discarded;
    }
    return discarded;
}

int elem_category_item(int operation, int category, int number, BcdNumber& value) {
    const ConstantCategory* c = elem_constant_category(category);
    if (c == nullptr) return 0;
    const uint32_t size = constant_category_item_size(c->count);
    switch (operation) {
        case ELEM_CONST_READ: {
            const int found = find_item(c->item_name, size, nullptr);
            // The item is checked and, if damaged, deleted before the number is looked at, so even
            // a read with a number outside the category cleans up.
            if (found < 0) delete_item(c->item_name);
            if (found <= 0 || number < 1 || number > c->count) return 0;
            BcdNumber stored{};
            if (mcs_read_current(constant_category_offset(number) + 1, sizeof stored.bytes,
                                 stored.bytes) != MCS_OK)
                return 0;
            // A value that is no number reads as none: the constant shows its built-in value.
            if (number_is_error(stored) || !gnum_in_range(stored)) return 0;
            // The output is assigned only after all checks passed, so on an answer of 0 the
            // caller's value is unchanged.
            value = stored;
            return 1;
        }
        case ELEM_CONST_CREATE:
            return category_create(*c);
        case ELEM_CONST_WRITE: {
            if (number < 1 || number > c->count) return 0;
            const int found = find_item(c->item_name, size, nullptr);
            if (found < 0) delete_item(c->item_name);
            // The write replaces bytes inside an existing item, so a missing or just deleted one
            // is first created with all built-in values; the other constants therefore keep
            // sensible numbers. If the write then fails, that new item remains.
            if (found <= 0 && category_create(*c) != 1) return ELEM_ITEM_NO_ROOM;
            const bool written =
                mcs_write_ok(mcs_write_in_folder(sizeof value.bytes, FOLDER_ELEMORA, c->item_name,
                                                 value.bytes, constant_category_offset(number)));
            return written ? 1 : ELEM_ITEM_NO_ROOM;
        }
        case ELEM_CONST_DELETE:
            delete_item(c->item_name);
            return 1;
        default:
            return 0;
    }
}

// 1 read: count and entry k (0 when missing, k outside the drawer, or unreadable); 2 create: 1,
// or ELEM_ITEM_NO_ROOM; 3 append: 1, ELEM_ITEM_NO_ROOM without room (nothing changes), or 0 when
// the new count could not be written; 4 delete: 1; 5 remove entry k: 1 (count 0 when the item
// went).
int elem_user_list(int operation, int& entry, int& number, int& count) {
    switch (operation) {
        case ELEM_CONST_READ: {
            const int n = user_count();
            // The count is given out even when the entry is refused, so callers can pass entry 1
            // just to learn the drawer's size.
            count = n < 0 ? 0 : n;
            if (n <= 0 || entry < 1 || entry > n) return 0;
            // entry is both input and output: its value is copied into k before the call stores
            // the category in it. Callers must pass a copy of their loop variable.
            return user_entry(entry, entry, number) ? 1 : 0;
        }
        case ELEM_CONST_CREATE:
            count = 0;
            return user_create();
        case ELEM_CONST_WRITE: {
            int n = user_count();
            if (n < 0) {
                if (user_create() != 1) return ELEM_ITEM_NO_ROOM;
                n = 0;
            }
            ConstantUserEntry e{};
            constant_item_put_u16(e.category, static_cast<uint16_t>(entry));
            constant_item_put_u16(e.number, static_cast<uint16_t>(number));
            // The new entry goes in behind the last counted one, and the count follows only when
            // that worked. In this order a failed count write leaves surplus bytes that user_count
            // tolerates, whereas a count raised first would claim an entry that is not there.
            if (!mcs_write_ok(mcs_insert_in_folder(&e, constant_user_entry_offset(n + 1),
                                                   FOLDER_ELEMORA, CONSTANT_USER_ITEM_NAME,
                                                   sizeof e))) {
                count = n;
                return ELEM_ITEM_NO_ROOM;
            }
            if (!user_write_count(n + 1)) return 0;
            count = n + 1;
            return 1;
        }
        case ELEM_CONST_DELETE:
            delete_item(CONSTANT_USER_ITEM_NAME);
            count = 0;
            return 1;
        case ELEM_CONST_REMOVE: {
            const int n = user_count();
            // Removing the last entry takes the item with it instead of leaving an empty drawer; n
            // is -1 when there was no item to delete.
            if (n <= 1) {
                if (n >= 0) delete_item(CONSTANT_USER_ITEM_NAME);
                count = 0;
                return 1;
            }
            // Set to the old count first, so an entry outside the drawer or a failed step reports
            // n; it drops to n - 1 only after both the cut and the count write succeeded.
            count = n;
            if (entry < 1 || entry > n) return 1;
            // user_count left the item current.
            if (mcs_cut_current(sizeof(ConstantUserEntry), constant_user_entry_offset(entry)) ==
                    MCS_OK &&
                user_write_count(n - 1)) {
                count = n - 1;
            }
            return 1;
        }
        default:
            return 0;
    }
}

// Formats the number with the calculator's own display routines, then copies it with its special
// codes replaced: the digits 1.5, the exponent code, the minus code and 10 become "1.5e-10".
void elem_constant_value_text(const BcdNumber& value, char* out, bool plain) {
    const CalcValue v = number_value_of(value);
    char text[VALUE_TEXT_SIZE] = {};
    {
        // The display text of a real number: the complex-mode setting is held at 0 meanwhile.
        const SetupOverride real_mode(&SystemState::complex_mode, 0);
        if (plain) {
            value_to_text_plain(v, std::span<char, VALUE_TEXT_SIZE>(text));
        } else {
            value_to_text(v, std::span<char, VALUE_TEXT_SIZE>(text));
        }
    }
    size_t k = 0;
    // Stops at 23 characters to leave room for the final zero in the 24 bytes of
    // ConstantRecord::value.
    for (size_t i = 0; text[i] != 0 && text[i] != ' ' && k + 1 < 24; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        out[k++] = c == kExponent                    ? 'e'
                   : (c == kNegative || c == kMinus) ? '-'
                   : c == kPlus                      ? '+'
                                                     : text[i];
    }
    out[k] = 0;
}

// The length is bounded by the array, so a value text filling all 24 bytes without a zero is not
// read past its end.
BcdNumber elem_constant_number(const ConstantRecord& record) {
    return number_stored_from_text(
        std::string_view(record.value, strnlen(record.value, sizeof record.value)));
}

int elem_constant_page(int category, int first, ConstantRecord* out, int with_user) {
    int count = 0;
    if (category == ELEM_DRAWER) {
        // Entry 1 is asked for only to obtain the count; the answer is ignored because an empty
        // drawer correctly gives count 0.
        int entry = 1;
        int number = 0;
        (void)elem_user_list(ELEM_CONST_READ, entry, number, count);
    } else {
        const ConstantCategory* c = elem_constant_category(category);
        if (c == nullptr) return 0;
        count = c->count;
    }
    // Records past the end are not touched: first 7 in a category of 10 fills out[0] to out[3], so
    // the caller must work out from the returned count how many are valid.
    for (int i = 0; i < ELEM_PAGE_SIZE && first + i <= count; ++i) {
        int from_category = category;
        int number = first + i;
        if (category == ELEM_DRAWER) {
            int entry = first + i;
            int n = 0;
            // Goes through elem_user_list on each pass because reading a user value below makes a
            // category's item current, and the drawer has to be found again before its next entry.
            if (elem_user_list(ELEM_CONST_READ, entry, number, n) == 0) break;
            from_category = entry;
        }
        const ConstantRecord* r = elem_constant_builtin(from_category, number);
        // A drawer entry can hold a category or number outside the table; it yields an empty
        // record, so the following entries keep their positions on the page.
        if (r == nullptr) {
            out[i] = ConstantRecord{};
            continue;
        }
        out[i] = *r;
        BcdNumber stored{};
        if (with_user == 1 &&
            elem_category_item(ELEM_CONST_READ, from_category, number, stored) == 1)
            elem_constant_value_text(stored, out[i].value, false);
    }
    return count;
}

int elem_constant_reset(int number, int category) {
    BcdNumber stored{};
    if (number == 0) return elem_category_item(ELEM_CONST_DELETE, category, 0, stored);
    // Reading first matters: a write would create a missing item, filling storage just to hold
    // built-in values. A stored value that is no number also ends here with 0.
    if (elem_category_item(ELEM_CONST_READ, category, number, stored) != 1) return 0;
    const ConstantRecord* r = elem_constant_builtin(category, number);
    if (r == nullptr) return 0;
    BcdNumber value = elem_constant_number(*r);
    return elem_category_item(ELEM_CONST_WRITE, category, number, value);
}

int elem_drawer_keep(int category, int number) {
    int count = 0;
    int first = 1;
    int unused = 0;
    (void)elem_user_list(ELEM_CONST_READ, first, unused, count);
    bool present = false;
    // Looks for the same pair before appending, so this path adds no duplicates; the loop ends at
    // the first match.
    for (int k = 1; k <= count && !present; ++k) {
        int entry = k;
        int n = 0;
        int c = 0;
        if (elem_user_list(ELEM_CONST_READ, entry, n, c) == 1)
            present = entry == category && n == number;
    }
    if (present) return 1;
    // Copies are passed because elem_user_list takes references; on the write, entry carries the
    // category.
    int entry = category;
    int n = number;
    return elem_user_list(ELEM_CONST_WRITE, entry, n, count);
}
