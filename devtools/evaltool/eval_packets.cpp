// Key packets to the owner and the packets that come back (see eval_tool.h).
//
// A key packet is the byte 2, the key position as two upper-case hex digits (column, row) and a
// checksum of two upper-case hex digits, the negated 8-bit sum of the two position digits. The
// owner's packets: kind 2 (a key let through while recording), 6 (a key the calculator took), 10
// (an answer), 11 and 13 (a screen), 12 (other data), each with ASCII hex length fields and a
// checksum over what follows the kind byte.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devtools/evaltool/eval_tool.h"
#include "devtools/evaltool/eval_util.h"

namespace {

constexpr uint8_t kKeyPacket = 2;
constexpr uint8_t kKeyTaken = 6;
constexpr uint8_t kAnswer = 10;
constexpr uint8_t kMonoScreen = 11;
constexpr uint8_t kOther = 12;
constexpr uint8_t kScreen = 13;
constexpr uint32_t kBadPacketPauseMs = 1000;
constexpr uint32_t kAcPauseMs = 20;

int hex_value(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Exactly digits hex digits at bytes; -1 when they do not read.
int64_t read_hex(const uint8_t* bytes, int digits) {
    int64_t value = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = hex_value(bytes[i]);
        if (d < 0) return -1;
        value = value * 16 + d;
    }
    return value;
}

// A four-digit decimal number at characters first..first+3 of the token, as "%4d%n" reads it
// with exactly four characters consumed.
bool read_number(const std::string& token, size_t first, int32_t* number) {
    if (token.size() < first + 4) return false;
    int value = 0;
    int consumed = 0;
    const std::string digits = token.substr(first, 4);
    if (std::sscanf(digits.c_str(), "%4d%n", &value, &consumed) != 1 || consumed != 4) {
        return false;
    }
    *number = value;
    return true;
}

char at(const std::string& token, size_t i) {
    return i < token.size() ? token[i] : '\0';
}

bool two_stars(const std::string& token, size_t i) {
    return at(token, i) == '*' && at(token, i + 1) == '*';
}

char hex_digit(int value) {
    return "0123456789ABCDEF"[value & 0x0F];
}

void drop_everything(EvaluationTool& t) {
    t.owner->eval_sleep_ms(kBadPacketPauseMs);
    t.awaiting_key = false;
    t.awaiting_checkpoint = false;
}

// The step after a handled message, with the run's end passed on.
int step_answer(EvaluationTool& t) {
    const int answer = evaltool_step(t);
    return answer == EVALTOOL_RUN_PASSED || answer == EVALTOOL_RUN_FAILED ? answer : 1;
}

}  // namespace

std::string evaltool_packet_checksum(const uint8_t* bytes, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    char text[3];
    std::snprintf(text, sizeof text, "%.2X", (0u - sum) & 0xFFu);
    return text;
}

int evaltool_check_packet(const uint8_t* bytes, size_t count, const uint8_t* checksum) {
    const std::string expected = evaltool_packet_checksum(bytes, count);
    return checksum[0] == static_cast<uint8_t>(expected[0]) &&
                   checksum[1] == static_cast<uint8_t>(expected[1])
               ? 1
               : 0;
}

bool evaltool_find_key(const EvaluationTool& t, const std::string& token, int32_t* position) {
    for (int32_t p = 0; p < 255; ++p) {
        const std::string& name = t.key_names[static_cast<size_t>(p)];
        if (!name.empty() && eval_equal_nocase(token, name)) {
            *position = p;
            return true;
        }
    }
    struct Checkpoint {
        int32_t position;
        size_t prefix;
    };
    for (const Checkpoint c : {Checkpoint{t.answer_position, 8}, Checkpoint{t.screen_position, 11},
                               Checkpoint{t.other_position, 10}}) {
        if (c.position == EVALTOOL_NO_POSITION) continue;
        if (eval_prefix_nocase(token, t.key_names[static_cast<size_t>(c.position)], c.prefix)) {
            *position = c.position;
            return true;
        }
    }
    return false;
}

int evaltool_send_key(EvaluationTool& t, const std::string& token) {
    t.awaiting_checkpoint = false;
    uint8_t packet[6] = {kKeyPacket, 0, 0, 0, 0, 0};
    int32_t position = 0;
    if (!evaltool_find_key(t, token, &position)) return 0;
    packet[1] = static_cast<uint8_t>(hex_digit(position >> 4));
    packet[2] = static_cast<uint8_t>(hex_digit(position));
    if (position == t.answer_position) {
        if (!read_number(token, 9, &t.answer_number)) return 0;
        if (two_stars(token, 14)) {
            t.disable_answer = 1;
        } else {
            t.single_answer = at(token, 14) == '*';
        }
        t.awaiting_checkpoint = true;
    } else if (position == t.screen_position) {
        int32_t number = 0;
        if (!read_number(token, 12, &number)) return 0;
        t.screen_number = number;
        t.area_suffix.clear();
        if (two_stars(token, 17)) {
            t.disable_screen = 1;
        } else if (at(token, 17) == '*') {
            t.single_screen = true;
        } else if (at(token, 17) == '(') {
            t.area_suffix = token.substr(17);
            t.single_screen = false;
        } else {
            t.single_screen = false;
        }
        t.awaiting_checkpoint = true;
    } else if (position == t.other_position) {
        if (!read_number(token, 11, &t.other_number)) return 0;
        if (two_stars(token, 16)) {
            t.disable_other = 1;
        } else {
            t.single_other = at(token, 16) == '*';
        }
        t.awaiting_checkpoint = true;
    }
    const std::string sum = evaltool_packet_checksum(packet + 1, 2);
    packet[3] = static_cast<uint8_t>(sum[0]);
    packet[4] = static_cast<uint8_t>(sum[1]);
    t.owner->eval_send_key(packet, sizeof packet);
    t.awaiting_key = true;
    return 1;
}

int evaltool_on_checkpoint(size_t length, EvaluationTool& t, const uint8_t* bytes) {
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    if (t.ended != 0) return t.ended;
    if (!t.running) return 0;
    const std::vector<uint8_t> held(bytes, bytes + length);
    size_t offset = 0;
    while (offset < held.size()) {
        const uint8_t* p = held.data() + offset;
        const size_t left = held.size() - offset;
        const uint8_t kind = p[0];
        size_t size = 1;
        int64_t n = 0;
        switch (kind) {
            case kKeyPacket:
            case kKeyTaken:
                size = 5;
                break;
            case kAnswer:
                if (left < 6) return 1;
                n = read_hex(p + 1, 4);
                if (n >= 0) {
                    t.answer_text_length = static_cast<int32_t>(n);
                    const bool complex = p[5] == 'C' || p[5] == 'c';
                    size = static_cast<size_t>(complex ? 2 * n + 8 : n + 8);
                }
                break;
            case kMonoScreen:
            case kOther:
                if (left < 5) return 1;
                n = read_hex(p + 1, 4);
                size = static_cast<size_t>(n + 7);
                break;
            case kScreen:
                if (left < 6) return 1;
                n = read_hex(p + 1, 5);
                size = static_cast<size_t>(n + 9);
                break;
            default:
                break;
        }
        if (n < 0) {
            // A length field that does not read: the message is dropped after a pause.
            drop_everything(t);
            return 1;
        }
        if (left < size) break;
        const bool sum_ok = size >= 3 && evaltool_check_packet(p + 1, size - 3, p + size - 2) != 0;
        switch (kind) {
            case kKeyPacket:
                if (sum_ok && read_hex(p + 1, 2) == t.screen_position) ++t.screen_number;
                break;
            case kKeyTaken:
                if (sum_ok) {
                    if (read_hex(p + 1, 2) == t.ac_position) t.owner->eval_sleep_ms(kAcPauseMs);
                    t.awaiting_key = false;
                }
                break;
            case kAnswer:
                if (sum_ok) evaltool_compare_answer(t, p, size);
                t.awaiting_checkpoint = false;
                break;
            case kMonoScreen:
            case kScreen:
                if (sum_ok) evaltool_compare_capture(t, p, size);
                t.awaiting_checkpoint = false;
                break;
            case kOther:
                if (sum_ok) evaltool_compare_other(t, p, size);
                t.awaiting_checkpoint = false;
                break;
            default:
                // A kind the tool does not handle: after a pause the run goes on, so that it
                // does not hang.
                drop_everything(t);
                return t.running ? step_answer(t) : 0;
        }
        offset += size;
    }
    if (t.awaiting_checkpoint || t.awaiting_key) return 1;
    return step_answer(t);
}
