// The key-log link (see keylog_tool.h).
#include "devtools/evaltool/keylog_tool.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "devtools/evaltool/eval_tool.h"
#include "devtools/keylog/eval_capture.h"
#include "devtools/keylog/key_log.h"
#include "sysui/status_bar.h"

namespace {

// Links the calculator's key queue with the evaluation tool: keys go in, and packets for keys,
// answers, state data and screens come out. SendKey queues a key and, when recording, reports it;
// OnKeyTaken reports keys during playback and advances the built-in script when recording. The
// state field picks the path. The ready flag holds back further keys until the queue is empty, and
// capture_pending blocks recording after a screen until the tool answers with F, F. EmitRecord
// sends a capture and then has the key log write its checkpoint.
constexpr KeyNumberEntry kKeyNumbers[] = {
    {31, 3, 2, "EXE"},    {78, 7, 9, "SHIFT"},      {68, 6, 9, "OPTN"},
    {47, 4, 8, "EXIT"},   {48, 4, 9, "MENU"},       {38, 3, 9, "LEFT"},
    {28, 2, 9, "UP"},     {27, 2, 8, "RIGHT"},      {37, 3, 8, "DOWN"},
    {44, 4, 5, "DEL"},    {71, 7, 2, "0"},          {72, 7, 3, "1"},
    {62, 6, 3, "2"},      {52, 5, 3, "3"},          {73, 7, 4, "4"},
    {63, 6, 4, "5"},      {53, 5, 4, "6"},          {74, 7, 5, "7"},
    {64, 6, 5, "8"},      {54, 5, 5, "9"},          {43, 4, 4, "multiply"},
    {42, 4, 3, "add"},    {32, 3, 3, "subtract"},   {61, 6, 2, "point"},
    {33, 3, 4, "divide"}, {79, 7, 10, "F1"},        {69, 6, 10, "F2"},
    {59, 5, 10, "F3"},    {49, 4, 10, "F4"},        {39, 3, 10, "F5"},
    {29, 2, 10, "F6"},    {58, 5, 9, "VARS"},       {77, 7, 8, "ALPHA"},
    {67, 6, 8, "square"}, {57, 5, 8, "power"},      {76, 7, 7, "X-theta-T"},
    {66, 6, 7, "log"},    {56, 5, 7, "ln"},         {46, 4, 7, "sin"},
    {36, 3, 7, "cos"},    {26, 2, 7, "tan"},        {75, 7, 6, "fraction"},
    {65, 6, 6, "F-D"},    {55, 5, 6, "("},          {45, 4, 6, ")"},
    {35, 3, 6, "comma"},  {25, 2, 6, "store"},      {34, 1, 1, "AC"},
    {51, 5, 2, "EXP"},    {41, 4, 2, "negative"},   {23, 2, 4, "HELP"},
    {24, 2, 5, "LIGHT"},  {711, 7, 12, "AnsCopy"},  {611, 6, 12, "DispCopy"},
    {411, 4, 12, "TEST"}, {211, 2, 12, "OSupdate"}, {-1, 0, 0, ""},
};

// Pairs of key number and queue value: MENU, fraction, F5, F6, F1 twice, EXIT, MENU. OnKeyTaken
// recognises the end by the value 0, so a real step needs a nonzero value.
constexpr BuiltinKeyScript kScript[] = {
    {48, 0x0F00}, {75, 0x0047}, {39, 0x3F00}, {29, 0x4000}, {79, 0x3B00},
    {79, 0x3B00}, {47, 0x0100}, {48, 0x0F00}, {0, 0},
};

constexpr int32_t kScreenWidth = 384;
constexpr int32_t kScreenHeight = 216;
// The characters sent for one part of an answer; the buffers have one more for the final zero.
constexpr size_t kAnswerText = 22;

// A column or row as one hex digit: 0-9 their digits, 10 and up the value + 55 (A for 10).
uint8_t position_digit(int32_t value) {
    // For 12 this gives 67, the letter C; hex_of turns it back.
    const uint8_t v = static_cast<uint8_t>(value);
    return v < 10 ? static_cast<uint8_t>('0' + v) : static_cast<uint8_t>(v + 55);
}

bool is_capture_key(int32_t column, int32_t row) {
    return row == KEYLOG_CAPTURE_ROW &&
           (column == KEYLOG_CAPTURE_ANSWER || column == KEYLOG_CAPTURE_SCREEN ||
            column == KEYLOG_CAPTURE_OTHER);
}

// Pads with zeros, so 22 in 4 digits is "0016". The value must fit in the given digits, since only
// that many are copied, and 7 is the most the buffer holds beside its final zero.
void append_hex(std::vector<uint8_t>& packet, uint32_t value, int digits) {
    char text[8];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    packet.insert(packet.end(), text, text + digits);
}

// The sum starts at the second byte, leaving out the kind. It must be appended last, because it
// covers what the packet holds at that moment.
void append_checksum(std::vector<uint8_t>& packet) {
    uint8_t sum[2];
    shell_packet_checksum(packet.data() + 1, packet.size() - 1, sum);
    packet.insert(packet.end(), sum, sum + 2);
}

// Expects a hex digit and does not check for one: both 'f' and 'F' give 70 - 55 = 15.
int hex_of(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    const uint8_t upper = static_cast<uint8_t>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return upper - 55;
}

}  // namespace

// The count includes the closing entry with number -1, so a caller going by the count must stop
// there, as FindScriptKey does.
const KeyNumberEntry* keylog_key_number_table(size_t* count) {
    *count = std::size(kKeyNumbers);
    return kKeyNumbers;
}

const BuiltinKeyScript* keylog_builtin_script() {
    return kScript;
}

void shell_packet_checksum(const uint8_t* bytes, size_t count, uint8_t* out) {
    const std::string sum = evaltool_packet_checksum(bytes, count);
    out[0] = static_cast<uint8_t>(sum[0]);
    out[1] = static_cast<uint8_t>(sum[1]);
}

// On false the outputs are left as they were, so callers must test the result before using them.
bool KeyLogTool::FindScriptKey(int32_t number, int32_t* column, int32_t* row) {
    for (const KeyNumberEntry& e : kKeyNumbers) {
        if (e.number == -1) break;
        if (e.number == number) {
            *column = e.column;
            *row = e.row;
            return true;
        }
    }
    return false;
}

void KeyLogTool::PutKey(int32_t column, int32_t row, int16_t value, int remember) {
    // A full queue loses the key, as the calculator's own keyboard would.
    (void)key_queue_put(&column, &row, value, remember);
}

// Mode 0 sends the key packet and the capture, 1 the key packet alone and 2 the capture alone;
// this split applies in record state. A key that comes while ready is 0 is dropped, not kept for
// later.
void KeyLogTool::SendKey(int32_t column, int32_t row, int16_t value, int mode) {
    if (state == KEYLOG_STATE_OFF) {
        PutKey(column, row, value, 1);
        return;
    }
    if (ready == 0) return;
    // The tool has not yet confirmed the last screen, so nothing more may be recorded.
    if (state == KEYLOG_STATE_RECORD && capture_pending != 0) return;
    ready = 0;
    int accepted = 1;
    if (is_capture_key(column, row)) {
        // A capture key is not queued here, so no emptying of the queue would follow to set ready
        // again.
        ready = 1;
    } else {
        // The queue gets pointers, so it is given copies; the capture test below needs the
        // position as it came in.
        int32_t c = column;
        int32_t r = row;
        accepted = key_queue_put(&c, &r, value, 1);
    }
    // Playback sends no key packet here: OnKeyTaken sends it once the key is really taken.
    if (state == KEYLOG_STATE_PLAYBACK) {
        SendCaptureFor(column, row);
        return;
    }
    // The queue refused the key, so it must not be reported as recorded, and the next key may try
    // at once.
    if (accepted == 0) {
        ready = 1;
        return;
    }
    if (mode != 2) {
        int32_t c = column;
        int32_t r = row;
        const KeyWaitHooks& hooks = key_queue_hooks();
        if (app_name_recording != 0 && hooks.in_main_menu != nullptr && hooks.in_main_menu() != 0 &&
            hooks.translate_app_key != nullptr) {
            // Translated in copies, so that a refusal (-1) leaves the original position for the
            // packet.
            int32_t tc = c;
            int32_t tr = r;
            if (hooks.translate_app_key(&tc, &tr, 1) != -1) {
                c = tc;
                r = tr;
            }
        }
        SendKeyPacket(KEYLOG_PACKET_KEY, c, r);
    }
    if (mode != 1) SendCaptureFor(column, row);
}

// The answer is 1 even when the key was dropped, so it does not tell whether the key was queued.
int KeyLogTool::FeedKey(int32_t column, int32_t row, int16_t value, int mode) {
    if (state == KEYLOG_STATE_RECORD) {
        SendKey(column, row, value, mode);
    } else if (state == KEYLOG_STATE_PLAYBACK) {
        if (ready != 0) SendKey(column, row, value, mode);
    } else {
        PutKey(column, row, value, 0);
    }
    return 1;
}

void KeyLogTool::FeedScriptKey(int32_t column, int32_t row, int16_t value) {
    (void)FeedKey(column, row, value, 0);
}

void KeyLogTool::SendCaptureFor(int32_t column, int32_t row) {
    if (row != KEYLOG_CAPTURE_ROW) return;
    if (column == KEYLOG_CAPTURE_ANSWER) (void)EmitRecord(0, KEYLOG_PACKET_ANSWER);
    if (column == KEYLOG_CAPTURE_OTHER) (void)EmitRecord(0, KEYLOG_PACKET_OTHER);
    if (column == KEYLOG_CAPTURE_SCREEN) (void)EmitRecord(0, KEYLOG_PACKET_SCREEN_KIND);
}

int KeyLogTool::EmitRecord(int32_t value, int kind) {
    switch (kind) {
        case KEYLOG_PACKET_KEY:
        case KEYLOG_PACKET_TAKEN:
            // The value holds the column in its second byte and the row in its lowest: 0x0702 is
            // column 7, row 2.
            SendKeyPacket(kind, (value >> 8) & 0xFF, value & 0xFF);
            return 1;
        case KEYLOG_PACKET_ANSWER:
            SendAnswerPacket();
            break;
        case KEYLOG_PACKET_SCREEN_KIND:
            SendScreenPacket();
            break;
        case KEYLOG_PACKET_OTHER:
            SendOtherPacket();
            break;
        default:
            return 0;
    }
    // The calculator's key log numbers the checkpoint at the place the capture was made.
    if (keylog_control(nullptr, KEYLOG_IS_WRITING) != 0) {
        keylog_write_checkpoint(kind == KEYLOG_PACKET_ANSWER  ? 1
                                : kind == KEYLOG_PACKET_OTHER ? 2
                                                              : 3);
    }
    return 1;
}

void KeyLogTool::SendKeyPacket(int kind, int32_t column, int32_t row) {
    // Five bytes in all: the kind, one digit each for column and row, and two of checksum. EXE at
    // column 3, row 2 is sent as '3', '2'.
    std::vector<uint8_t> packet = {static_cast<uint8_t>(kind), position_digit(column),
                                   position_digit(row)};
    append_checksum(packet);
    SendPacket(packet.data(), packet.size());
}

void KeyLogTool::SendAnswerPacket() {
    // Zero-filled, because all 22 characters are sent however short the text is.
    char real[kAnswerText + 1] = {};
    char imaginary[kAnswerText + 1] = {};
    const char letter = keylog_format_answer(real, imaginary);
    std::vector<uint8_t> packet = {KEYLOG_PACKET_ANSWER};
    // The length field stays "0016" even when an imaginary part follows; the letter C or c tells
    // of it. The packet has 30 bytes without that part and 52 with it.
    append_hex(packet, kAnswerText, 4);
    packet.push_back(static_cast<uint8_t>(letter));
    packet.insert(packet.end(), real, real + kAnswerText);
    if (letter == 'C' || letter == 'c')
        packet.insert(packet.end(), imaginary, imaginary + kAnswerText);
    append_checksum(packet);
    host_->keylog_post_packet(std::move(packet));
}

void KeyLogTool::SendOtherPacket() {
    // The record is built in the shared shell_capture_buffer, so it is copied into the packet
    // before another build can overwrite it. Four hex digits allow a length up to 65535.
    const int32_t length = evaltool_build_state_record();
    std::vector<uint8_t> packet = {KEYLOG_PACKET_OTHER};
    append_hex(packet, static_cast<uint32_t>(length), 4);
    packet.insert(packet.end(), shell_capture_buffer, shell_capture_buffer + length);
    append_checksum(packet);
    host_->keylog_post_packet(std::move(packet));
}

void KeyLogTool::SendScreenPacket() {
    // The icon must be drawn before the pixels are read, or the capture would lack it.
    if (exam_state.load() == 1) status_draw_exam_icon();
    const bool full = status_full_colour_mode == 1;
    // Full colour takes two bytes a pixel, 165888 in all (sent as "28800"); otherwise two pixels
    // share a byte, 41472 in all (sent as "0A200").
    const size_t n = full ? static_cast<size_t>(kScreenWidth) * kScreenHeight * 2
                          : static_cast<size_t>(kScreenWidth) * kScreenHeight / 2;
    std::vector<uint8_t> packet = {KEYLOG_PACKET_SCREEN};
    append_hex(packet, static_cast<uint32_t>(n), 5);
    packet.push_back(full ? 'G' : '3');
    packet.reserve(packet.size() + n + 2);
    // Video memory holds the high byte of a pixel first.
    const auto pixel = [](int32_t x, int32_t y) {
        const size_t i = static_cast<size_t>(y) * VRAM_ROW_BYTES + static_cast<size_t>(x) * 2;
        return static_cast<uint16_t>(Vram[i] << 8 | Vram[i + 1]);
    };
    const auto code = keylog_colour_code_of;
    if (full) {
        // The pixels go out column by column, each from top to bottom, not row by row.
        for (int32_t x = 0; x < kScreenWidth; ++x) {
            for (int32_t y = 0; y < kScreenHeight; ++y) {
                const uint16_t p = pixel(x, y);
                packet.push_back(static_cast<uint8_t>(p >> 8));
                packet.push_back(static_cast<uint8_t>(p));
            }
        }
    } else {
        // Each byte joins two neighbours in a row, the left one in the high half. The even screen
        // width keeps x + 1 inside the row.
        for (int32_t x = 0; x < kScreenWidth; x += 2) {
            for (int32_t y = 0; y < kScreenHeight; ++y) {
                packet.push_back(
                    static_cast<uint8_t>(code(pixel(x, y)) << 4 | code(pixel(x + 1, y))));
            }
        }
    }
    append_checksum(packet);
    // Set before the packet leaves, so that an answer arriving at once finds the capture pending.
    if (state == KEYLOG_STATE_RECORD) capture_pending = 1;
    host_->keylog_post_packet(std::move(packet));
}

// Passes a bare pointer into the caller's packet, which is gone when the caller returns; the
// capture packets are instead moved to the host.
void KeyLogTool::SendPacket(const uint8_t* bytes, size_t length) {
    host_->keylog_deliver_packet(bytes, length);
}

void KeyLogTool::OnKeyQueueEmpty() {
    ready = 1;
}

void KeyLogTool::OnKeyTaken(int32_t column, int32_t row) {
    if (column == 0 && row == 0) return;
    if (state == KEYLOG_STATE_PLAYBACK) {
        if (column == KEYLOG_CAPTURE_ANSWER && row == KEYLOG_CAPTURE_ROW) {
            (void)EmitRecord(0, KEYLOG_PACKET_ANSWER);
        } else if (column == KEYLOG_CAPTURE_SCREEN && row == KEYLOG_CAPTURE_ROW) {
            (void)EmitRecord(0, KEYLOG_PACKET_SCREEN_KIND);
        } else {
            SendKeyPacket(KEYLOG_PACKET_TAKEN, column, row);
        }
        return;
    }
    // From here on only the built-in script is served; script_index is the step whose key should
    // now have been taken, and -1 means that no script runs.
    if (state != KEYLOG_STATE_RECORD || script_index < 0) return;
    int32_t c = 0;
    int32_t r = 0;
    if (!FindScriptKey(kScript[script_index].number, &c, &r)) return;
    const int32_t fed = script_index;
    // Advanced before the next key is fed. When step 0 (MENU) is taken, the index becomes 1 and
    // the fraction key goes in with 0x0047.
    script_index = fed + 1;
    // After the last MENU, step 7, the next entry has the value 0, which ends the script.
    if (kScript[fed + 1].value == 0) {
        script_index = -1;
        return;
    }
    int32_t next_c = 0;
    int32_t next_r = 0;
    if (column == c && row == r && FindScriptKey(kScript[fed + 1].number, &next_c, &next_r)) {
        FeedScriptKey(next_c, next_r, static_cast<int16_t>(kScript[fed + 1].value));
    }
}

void KeyLogTool::OnEvalToolKey(const uint8_t* bytes, size_t length) {
    if (length < 3) return;
    const int32_t column = hex_of(bytes[1]);
    const int32_t row = hex_of(bytes[2]);
    // While a screen waits, only F, F (15, 15) ends the wait. Any other position sets the error
    // flag and is not fed as a key.
    if (capture_pending != 0) {
        if (column == 15 && row == 15) {
            capture_pending = 0;
        } else {
            wrong_capture_answer = 1;
        }
        return;
    }
    if (state == KEYLOG_STATE_RECORD) {
        SendKey(column, row, 0, 0);
    } else if (state == KEYLOG_STATE_PLAYBACK) {
        if (ready != 0) SendKey(column, row, 0, 0);
    } else {
        PutKey(column, row, 0, 0);
    }
}

void KeyLogTool::OnCaptureRequest() {
    if (state != KEYLOG_STATE_RECORD) return;
    // The screen comes last because its capture sets capture_pending, after which SendKey drops
    // whatever follows.
    const int32_t columns[3] = {KEYLOG_CAPTURE_ANSWER, KEYLOG_CAPTURE_OTHER, KEYLOG_CAPTURE_SCREEN};
    // Two passes: first the three key packets, then the three captures. Capture keys set ready
    // again at once, so one call can send them all.
    for (const int32_t c : columns) (void)FeedKey(c, KEYLOG_CAPTURE_ROW, 0, 1);
    for (const int32_t c : columns) (void)FeedKey(c, KEYLOG_CAPTURE_ROW, 0, 2);
}

// Acts as the tool's own F, F answer; the first byte is not read. Call it only while a capture is
// pending, as otherwise 15, 15 would be handled as a key position.
void KeyLogTool::EndCapture() {
    static const uint8_t kCaptureEnd[] = {2, 'F', 'F', 0};
    OnEvalToolKey(kCaptureEnd, sizeof kCaptureEnd);
}

void KeyLogTool::OnStartKeyScript() {
    if (state != KEYLOG_STATE_RECORD) return;
    int32_t c = 0;
    int32_t r = 0;
    if (FindScriptKey(kScript[0].number, &c, &r)) {
        (void)FeedKey(c, r, static_cast<int16_t>(kScript[0].value), 0);
    }
    // Step 0 is the key just fed; OnKeyTaken feeds the following ones, each after the one before
    // it was taken.
    script_index = 0;
}
