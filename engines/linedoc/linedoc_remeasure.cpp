// The measuring services of the byte-order conversion for line documents.
#include "engines/linedoc/linedoc_remeasure.h"

#include <algorithm>
#include <cstring>

#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_item.h"
#include "sysui/mathedit/mathed_draw.h"

namespace {

// Recomputes sizes by running the real drawing code on scratch data. measure_text puts token text
// through the math editor's layout, while refresh_result puts a result's value through the result
// formatter; callers reach both through the one constant table.
constexpr uint32_t kResultFixed = sizeof(ResultRecord);

void measure_text(const uint8_t* text, uint16_t& width, uint16_t& height) {
    MathEditRecord record{};
    std::memset(record.colour, LINEDOC_DEFAULT_ATTR, sizeof record.colour);
    // One byte stays free, so the zeroed record still ends the copied text with a terminator.
    const size_t length =
        std::min<size_t>(static_cast<size_t>(mathed_text_length(text)), sizeof record.text - 1);
    std::memcpy(record.text, text, length);
    // A text that cannot be laid out must not bring back another editor's undo text.
    const MathedUndoBuffers no_undo(nullptr, nullptr);
    uint16_t cursor = 0;
    LayoutBox box{};
    (void)mathed_draw_buffer(record, 1, 0, &cursor, 0, 0, 0, 1, &box);
    width = static_cast<uint16_t>(std::max<int32_t>(box.width, LINEDOC_EMPTY_WIDTH));
    height = static_cast<uint16_t>(std::max<int32_t>(box.height, LINEDOC_ROW_HEIGHT));
}

void refresh_result(uint8_t* record, uint32_t record_size) {
    // A record shorter than the fixed part is left untouched.
    if (record_size < kResultFixed) return;
    CalcValue value{};
    linedoc_result_value_at(record, &value);
    ResultDisplayState display{};
    // The display block is worked on as a local copy and written back afterwards; the text laid
    // out beside it is dropped.
    std::memcpy(&display, record + sizeof(CalcValue), sizeof display);
    uint8_t text[1025] = {};
    (void)linedoc_draw_math_line(text, &display, value);
    std::memcpy(record + sizeof(CalcValue), &display, sizeof display);
}

constexpr ItemConvMeasure kServices{measure_text, refresh_result};

}  // namespace

const ItemConvMeasure& linedoc_measure_services() {
    return kServices;
}
