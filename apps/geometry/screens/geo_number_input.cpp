/*
 * Opens a popup with up to two message lines and a right-aligned label, runs the input line beside
 * that label and converts an accepted result into a working number. The typed text sits in a
 * static buffer that outlives the call, so a later popup can start from the previous entry,
 * whichever number that was for.
 */
#include "apps/geometry/screens/geo_number_input.h"

#include <cstring>

#include "apps/geometry/document/geo_messages.h"
#include "base/key_codes.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

constexpr PopupSize kSize = 3;
constexpr int32_t kLabelRight = 198;
constexpr int32_t kLineY = 96;
constexpr int32_t kColumn = 12;  // x 198
constexpr int32_t kLimit = 255;

void draw_message(int32_t message, int32_t line) {
    if (message < 0) return;
    MessageText text{};
    (void)geo_msg_text(message, &text);
    popup_print_msg_record_field(&text, kSize, 1, line);
}

}  // namespace

int geo_number_popup(int32_t title, int32_t second, int32_t label, int first, GeoNum* value) {
    static uint8_t typed[kLimit + 1];
    if (first != 0) std::memset(typed, 0, sizeof typed);
    const bool opened = popup_open(kSize) != 0;
    draw_message(title, 1);
    draw_message(second, 2);
    MessageText text{};
    (void)geo_msg_text(label, &text);
    // The label's code page must be current while its text is measured and drawn; page 0 is
    // selected again before the input line runs.
    msg_select_codepage(text.code_page);
    const int32_t width = text_width(text.text, 0x100);
    (void)text_draw(kLabelRight - width, kLineY, text.text, 0, -1, 0x0000, 0xFFFF, 1);
    msg_select_codepage(0);
    KeyCode key = first != 0 ? KEY_CTRL_AC : KEY_CTRL_RIGHT;
    CalcValue result{};
    static const uint8_t kPrompt[] = ":";
    // The narrow line ends inside the box's frame; the full-width one ran through its right border.
    const int r = input_value_line(kPrompt, &key, typed, 0, kColumn, kLineY, &result, kLimit,
                                   INPUT_CLASS_EXPR | INPUT_NARROW, nullptr, 0);
    // Closes only a popup that this call opened itself.
    if (opened) (void)popup_close();
    if (r != INPUT_ACCEPTED) return 1;
    BcdNumber stored{};
    std::memcpy(&stored, result.bytes, sizeof stored);
    // With a null value the entry is still evaluated and 0 returned, but the number is dropped.
    if (value != nullptr) number_to_work_a(stored, *value);
    return 0;
}
