// The companion files of a played log, the result log and the moves between the logs of a run
// (see eval_tool.h).
//
// Beside each log: ".ans", ".other" and ".zri" hold what was recorded when the log was made
// (read only); "_replay.ans", "_replay.other" and "_replay.zri" what this replay produced; ".txt"
// the result log with one verdict line per checkpoint.
#include <string>

#include "devtools/evaltool/eval_tool.h"
#include "devtools/evaltool/eval_util.h"

namespace {

constexpr const char* kStartFormat = "再生開始日時：%Y/%m/%d  %H:%M:%S";
constexpr const char* kCallStartFormat = "%Y/%m/%d    %H:%M:%S";
constexpr const char* kEndFormat = "再生終了日時：%Y/%m/%d  %H:%M:%S";
constexpr int64_t kDay = 24 * 60 * 60;

void set_paths(EvaluationTool& t, const std::filesystem::path& log) {
    t.log_path = log;
    t.log_folder = log.parent_path();
    t.log_base = evaltool_companion(log, "");
}

std::filesystem::path companion(const EvaluationTool& t, const char* suffix) {
    std::filesystem::path p = t.log_base;
    p += suffix;
    return p;
}

void read_recorded(const std::filesystem::path& path, RecordedLines* recorded) {
    recorded->lines.clear();
    recorded->position = 0;
    recorded->open = eval_read_lines(path, &recorded->lines);
}

void drop_recorded_if_empty(bool open, const std::filesystem::path& path) {
    if (!open) return;
    std::error_code error;
    if (std::filesystem::file_size(path, error) == 0 && !error) {
        std::filesystem::remove(path, error);
    }
}

// Closes one file of the group and puts it in place; a failed write or closing is noted.
void close_noting(EvaluationTool& t, WriteFile* file, const char* suffix) {
    if (!file->is_open()) return;
    const bool failed = eval_write_failed(file);
    if (!eval_close(file) || failed) evaltool_note_unwritten(t, companion(t, suffix));
}

// As close_noting, but an empty replay file is dropped (eval_close_and_drop_empty).
void close_dropping_empty(EvaluationTool& t, WriteFile* file, const char* suffix) {
    if (!eval_close_and_drop_empty(file, companion(t, suffix))) {
        evaltool_note_unwritten(t, companion(t, suffix));
    }
}

// Closes the group's files without tail lines and without deleting anything (around calls).
void close_group(EvaluationTool& t) {
    close_noting(t, &t.replay_answers, "_replay.ans");
    close_noting(t, &t.replay_others, "_replay.other");
    close_noting(t, &t.replay_captures, "_replay.zri");
    close_noting(t, &t.result_log, ".txt");
    t.recorded_answers = RecordedLines{};
    t.recorded_others = RecordedLines{};
    t.recorded_captures.clear();
    t.recorded_captures_open = false;
    t.recorded_form = CaptureForm::NONE;
    t.image_pixels.clear();
}

void reset_counters(EvaluationTool& t) {
    t.last_answer_written = 0;
    t.last_other_written = 0;
    t.last_capture_read = 0;
    t.last_capture_written = 0;
    t.recorded_offset = 0;
    t.replay_capture_offset = 0;
}

// A companion the replay writes, through the checked opener below the user folder: new, or
// (keep_old) going on from what it holds.
bool open_companion(EvaluationTool& t, const char* suffix, bool keep_old, WriteFile* file) {
    if (eval_open_write(t.user_folder, companion(t, suffix), keep_old, file)) return true;
    evaltool_note_unwritten(t, companion(t, suffix));
    return false;
}

// Opening steps 2 to 8 of a log's group: the log's lines, the recorded files, new replay files
// and a new result log. false (everything closed) when the log cannot be read or a file cannot
// be created.
bool open_group(EvaluationTool& t) {
    t.lines.clear();
    if (!eval_read_lines(t.log_path, &t.lines)) return false;
    read_recorded(companion(t, ".ans"), &t.recorded_answers);
    read_recorded(companion(t, ".other"), &t.recorded_others);
    if (!open_companion(t, "_replay.ans", false, &t.replay_answers) ||
        !open_companion(t, "_replay.other", false, &t.replay_others)) {
        return false;
    }
    evaltool_examine_recorded_captures(t);
    if (!open_companion(t, "_replay.zri", false, &t.replay_captures)) return false;
    reset_counters(t);
    return open_companion(t, ".txt", false, &t.result_log);
}

// The hours within a day, minutes and seconds of an elapsed time.
std::string elapsed_text(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    seconds %= kDay;
    char text[96];
    std::snprintf(text, sizeof text, "実行に要した時間：%02d時間%02d分%02d秒",
                  static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                  static_cast<int>(seconds % 60));
    return text;
}

}  // namespace

std::filesystem::path evaltool_companion(const std::filesystem::path& log, const char* suffix) {
    const std::string path = log.string();
    const size_t dot = path.rfind('.');
    const size_t slash = path.rfind('/');
    const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return std::filesystem::path((extension ? path.substr(0, dot) : path) + suffix);
}

void evaltool_result_line(EvaluationTool& t, const std::string& line) {
    if (!t.result_log.is_open()) return;
    if (!eval_write_line(t.result_log.stream, line))
        evaltool_note_unwritten(t, companion(t, ".txt"));
}

void evaltool_note_unwritten(EvaluationTool& t, const std::filesystem::path& path) {
    if (t.unwritten.empty()) t.unwritten = path;
}

std::filesystem::path evaltool_unwritten_file(EvaluationTool& t) {
    // The playback thread may still be ending the run.
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    return t.unwritten;
}

int evaltool_open_log(EvaluationTool& t) {
    set_paths(t, t.log_path);
    if (!open_group(t)) {
        evaltool_finish_playback(t);
        return 0;
    }
    t.log_start = eval_now();
    evaltool_result_line(t, t.log_path.string());
    evaltool_result_line(t, eval_local_time(kStartFormat, t.log_start));
    evaltool_result_line(t, "");
    return 1;
}

int evaltool_next_log(EvaluationTool& t) {
    evaltool_finish_playback(t);
    ++t.current_log;
    if (t.files.keep_record == 0 && t.current_log > 0 && t.current_log <= t.log_count) {
        const std::filesystem::path ended = t.run_list[static_cast<size_t>(t.current_log - 1)];
        (void)evaltool_convert_replay_captures(t.user_folder,
                                               evaltool_companion(ended, "_replay.zri"));
    }
    if (t.current_log >= t.log_count) return 0;
    t.log_path = t.run_list[static_cast<size_t>(t.current_log)];
    t.owner->eval_next_log(t.log_path);
    if (evaltool_open_log(t) == 0) {
        // A log of the run that cannot be played fails the run; it is not passed over quietly.
        t.broken = true;
        return 0;
    }
    return 1;
}

int evaltool_call_log(EvaluationTool& t, const std::string& argument) {
    const std::filesystem::path called = evaltool_resolve_path(argument, t.log_folder);
    std::string why = evaltool_path_refusal(t, called);
    if (why.empty() && t.calls.size() >= EVALTOOL_CALL_DEPTH_MAX) {
        why = "calls nested deeper than " + std::to_string(EVALTOOL_CALL_DEPTH_MAX);
    }
    std::error_code error;
    if (!why.empty() || !std::filesystem::is_regular_file(called, error)) {
        evaltool_script_fault(t, "#call " + argument + ": " +
                                     (why.empty() ? std::string("no such log") : why) +
                                     "; the rest of the log is not played");
        t.stop_log = true;
        return 0;
    }
    t.calls.push_back(ScriptCallFrame{t.log_path, t.error_mark, t.disable_answer, t.disable_screen,
                                      t.disable_other, t.line_index});
    close_group(t);
    set_paths(t, called);
    if (!open_group(t)) {
        evaltool_finish_playback(t);
        t.broken = true;
        return 0;
    }
    evaltool_result_line(t, t.log_path.string());
    evaltool_result_line(t, eval_local_time(kCallStartFormat, eval_now()));
    evaltool_result_line(t, "");
    t.line_index = -1;
    t.line.clear();
    t.scan = 0;
    t.in_comment = false;
    t.loop_start = -1;
    t.error_mark = 0;
    t.disable_answer = t.disable_screen = t.disable_other = 0;
    return 1;
}

int evaltool_return_from_call(EvaluationTool& t) {
    close_group(t);
    if (t.calls.empty()) return 0;
    const ScriptCallFrame frame = t.calls.back();
    t.calls.pop_back();
    set_paths(t, frame.log);
    t.lines.clear();
    bool ok = eval_read_lines(t.log_path, &t.lines);
    read_recorded(companion(t, ".ans"), &t.recorded_answers);
    read_recorded(companion(t, ".other"), &t.recorded_others);
    ok = ok && open_companion(t, "_replay.ans", true, &t.replay_answers) &&
         open_companion(t, "_replay.other", true, &t.replay_others) &&
         open_companion(t, "_replay.zri", true, &t.replay_captures) &&
         open_companion(t, ".txt", true, &t.result_log) && frame.line_index >= 0 &&
         frame.line_index < static_cast<int32_t>(t.lines.size());
    if (!ok) {
        evaltool_finish_playback(t);
        return 0;
    }
    evaltool_examine_recorded_captures(t);
    reset_counters(t);
    t.replay_capture_offset = static_cast<uint64_t>(eval_file_length(t.replay_captures.stream));
    t.error_mark = frame.error_mark;
    t.disable_answer = frame.disable_answer;
    t.disable_screen = frame.disable_screen;
    t.disable_other = frame.disable_other;
    t.line_index = frame.line_index;
    return 1;
}

void evaltool_finish_playback(EvaluationTool& t) {
    if (!t.log_base.empty()) {
        drop_recorded_if_empty(t.recorded_answers.open, companion(t, ".ans"));
        drop_recorded_if_empty(t.recorded_others.open, companion(t, ".other"));
        drop_recorded_if_empty(t.recorded_captures_open, companion(t, ".zri"));
        close_dropping_empty(t, &t.replay_answers, "_replay.ans");
        close_dropping_empty(t, &t.replay_others, "_replay.other");
        close_dropping_empty(t, &t.replay_captures, "_replay.zri");
    }
    t.calls.clear();
    if (t.result_log.is_open()) {
        const int64_t now = eval_now();
        evaltool_result_line(t, "");
        evaltool_result_line(t, eval_local_time(kEndFormat, now));
        evaltool_result_line(t, elapsed_text(now - t.log_start));
        close_noting(t, &t.result_log, ".txt");
    }
    close_group(t);
}

void evaltool_write_error_link(EvaluationTool& t) {
    if (!t.errors_file.is_open()) return;
    const std::string folder = t.log_path.parent_path().string() + "/";
    (void)eval_write_line(
        t.errors_file.stream,
        "<a href ='file://" + folder + "' target='_blank'> " + t.log_path.string() + "</a><br>");
    t.errors_written = true;
}
