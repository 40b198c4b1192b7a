// The temporary result lists of the statistics graphs (see stat_temps.h).
#include "apps/stat/stat_temps.h"

#include "storage/list_items.h"

namespace {

constexpr int RESULT_LISTS = 5;

}  // namespace

void sgraph_result_temps_delete() {
    for (int number = 0; number < RESULT_LISTS; ++number) {
        (void)item_list_delete(ITEM_LIST_CODE_APST, number);
    }
}
