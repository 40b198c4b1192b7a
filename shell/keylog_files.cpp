// The files of the shell's key-log commands (see keylog_files.h).
#include "shell/keylog_files.h"

#include <cctype>
#include <cstdio>
#include <ctime>
#include <fstream>

#include "appmgr/keylog_names.h"
#include "devtools/keylog/user_paths.h"
#include "platform/file_write.h"
#include "platform/profile.h"
#include "shell/shell_texts.h"
#include "shell/view_commands.h"

namespace {

// Both report texts start with a colon because shell_convert_app_name_log writes the played log's
// path just before them, without a line break, so path and reason form one line.
constexpr const char* kReportLineCount = ":変換後のログファイルの行数が異なりました";
constexpr const char* kReportOpenFailed =
    ":ログファイル変換後の結果ファイル比較でエラー発生（logファイルopenが出来ない）";
constexpr size_t kCompareChunk = 255;

// Answers the text after the last dot without the dot and with its case kept: "a.b.LOG" gives
// "LOG". A name without a dot comes back whole, so a file named just "log" gives "log"; a caller
// that needs a real extension must check for it separately.
std::string extension_of(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// Appends to *lines without clearing it, so the caller passes an empty vector. false means that
// the file could not be opened; an empty file gives true and no entries.
bool read_lines(const std::filesystem::path& path, std::vector<std::string>* lines) {
    // Binary mode leaves the line ends to the code below, which drops one CR before the LF, so a
    // CR LF log and an LF log with the same text compare equal.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Lines are compared in pieces of 255 characters.
        for (size_t at = 0; at < line.size() || at == 0; at += kCompareChunk) {
            // One entry is a piece, not always a line: 255 bytes give one entry, 300 bytes give
            // two (255 and 45). An empty line still gives one empty entry through the at == 0
            // test, so blank lines count in the comparison.
            lines->push_back(line.substr(at, kCompareChunk));
            if (line.size() <= at + kCompareChunk) break;
        }
    }
    return true;
}

}  // namespace

bool shell_keylog_mode_command(int32_t id, KeyLogFlags& f) {
    constexpr int32_t kOff = 0, kPlayback = 1, kRecord = 2;
    switch (id) {
        case CMD_EVALTOOL_PLAY:
            if (f.state == kPlayback) {
                // Leaving playback carries app_name_recording over, while entering it below clears
                // the flag. The new value is built in full before it is assigned, so reading f on
                // the right side is sound.
                f = KeyLogFlags{kOff, 0, 0, f.app_name_recording};
            } else {
                f = KeyLogFlags{kPlayback, 1, 1, 0};
            }
            return true;
        case CMD_EVALTOOL_RECORD:
            if (f.state == kRecord) {
                f.state = kOff;
                f.ready = 0;
            } else {
                // Entering record changes only the state here: coming from playback, ready and
                // playback_switch stay 1.
                f.state = kRecord;
            }
            f.app_name_recording = 0;
            return true;
        case CMD_EVALTOOL_RECORD_APP_NAMES: {
            // Must be read before the nested record command, which clears app_name_recording in
            // either direction.
            const int32_t was = f.app_name_recording;
            (void)shell_keylog_mode_command(CMD_EVALTOOL_RECORD, f);
            // The state tested is the one after the toggle. From off with the flag 0, state
            // becomes 2 and the flag 1; the same command again gives state 0 and flag 0. A plain
            // recording (state 2, flag 0) is stopped by this command, not upgraded to one with
            // names.
            f.app_name_recording = f.state == kRecord && was != 1 ? 1 : 0;
            return true;
        }
        default:
            return false;
    }
}

std::filesystem::path shell_keylog_key_file(const std::filesystem::path& user_folder,
                                            std::string* refusal, int32_t language) {
    std::string folder = profile_get_string(user_folder / SHELL_KEYLOG_INI, "folder", "folder", "");
    if (folder.empty()) {
        // Beside the recorded logs, not loose in the user folder's root.
        const std::filesystem::path logs = user_folder / SHELL_KEYLOG_FOLDER;
        // The error code form keeps a failed creation from throwing. The result is not looked at,
        // so the path is returned even if the folder or the key file could not be made, and the
        // caller has to check that the file exists.
        std::error_code error;
        std::filesystem::create_directories(logs, error);
        const std::filesystem::path own = logs / APP_KEY_NAME_FILE;
        (void)app_key_name_file_ensure(user_folder, own);
        return own;
    }
    // A folder named by the INI file is only checked, not created, and no key file is put in it.
    const std::filesystem::path named = std::filesystem::path(folder) / APP_KEY_NAME_FILE;
    if (!devtools_path_inside(named, user_folder)) {
        // refusal may be null when the caller does not need the reason; the empty path alone
        // signals the refusal.
        if (refusal != nullptr) {
            *refusal = shell_text(SHELL_TEXT_KEYNAME_FOLDER_OUTSIDE, language, folder);
        }
        return {};
    }
    return named;
}

std::string shell_keylog_outside_text(const std::string& log, const std::string& user_folder,
                                      int32_t language) {
    return shell_text(SHELL_TEXT_KEYLOG_OUTSIDE, language, log, user_folder);
}

std::string shell_keylog_record_failed_text(const std::string& log, int32_t language) {
    return shell_text(SHELL_TEXT_KEYLOG_RECORD_FAILED, language, log);
}

std::string shell_keylog_not_written_text(const std::string& log, int32_t language) {
    return shell_text(SHELL_TEXT_KEYLOG_NOT_WRITTEN, language, log);
}

std::string shell_eval_not_written_text(const std::string& file, int32_t language) {
    return shell_text(SHELL_TEXT_EVAL_NOT_WRITTEN, language, file);
}

std::string shell_keylog_playing_title(const std::string& log, int32_t language) {
    return shell_text(SHELL_TEXT_KEYLOG_PLAYING_TITLE, language, log);
}

std::string shell_keylog_playback_title(int32_t language) {
    return shell_text(SHELL_TEXT_KEYLOG_PLAYBACK_TITLE, language);
}

std::filesystem::path shell_keylog_play_path(const std::filesystem::path& option,
                                             const std::filesystem::path& user_folder) {
    return option.is_relative() ? user_folder / option : option;
}

bool shell_is_keylog_drop(const std::filesystem::path& file) {
    std::string ext = extension_of(file);
    // The cast to unsigned char is needed because file names may hold bytes above 127: a negative
    // char passed to tolower is undefined behaviour.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // has_extension rejects names that extension_of alone would let through, such as "log" without
    // a dot or the dot file ".log".
    return file.has_extension() && (ext == "log" || ext == "lst");
}

bool shell_keylog_startable(const std::filesystem::path& log, const std::filesystem::path& keys) {
    std::error_code error;
    // With the error code form, a missing or unreachable path counts as not startable instead of
    // throwing. A folder named "x.log" fails here too.
    if (!std::filesystem::is_regular_file(log, error) ||
        !std::filesystem::is_regular_file(keys, error)) {
        return false;
    }
    const std::string ext = extension_of(log);
    return ext == "log" || ext == "lst";
}

std::filesystem::path shell_record_log_path(const std::filesystem::path& user_folder,
                                            int64_t unix_seconds) {
    const std::filesystem::path folder = user_folder / SHELL_KEYLOG_FOLDER;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::time_t t = static_cast<std::time_t>(unix_seconds);
    std::tm local{};
    localtime_r(&t, &local);
    char stamp[32];
    // The name uses local time and takes 19 characters for a four-digit year, well within stamp.
    std::strftime(stamp, sizeof stamp, "rec_%Y%m%d_%H%M%S", &local);
    std::filesystem::path path = folder / (std::string(stamp) + ".log");
    // A second recording in the same second gets "_2", the next "_3". When exists fails it answers
    // false, which ends the search. The file is not created here, so the name stays free until the
    // caller writes to it.
    for (int n = 2; std::filesystem::exists(path, error); ++n) {
        path = folder / (std::string(stamp) + "_" + std::to_string(n) + ".log");
    }
    return path;
}

std::vector<std::filesystem::path> shell_write_use_counts(const std::filesystem::path& folder,
                                                          const std::string& kind,
                                                          int32_t (*counter)(int, int32_t)) {
    const std::filesystem::path used = folder / (kind + "使用番号.txt");
    const std::filesystem::path unused = folder / (kind + "未使用番号.txt");
    std::string used_text;
    std::string unused_text;
    // The counter has to answer -1 at some number, as nothing else ends the loop. Counts of 3, 0,
    // -1 put "0:3" in the used text and "1" in the unused text.
    for (int32_t i = 0;; ++i) {
        const int32_t count = counter(2, i);
        if (count == -1) break;
        if (count != 0) {
            used_text += std::to_string(i) + ':' + std::to_string(count) + "\r\n";
        } else {
            unused_text += std::to_string(i) + "\r\n";
        }
    }
    // The used file is written first, so an empty answer after a failure of the second write can
    // still leave a new used file in the folder.
    if (platform_write_whole(folder, used, used_text) != FileWrite::OK ||
        platform_write_whole(folder, unused, unused_text) != FileWrite::OK) {
        return {};
    }
    return {used, unused};
}

std::filesystem::path shell_append_conversion_result(const std::filesystem::path& root,
                                                     const std::filesystem::path& folder,
                                                     const std::string& text, bool line_break,
                                                     int mode) {
    const std::filesystem::path path = folder / SHELL_CONVERSION_RESULT;
    // Any mode other than 0 and 1 touches nothing and just answers the path. Deleting a file that
    // is not there is no error.
    if (mode == 0) {
        std::error_code error;
        std::filesystem::remove(path, error);
    } else if (mode == 1) {
        WriteOptions append;
        append.start = WriteStart::OLD_CONTENTS;
        (void)platform_write_whole(root, path, line_break ? text + "\n" : text, append);
    }
    return path;
}

int shell_convert_app_name_log(const std::filesystem::path& recording,
                               const std::filesystem::path& root,
                               const std::filesystem::path& folder) {
    const std::string r = recording.string();
    if (r.size() < 3) return 0;
    // Cuts the last three bytes without checking that they are "APP": "Test.logAPP" gives
    // "Test.log".
    const std::filesystem::path played = r.substr(0, r.size() - 3);
    std::vector<std::string> played_lines;
    std::vector<std::string> recorded_lines;
    const bool played_read = read_lines(played, &played_lines);
    if (!read_lines(recording, &recorded_lines)) {
        (void)shell_append_conversion_result(root, folder, played.string(), false, 1);
        (void)shell_append_conversion_result(root, folder, kReportOpenFailed, true, 1);
        return 0;
    }
    int result = 0;
    // When only the played log cannot be read, the comparison is skipped and the result stays 0,
    // so neither log is renamed.
    if (played_read) {
        for (size_t i = 0; i < played_lines.size(); ++i) {
            if (i >= recorded_lines.size()) {
                result = -1;
                break;
            }
            // The loop goes on after a difference because a different count outranks it: three
            // played entries against two recorded ones end as -1 even if the second already
            // differed. Counts are of 255-byte pieces, so one line grown past that length also
            // changes the count.
            if (played_lines[i] != recorded_lines[i]) result = 1;
        }
        if (result != -1 && recorded_lines.size() > played_lines.size()) result = -1;
    }
    if (result == -1) {
        (void)shell_append_conversion_result(root, folder, played.string(), false, 1);
        (void)shell_append_conversion_result(root, folder, kReportLineCount, true, 1);
    }
    std::filesystem::path backup = played;
    // Appends to the whole name: "Test.log" becomes "Test.log.bak", not "Test.bak".
    backup += ".bak";
    std::error_code error;
    std::filesystem::remove(backup, error);
    if (result != 0) {
        // The played log has to move away first, because the recording then takes its name and a
        // rename replaces an existing target.
        std::filesystem::rename(played, backup, error);
        std::filesystem::rename(recording, played, error);
    }
    return result;
}
