// The inverse-search warning (see stat_invdist.h).
#include "engines/sgraph/stat_invdist.h"

#include <cstring>
#include <span>

#include "eval/format_cells.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "statlib/dist_discrete_inv.h"
#include "sysui/error_box.h"
#include "value/value.h"

namespace {

// Formats numbers as fixed-width lines and builds from them the warning for an inverse search that
// left a second result. The data comes from the library's global dist_inv_second_result; its area
// is lowered by one step here, and the four numbers pass through stat_value_line_text into the
// warning box.
constexpr int CELL = 13;
constexpr int WARNING_SIZE = 5;

}  // namespace

void stat_value_line_text(const CalcValue& value, const char* prefix, char* out) {
    char cell[64] = {};
    const char* text = "ERROR";
    if (value_error_code(value) == 0) {
        fmt_real_cell13(value, std::span<char>(cell));
        text = cell;
        while (*text == ' ') ++text;
    }
    std::strcpy(out, prefix);
    size_t at = std::strlen(out);
    // At the end of the text the pointer stays on the terminator and blanks fill the rest, so
    // ERROR gets 8 blanks after its 5 letters.
    for (int i = 0; i < CELL; ++i) out[at++] = *text != 0 ? *text++ : ' ';
    out[at] = 0;
}

int stat_invdist_result_print() {
    const DistInvSecondResult& result = dist_inv_second_result;
    if (result.valid == 0) return 0;
    BcdWorkNumber area{};
    BcdWorkNumber step{};
    number_to_work_a(result.area, area);
    BcdNumber lowered_by{};
    if (dist_area_step_down(area, step) != 0) {
        number_from_work(step, lowered_by);
    } else {
        lowered_by.bytes[0] = 0xF0;  // no step: shown as ERROR
        lowered_by.bytes[1] = CALC_ERR_MATH;
    }
    // The prefixes are the box's own texts in every language.
    const struct {
        const char* prefix;
        const BcdNumber& number;
    } rows[] = {{" Area:", result.area},
                {" xInv:", result.first},
                {"Area-", lowered_by},
                {"*xInv:", result.second}};
    // The longest prefixes have 6 characters, so a line takes 6 + 13 + 1 = 20 of these 21 bytes.
    char lines[4][8 + CELL] = {};
    const uint8_t* shown[4] = {};
    for (int i = 0; i < 4; ++i) {
        stat_value_line_text(number_value_of(rows[i].number), rows[i].prefix, lines[i]);
        shown[i] = reinterpret_cast<const uint8_t*>(lines[i]);
    }
    (void)err_warning_box(WARNING_SIZE, shown, ERR_LINES_STRINGS, 1, nullptr, nullptr);
    return 1;
}
