// Result variables by number, through the kept-results header.
#include "storage/stat_results.h"

#include "storage/alpha.h"

int item_stat_result_get(int number, BcdNumber& out) {
    (void)number;
    (void)out;
    int32_t kind = 0;
    uint8_t first = 0;
    uint8_t second = 0;
    // No calculation keeps results yet (the header answers kind -2 with no elements); the lookup
    // of a variable's element by the calculation kind comes with the statistics calculations.
    item_stat_results_kind(kind, first, second);
    return -2;
}
