// The files of the shell's key-log commands, apart from the window: where the key-name file
// and recorded logs lie, which dropped files are key logs and which can be played, the use-count
// files, and the application-name log conversion. All paths lie in the user folder: the key-name
// folder an INI file names is refused when it lies elsewhere. Window thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The key-log link's flags that the view's mode commands change.
struct KeyLogFlags {
    int32_t state;               // 0 off, 1 playback, 2 record
    int32_t ready;               // the link's ready flag
    int32_t playback_switch;     // the calculator's key-log playback switch
    int32_t app_name_recording;  // record with application names
};
// Carries out a key-log mode command on the flags: 32801 toggles playback (into it: ready, the
// switch set, application names off; out of it: ready and switch cleared), 32802 toggles record
// (out of it: ready cleared; ready and switch otherwise kept; application names off either way),
// 32853 is 32802 that turns application names on when it enters record from a state without
// them. false (nothing changed) for any other id. The caller starts or stops its recording when
// the state crosses record.
bool shell_keylog_mode_command(int32_t id, KeyLogFlags& flags);

// The settings file of a key-log drop in the user folder (section "folder", key "folder": the
// folder of the key-name file).
constexpr const char* SHELL_KEYLOG_INI = "評価ツール.ini";
constexpr const char* SHELL_KEYLOG_FOLDER = "KeyLogs";
constexpr const char* SHELL_CONVERSION_RESULT = "AppNameログ変換結果.txt";
constexpr const char* SHELL_KEYS_READ_FAILED = "keysファイルの読み込みに失敗しました";
// A packet of the key-log playback with no evaluation tool to take it: the playback mode was
// chosen, but no key log was dropped to play.
constexpr const char* SHELL_NO_EVAL_PARTNER = "通信相手が見つかりませんでした";
// A capture answered with another code than the capture end (a tool of another version).
constexpr const char* SHELL_CAPTURE_END_WRONG =
    "キャプチャ処理終了のコードが異なります\n\r異なるバージョンの評価ツールの可能性があります";

// The key-name file: "Rw816.keys" in the folder that the INI file names, or in the user
// folder's KeyLogs folder, beside the recorded logs, when it names none (the folder and the
// calculator's own file are made there when missing). An empty path, with the reason in
// *refusal in the shell language (ShellLanguage, shell_texts.h), when the named folder lies outside
// the user folder.
std::filesystem::path shell_keylog_key_file(const std::filesystem::path& user_folder,
                                            std::string* refusal, int32_t language = 0);
// The window's texts of the key-log commands in the shell language: a log
// outside the user folder refused, a recording that cannot be made, the title while a log
// plays (the program closes when the run ends) and while the playback mode waits for a log.
std::string shell_keylog_outside_text(const std::string& log, const std::string& user_folder,
                                      int32_t language);
std::string shell_keylog_record_failed_text(const std::string& log, int32_t language);
// A recording whose log or checkpoint files could not be written when it ended (a full disk).
std::string shell_keylog_not_written_text(const std::string& log, int32_t language);
// An evaluation run one of whose files (a result log, a replay file, the errors page) could not
// be written.
std::string shell_eval_not_written_text(const std::string& file, int32_t language);
std::string shell_keylog_playing_title(const std::string& log, int32_t language);
std::string shell_keylog_playback_title(int32_t language);
// The log that --key-log-play=FILE names: a relative FILE lies in the user folder (as --help
// says), an absolute one stands as it is (a log outside the user folder is refused when it is
// played).
std::filesystem::path shell_keylog_play_path(const std::filesystem::path& option,
                                             const std::filesystem::path& user_folder);
// Whether a dropped file is a key log or a list of them (".log", ".lst", any case).
bool shell_is_keylog_drop(const std::filesystem::path& file);
// Whether the internal tool may start on them: both exist, and the log's extension is exactly
// "log" or "lst" (a file named Test.LOG passes the drop test but is not played).
bool shell_keylog_startable(const std::filesystem::path& log, const std::filesystem::path& keys);
// A new recording's log: KeyLogs/rec_<date>_<time>.log in the user folder (folder made), with a
// number behind when that name is taken.
std::filesystem::path shell_record_log_path(const std::filesystem::path& user_folder,
                                            int64_t unix_seconds);

// The use counts of one kind (counter: mode, number -> count or -1 past the last number) as
// "<kind>使用番号.txt" ("%d:%d" lines of the used numbers) and "<kind>未使用番号.txt" ("%d"
// lines of the unused ones) in folder, CR LF line ends, each written through the checked
// opener (a link at either name is refused); the two paths, or none when a file cannot be
// written.
std::vector<std::filesystem::path> shell_write_use_counts(const std::filesystem::path& folder,
                                                          const std::string& kind,
                                                          int32_t (*counter)(int, int32_t));

// The conversion result file in the conversion folder, which lies in the folder root (the user
// folder): mode 0 deletes it, mode 1 appends text (and a line end when line_break is set)
// through the checked opener (the file is written anew beside and renamed; a link at its name
// or below root is refused). Answers the file's path.
std::filesystem::path shell_append_conversion_result(const std::filesystem::path& root,
                                                     const std::filesystem::path& folder,
                                                     const std::string& text, bool line_break,
                                                     int mode);
// Compares the recording R (the played log's path followed by "APP") with the played log:
// 1 when lines differ, -1 when the line counts differ (reported), 0 when the same or when R
// cannot be opened (reported). When not 0, the played log moves to its ".bak" and the
// recording takes its name. The reports go to the conversion result file of folder (in root).
int shell_convert_app_name_log(const std::filesystem::path& recording,
                               const std::filesystem::path& root,
                               const std::filesystem::path& folder);
