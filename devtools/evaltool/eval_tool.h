// The evaluation tool: plays recorded key logs into the running calculator one key at a time,
// and checks what the calculator answers and shows at the checkpoints written into the logs
// (answers, screens, other data) against what was recorded when the logs were made.
//
// One EvaluationTool serves one run of a dropped key log (".log") or list of key logs (".lst").
// Its owner (the shell's view, or the headless calculator's runner in tests) presses the keys it
// is handed and hands back the packets of the key-log link (keylog_tool.h): a key was taken, or
// the data of a checkpoint. For every log the tool keeps companion files beside it (recorded and
// replayed answers, other data and screen captures, and a result log of verdict lines), and an
// errors page for the run links the logs in which a checkpoint failed.
//
// Threads: evaltool_copy_settings starts a playback thread that does the set-up and the first
// step; every later step runs on the owner's window thread inside evaltool_on_checkpoint. A lock
// of the tool orders the two. The owner's callbacks are made with that lock held and must not
// call back into the tool.
//
// Files: every file the tool reads or writes lies inside the owner's user folder; logs, lists
// and calls that name a path outside it are refused. Every file it writes goes through the
// checked opener (platform/file_write.h) with the user folder as its root: a link at its name or
// on the way is refused, and the file is written beside and renamed into place. Text files are
// UTF-8 with CR LF line ends (lines ending in LF alone are read too). Errors pages and path-error
// logs go into the folder "評価ツールErrors" of the user folder.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_write.h"

// ---- What the owner hands over -------------------------------------------------------------

// The files of a run.
struct KeyLogFileSet {
    std::filesystem::path key_names;  // the key-name file
    std::filesystem::path entry;      // the dropped ".log" or ".lst"
    std::string base_name;            // of the entry record: <user folder>/<base_name>.efl
    int32_t key_message = 32885;      // the owner's key message (kept for the record)
    int32_t open_report = 1;          // non-zero: open the errors page when the run failed
    int32_t keep_record = 0;          // zero: replay captures become PNG images per log
    int32_t message_check = 0;        // 1: the shell's message check started the run (kept)
};

// The conversion settings; of these the tool uses the screen size, the third number (records
// are refused when it exceeds 7) and the model code, which heads the capture files.
struct KeyLogConvertSettings {
    std::string key_table = "Rw816.keys";
    int32_t screen_width = 384;
    int32_t screen_height = 216;
    int32_t number3 = 4;
    int32_t number4 = 5;
    int32_t number5 = 1;
    std::string first_model_table = "Km304KeyTable.xls";
    std::string other_model_table = "Rw816KeyTable.txt";
    std::string modify_list = "ModifyList.txt";
    std::string refused_keys = "NGKeyList.txt";
    std::string other_format = "OtherFormat.txt";
    std::string model_code = "Km304";
};

// What the tool asks of its owner.
class EvalToolOwner {
  public:
    virtual ~EvalToolOwner() = default;
    // The key message: a key packet (byte 2, the position's two upper-case hex digits, two
    // checksum digits, NUL: 6 bytes). Called on the playback thread for the first key and on
    // the window thread, inside evaltool_on_checkpoint, for the others. On its window thread the
    // owner may press the key at once; from another thread it hands the packet to its window
    // thread and returns. The key's packets come back later through evaltool_on_checkpoint.
    virtual void eval_send_key(const uint8_t* packet, size_t length) = 0;
    // The log that plays next (any thread). The owner may open its own recording of it.
    virtual void eval_next_log(const std::filesystem::path& log) = 0;
    // Opens the errors page of a failed run on the desktop (window thread).
    virtual void eval_open_report(const std::filesystem::path& page) = 0;
    // The tool's pauses: 1000 ms before the first step and after a packet it cannot read,
    // 20 ms after AC was taken. Any thread; may block.
    virtual void eval_sleep_ms(uint32_t ms) = 0;
    // The user folder (any thread): every file of the run lies inside it.
    virtual std::filesystem::path eval_user_folder() = 0;
    // The run ended with the playback thread's first step (a run of empty logs): the answer,
    // EVALTOOL_RUN_PASSED or EVALTOOL_RUN_FAILED. Every later end is evaltool_on_checkpoint's
    // answer instead. Playback thread.
    virtual void eval_run_ended(int answer) = 0;
};

// ---- The tool ------------------------------------------------------------------------------

constexpr uint32_t EVALTOOL_PATH_LIMIT = 260;     // characters of any path the run uses
constexpr uint32_t EVALTOOL_LONGEST_SUFFIX = 13;  // "_replay.other"
constexpr int32_t EVALTOOL_NO_POSITION = -1;

// The step's answers (and the final answers of evaltool_on_checkpoint).
constexpr int EVALTOOL_SENT = 1;
constexpr int EVALTOOL_WAITING = -1;
constexpr int EVALTOOL_RUN_PASSED = 2;
constexpr int EVALTOOL_RUN_FAILED = 3;

// Calls nest at most this deep; a log that calls itself stops there instead of for ever.
constexpr size_t EVALTOOL_CALL_DEPTH_MAX = 64;
// Lines read without a key sent before the log is stopped: a loop with a huge count around
// nothing but script words would otherwise never give a key.
constexpr int64_t EVALTOOL_LINES_WITHOUT_KEY_MAX = 100000;

// One open call: what the caller gets back on return.
struct ScriptCallFrame {
    std::filesystem::path log;
    int32_t error_mark;
    int32_t disable_answer;
    int32_t disable_screen;
    int32_t disable_other;
    int32_t line_index;  // of its "#call" line
};

// A rectangle left out of a screen comparison (inclusive pixel coordinates).
struct NamedArea {
    std::string name;
    int32_t x1, y1, x2, y2;
};

// A recorded text file (".ans", ".other") read whole, and the search position in it.
struct RecordedLines {
    bool open = false;
    std::vector<std::string> lines;
    size_t position = 0;
};

// The form of a log's recorded capture file.
enum class CaptureForm { NONE, RECORDS, IMAGE };

struct EvaluationTool {
    EvalToolOwner* owner = nullptr;
    std::thread thread;
    // Held by the playback thread for the set-up and first step, and by evaltool_on_checkpoint.
    std::recursive_mutex mutex;

    // -- Settings (evaltool_copy_settings) --
    KeyLogFileSet files;
    KeyLogConvertSettings convert;
    std::filesystem::path user_folder;

    // -- Key names: by position byte (column << 4 | row) --
    std::array<std::string, 256> key_names;
    int32_t answer_position = EVALTOOL_NO_POSITION;
    int32_t screen_position = EVALTOOL_NO_POSITION;
    int32_t other_position = EVALTOOL_NO_POSITION;
    int32_t ac_position = EVALTOOL_NO_POSITION;

    // -- The run --
    std::vector<std::filesystem::path> run_list;
    std::vector<int32_t> run_entry_index;  // which entry file listed each log
    std::vector<std::filesystem::path> entry_files;
    int32_t log_count = 0;
    int32_t current_log = -1;
    std::filesystem::path entry_folder;
    std::filesystem::path entry_record;
    std::filesystem::path errors_folder;
    std::filesystem::path errors_page;
    WriteFile errors_file;
    bool errors_written = false;  // a link line went to the errors page
    int64_t run_start = 0;
    bool running = false;
    int setup_result = -1;  // evaltool_run_playback's answer once the set-up is over
    int ended = 0;          // EVALTOOL_RUN_PASSED or _FAILED once the run has ended

    // -- Script state of the current log --
    std::vector<std::string> lines;
    int32_t line_index = -1;
    std::string line;
    size_t scan = 0;
    size_t token_end = 0;
    bool in_comment = false;
    int32_t loop_start = -1;
    int32_t loop_counter = 0;
    int32_t loop_count = 0;
    std::vector<ScriptCallFrame> calls;
    int32_t error_mark = 0;
    bool stop_log = false;  // a fault stopped the log: the rest of it (and its callers) is skipped
    int64_t lines_without_key = 0;  // lines read since the last key was sent
    bool broken = false;            // the run cannot go on (a call's files could not be made)
    // The first file of the run that could not be written (made, written or put in place);
    // empty while every one was. Such a run does not pass.
    std::filesystem::path unwritten;

    // -- Companion files of the current log --
    std::filesystem::path log_path;
    std::filesystem::path log_folder;
    std::filesystem::path log_base;  // the path without its extension
    RecordedLines recorded_answers;
    RecordedLines recorded_others;
    // Written through the checked opener: each a copy beside its file, put in place when the
    // log's group closes (a call closes it too, and its return opens it again at its end).
    WriteFile replay_answers;
    WriteFile replay_others;
    WriteFile replay_captures;
    WriteFile result_log;
    bool recorded_captures_open = false;
    std::vector<uint8_t> recorded_captures;  // the recorded file (record form)
    CaptureForm recorded_form = CaptureForm::NONE;
    uint64_t recorded_offset = 0;        // read position in the record form
    uint64_t replay_capture_offset = 0;  // write position in the replay capture file
    std::vector<uint8_t> image_pixels;   // the decoded recorded image (3 bytes a pixel)
    uint32_t image_width = 0;
    uint32_t image_height = 0;
    int64_t log_start = 0;
    int64_t last_answer_written = 0;
    int64_t last_other_written = 0;
    int64_t last_capture_read = 0;
    int64_t last_capture_written = 0;

    // -- Packets and checkpoints --
    bool awaiting_key = false;
    bool awaiting_checkpoint = false;
    int32_t answer_number = 0;
    int64_t screen_number = 0;
    int32_t other_number = 0;
    int32_t answer_text_length = 0;
    bool single_answer = false;
    bool single_screen = false;
    bool single_other = false;
    int32_t disable_answer = 0;
    int32_t disable_screen = 0;
    int32_t disable_other = 0;
    std::string area_suffix;
    std::vector<NamedArea> named_areas;

    ~EvaluationTool();
};

// ---- Life of a tool (owner's window thread unless said) ------------------------------------

// A tool with everything empty and closed, no thread, for the owner.
std::unique_ptr<EvaluationTool> evaltool_create(EvalToolOwner* owner);
// Copies the settings into the tool and starts the playback thread (set-up and first step).
// Answers 0.
int evaltool_copy_settings(const KeyLogConvertSettings& convert, const KeyLogFileSet& files,
                           EvaluationTool& tool);
// The playback thread's body: the set-up of the run and its first step. 1 when the first step
// was taken, 0 when the run was abandoned during the set-up (nothing plays). The tests of the
// set-up call it directly, on a tool whose settings are copied without a thread.
int evaltool_run_playback(EvaluationTool& tool);
// Copies the settings without starting a thread (evaltool_copy_settings's first half).
void evaltool_set_settings(const KeyLogConvertSettings& convert, const KeyLogFileSet& files,
                           EvaluationTool& tool);
// Ends the tool: closes every file of the run and waits for the playback thread.
void evaltool_destroy(EvaluationTool& tool);

// ---- Set-up (eval_setup.cpp) ---------------------------------------------------------------

// Reads the key-name file into the table: lines "HEX<TAB>NAME" up to the first empty line or
// line without a TAB; a hexadecimal number above 255 skips its line. Names "[Cap.Ans]",
// "[Cap.Screen]", "[Cap.Other]" and "[AC]" or "[AC/On]" (any case) also set their positions.
void evaltool_read_key_names(EvaluationTool& tool, const std::filesystem::path& file);
// The path-error log of a run: the paths, one a line, with the reason after a TAB; nothing for
// an empty list.
void evaltool_write_path_errors(EvaluationTool& tool, const std::vector<std::string>& lines);
void evaltool_report_path_error(EvaluationTool& tool, const std::string& line);
// The entry record: each entry file, one a line.
void evaltool_write_entry_record(EvaluationTool& tool);
// The errors page of a single-log run started at unix_ms (milliseconds since 1970): the UTC date,
// the UTC hour plus 9 (not wrapped), minutes, seconds and milliseconds.
std::string evaltool_single_page_name(int64_t unix_ms);
// The number of characters of a path (UTF-8 code points).
uint32_t evaltool_path_length(const std::filesystem::path& path);
// A path named inside a list or a call: "/..." absolute, anything else relative to folder;
// backslashes count as separators.
std::filesystem::path evaltool_resolve_path(const std::string& text,
                                            const std::filesystem::path& folder);
// Why a path cannot be played: "" when it can; the reason otherwise (too long, outside the
// user folder).
std::string evaltool_path_refusal(const EvaluationTool& tool, const std::filesystem::path& path);

// ---- Scripts and stepping (eval_script.cpp) --------------------------------------------------

// Takes tokens until a key is sent (EVALTOOL_SENT), the run waits at "#break"
// (EVALTOOL_WAITING), or the run ends (EVALTOOL_RUN_PASSED, EVALTOOL_RUN_FAILED).
int evaltool_step(EvaluationTool& tool);
// The next token that is to be sent; false when the log (and the run) is used up. Script words
// act here; faults are written into the result log.
bool evaltool_next_token(EvaluationTool& tool, std::string* token);
// Writes one message line about the current log into its result log (flushed) and sets the
// log's error mark.
void evaltool_script_fault(EvaluationTool& tool, const std::string& message);

// ---- Companion files (eval_files.cpp) --------------------------------------------------------

// The companion paths of a log: base + suffix, base being the path without its extension.
std::filesystem::path evaltool_companion(const std::filesystem::path& log, const char* suffix);
int evaltool_open_log(EvaluationTool& tool);
int evaltool_next_log(EvaluationTool& tool);
int evaltool_call_log(EvaluationTool& tool, const std::string& argument);
int evaltool_return_from_call(EvaluationTool& tool);
void evaltool_finish_playback(EvaluationTool& tool);
// The link line of the current log on the errors page.
void evaltool_write_error_link(EvaluationTool& tool);
// One line into the result log, flushed.
void evaltool_result_line(EvaluationTool& tool, const std::string& line);
// Keeps path as the run's first file not written (a later one is not kept).
void evaltool_note_unwritten(EvaluationTool& tool, const std::filesystem::path& path);
// The first file of the run that could not be written (its creation refused, a write to it or
// its putting in place failed: the disk full, the folder read-only, a folder at its name);
// empty when every file of the run was written. The owner tells the person at the run's end.
std::filesystem::path evaltool_unwritten_file(EvaluationTool& tool);

// ---- Packets (eval_packets.cpp) -------------------------------------------------------------

// Two upper-case hex digits of the negated 8-bit sum of the bytes.
std::string evaltool_packet_checksum(const uint8_t* bytes, size_t count);
int evaltool_check_packet(const uint8_t* bytes, size_t count, const uint8_t* checksum);
// The key position a token names (a key name, or a numbered checkpoint by its prefix); false
// when it names none.
bool evaltool_find_key(const EvaluationTool& tool, const std::string& token, int32_t* position);
// Builds the key packet of a token and hands it to the owner: 1 sent, 0 when the token names no
// key or its checkpoint number does not read.
int evaltool_send_key(EvaluationTool& tool, const std::string& token);
// One message from the owner holding one or more whole packets. Answers 1 while the run goes on,
// 0 when it is not running, EVALTOOL_RUN_PASSED or EVALTOOL_RUN_FAILED when the run has ended.
int evaltool_on_checkpoint(size_t length, EvaluationTool& tool, const uint8_t* bytes);

// ---- Comparisons (eval_compare.cpp, eval_captures.cpp) ---------------------------------------

// The packet (kind 10, 12) in bytes/length: writes the replay line and the verdict.
void evaltool_compare_answer(EvaluationTool& tool, const uint8_t* packet, size_t length);
void evaltool_compare_other(EvaluationTool& tool, const uint8_t* packet, size_t length);
// The lines the packets give ("Ans0003\tC\t...", "Other0001\t30 30 ...").
std::string evaltool_answer_line(int32_t number, const uint8_t* packet, size_t length);
std::string evaltool_other_line(int32_t number, const uint8_t* packet, size_t length);
// Appends a line to a replay file (open through eval_open_write). When nothing was written to it
// in this log yet and number is above 1, the file is first cut back to its lines numbered below
// number (the number in the 4 characters from first_digit).
void evaltool_append_replay_line(EvaluationTool& tool, WriteFile* file, int64_t* last_written,
                                 int32_t number, size_t first_digit, const std::string& line);

// Screen packets (kind 11, 13).
void evaltool_compare_capture(EvaluationTool& tool, const uint8_t* packet, size_t length);
int evaltool_write_capture_image(EvaluationTool& tool, const uint8_t* packet, size_t length);
int evaltool_compare_capture_images(EvaluationTool& tool, const uint8_t* packet, size_t length,
                                    NamedArea* masked);
bool evaltool_find_named_entry(const std::vector<NamedArea>& list, const std::string& name,
                               NamedArea* found);
int evaltool_file_is_png(const std::vector<uint8_t>& bytes);
// Examines the recorded capture file of the current log (after its companions were opened).
void evaltool_examine_recorded_captures(EvaluationTool& tool);
// Reads "NamedAreas.txt" beside the key-name file: "name<TAB>x1,y1,x2,y2" lines.
void evaltool_read_named_areas(EvaluationTool& tool, const std::filesystem::path& file);

// ---- PNG images of capture files (eval_png.cpp) ----------------------------------------------

constexpr int32_t CAPTURE_WIDTH = 384;
constexpr int32_t CAPTURE_HEIGHT = 216;
constexpr size_t CAPTURE_BYTES_1 = 10368;
constexpr size_t CAPTURE_BYTES_4 = 41472;
constexpr size_t CAPTURE_BYTES_16 = 165888;
constexpr size_t CAPTURE_HEAD_BYTES = 40;
constexpr int32_t CAPTURE_RECORDS_MAX = 4000;

// The 40-byte head of a capture file: the UTF-16 characters "ZR", the length of the model code
// (32-bit), the model code in UTF-16 (at most 16 characters, zeros behind); little-endian.
std::vector<uint8_t> evaltool_capture_file_head(const std::string& model_code);
// The record tag of a screen packet's colour form: "03" for "3", "10" for "G", else "00".
const char* evaltool_capture_tag(uint8_t colour_form);

// The 16 colour codes of 4-bit captures as RGB565.
extern const uint16_t CAPTURE_PALETTE[16];
// The RGB565 value of an image's pixel: (R x 256 + G x 8 + B / 8) mod 65536, and 0xFFFF for
// white, which evaltool_rgb_of makes of 0xFFFF (by the formula white would come back as 0x0717,
// and no white pixel of a recorded image would ever compare equal).
uint16_t evaltool_rgb565_of(uint8_t red, uint8_t green, uint8_t blue);
// The first code whose palette value equals evaltool_rgb565_of; 255 for none.
int evaltool_colour_code_of(uint8_t red, uint8_t green, uint8_t blue);
// RGB of an RGB565 value: (v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xFF; 0xFFFF is white.
std::array<uint8_t, 3> evaltool_rgb_of(uint16_t value);
// Replaces the replay capture file at path, which lies in the folder root (the user folder),
// by the PNG image of its records one below the other: 0 when converted or when the file cannot
// be read, -1 when it holds no whole record (or too many) and stays as it was.
int evaltool_convert_replay_captures(const std::filesystem::path& root,
                                     const std::filesystem::path& path);
int evaltool_count_capture_records(const uint8_t* bytes, size_t length);
// Writes the image as a PNG file at path in root through the checked opener: false when it
// cannot be written (the old file then stays).
bool evaltool_write_png(const std::filesystem::path& root, const std::filesystem::path& path,
                        const std::vector<uint8_t>& rgb, uint32_t width, uint32_t height);
// Decodes an 8-bit RGB PNG into the tool's decoded pixels: 1, or 0 on any failure (another
// pixel form included).
int evaltool_read_png(EvaluationTool& tool, const std::filesystem::path& path);
// The same, from bytes held in memory (the fuzz target's road).
int evaltool_decode_png(const uint8_t* bytes, size_t length, std::vector<uint8_t>* rgb,
                        uint32_t* width, uint32_t* height);
