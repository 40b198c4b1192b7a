/*
 * Answers with fixed codes: 4, the Memory ERROR, and 0 for no table.
 */
#include "apps/recur/recur_table.h"

int recur_table_compute() {
    return 4;
}

int recur_table_prepare() {
    return recur_table_compute();
}

int recur_table_exists() {
    return 0;
}

int recur_table_cell_write(int, int, int, const BcdNumber&) {
    return 4;
}
