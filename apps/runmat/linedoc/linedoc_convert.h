// Re-displaying a result line in another form: S<->D (30046) toggles between the formatter's
// exact form and the decimal form (conversion kind 8), SHIFT S<->D (30026) switches the fraction
// form as well. The result is the current line, or the result above an empty calculation line.
// Not here: ENG, <-ENG and DMS (kinds 9, 10, 5). Calculator thread only.
#pragma once

#include <cstdint>

constexpr int32_t LINEDOC_KEY_S_TO_D = 30046;
constexpr int32_t LINEDOC_KEY_SHIFT_S_TO_D = 30026;

// 1 when the line changed (the caller redraws) or the current line is an empty calculation
// line; 0 otherwise.
int linedoc_result_convert(int32_t key);
