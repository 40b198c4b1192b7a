// Conversion of the 3D graph's texts between the linear and the natural form.
#include "apps/graph3d/model/graph3d_text_forms.h"

#include <cstring>

#include "base/system_state.h"
#include "eval/function_text.h"
#include "eval/natural_convert.h"
#include "eval/paren_complete.h"

namespace {

// Converts an expression text through a work copy, completes its brackets and writes the result
// back over the caller's buffer, with the current input setting choosing the direction.
constexpr int kTextBytes = 256;
constexpr int kTextLimit = 255;

}  // namespace

void graph3d_expr_normalise(uint8_t* text, int mode) {
    if (text == nullptr || text[0] == 0) return;
    uint8_t work[kTextBytes] = {};
    // Copies all 256 bytes whatever the text's length, so a shorter buffer would be read, and
    // later written, past its end.
    std::memcpy(work, text, kTextBytes);
    work[kTextLimit] = 0;
    if (mode == 1) {
        (void)eval_expr_to_natural(work, 0, 0);
    } else {
        gfunc_convert_text_mode(work);
    }
    uint16_t error = 0;
    int position = 0;
    uint8_t completed[kTextBytes] = {};
    std::memcpy(completed, work, kTextBytes);
    // Completion runs on a second copy, so when it fails the converted text is kept without added
    // brackets.
    if (eval_paren_complete(&error, kTextLimit, completed, &position) == 1 && error == 0)
        std::memcpy(work, completed, kTextBytes);
    std::memcpy(text, work, kTextBytes);
}

void graph3d_expr_for_input_mode(uint8_t* text) {
    graph3d_expr_normalise(text, system_state.linear_input == 0 ? 1 : 0);
}
