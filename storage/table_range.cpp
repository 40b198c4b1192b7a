// The default table range, made from its decimal texts.
#include "storage/table_range.h"

#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/storage_hooks.h"

namespace {

constexpr int NO_TABLE = 4;

}  // namespace

int item_table_range_default() {
    const auto write = storage_graph_hooks().table_range_write;
    if (write == nullptr) return NO_TABLE;
    return write(number_stored_from_text("1"), number_stored_from_text("5"),
                 number_stored_from_text("1"));
}
