// The sheets of "@SSHEET" (see sheet_files.h).
#include "apps/sheet/sheet_files.h"

#include <cstring>

#include "storage/sheet/sheet_items.h"

namespace {

constexpr int kStateMissing = 1;
constexpr int kStateForeign = 2;
constexpr int kCodeVersion = 36;

}  // namespace

int sheet_start_select(int* code) {
    *code = 0;
    SheetNameItem item{};
    if (sheet_name_item_read(item) != 0) {
        *code = SHEET_ERR_MEMORY;
        sheet_current_select(nullptr);
        return 1;
    }
    char name[9] = {};
    std::memcpy(name, item.name, sizeof item.name);
    if (name[0] != 0 && sheet_item_state(name) != kStateMissing) {
        sheet_current_select(name);
        return 0;
    }
    char fallback[9] = "SHEET";
    if (sheet_item_state(fallback) == kStateForeign) {
        sheet_current_select(nullptr);
        *code = kCodeVersion;
        return 0;
    }
    if (sheet_item_create(fallback) == 0 || sheet_current_name_set(fallback) != 1) {
        sheet_current_select(nullptr);
        *code = SHEET_ERR_MEMORY;
        return 0;
    }
    sheet_current_select(fallback);
    return 0;
}
