// What a data-logger routine of the model answers in place of showing a box: done, or not done
// with the error code that the screen which called it shows (CALC_OK for a failure that needs no
// box). The screens turn it into the box with dlog_done (screens/dlog_boxes.h).
#pragma once

#include <cstdint>

#include "number/number_forms.h"

struct DlogDone {
    bool done;
    int32_t error;
};
inline constexpr DlogDone DLOG_DONE{true, CALC_OK};
