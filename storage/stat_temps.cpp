// The temporary lists of the statistics graphs (see stat_temps.h).
#include "storage/stat_temps.h"

#include "storage/list_attrs.h"
#include "storage/list_items.h"

namespace {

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

}  // namespace

void sgraph_result_temps_delete() {
    for (int number = 0; number < RESULT_LISTS; ++number) {
        (void)item_list_delete(ITEM_LIST_CODE_APST, number);
    }
}

void sgraph_slot_temps_delete(int slot) {
    for (int k : SLOT_LISTS) delete_stat(10 * slot + k);
}

void sgraph_common_temps_delete() {
    for (int slot = 0; slot < DRAWN_SLOTS; ++slot) {
        for (int k : COLOUR_BACKUPS) delete_stat(10 * slot + k);
    }
    delete_stat(COMMON_LIST);
}

void sgraph_temp_clear_all() {
    for (int slot = 0; slot < DRAWN_SLOTS; ++slot) sgraph_slot_temps_delete(slot);
    sgraph_common_temps_delete();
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
