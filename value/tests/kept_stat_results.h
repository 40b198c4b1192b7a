// Kept statistics results for the tests of t(, x̂ and ŷ: STATV0 made with a calculation kind and
// the values of some result variables, as a statistics calculation leaves them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "storage/stat_results.h"
#include "testsupport/values.h"

namespace keptresults {

// Numbers of the result variables (the evaluator maps their tokens to these).
constexpr uint16_t MEAN_X = 2;   // x̄
constexpr uint16_t SIGMA_X = 5;  // σx
constexpr uint16_t REG_A = 17;   // a
constexpr uint16_t REG_B = 18;   // b

// Keeps results of the kind with the variables' values (texts as valuetest::val reads them).
inline void keep(uint8_t kind, const std::vector<std::pair<uint16_t, const char*>>& values) {
    uint32_t count = 0;
    for (const auto& [variable, text] : values) {
        count = std::max(count, item_stat_result_index(0, variable, 0, kind));
    }
    ASSERT_GT(count, 0u) << "the kind keeps none of the variables";
    ASSERT_EQ(item_stat_result_store(0, kind, 0, 0, static_cast<uint16_t>(count)), 0);
    for (const auto& [variable, text] : values) {
        ASSERT_EQ(
            item_statv0_write(valuetest::val(text), item_stat_result_index(0, variable, 0, kind)),
            0);
    }
}

}  // namespace keptresults
