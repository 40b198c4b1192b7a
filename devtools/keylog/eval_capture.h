// The calculator side of the evaluation tool's answer and "other" captures: the current answer
// as two 22-column number texts, and the state record (text cursor, SHIFT/ALPHA state, angle
// unit, insert mode, colour mode, the last-result text of sysui/evaltool_notes.h and the link of
// a QR code on display) as blocks of bytes.
//
// The shell calls both on the window thread while the calculator waits for a key (captures are
// made only then); they read the calculator's state without a lock and change none of it, except
// that the state record empties the last-result text, and that the answer capture has the
// calculator mark the answer as its current item. Not here: the packets that carry them
// (keylog_tool.h).
#pragma once

#include <cstddef>
#include <cstdint>

// The shell's capture buffer, which the state record is built into. The QR block keeps the
// record within 704 bytes; the result block's own rule (text length + 4 at most 656) lets a
// 652-character text make a record of 705 bytes, so the buffer has room for that one more.
constexpr size_t EVAL_STATE_RECORD_LIMIT = 704;
constexpr size_t SHELL_CAPTURE_BUFFER_SIZE = 705;
extern uint8_t shell_capture_buffer[SHELL_CAPTURE_BUFFER_SIZE];

// Block kinds of the state record. Each block begins with a four-byte head: the kind, 0xFF, and
// the block's length in bytes (head included) as 16 bits, high byte first.
constexpr uint8_t EVAL_BLOCK_STATE = 0x11;   // 48 bytes, always first
constexpr uint8_t EVAL_BLOCK_RESULT = 0x22;  // the last-result text and its terminator
constexpr uint8_t EVAL_BLOCK_QR = 0x33;      // the QR code's text and its terminator
constexpr size_t EVAL_STATE_BLOCK_SIZE = 48;

// The colour code 0RGB of an RGB565 pixel: the top bits of red (4), green (2) and blue (1).
int keylog_colour_code_of(uint16_t pixel);

// Builds the state record into shell_capture_buffer and empties the last-result text; answers
// the record's length in bytes (53 with an empty last result and no QR code). Block 0x11: cursor
// x and y (pixels, high byte first; 0 when hidden; column x 18 and row x 24 on the text grid,
// the pixel position for the pixel cursor) at 4 and 6, cursor height at 8 (0 hidden, 22 grid,
// else the pixel cursor's), angle unit 1..3 at 9, insert at 10, SHIFT 11, ALPHA 12, ALPHA lock
// 13, lower-case alpha 17, its lock 18, cursor colour code 46, colour mode 47 (3 or 16). Block
// 0x22 only when the text's length plus 4 is at most 656; block 0x33 only when there is a QR
// text and the record stays within 704 bytes.
int32_t evaltool_build_state_record();

// The current answer (the Ans slot) as its real and imaginary parts, each a 22-column text of
// number_debug_text into a buffer of at least 23 bytes; the imaginary part of a real answer or
// an error value is the text of 0. Answers the kind letter 'C'. The answer becomes the current
// item, as a read of Ans makes it: on the calculator thread, at its key wait (work handed to
// key_queue_post_work), before it takes its next key.
char keylog_format_answer(char* real, char* imaginary);
