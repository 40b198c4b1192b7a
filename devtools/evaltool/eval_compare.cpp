// Answer and other-data checkpoints: the replay lines and the verdicts (see eval_tool.h).
//
// Answer lines are "Ans%04d\t<letter>\t<text>" with a second text after a further TAB for the
// letters C and c; other-data lines "Other%04d\t" and the packet's length digits and data bytes
// as blank-separated upper-case hex. A recorded line is found by its key (the first 8 or 10
// characters) from the current read position on, wrapping round once; the whole lines are then
// compared without regard to case.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "devtools/evaltool/eval_tool.h"
#include "devtools/evaltool/eval_util.h"

namespace {

constexpr size_t kAnswerKey = 8;  // "Ans0003\t"
constexpr size_t kOtherKey = 10;  // "Other0001\t"
constexpr size_t kAnswerDigits = 3;
constexpr size_t kOtherDigits = 5;

std::string numbered(const char* format, int32_t number) {
    char text[32];
    std::snprintf(text, sizeof text, format, number);
    return text;
}

// The text of n bytes, up to a NUL among them.
std::string text_of(const uint8_t* bytes, size_t n) {
    size_t length = 0;
    while (length < n && bytes[length] != 0) ++length;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Searches the recorded lines for the key of line: "OK", "ERROR" or "Not Found(ERROR)".
std::string verdict(RecordedLines& recorded, const std::string& line, size_t key) {
    if (!recorded.open || recorded.lines.empty()) return "Not Found(ERROR)";
    const size_t count = recorded.lines.size();
    const size_t start = recorded.position % count;
    for (size_t k = 0; k < count; ++k) {
        const size_t i = (start + k) % count;
        const std::string& candidate = recorded.lines[i];
        if (!eval_prefix_nocase(candidate, line, key)) continue;
        recorded.position = i + 1;
        return eval_equal_nocase(candidate, line) ? "OK" : "ERROR";
    }
    return "Not Found(ERROR)";
}

int32_t line_number(const std::string& line, size_t first_digit) {
    if (line.size() <= first_digit) return 0;
    return std::atoi(line.substr(first_digit, 4).c_str());
}

// The lines of an open file from its start.
std::vector<std::string> file_lines(std::FILE* file) {
    std::vector<std::string> lines;
    (void)std::fseek(file, 0, SEEK_SET);
    std::string line;
    int c = 0;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
            any = false;
            continue;
        }
        line.push_back(static_cast<char>(c));
    }
    if (any) lines.push_back(line);
    return lines;
}

}  // namespace

void evaltool_append_replay_line(EvaluationTool& t, WriteFile* file, int64_t* last_written,
                                 int32_t number, size_t first_digit, const std::string& line) {
    (void)t;
    if (file->stream == nullptr) return;
    if (*last_written == 0 && number > 1) {
        std::vector<std::string> kept;
        for (const std::string& l : file_lines(file->stream)) {
            if (line_number(l, first_digit) >= number) break;
            kept.push_back(l);
        }
        // The file is the replay's own copy (eval_open_write): it is cut back where it lies.
        if (eval_cut(file, 0)) {
            for (const std::string& l : kept) (void)eval_write_line(file->stream, l);
        }
    }
    (void)std::fseek(file->stream, 0, SEEK_END);
    (void)eval_write_line(file->stream, line);
    *last_written = number;
}

std::string evaltool_answer_line(int32_t number, const uint8_t* packet, size_t length) {
    const size_t n =
        length >= 8
            ? static_cast<size_t>(std::strtol(
                  std::string(reinterpret_cast<const char*>(packet) + 1, 4).c_str(), nullptr, 16))
            : 0;
    const char letter = static_cast<char>(packet[5]);
    const bool two = letter == 'C' || letter == 'c';
    const size_t texts = two ? 2 * n : n;
    if (length < 8 + texts) return numbered("Ans%04d", number);
    std::string line = numbered("Ans%04d", number) + "\t" + letter + "\t" + text_of(packet + 6, n);
    if (two) line += "\t" + text_of(packet + 6 + n, n);
    return line;
}

std::string evaltool_other_line(int32_t number, const uint8_t* packet, size_t length) {
    std::string line = numbered("Other%04d", number) + "\t";
    // The length digits and the data bytes: bytes 1 up to the last data byte.
    const size_t last = length >= 3 ? length - 3 : 0;
    for (size_t i = 1; i <= last; ++i) {
        char hex[4];
        std::snprintf(hex, sizeof hex, i == 1 ? "%.2X" : " %.2X", packet[i]);
        line += hex;
    }
    return line;
}

void evaltool_compare_answer(EvaluationTool& t, const uint8_t* packet, size_t length) {
    const std::string line = evaltool_answer_line(t.answer_number, packet, length);
    t.awaiting_key = false;
    evaltool_append_replay_line(t, &t.replay_answers, &t.last_answer_written, t.answer_number,
                                kAnswerDigits, line);
    std::string result = "Disabled";
    if (!t.single_answer && t.disable_answer == 0) {
        result = verdict(t.recorded_answers, line, kAnswerKey);
        if (result != "OK") t.error_mark = 1;
    }
    evaltool_result_line(t, numbered("Ans%04d", t.answer_number) + "\t" + result);
}

void evaltool_compare_other(EvaluationTool& t, const uint8_t* packet, size_t length) {
    const std::string line = evaltool_other_line(t.other_number, packet, length);
    t.awaiting_key = false;
    evaltool_append_replay_line(t, &t.replay_others, &t.last_other_written, t.other_number,
                                kOtherDigits, line);
    // Other data is always compared, whatever marks its checkpoint carried.
    const std::string result = verdict(t.recorded_others, line, kOtherKey);
    if (result != "OK") t.error_mark = 1;
    evaltool_result_line(t, numbered("Other%04d", t.other_number) + "\t" + result);
}
