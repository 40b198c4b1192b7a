// Key logs read as scripts, and the step of the evaluation tool (see eval_tool.h).
//
// Each line of a log holds key names, checkpoint items in square brackets and script words,
// with "//" and "/* */" comments. A plain token runs to the end of its line or to a comment, so
// one key name stands on a line by itself; a bracketed token ends at its "]", followed by any
// "*" marks and an area suffix "(...)".
//
// Faults are written into the log's result log as lines beginning with "ERROR:" and set its
// error mark, so that a broken log never passes. A name the key-name table does not hold and a
// checkpoint number that does not read are passed over: nothing is sent for them, and the log
// goes on with its next token at once (a run that waited for a packet after sending nothing
// would wait for ever when nobody presses a key). A stray "*/", a call that cannot be made, and
// a comment or loop still open at the end stop the log where they stand (and the logs that
// called it): nothing of it is played past the fault, and the run goes on with its next log.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "devtools/evaltool/eval_tool.h"
#include "devtools/evaltool/eval_util.h"

namespace {

bool word(const std::string& token, const char* name, size_t count) {
    return eval_prefix_nocase(token, name, count);
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// The loop count after "#loop": a decimal integer after optional blanks.
bool read_count(const std::string& text, int32_t* count) {
    const char* begin = text.c_str();
    char* end = nullptr;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin) return false;
    *count = static_cast<int32_t>(value < -1000000000  ? -1000000000
                                  : value > 1000000000 ? 1000000000
                                                       : value);
    return true;
}

void stop_here(EvaluationTool& t, const std::string& message) {
    evaltool_script_fault(t, message + "; the rest of the log is not played");
    t.stop_log = true;
}

// The current log's lines are used up. Answers true when scanning goes on (in the next log or
// in the caller), false when there is no token left.
bool end_of_log(EvaluationTool& t) {
    t.line.clear();
    t.scan = 0;
    if (!t.stop_log && (t.in_comment || t.loop_start != -1)) {
        evaltool_script_fault(t, t.in_comment ? "a comment is still open at the end of the log"
                                              : "a #loop is still open at the end of the log");
    }
    t.in_comment = false;
    t.loop_start = -1;
    if (t.error_mark != 0 && t.errors_file.is_open()) evaltool_write_error_link(t);
    if (t.calls.empty()) {
        if (evaltool_next_log(t) == 0) return false;
        t.line_index = -1;
        t.error_mark = 0;
        t.stop_log = false;
        t.lines_without_key = 0;
        t.disable_answer = t.disable_screen = t.disable_other = 0;
        return true;
    }
    if (evaltool_return_from_call(t) == 0) {
        t.broken = true;
        return false;
    }
    // Scanning goes on after the "#call" line; a stopped callee stops its caller too.
    if (t.stop_log) t.error_mark = 1;
    t.line = t.lines[static_cast<size_t>(t.line_index)];
    t.scan = t.line.size();
    return true;
}

// A plain token's script word; true when the token is handed on, false when it is used up here.
bool script_word(EvaluationTool& t, const std::string& token) {
    if (word(token, "#pass", 5)) return false;
    if (word(token, "#break", 6)) return true;
    if (word(token, "#loopend", 8)) {
        if (t.loop_start == -1) {
            evaltool_script_fault(t, "#loopend without #loop");
            return false;
        }
        ++t.loop_counter;
        if (t.loop_counter < t.loop_count) {
            t.line_index = t.loop_start;
            t.scan = t.line.size();
        } else {
            t.loop_start = -1;
        }
        return false;
    }
    if (word(token, "#loop", 5)) {
        if (t.loop_start != -1) {
            evaltool_script_fault(t, "#loop inside a loop (loops do not nest)");
            return false;
        }
        t.loop_start = t.line_index;
        int32_t count = 0;
        if (!read_count(token.substr(5), &count)) {
            evaltool_script_fault(t, "#loop without a count");
        } else if (count <= 0) {
            t.loop_count = count;
            evaltool_script_fault(t, "#loop count below 1");
        } else {
            t.loop_count = count;
            t.loop_counter = 0;
        }
        return false;
    }
    if (word(token, "#stop", 5)) {
        t.line_index = static_cast<int32_t>(t.lines.size());
        t.scan = t.line.size();
        return false;
    }
    if (word(token, "#call", 5)) {
        if (t.loop_start != -1) {
            evaltool_script_fault(t, "#call inside a loop");
            return false;
        }
        // A failed call has written its fault and stopped the log.
        (void)evaltool_call_log(t, trimmed(token.substr(5)));
        return false;
    }
    return true;
}

}  // namespace

void evaltool_script_fault(EvaluationTool& t, const std::string& message) {
    evaltool_result_line(t,
                         "ERROR: " + message + " (line " + std::to_string(t.line_index + 1) + ")");
    t.error_mark = 1;
}

bool evaltool_next_token(EvaluationTool& t, std::string* token) {
    for (;;) {
        if (t.broken) return false;
        if (t.stop_log) {
            t.line_index = static_cast<int32_t>(t.lines.size());
            t.scan = t.line.size();
        }
        if (t.scan >= t.line.size()) {
            if (++t.lines_without_key > EVALTOOL_LINES_WITHOUT_KEY_MAX && !t.stop_log) {
                stop_here(t,
                          "no key in " + std::to_string(EVALTOOL_LINES_WITHOUT_KEY_MAX) + " lines");
                continue;
            }
            ++t.line_index;
            if (t.line_index < static_cast<int32_t>(t.lines.size())) {
                t.line = t.lines[static_cast<size_t>(t.line_index)];
                t.scan = 0;
            } else if (!end_of_log(t)) {
                return false;
            }
            continue;
        }
        const std::string& line = t.line;
        if (t.in_comment) {
            const size_t end = line.find("*/", t.scan);
            if (end == std::string::npos) {
                t.scan = line.size();
            } else {
                t.scan = end + 2;
                t.in_comment = false;
            }
            continue;
        }
        while (t.scan < line.size() && line[t.scan] == ' ') ++t.scan;
        if (t.scan >= line.size()) continue;
        if (line.compare(t.scan, 2, "*/") == 0) {
            stop_here(t, "\"*/\" outside a comment");
            continue;
        }
        if (line.compare(t.scan, 2, "/*") == 0) {
            t.in_comment = true;
            t.scan += 2;
            continue;
        }
        if (line.compare(t.scan, 2, "//") == 0) {
            t.scan = line.size();
            continue;
        }
        if (line[t.scan] == '[') {
            const size_t close = line.find(']', t.scan + 1);
            size_t end = close == std::string::npos ? line.size() : close + 1;
            while (end < line.size() && line[end] == '*') ++end;
            if (end < line.size() && line[end] == '(') {
                const size_t paren = line.find(')', end);
                end = paren == std::string::npos ? line.size() : paren + 1;
            }
            *token = line.substr(t.scan, end - t.scan);
            t.token_end = end;
            return true;
        }
        const size_t slash2 = line.find("//", t.scan + 1);
        const size_t star = line.find("/*", t.scan + 1);
        const size_t end = std::min({slash2, star, line.size()});
        std::string plain = line.substr(t.scan, end - t.scan);
        const size_t last = plain.find_last_not_of(" \t\r\n\v\f");
        plain.erase(last == std::string::npos ? 0 : last + 1);
        t.scan = end;
        t.token_end = end;
        if (script_word(t, plain)) {
            *token = plain;
            return true;
        }
    }
}

namespace {

int end_of_run(EvaluationTool& t) {
    if (t.files.keep_record == 0 && !t.run_list.empty()) {
        (void)evaltool_convert_replay_captures(
            t.user_folder, evaltool_companion(t.run_list.back(), "_replay.zri"));
    }
    // A file of the run that could not be written leaves its results incomplete: the run
    // does not pass.
    if (!t.unwritten.empty()) t.broken = true;
    if (t.broken) {
        t.error_mark = 1;
        if (t.errors_file.is_open()) evaltool_write_error_link(t);
    }
    int answer = EVALTOOL_RUN_PASSED;
    if (t.errors_file.is_open()) {
        if (!eval_close(&t.errors_file)) evaltool_note_unwritten(t, t.errors_page);
        if (!t.errors_written) {
            std::error_code error;
            std::filesystem::remove(t.errors_page, error);
        } else {
            answer = EVALTOOL_RUN_FAILED;
        }
    }
    if (answer == EVALTOOL_RUN_FAILED || t.broken) {
        evaltool_finish_playback(t);
        if (t.files.open_report != 0) t.owner->eval_open_report(t.errors_page);
        answer = EVALTOOL_RUN_FAILED;
    }
    t.ended = answer;
    t.running = false;
    return answer;
}

}  // namespace

int evaltool_step(EvaluationTool& t) {
    for (;;) {
        if (t.ended != 0) return t.ended;
        std::string token;
        if (!evaltool_next_token(t, &token)) return end_of_run(t);
        t.scan = t.token_end;
        if (word(token, "#break", 6)) return EVALTOOL_WAITING;
        int32_t position = 0;
        if (!evaltool_find_key(t, token, &position)) {
            evaltool_script_fault(t, "unknown key name \"" + token + "\"");
            continue;
        }
        if (evaltool_send_key(t, token) == 1) {
            t.lines_without_key = 0;
            return EVALTOOL_SENT;
        }
        evaltool_script_fault(t, "checkpoint number of \"" + token + "\" does not read");
    }
}
