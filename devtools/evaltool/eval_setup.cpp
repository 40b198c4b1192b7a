// The evaluation tool's object, threads and the set-up of a run (see eval_tool.h).
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "devtools/evaltool/eval_tool.h"
#include "devtools/evaltool/eval_util.h"
#include "devtools/keylog/user_paths.h"

namespace {

// The folder of errors pages and path-error logs, inside the user folder.
constexpr const char* kErrorsFolder = "評価ツールErrors";
// eval_local_time fills this pattern from the run's start time, so a list run's page carries local
// time. A single log's page gets its name from evaltool_single_page_name instead.
constexpr const char* kListErrorsPage = "汎用総合評価ツール_errors_%Y%m%d_%H%M%S.htm";
constexpr const char* kPathErrorLog = "汎用総合評価ツール_PathErrors_%Y%m%d_%H%M%S.txt";
constexpr const char* kNamedAreasFile = "NamedAreas.txt";
constexpr uint32_t kStartPauseMs = 1000;
// The single-log page's hour: the UTC hour plus 9, not wrapped (9 to 32).
constexpr int kPageHourOffset = 9;

// Runs at the head of each evaltool_run_playback. The run lists must be emptied because list_run
// and single_run append to them; entries left from an earlier run would play again.
void clear_run_state(EvaluationTool& t) {
    t.running = false;
    // evaltool_step answers a non-zero value here at once, so an old answer would end the new run
    // before its first token.
    t.ended = 0;
    t.awaiting_key = false;
    t.awaiting_checkpoint = false;
    t.last_capture_read = 0;
    t.last_capture_written = 0;
    t.current_log = -1;
    t.line_index = -1;
    t.lines.clear();
    t.line.clear();
    t.error_mark = 0;
    t.single_answer = t.single_screen = t.single_other = false;
    t.disable_answer = t.disable_screen = t.disable_other = 0;
    t.run_list.clear();
    t.run_entry_index.clear();
    t.entry_files.clear();
    t.log_count = 0;
}

// Puts the scanner before the first log. With no lines and line_index at -1, the first
// evaltool_next_token steps to index 0, finds no line there and reaches evaltool_next_log through
// end_of_log, so the first log opens by the same road as the later ones. The call stack must be
// empty for this, or end_of_log would try to return to a caller.
void reset_script(EvaluationTool& t) {
    t.current_log = -1;
    t.line_index = -1;
    t.lines.clear();
    t.line.clear();
    t.scan = t.token_end = 0;
    t.in_comment = false;
    // -1 stands for no open loop, since 0 is a valid index: a "#loop" on the log's first line.
    t.loop_start = -1;
    t.loop_counter = t.loop_count = 0;
    t.calls.clear();
    t.error_mark = 0;
    t.stop_log = false;
    t.broken = false;
    t.unwritten.clear();
    t.lines_without_key = 0;
    t.disable_answer = t.disable_screen = t.disable_other = 0;
}

bool ends_with_nocase(const std::string& text, const char* suffix) {
    // The size is tested before the subtraction below, which would wrap round for a text shorter
    // than the suffix.
    const size_t n = std::strlen(suffix);
    return text.size() >= n && eval_equal_nocase(text.substr(text.size() - n), suffix);
}

// A key position: the whole text read as one hexadecimal number, as the "%x" conversion reads
// one (blanks before it, a sign and a "0x" allowed), not above 255; -1 otherwise.
int position_of(const std::string& text) {
    // For an empty text strtoul leaves end at the start, which is also the text's end, so the test
    // below would accept it as position 0.
    if (text.empty()) return -1;
    char* end = nullptr;
    // strtoul sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // "1F" gives 31; "100" is 256 and is refused; "1G" stops before its end and is refused; "-1"
    // wraps to the largest unsigned value and is refused too.
    if (end != text.c_str() + text.size() || errno == ERANGE || value > 255) return -1;
    return static_cast<int>(value);
}

// The page is opened before anything plays, with no link noted yet. end_of_run removes it again
// when errors_written is still false.
bool open_errors_page(EvaluationTool& t, const std::string& name) {
    t.errors_page = t.errors_folder / name;
    t.errors_written = false;
    return eval_open_write(t.user_folder, t.errors_page, false, &t.errors_file);
}

std::string single_page_name() {
    return evaltool_single_page_name(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::system_clock::now().time_since_epoch())
                                         .count());
}

// The first step at the end of a set-up that went through.
int start(EvaluationTool& t) {
    t.last_capture_read = 0;
    evaltool_finish_playback(t);
    reset_script(t);
    t.owner->eval_sleep_ms(kStartPauseMs);
    const int answer = evaltool_step(t);
    // A run whose logs send no key ends inside this first step. No packet will follow to carry the
    // answer back, so the owner is told here.
    if (answer == EVALTOOL_RUN_PASSED || answer == EVALTOOL_RUN_FAILED) {
        t.owner->eval_run_ended(answer);
    }
    // 1 says that the set-up went through, even when the run has already ended as failed; the
    // verdict itself is in ended.
    return 1;
}

// Builds the run from a list. A refused path is left out and reported while the others still play,
// so three names with one refused give a log_count of 2.
int list_run(EvaluationTool& t) {
    std::vector<std::string> list;
    if (!eval_read_lines(t.files.entry, &list)) return 0;
    std::vector<std::string> refused;
    // Taken before the list itself is pushed onto entry_files, so it is the index the list will
    // get there: 0 for the first.
    const int32_t entry_index = static_cast<int32_t>(t.entry_files.size());
    for (const std::string& text : list) {
        if (text.empty()) continue;
        const std::filesystem::path path = evaltool_resolve_path(text, t.entry_folder);
        // The refusal comes before the file test below, so a path outside the user folder is
        // reported as such whether or not a file exists there.
        const std::string why = evaltool_path_refusal(t, path);
        if (!why.empty()) {
            refused.push_back(path.string() + "\t" + why);
            continue;
        }
        t.run_list.push_back(path);
        t.run_entry_index.push_back(entry_index);
        ++t.log_count;
        std::error_code error;
        // A listed log that is not there abandons the whole run before anything plays.
        if (!std::filesystem::is_regular_file(path, error)) return 0;
    }
    evaltool_write_path_errors(t, refused);
    t.entry_files.push_back(t.files.entry);
    t.run_start = eval_now();
    if (!open_errors_page(t, eval_local_time(kListErrorsPage, t.run_start))) {
        evaltool_finish_playback(t);
        return 0;
    }
    // Reached with an empty list or one whose paths were all refused.
    if (t.log_count < 1) {
        // Nothing plays: the run ends here, its (empty) errors page in place.
        (void)eval_close(&t.errors_file);
        return 0;
    }
    evaltool_write_entry_record(t);
    return start(t);
}

// Makes a list of one, so that stepping and the end of the run need no case for a single log. The
// path was already checked in evaltool_run_playback.
int single_run(EvaluationTool& t) {
    t.run_list.push_back(t.files.entry);
    t.run_entry_index.push_back(0);
    t.entry_files.push_back(t.files.entry);
    t.log_count = 1;
    evaltool_write_entry_record(t);
    t.run_start = eval_now();
    if (!open_errors_page(t, single_page_name())) {
        evaltool_finish_playback(t);
        return 0;
    }
    return start(t);
}

}  // namespace

// Joining through evaltool_destroy matters here: destroying a std::thread that is still joinable
// terminates the program.
EvaluationTool::~EvaluationTool() {
    evaltool_destroy(*this);
}

// The owner is kept as a plain pointer and is called from the playback thread too, so it must
// outlive the tool.
std::unique_ptr<EvaluationTool> evaltool_create(EvalToolOwner* owner) {
    auto tool = std::make_unique<EvaluationTool>();
    tool->owner = owner;
    return tool;
}

void evaltool_set_settings(const KeyLogConvertSettings& convert, const KeyLogFileSet& files,
                           EvaluationTool& tool) {
    std::lock_guard<std::recursive_mutex> lock(tool.mutex);
    tool.convert = convert;
    tool.files = files;
    tool.user_folder = tool.owner->eval_user_folder();
    tool.errors_folder = tool.user_folder / kErrorsFolder;
}

int evaltool_copy_settings(const KeyLogConvertSettings& convert, const KeyLogFileSet& files,
                           EvaluationTool& tool) {
    evaltool_set_settings(convert, files, tool);
    // The thread holds a reference to the tool, which must stay in place until evaltool_destroy
    // has joined it. The lock of evaltool_set_settings is already released here. Assigning over a
    // thread that is still joinable terminates the program, so the tool must be destroyed before a
    // second call.
    tool.thread = std::thread([&tool] { (void)evaltool_run_playback(tool); });
    return 0;
}

int evaltool_run_playback(EvaluationTool& tool) {
    // Held through the whole set-up and first step, the start pause included, so a packet that
    // arrives early waits until the tool's state is complete.
    std::lock_guard<std::recursive_mutex> lock(tool.mutex);
    EvaluationTool& t = tool;
    clear_run_state(t);
    std::error_code error;
    const std::string why = evaltool_path_refusal(t, t.files.entry);
    if (!why.empty()) {
        std::filesystem::create_directories(t.errors_folder, error);
        evaltool_report_path_error(t, t.files.entry.string() + "\t" + why);
        t.setup_result = 0;
        return 0;
    }
    std::filesystem::create_directories(t.errors_folder, error);
    t.entry_record = t.user_folder / (t.files.base_name + ".efl");
    // A key-name file outside the user folder is not read. The empty path in the other branch
    // still clears the table, so no names of an earlier run remain.
    if (devtools_path_inside(t.files.key_names, t.user_folder)) {
        evaltool_read_key_names(t, t.files.key_names);
        evaltool_read_named_areas(t, t.files.key_names.parent_path() / kNamedAreasFile);
    } else {
        evaltool_read_key_names(t, {});
    }
    t.awaiting_key = false;
    t.awaiting_checkpoint = false;
    t.running = true;
    // Must be set before list_run, which resolves the list's relative names against it.
    t.entry_folder = t.files.entry.parent_path();
    // Any entry without the ".lst" ending, in either case of letters, is played as a single log.
    const int answer =
        ends_with_nocase(t.files.entry.string(), ".lst") ? list_run(t) : single_run(t);
    t.setup_result = answer;
    return answer;
}

void evaltool_destroy(EvaluationTool& tool) {
    // The join comes before the lock: the playback thread needs the mutex for its whole body, so
    // waiting for it with the mutex held could block for ever.
    if (tool.thread.joinable()) tool.thread.join();
    std::lock_guard<std::recursive_mutex> lock(tool.mutex);
    evaltool_finish_playback(tool);
    eval_close(&tool.errors_file);
    tool.running = false;
}

void evaltool_read_key_names(EvaluationTool& tool, const std::filesystem::path& file) {
    // Cleared before the file is opened, so a missing or unreadable file leaves an empty table and
    // no checkpoint positions.
    for (std::string& name : tool.key_names) name.clear();
    tool.answer_position = tool.screen_position = EVALTOOL_NO_POSITION;
    tool.other_position = tool.ac_position = EVALTOOL_NO_POSITION;
    std::vector<std::string> lines;
    if (file.empty() || !eval_read_lines(file, &lines)) return;
    for (const std::string& line : lines) {
        const size_t tab = line.find('\t');
        if (line.empty() || tab == std::string::npos) break;
        const int position = position_of(line.substr(0, tab));
        if (position < 0) continue;
        const std::string name = line.substr(tab + 1);
        tool.key_names[static_cast<size_t>(position)] = name;
        // A line "1F", TAB, "[Cap.Ans]" sets key_names[31] and answer_position to 31. When a name
        // stands on several lines, the last one gives the position.
        if (eval_equal_nocase(name, "[Cap.Ans]")) tool.answer_position = position;
        if (eval_equal_nocase(name, "[Cap.Screen]")) tool.screen_position = position;
        if (eval_equal_nocase(name, "[Cap.Other]")) tool.other_position = position;
        if (eval_equal_nocase(name, "[AC]") || eval_equal_nocase(name, "[AC/On]")) {
            tool.ac_position = position;
        }
    }
}

void evaltool_write_path_errors(EvaluationTool& tool, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(tool.errors_folder, error);
    const std::filesystem::path path =
        tool.errors_folder / eval_local_time(kPathErrorLog, eval_now());
    WriteFile file;
    // A log that cannot be opened is given up silently; the run's course does not depend on it.
    if (!eval_open_write(tool.user_folder, path, true, &file)) return;
    for (const std::string& line : lines) {
        if (!eval_write_line(file.stream, line)) break;
    }
    (void)eval_close(&file);
}

void evaltool_report_path_error(EvaluationTool& tool, const std::string& line) {
    evaltool_write_path_errors(tool, {line});
}

// Needs entry_record and entry_files to be filled in already. A failure to open the record does
// not stop the run.
void evaltool_write_entry_record(EvaluationTool& tool) {
    WriteFile file;
    if (!eval_open_write(tool.user_folder, tool.entry_record, false, &file)) return;
    for (const std::filesystem::path& entry : tool.entry_files) {
        (void)eval_write_line(file.stream, entry.string());
    }
    (void)eval_close(&file);
}

// 72000005 ms is 20:00:00.005 UTC on 1 January 1970 and gives the stamp "19700101_290000005": the
// hour becomes 29 while the date stays the UTC one.
std::string evaltool_single_page_name(int64_t unix_ms) {
    const std::time_t seconds = static_cast<std::time_t>(unix_ms / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char name[128];
    std::snprintf(name, sizeof name, "汎用総合評価ツール_errors_%04d%02d%02d_%02d%02d%02d%03d.htm",
                  utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour + kPageHourOffset,
                  utc.tm_min, utc.tm_sec, static_cast<int>(unix_ms % 1000));
    return name;
}

uint32_t evaltool_path_length(const std::filesystem::path& path) {
    uint32_t n = 0;
    for (const char c : path.string()) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a kanji of three
        // bytes counts as one character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

std::filesystem::path evaltool_resolve_path(const std::string& text,
                                            const std::filesystem::path& folder) {
    std::string p = text;
    for (char& c : p) {
        if (c == '\\') c = '/';
    }
    // Tested after the backslashes are replaced, so "\a.log" is absolute too. "sub\a.log" in
    // folder "/u/logs" gives "/u/logs/sub/a.log". Whether the result may be played is left to
    // evaltool_path_refusal.
    if (!p.empty() && p[0] == '/') return std::filesystem::path(p);
    return folder / p;
}

std::string evaltool_path_refusal(const EvaluationTool& tool, const std::filesystem::path& path) {
    // Leaves room for the longest companion suffix, counted on top of the full path with its
    // extension: 247 characters pass (247 + 13 = 260), 248 are refused.
    if (evaltool_path_length(path) + EVALTOOL_LONGEST_SUFFIX > EVALTOOL_PATH_LIMIT) {
        return "path too long";
    }
    if (!devtools_path_inside(path, tool.user_folder)) return "outside the user folder";
    return {};
}
