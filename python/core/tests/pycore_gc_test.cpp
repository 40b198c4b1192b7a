// The heap layout, allocation, freeing, resizing and the collector.
#include <random>
#include <vector>

#include "pycore_driver.h"

namespace {

using pytest::Interp;

class Heap : public Interp {};

TEST_F(Heap, LayoutOfOneMebibyte) {
    EXPECT_EQ(pyvm_state->gc_table_bytes, 16131u);
    EXPECT_EQ(pyvm_gc_block_count(), 64524u);
    EXPECT_EQ(pyvm_state->gc_pool_start - pyvm_state->gc_table, 16131 + 61);
    EXPECT_EQ(pyvm_state->gc_pool_end - pyvm_state->gc_table, 1024 * 1024);
}
}  // namespace
