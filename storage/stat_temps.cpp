// The temporary lists of the statistics graphs (see stat_temps.h).
#include "storage/stat_temps.h"

#include <iterator>

#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/mcs_items.h"

namespace {

const char FOLDER_MAIN[] = "main";

constexpr int RESULT_LISTS = 5;
constexpr int DRAWN_SLOTS = 4;
constexpr int SLOT_LISTS[] = {0, 1, 2, 5, 6};
constexpr int COLOUR_BACKUPS[] = {7, 8, 9};
// STAT2 is also list 2 of slot 0; the common deletion takes it whatever made it.
constexpr int COMMON_LIST = 2;
// The Spreadsheet's copies of its ranges: List 27 .. 43 of a list file (current, then 1 .. 6).
constexpr int SHEET_LIST_FIRST = 27;
constexpr int SHEET_LIST_LAST = 43;
constexpr int LIST_FILES = 6;
// The whole set: STAT0 .. STAT99, APST0 .. APST99, SSHEET00 .. SSHEET09.
constexpr int SET_LISTS = 100;
constexpr int SET_SHEET_LISTS = 10;

void delete_stat(int number) {
    (void)item_list_delete(ITEM_LIST_CODE_STAT, number);
}

// False when main holds no "STAT" list nor its "CSTAT" companion, so that every delete of a
// statistics list would find nothing; the caller is then left with what such deletes leave.
// Programs clear the graphs' lists after every list store, mostly when none are there.
bool stat_lists_absent() {
    if (mcs_has_numbered(FOLDER_MAIN, "STAT") || mcs_has_numbered(FOLDER_MAIN, "CSTAT"))
        return false;
    mcs_current_clear_as_missed();
    return true;
}

}  // namespace

void sgraph_result_temps_delete() {
    for (int number = 0; number < RESULT_LISTS; ++number) {
        (void)item_list_delete(ITEM_LIST_CODE_APST, number);
    }
}

void sgraph_slot_temps_delete(int slot) {
    if (stat_lists_absent()) return;
    for (int k : SLOT_LISTS) delete_stat(10 * slot + k);
}

void sgraph_common_temps_delete() {
    if (stat_lists_absent()) return;
    for (int slot = 0; slot < DRAWN_SLOTS; ++slot) {
        for (int k : COLOUR_BACKUPS) delete_stat(10 * slot + k);
    }
    delete_stat(COMMON_LIST);
}

void sgraph_temp_clear_all() {
    // Programs run this after every list store, mostly with none of these lists there: one
    // search of the directory for the three families then stands for every delete below.
    // An answer "none" holds while main memory moves nothing: no item can appear without moving
    // bytes.
    static const char* const families[] = {"STAT", "CSTAT", "DCLIST"};
    static bool none = false;
    static uint32_t none_at = 0;
    const uint32_t generation = mcs_main_refs_generation();
    if ((none && none_at == generation) ||
        !mcs_has_numbered_any(FOLDER_MAIN, families, std::size(families))) {
        none = true;
        none_at = generation;
        mcs_current_clear_as_missed();
        return;
    }
    if (!stat_lists_absent()) {
        for (int slot = 0; slot < DRAWN_SLOTS; ++slot) sgraph_slot_temps_delete(slot);
        sgraph_common_temps_delete();
    }
    item_dclist_delete_all();
}

void sgraph_stat_temps_delete() {
    for (int number = SHEET_LIST_FIRST; number <= SHEET_LIST_LAST; ++number) {
        for (int file = ITEM_LIST_CODE_CURRENT_FILE; file <= LIST_FILES; ++file) {
            (void)item_list_delete(file, number);
        }
    }
}

void sgraph_temp_items_delete_set() {
    for (int number = 0; number < SET_LISTS; ++number) {
        delete_stat(number);
        (void)item_list_delete(ITEM_LIST_CODE_APST, number);
    }
    // "C" and these names make nine characters: they have no companion to delete.
    for (int number = 0; number < SET_SHEET_LISTS; ++number) {
        (void)item_list_delete(ITEM_LIST_CODE_SSHEET, number);
    }
}
