// The readers of the periodic table's items (see elemora_fuzz.h).
#include "apps/periodic/fuzz/elemora_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "apps/periodic/model/elem_constants.h"
#include "apps/periodic/model/elem_data.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Kind numbers 1 to 5 are also passed on as category numbers, so "Periodic" must stay at 0 and
// "User" last.
constexpr int kKinds = 7;  // "Periodic", the five categories, "User"

const char* item_name(int kind) {
    if (kind == 0) return PERIODIC_ITEM_NAME;
    if (kind == kKinds - 1) return CONSTANT_USER_ITEM_NAME;
    return elem_constant_category(kind)->item_name;
}

// Copies the item out of the storage, so the bytes outlive the next mcs_reset; a failed lookup
// gives an empty vector.
Bytes item_bytes(const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_in_folder(FOLDER_ELEMORA, name, size, data) != MCS_OK) return {};
    return Bytes(mcs_at(data), mcs_at(data) + size);
}

// A well-formed item of the kind, as the screens write it.
Bytes good_item(int kind) {
    mcs_reset();
    if (kind == 0) {
        ElementRecord r{};
        (void)elem_record_get(r, 26, 1);
        std::strcpy(r.user.weight, "55.8");
        (void)elem_settings_item(ELEM_ITEM_WRITE, 26, r);
    } else if (kind == kKinds - 1) {
        // Writes three entries as category and number: 1 and 2, 2 and 3, 3 and 4.
        for (int k = 1; k <= 3; ++k) {
            int category = k;
            int number = k + 1;
            int count = 0;
            (void)elem_user_list(ELEM_CONST_WRITE, category, number, count);
        }
    } else {
        BcdNumber value{};
        std::memset(value.bytes, 0, sizeof value.bytes);
        (void)elem_category_item(ELEM_CONST_WRITE, kind, 1, value);
    }
    return item_bytes(item_name(kind));
}

void read_everything() {
    // Starts at 0 and ends one past ELEMENT_COUNT, so numbers outside the table are tried too.
    for (int n = 0; n <= ELEMENT_COUNT + 1; ++n) {
        ElementRecord r{};
        // strnlen stops at the field's size, so the check itself stays inside a text without a
        // terminator.
        if (elem_record_get(r, n, 1) == 1 && strnlen(r.user.weight, sizeof r.user.weight) >= 16)
            std::abort();  // a weight text that runs past its field
    }
    for (int category = 1; category <= ELEM_DRAWER; ++category) {
        ConstantRecord page[ELEM_PAGE_SIZE] = {};
        const int count = elem_constant_page(category, 1, page, 1);
        // count comes from the item under test, so the fixed limit of 200 bounds the loop however
        // large it is.
        for (int first = 1; first <= count && first < 200; first += ELEM_PAGE_SIZE)
            (void)elem_constant_page(category, first, page, 1);
    }
}

// Results are ignored because a damaged item may be refused; what counts is the storage check
// after it.
void write_some() {
    ElementRecord r{};
    (void)elem_record_get(r, 1, 1);
    (void)elem_bracket_toggle(r, 1);
    elem_weight_reset(26);
    (void)elem_constant_reset(1, 3);
    BcdNumber value{};
    (void)elem_category_item(ELEM_CONST_WRITE, 2, 7, value);
    int entry = 4;
    int number = 2;
    int count = 0;
    (void)elem_user_list(ELEM_CONST_WRITE, entry, number, count);
    entry = 1;
    (void)elem_user_list(ELEM_CONST_REMOVE, entry, number, count);
}

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_elemora_seeds() {
    reset_calculator_state();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    for (int kind = 0; kind < kKinds; ++kind) {
        const std::string name = kind == 0            ? std::string("periodic")
                                 : kind == kKinds - 1 ? std::string("user")
                                                      : "category" + std::to_string(kind);
        // The second byte, 1, marks the rest as the item itself.
        Bytes whole{static_cast<uint8_t>(kind), 1};
        const Bytes item = good_item(kind);
        whole.insert(whole.end(), item.begin(), item.end());
        seeds.emplace_back(name, whole);
        // Mode 0 with a single edit: offset 0 of the well-formed item becomes 0x7F.
        seeds.emplace_back(name + "_edited", Bytes{static_cast<uint8_t>(kind), 0, 0, 0, 0x7F});
    }
    return seeds;
}

// Byte 0 picks the kind, and the low bit of byte 1 picks between edits to a well-formed item and
// raw item bytes. The result is stored as the only item, then read, written to and read again.
void fuzz_elemora_items(const uint8_t* data, size_t size) {
    static bool ready = false;
    if (!ready) {
        reset_calculator_state();
        ready = true;
    }
    if (size < 2) return;
    const int kind = data[0] % kKinds;
    Bytes item;
    if ((data[1] & 1) == 0) {
        item = good_item(kind);
        // Each edit takes three bytes: a big-endian offset, wrapped to the item's size, and the
        // new value. With 100 bytes, 01 02 7F gives 258 % 100, so byte 58 becomes 0x7F. The length
        // never changes, and an incomplete edit at the end is ignored.
        for (size_t i = 2; i + 2 < size; i += 3) {
            // An empty item would make the modulo below divide by zero.
            if (item.empty()) break;
            const size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % item.size();
            item[at] = data[i + 2];
        }
    } else {
        item.assign(data + 2, data + size);
    }
    // Clears what good_item or the previous input left, so the altered item is created afresh.
    mcs_reset();
    (void)mcs_folder_create(FOLDER_ELEMORA, nullptr);
    // With no item bytes, the readers and writers run on a folder without the item.
    if (!item.empty()) {
        (void)mcs_create_in_folder(FOLDER_ELEMORA, item_name(kind),
                                   static_cast<uint32_t>(item.size()), item.data());
    }
    read_everything();
    write_some();
    // The second pass reads what the writers made of the altered item.
    read_everything();
    int failed = 0;
    if (mcs_check(&failed) != 0) std::abort();
}
