// The message check's table and play list.
#include "shell/message_check.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

#include "platform/file_read.h"
#include "platform/file_write.h"

namespace {

// s without the character c at both ends.
std::string trim(const std::string& s, char c) {
    // Empty text, or text made only of c, finds nothing; without the early return, substr would
    // throw on that position.
    const size_t first = s.find_first_not_of(c);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(c) - first + 1);
}

std::string number_text(int number) {
    // Since -1 becomes "Reset", a table line that literally reads "-1" is matched by no number.
    return number == MSGCHECK_RESET_NUMBER ? std::string(MSGCHECK_RESET_TEXT)
                                           : std::to_string(number);
}

// A file name that stays inside the log folder and holds no control character (a NUL byte
// would end the name early, a line break would split the play list).
bool inside_folder(const std::filesystem::path& name) {
    // Joining an absolute path to the log folder would drop the folder altogether, so such names
    // are refused before any join.
    if (name.empty() || name.is_absolute() || name.has_root_name()) return false;
    for (const char c : name.native()) {
        if (static_cast<unsigned char>(c) < 0x20) return false;
    }
    // Compares whole path components: "a..b" passes, while "x/../y" is refused even though it
    // would end inside the folder.
    for (const std::filesystem::path& part : name) {
        if (part == "..") return false;
    }
    return true;
}

}  // namespace

int shell_read_text_file(const std::filesystem::path& path, std::string* text) {
    switch (platform_read_file(path, text)) {
        case FileRead::OK:
            return 1;
        case FileRead::NOT_A_FILE:
            return -1;
        default:
            return 0;
    }
}

MessageCheckTable::MessageCheckTable(int mode, const std::filesystem::path& base)
    : base_folder(base) {
    // The folders must be set first, because Load reads the table from log_folder.
    SetFolders(mode);
    Load();
}

void MessageCheckTable::SetFolders(int mode) {
    const std::filesystem::path check = base_folder / MSGCHECK_FOLDER;
    log_folder = check / (mode == MSGCHECK_MODE_MESSAGE ? MSGCHECK_MESSAGE_FOLDER
                                                        : MSGCHECK_FUNCTION_FOLDER);
    key_table = check / MSGCHECK_KEY_TABLE;
}

void MessageCheckTable::Load() {
    std::string text;
    (void)shell_read_text_file(log_folder / MSGCHECK_TABLE_FILE, &text);
    // Parsed even after a failed read: the empty text clears the entries.
    ParseText(text);
}

int MessageCheckTable::ParseText(const std::string& text) {
    numbers.clear();
    files.clear();
    size_t start = 0;
    for (size_t feed = text.find('\n'); feed != std::string::npos; feed = text.find('\n', start)) {
        ParseLine(text.substr(start, feed - start));
        start = feed + 1;
    }
    // Text that ends in a line feed leaves start at its size and adds no extra entry. A blank line
    // in the middle does become an entry, with number and file both empty.
    if (start < text.size()) ParseLine(text.substr(start));
    return static_cast<int>(numbers.size());
}

void MessageCheckTable::ParseLine(const std::string& line) {
    // A tab wins even when a blank comes earlier: "12 a", a tab and "b" give the number text "12
    // a" and the file "b".
    size_t split = line.find('\t');
    if (split == std::string::npos) split = line.find(' ');
    std::string number;
    std::string file = line;
    if (split != std::string::npos) {
        number = trim(trim(line.substr(0, split), ' '), '\t');
        file = line.substr(split + 1);
    }
    // One pass per character, in this order: a name followed by a blank and a carriage return
    // loses the carriage return but keeps the blank, whose turn is already over.
    for (const char c : {' ', '\t', '\r', '\n'}) file = trim(file, c);
    // Both lists grow on every line, whatever it holds, so that one index serves both.
    numbers.push_back(number);
    files.push_back(file);
}

int MessageCheckTable::Count(int number) const {
    const std::string wanted = number_text(number);
    int count = 0;
    for (const std::string& n : numbers) count += n == wanted ? 1 : 0;
    return count;
}

int MessageCheckTable::FindEntryFile(int number, std::filesystem::path* path, std::string* content,
                                     int occurrence) const {
    const std::string wanted = number_text(number);
    int seen = 0;
    for (size_t i = 0; i < numbers.size(); ++i) {
        // seen rises only on a matching number, because the first test short-circuits. For the
        // numbers 5, 7, 5 and occurrence 2 the entry at index 2 is taken; occurrence 0 matches
        // nothing.
        if (numbers[i] != wanted || ++seen != occurrence) continue;
        const std::filesystem::path name(files[i]);
        // Refused before path is assigned, so the caller's path keeps its former value.
        if (!inside_folder(name)) return 0;
        *path = log_folder / name;
        return shell_read_text_file(*path, content);
    }
    return 0;
}

int MessageCheckTable::WriteWorkList(const std::filesystem::path& log,
                                     std::filesystem::path* work_list) const {
    const std::filesystem::path list = log_folder / MSGCHECK_WORK_LIST;
    std::error_code error;
    // Taking the error code keeps a missing list from throwing. Once the old list is gone, a
    // failed write below cannot leave it behind to be played.
    std::filesystem::remove(list, error);
    std::filesystem::path reset;
    for (size_t i = 0; i < numbers.size(); ++i) {
        if (numbers[i] != MSGCHECK_RESET_TEXT) continue;
        if (inside_folder(files[i])) reset = log_folder / files[i];
        // Stops at the first reset entry even when its name was refused; later ones are not tried,
        // and the list's first line then stays empty.
        break;
    }
    // Written beside and renamed, below the base folder with no link on the way.
    if (platform_write_whole(base_folder, list, reset.string() + '\n' + log.string()) !=
        FileWrite::OK) {
        return 0;
    }
    *work_list = list;
    return 1;
}

int shell_message_check_mode(int signed_number) {
    return signed_number < 0 ? MSGCHECK_MODE_FUNCTION : MSGCHECK_MODE_MESSAGE;
}

int shell_message_check_number(int signed_number) {
    // The number must be above the smallest int, whose negation overflows;
    // shell_message_check_read_number clamps its answer to ensure that.
    return signed_number < 0 ? -signed_number : signed_number;
}

int shell_message_check_count(int signed_number, const std::filesystem::path& base) {
    const MessageCheckTable table(shell_message_check_mode(signed_number), base);
    return table.Count(shell_message_check_number(signed_number));
}

int shell_message_check_prepare(int signed_number, int occurrence,
                                const std::filesystem::path& base, MessageCheckPlay* play) {
    *play = MessageCheckPlay{};
    // The table is read again here rather than kept from the count, so edits to the file between
    // the two take effect.
    const MessageCheckTable table(shell_message_check_mode(signed_number), base);
    const int number = shell_message_check_number(signed_number);
    std::string content;
    // Only the magnitude selects the entry; the sign tells whether the log is to be opened and
    // plays no part in the lookup.
    const int found = table.FindEntryFile(number, &play->log, &content,
                                          occurrence < 0 ? -occurrence : occurrence);
    if (found <= 0) {
        play->not_a_file = found < 0;
        if (found == 0) play->log.clear();  // no entry, or its file is missing: "No Log File"
        return 0;
    }
    if (table.WriteWorkList(play->log, &play->work_list) == 0) return 0;
    play->key_table = table.key_table;
    // At least 1 here, since an entry was found, which leaves 0 free to mean failure.
    return table.Count(number);
}

int shell_message_check_read_number(const std::string& text) {
    size_t i = text.find_first_not_of(" \t\r\n\f\v");
    if (i == std::string::npos) return 0;
    bool negative = false;
    // Steps over a single sign: "-12" gives -12, but "+-12" stops at the second sign and gives 0.
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Capping at 2^31 on each digit keeps the next multiplication by ten far inside 64 bits,
        // however long the text. 99999999999 stays at 2147483648 here and leaves as 2147483647.
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 31);
    }
    if (negative) value = -value;
    // Kept within -INT32_MAX..INT32_MAX, so that the number can always be negated.
    return static_cast<int>(std::clamp<int64_t>(value, -INT32_MAX, INT32_MAX));
}

void shell_message_check_set_occurrence_count(MessageCheckDialogState* state, int count) {
    state->occurrence_max = count;
    state->occurrence = 1;
    state->occurrence_shown = count >= 2;
}

void shell_message_check_press(MessageCheckDialogState* state, const std::string& text, int mode,
                               bool open_log, const std::function<int(int)>& count,
                               const std::function<int(int, int)>& run) {
    const int n = shell_message_check_read_number(text);
    const int signed_number = mode == MSGCHECK_MODE_MESSAGE ? n : -n;
    int occurrence = 1;
    // With three logs for a number, the first press counts and plays 1; moving the spin to 3 and
    // pressing again plays 3 without a new count. A number with a single log has its controls
    // hidden, so it is counted on every press.
    if (n == state->last_number && mode == state->last_mode && state->occurrence_shown) {
        occurrence = state->occurrence;
    } else {
        state->last_number = n;
        state->last_mode = mode;
        const int entries = count(signed_number);
        shell_message_check_set_occurrence_count(state, entries);
        // The number is remembered even though nothing is played, but the controls are now hidden,
        // so the same number typed again is counted afresh.
        if (entries == 0) return;
    }
    (void)run(signed_number, open_log ? occurrence : -occurrence);
}
