// A save run through the headless calculator on a full storage: its keys typed while no file of
// the process may grow past a few bytes (as on a full disk: the storage memory refuses the
// writes), and the error box it then shows. Header-only; test-only.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "number/number_forms.h"
#include "sysui/evaltool_notes.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/headless_calc.h"

// Types keys on a storage that takes no more than `bytes` of any file and answers whether the
// box then open is "Storage Memory Full" (the box's name is noted while it is open).
inline ::testing::AssertionResult storage_full_box_after(HeadlessCalculator& calc,
                                                         std::string_view keys, rlim_t bytes = 2) {
    {
        const FileSizeLimit full(bytes);
        if (!full.ok()) return ::testing::AssertionFailure() << "no file size limit";
        if (!calc.type(keys)) return ::testing::AssertionFailure() << "keys not taken";
    }
    const std::string shown = evaltool_last_result();
    if (shown == evaltool_error_text_of(CALC_ERR_STORAGE_FULL)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the box shown: \"" << shown << "\"";
}
