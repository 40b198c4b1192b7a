// The table of the message check, a developer's tool that brings a given calculator message (or
// function-key menu) onto the screen by replaying a recorded key log that leads to it: the
// folders under "CheckLog", the "Table.txt" that names the logs of each message number, the
// lookup of one log by number and occurrence, and the "work.lst" play list (the reset log, then
// the chosen one) that the internal evaluation tool plays.
//
// Window thread; files only. Not here: the dialog, the view's commands and the start of the
// evaluation tool (the window side), nor reading or playing key logs (devtools/evaltool).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Folder and file names of the check, below the base folder.
constexpr char MSGCHECK_FOLDER[] = "CheckLog";
constexpr char MSGCHECK_MESSAGE_FOLDER[] = "MessageCheckLog";
constexpr char MSGCHECK_FUNCTION_FOLDER[] = "FunctionCheckLog";
constexpr char MSGCHECK_KEY_TABLE[] = "KeyTable.keys";
constexpr char MSGCHECK_TABLE_FILE[] = "Table.txt";
constexpr char MSGCHECK_WORK_LIST[] = "work.lst";
// The number text of the reset log, and the number that stands for it.
constexpr char MSGCHECK_RESET_TEXT[] = "Reset";
constexpr int MSGCHECK_RESET_NUMBER = -1;
// The box shown when the table has no log for the number, or the log is missing.
constexpr char SHELL_MESSAGE_CHECK_NO_LOG[] = "No Log File";
// The box shown when the table names a folder (or anything else that is no file) as the log.
constexpr char SHELL_MESSAGE_CHECK_NOT_A_FILE[] =
    "The log that Table.txt names for this number is a folder, not a key-log file.";
// The box shown instead of a run when the calculator's memory could not be kept over the
// restart that a run begins with.
constexpr char SHELL_MESSAGE_CHECK_NOT_KEPT[] =
    "The calculator's memory cannot be saved, so the message check cannot start it afresh.";
// Modes: the logs of messages or of function-key menus.
constexpr int MSGCHECK_MODE_FUNCTION = 0;
constexpr int MSGCHECK_MODE_MESSAGE = 1;

// Reads the whole file at path into text as its bytes. 1 when read, -1 when path names a folder
// or anything else that is not a file, 0 when the file is missing or cannot be read (text is
// then empty).
int shell_read_text_file(const std::filesystem::path& path, std::string* text);

// One check's table, built anew for each check. The texts are kept as the file's bytes.
struct MessageCheckTable {
    std::filesystem::path base_folder;
    std::filesystem::path log_folder;
    std::filesystem::path key_table;
    std::vector<std::string> numbers;  // number texts: "%d" of a message number, or "Reset"
    std::vector<std::string> files;    // key-log file names, parallel to numbers

    // Fills the folders for the mode below base (the current directory when the check runs)
    // and loads the table.
    MessageCheckTable(int mode, const std::filesystem::path& base);

    // The log folder of the mode and the key-table path below the base folder.
    void SetFolders(int mode);
    // Reads "Table.txt" of the log folder; an unreadable file gives an empty table.
    void Load();
    // Replaces the entries by those of text (lines split at line feeds, a last line without
    // one included). Answers the entry count.
    int ParseText(const std::string& text);
    // Appends one line's entry: the first tab (or, without one, the first blank) separates the
    // number text from the file name; a line with neither is all file name. The number text
    // is trimmed of blanks, then of tabs; the file name of blanks, tabs, carriage returns and
    // line feeds, in that order, each only where it stands outermost at its turn.
    void ParseLine(const std::string& line);
    // The number of entries whose number text is exactly the decimal text of number ("Reset"
    // for -1): a sign or leading zeros never match.
    int Count(int number) const;
    // The occurrence-th entry (from 1) of number: its path in the log folder into path and the
    // file's bytes into content. 1 when the occurrence exists and its file was read; -1 when
    // its name is a folder or anything else that is not a file (path then names it); else 0. A
    // file name that is absolute, climbs out of the log folder ("..") or holds a control
    // character is refused (0): the table is outside input and never steers a read or a play
    // list out of its folder.
    int FindEntryFile(int number, std::filesystem::path* path, std::string* content,
                      int occurrence) const;
    // Writes "work.lst" in the log folder: the path of the first "Reset" entry (empty when
    // there is none or its name leaves the folder), a line feed, and log, with no final line
    // break; an old list is deleted
    // first. 1 with its path in work_list, 0 when it cannot be written.
    int WriteWorkList(const std::filesystem::path& log, std::filesystem::path* work_list) const;
};

// The signed number the dialog passes: the number in message mode, its negation in
// function-key-menu mode. The mode and the number it stands for.
int shell_message_check_mode(int signed_number);
int shell_message_check_number(int signed_number);

// The count of a check (the dialog's first "Check!"): the table of the mode below base and the
// entries of the number. 0 means "No Log File" is to be shown.
int shell_message_check_count(int signed_number, const std::filesystem::path& base);

// What a run plays: "work.lst" and the key table for the internal evaluation tool, and the
// chosen log (opened for reading when the person asked for it).
struct MessageCheckPlay {
    std::filesystem::path work_list;
    std::filesystem::path key_table;
    std::filesystem::path log;
    bool not_a_file = false;  // the entry names a folder (or other non-file) at log
};

// Prepares the run of the occurrence-th log of a number (occurrence negative: the log is not
// to be opened): finds and reads the entry's file, writes "work.lst". Answers the count of the
// number's entries with play filled in; 0 when the entry or its file is missing ("No Log File":
// play.log is then empty), when the entry names a folder or other non-file (play.not_a_file,
// with play.log naming it), or when "work.lst" cannot be written (no message then: play.log is
// set and play.work_list stays empty).
int shell_message_check_prepare(int signed_number, int occurrence,
                                const std::filesystem::path& base, MessageCheckPlay* play);

// ---- The dialog's "Check!" ----------------------------------------------------------------

// What the message-check dialog remembers between two presses of "Check!", and its occurrence
// controls (the read-only box, its spin and the "there are multiple" label).
struct MessageCheckDialogState {
    int last_number = -1;  // the number of the last count, as typed
    int last_mode = MSGCHECK_MODE_MESSAGE;
    bool occurrence_shown = false;  // the occurrence controls are shown
    int occurrence_max = 0;         // the spin's range is 1..occurrence_max (1..0 at opening)
    int occurrence = 1;             // the spin's position
};

// The number the dialog's edit box gives: optional blanks, an optional sign, decimal digits up
// to the first other character; text that starts with no number gives 0. Clamped to
// -2147483647..2147483647, so that its negation (function-key-menu mode) is a number too.
int shell_message_check_read_number(const std::string& text);

// The spin's range becomes 1..count with the position 1; the occurrence controls are shown when
// count is 2 or more, else hidden.
void shell_message_check_set_occurrence_count(MessageCheckDialogState* state, int count);

// "Check!": the number typed (text), the mode of the radio buttons and the "LogFile Open" box.
// The same number and mode again while the occurrence controls are shown plays the spin's
// occurrence without counting; otherwise count(signed number) counts anew (the count message),
// sets the occurrence controls by its answer and, unless it is 0, plays occurrence 1. Playing
// is run(signed number, occurrence), the occurrence negated when the log is not to be opened.
// The signed number is the number in message mode and its negation in function-key-menu mode.
void shell_message_check_press(MessageCheckDialogState* state, const std::string& text, int mode,
                               bool open_log, const std::function<int(int)>& count,
                               const std::function<int(int, int)>& run);
