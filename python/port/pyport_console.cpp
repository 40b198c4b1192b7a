// The console writer, the output line and the history records.
#include "python/port/pyport_console.h"
#include "base/timers.h"
#include "python/port/pyport_random.h"

#include <cstring>

#include "python/core/engine/pyvm_runtime.h"
#include "python/core/objects/pyvm_exception.h"

// Turns the bytes that Python prints into finished history records. Text gathers in one static
// line buffer, and a line end, a leading zero byte or a flush copies it into the history and
// empties it. Error output sets a mark that goes with the whole record at a line end or zero byte,
// even when normal text shares the line; a flush records the line unmarked. Records stay in order
// of age, oldest at index 0.
PyPortHistory pyport_history{};

namespace {

char output[PYPORT_OUTPUT_MAX + 1] = {};
uint32_t output_length = 0;
int32_t error_mark = 0;

void commit_output(int32_t error) {
    pyport_history_append(std::string(output, output_length), 0, error);
    pyport_output_clear();
}

// Empties the buffer first because the raise does not return; the full line would otherwise still
// block the next write.
[[noreturn]] void overflow() {
    pyport_output_clear();
    pyvm_raise_msg(pyvm_exc.MemoryError, nullptr);
}

// After a carriage return or backspace p lies inside the line, so the length only ever grows here:
// "ab" written over "12345" leaves "ab345".
void put(uint32_t& p, char c) {
    if (p >= static_cast<uint32_t>(PYPORT_OUTPUT_MAX)) overflow();
    output[p++] = c;
    if (p > output_length) output_length = p;
}

}  // namespace

void pyport_stdout_write(int32_t kind, const char* bytes, uint32_t count) {
    if (bytes == nullptr) return;
    if (kind == PYPORT_OUT_ERROR) error_mark = 1;
    // Checked before any byte is stored: with 500 characters held, 10 more pass and 11 raise. put
    // checks again because a tab can store two spaces.
    if (output_length + count >= static_cast<uint32_t>(PYPORT_OUTPUT_MAX) + 1) overflow();
    if (count > 0 && bytes[0] == 0) {
        commit_output(error_mark);
        error_mark = 0;
        return;
    }
    uint32_t p = output_length;
    for (uint32_t i = 0; i < count; ++i) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        switch (b) {
            case '\n':
                commit_output(error_mark);
                error_mark = 0;
                p = 0;
                break;
            case '\r':
                p = 0;
                break;
            case '\b':
                if (p > 0) --p;
                break;
            case '\t':
                // An even column gets two spaces, an odd one one: the next even column.
                put(p, ' ');
                if (p % 2 == 1) put(p, ' ');
                break;
            case 7:
            case 11:
            case 12:
                break;
            default:
                // Works byte by byte, so a two-byte UTF-8 character becomes two spaces.
                put(p, b < 32 || b >= 127 ? ' ' : static_cast<char>(b));
                break;
        }
    }
}

std::string pyport_output_line() {
    return std::string(output, output_length);
}

void pyport_output_clear() {
    std::memset(output, 0, sizeof output);
    output_length = 0;
}

void pyport_output_flush() {
    if (output_length > 0) commit_output(0);
    // A mark left by error output without its line end does not carry over to later output.
    error_mark = 0;
}

void pyport_history_append(const std::string& text, int32_t prompt, int32_t error) {
    PyPortHistory& h = pyport_history;
    if (h.count == PYPORT_HISTORY_MAX) {
        for (int32_t i = 1; i < PYPORT_HISTORY_MAX; ++i) h.lines[i - 1] = std::move(h.lines[i]);
        h.count = PYPORT_HISTORY_MAX - 1;
    }
    h.lines[h.count] = ShellHistoryLine{text, prompt, error};
    ++h.count;
}

void pyport_history_extend(const std::string& text, int32_t index) {
    if (index < 0 || index >= pyport_history.count) return;
    std::string& line = pyport_history.lines[index].text;
    line += text;
    if (line.size() > static_cast<size_t>(PYPORT_EXTEND_MAX)) line.resize(PYPORT_EXTEND_MAX);
}

void pyport_history_free() {
    for (ShellHistoryLine& line : pyport_history.lines) line = ShellHistoryLine{};
    pyport_history.count = 0;
    pyport_history.first = 1;
    pyport_history.cursor_row = 1;
}

void pyport_shell_reset() {
    pyport_history_free();
    pyport_output_clear();
    error_mark = 0;
    // Keeps the low 16 bits, a seed from 0 to 65535.
    pyport_random_state.a = tick_count_ms() & 0xFFFF;
}
