// The answer and state captures (see eval_capture.h).
#include "devtools/keylog/eval_capture.h"

#include <cstring>
#include <span>
#include <string>

#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "sysui/evaltool_notes.h"
#include "sysui/key_wait.h"
#include "sysui/qr_code.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "value/value.h"

// Packs the calculator's visible state into tagged byte blocks and turns the current answer into
// two number texts. The record builder puts a fixed state block at the start of the shared buffer,
// then passes a running length through the text-block helper, which appends the result and QR
// blocks behind it. Each build overwrites the one before, so a record must be used or copied
// before the next build. The answer formatter leaves that buffer alone and writes only to its
// caller's two buffers.
uint8_t shell_capture_buffer[SHELL_CAPTURE_BUFFER_SIZE];

namespace {

constexpr size_t kResultLimit = 656;  // text length + 4 at most
constexpr uint8_t kGridCursorHeight = 22;

void put_head(uint8_t* at, uint8_t kind, size_t length) {
    at[0] = kind;
    at[1] = 0xFF;
    at[2] = static_cast<uint8_t>(length >> 8);
    at[3] = static_cast<uint8_t>(length);
}

void put16(uint8_t* at, int32_t value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void state_block(uint8_t* block) {
    // Bytes not set below stay 0, which is how a hidden cursor, an inactive key state or an
    // unlisted colour mode is reported.
    std::memset(block, 0, EVAL_STATE_BLOCK_SIZE);
    put_head(block, EVAL_BLOCK_STATE, EVAL_STATE_BLOCK_SIZE);
    TextPrintState saved{};
    text_state_save(&saved);
    int32_t x = 0;
    int32_t y = 0;
    if (saved.kind != -1) {
        if (saved.pixel_cursor == 0) {
            block[8] = kGridCursorHeight;
            // Grid positions count from 1, so column 3, row 2 gives x = 36 and y = 24.
            x = (saved.column - 1) * TEXT_CELL_WIDTH;
            y = (saved.row - 1) * TEXT_CELL_HEIGHT;
        } else {
            block[8] = static_cast<uint8_t>(lcd_cursor.pixel_height.load());
            x = lcd_cursor.column.load();
            y = lcd_cursor.row.load();
        }
    }
    put16(block + 4, x);
    put16(block + 6, y);
    const uint8_t angle = system_state.angle_unit;
    // Units 0 to 2 become 1 to 3, which leaves 0 to mean a value out of range.
    block[9] = angle <= 2 ? static_cast<uint8_t>(angle + 1) : 0;
    block[10] = system_state.insert_mode != 2 ? 1 : 0;
    switch (system_state.shift_state) {
        case KEY_STATE_SHIFT:
            block[11] = 1;
            break;
        case KEY_STATE_ALPHA:
            block[12] = 1;
            break;
        case KEY_STATE_ALPHA_LOCK:
            block[13] = 1;
            break;
        case KEY_STATE_ALPHA_LOWER:
            block[17] = 1;
            break;
        case KEY_STATE_ALPHA_LOWER_LOCK:
            block[18] = 1;
            break;
        default:
            break;
    }
    block[46] = lcd_cursor.colour_code.load();
    if (status_full_colour_mode == 0) block[47] = 3;
    if (status_full_colour_mode == 1) block[47] = 16;
}

// Appends a text block when it fits below limit; answers the new length.
size_t text_block(uint8_t kind, const std::string& text, size_t length, size_t limit) {
    // The 5 is the four-byte head plus the terminator. A block that would pass the limit is left
    // out whole and the length stays as it was, so no cut-off block appears.
    const size_t block = text.size() + 5;
    if (length + block > limit) return length;
    uint8_t* at = shell_capture_buffer + length;
    put_head(at, kind, block);
    std::memcpy(at + 4, text.data(), text.size());
    at[4 + text.size()] = 0;
    return length + block;
}

// The span is made from a bare pointer, so out must really have NUMBER_DEBUG_TEXT_LENGTH + 1
// bytes.
void debug_text(const BcdNumber& number, char* out) {
    BcdWorkNumber work{};
    number_to_work_b(number, work);
    (void)number_debug_text(
        std::span<char, NUMBER_DEBUG_TEXT_LENGTH + 1>(out, NUMBER_DEBUG_TEXT_LENGTH + 1), work);
}

}  // namespace

// Each mask tests one channel's highest bit, so 0xFFE0 (full red and green) gives 4 + 2 = 6, while
// 0x7BEF, just under half in each channel, gives 0.
int keylog_colour_code_of(uint16_t pixel) {
    return ((pixel & 0x8000) != 0 ? 4 : 0) | ((pixel & 0x0400) != 0 ? 2 : 0) |
           ((pixel & 0x0010) != 0 ? 1 : 0);
}

int32_t evaltool_build_state_record() {
    state_block(shell_capture_buffer);
    size_t length = EVAL_STATE_BLOCK_SIZE;
    const std::string result = evaltool_last_result_take();
    // The block's room: the text's length plus 4 at most 656 bytes.
    if (result.size() + 4 <= kResultLimit) {
        length = text_block(EVAL_BLOCK_RESULT, result, length, SHELL_CAPTURE_BUFFER_SIZE);
    }
    const std::string qr = qr_current_text();
    // After an empty result the record is 53 bytes, so a QR text of up to 646 characters fits (53
    // + 646 + 5 = 704).
    if (!qr.empty()) length = text_block(EVAL_BLOCK_QR, qr, length, EVAL_STATE_RECORD_LIMIT);
    return static_cast<int32_t>(length);
}

char keylog_format_answer(char* real, char* imaginary) {
    const CalcValue answer = mcs_alpha_slot_value(mcs_alpha_slot(ALPHA_CODE_ANS));
    // The answer becomes the current item (folder main, the Ans code, kind 0), as a read of Ans
    // makes it. The current item is the calculator thread's: it is marked there, between two
    // keys, so that no item operation under way (work handed to the key wait included) sees it
    // change beneath it.
    key_queue_post_work([] { mcs_current_set_alpha(ALPHA_CODE_ANS); });
    BcdNumber parts[2];
    std::memcpy(&parts[0], answer.bytes, sizeof(BcdNumber));
    std::memcpy(&parts[1], answer.bytes + sizeof(BcdNumber), sizeof(BcdNumber));
    const uint8_t first = parts[0].bytes[0];
    // An error value also has the top bit set, so it must be recognised before that bit is taken
    // as the sign of a complex answer.
    const bool error = first >= 0xF0 && parts[0].bytes[1] != 0;
    if (error || (first & 0x80) == 0) {
        CalcValue zero{};
        (void)value_from_small_int(0, zero);
        std::memcpy(&parts[1], zero.bytes, sizeof(BcdNumber));
    } else {
        // The top bit only marks that an imaginary part follows; it is cleared so that it isn't
        // formatted as part of the real number.
        parts[0].bytes[0] = static_cast<uint8_t>(first & 0x7F);
    }
    debug_text(parts[0], real);
    debug_text(parts[1], imaginary);
    return 'C';
}
