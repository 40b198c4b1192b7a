// The periodic table's element data and the item "Periodic" (see elem_data.h).
#include "apps/periodic/model/elem_data.h"

#include <cstring>

#include "apps/periodic/model/elem_builtin.h"
#include "apps/periodic/model/elem_texts.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// A user record as it is read, made whole: the person changes only the weight text and whether
// it is shown in brackets, so the classification flags are the built-in ones, the reserved
// bytes zero, and a weight text that is empty (the edit never stores one) or runs past its field
// the built-in one.
void user_repair(ElementUserRecord& user, const ElementUserRecord& builtin) {
    user.group_flags = builtin.group_flags;
    user.kind_flags = static_cast<uint8_t>((builtin.kind_flags & ~ELEM_BRACKETS) |
                                           (user.kind_flags & ELEM_BRACKETS));
    user.reserved[0] = 0;
    user.reserved[1] = 0;
    if (user.weight[0] == '\0' || std::memchr(user.weight, '\0', sizeof user.weight) == nullptr) {
        std::memcpy(user.weight, builtin.weight, sizeof user.weight);
    }
}

constexpr ElemBuiltinSource kSource[ELEMENT_COUNT] = {
#include "apps/periodic/model/elem_table.inc"
};

struct BuiltinTable {
    ElementRecord records[ELEMENT_COUNT];
    BuiltinTable() : records{} {
        for (int i = 0; i < ELEMENT_COUNT; ++i) {
            ElementRecord& r = records[i];
            std::strncpy(r.symbol, kSource[i].symbol, sizeof r.symbol);
            std::strncpy(r.configuration, kSource[i].configuration, sizeof r.configuration - 1);
            r.user.group_flags = kSource[i].group_flags;
            r.user.kind_flags = kSource[i].kind_flags;
            std::strncpy(r.user.weight, kSource[i].weight, sizeof r.user.weight - 1);
        }
    }
};

const BuiltinTable& builtin_table() {
    static const BuiltinTable table;
    return table;
}

// The main grid, periods 1-7 by groups 1-18.
constexpr int kRows = 7;
constexpr int kColumns = 18;
constexpr int kSeriesLength = 15;
constexpr int kFirstLanthanoid = 57;
constexpr int kFirstActinoid = 89;

static_assert(elem_grid_cell(6, 3) == ELEM_LANTHANOID_MARKER &&
              elem_grid_cell(7, 3) == ELEM_ACTINOID_MARKER);

bool version_matches() {
    char version[sizeof PERIODIC_VERSION] = {};
    return mcs_read_current(1, sizeof version, version) == MCS_OK &&
           std::memcmp(version, PERIODIC_VERSION, sizeof version) == 0;
}

// Finds "Periodic" and makes it current: 1 when it is there with the right version and size,
// 0 when missing, -1 when it is there but unreadable.
int find_item() {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_ELEMORA, PERIODIC_ITEM_NAME, size) != MCS_OK) return 0;
    return size >= sizeof(PeriodicItem) && version_matches() ? 1 : -1;
}

void delete_item() {
    (void)mcs_delete_in_folder(FOLDER_ELEMORA, PERIODIC_ITEM_NAME);  // missing is deleted too
}

int write_user(int n, const ElementUserRecord& user) {
    const uint8_t code = mcs_write_in_folder(sizeof user, FOLDER_ELEMORA, PERIODIC_ITEM_NAME, &user,
                                             periodic_item_offset(n));
    return mcs_write_ok(code) ? 1 : 0;  // the last element's record ends exactly at the end
}

int create_item() {
    // The whole item is built first and created in one step, so that no half-filled item is
    // ever left behind.
    PeriodicItem item{};
    std::memcpy(item.version, PERIODIC_VERSION, sizeof item.version);
    for (int n = 1; n <= ELEMENT_COUNT; ++n) item.elements[n - 1] = elem_builtin(n).user;
    (void)mcs_folder_create(FOLDER_ELEMORA, nullptr);  // the create below reports any failure
    if (mcs_create_in_folder(FOLDER_ELEMORA, PERIODIC_ITEM_NAME, sizeof item, &item) != MCS_OK)
        return ELEM_ITEM_NO_ROOM;
    return 1;
}

bool in_range(int n) {
    return n >= 1 && n <= ELEMENT_COUNT;
}

}  // namespace

const ElementRecord& elem_builtin(int n) {
    return builtin_table().records[n - 1];
}

int elem_cell_element(int row, int column, int kind) {
    if (kind == ELEM_GRID) {
        if (row < 1 || row > kRows || column < 1 || column > kColumns) return 0;
        return elem_grid_cell(row, column);
    }
    if (kind != ELEM_LANTHANOIDS && kind != ELEM_ACTINOIDS) return 0;
    if (column < 1 || column > kSeriesLength) return 0;
    return (kind == ELEM_LANTHANOIDS ? kFirstLanthanoid : kFirstActinoid) + column - 1;
}

int elem_cell_of_element(int n, int& column, int& row) {
    if (n >= kFirstLanthanoid && n < kFirstLanthanoid + kSeriesLength) {
        column = n - kFirstLanthanoid + 1;
        return ELEM_LANTHANOIDS;
    }
    if (n >= kFirstActinoid && n < kFirstActinoid + kSeriesLength) {
        column = n - kFirstActinoid + 1;
        return ELEM_ACTINOIDS;
    }
    if (n <= 0) return ELEM_GRID;
    for (int r = 1; r <= kRows; ++r) {
        for (int c = 1; c <= kColumns; ++c) {
            if (elem_grid_cell(r, c) == n) {
                column = c;
                row = r;
                return ELEM_GRID;
            }
        }
    }
    return ELEM_GRID;
}

int elem_record_get(ElementRecord& out, int n, int with_user) {
    if (!in_range(n)) return 0;
    out = elem_builtin(n);
    if (with_user == 1) {
        ElementRecord stored = out;
        if (elem_settings_item(ELEM_ITEM_READ, n, stored) == 1) out.user = stored.user;
    }
    return 1;
}

int elem_weights_discard_damaged() {
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_ELEMORA, PERIODIC_ITEM_NAME, size) != MCS_OK) return 0;
    if (size >= sizeof(PeriodicItem) || !version_matches()) return 0;
    delete_item();
    return 1;
}

int elem_settings_item(int operation, int n, ElementRecord& record) {
    switch (operation) {
        case ELEM_ITEM_READ: {
            const int found = find_item();
            if (found < 0) delete_item();  // written by another version: every element is built-in
            if (found <= 0 || !in_range(n)) return 0;
            ElementUserRecord user{};
            if (mcs_read_current(periodic_item_offset(n) + 1, sizeof user, &user) != MCS_OK)
                return 0;
            user_repair(user, elem_builtin(n).user);
            record.user = user;
            return 1;
        }
        case ELEM_ITEM_CREATE:
            return create_item();
        case ELEM_ITEM_WRITE: {
            if (!in_range(n)) return 0;
            const int found = find_item();
            if (found < 0) delete_item();
            if (found <= 0 && create_item() != 1) return ELEM_ITEM_NO_ROOM;
            return write_user(n, record.user) == 1 ? 1 : ELEM_ITEM_NO_ROOM;
        }
        case ELEM_ITEM_DELETE:
            delete_item();
            return 1;
        default:
            return 0;
    }
}

void elem_weight_reset(int n) {
    if (n == 0) {
        // Every element at once: the whole item goes.
        ElementRecord unused{};
        (void)elem_settings_item(ELEM_ITEM_DELETE, 0, unused);
        return;
    }
    ElementRecord record{};
    if (!in_range(n) || elem_settings_item(ELEM_ITEM_READ, n, record) != 1) return;
    (void)write_user(n, elem_builtin(n).user);  // the item exists, so the write stays inside it
}

int elem_bracket_toggle(ElementRecord& record, int n) {
    record.user.kind_flags ^= ELEM_BRACKETS;
    const int stored = elem_settings_item(ELEM_ITEM_WRITE, n, record);
    (void)elem_record_get(record, n, 1);
    return stored;
}
