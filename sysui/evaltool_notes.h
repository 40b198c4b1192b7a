// The last-result text of the evaluation tool's captures: what the calculator last showed as a
// result, or the name of the error whose box is open. The screens that show results and the
// error boxes note it here as they go; the developer tools' state record (devtools/keylog) reads
// it and empties it at every capture. It lives this low because the error boxes, the launcher,
// the calculation screen, the line-document engine and the program interpreter all note into it.
//
// Noting runs on the calculator thread, reading and emptying on the window thread while the
// calculator waits for a key; a lock of this module keeps each text whole. The calculator side
// never reads the text back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Capacity of the text, its terminator included.
constexpr size_t EVALTOOL_LAST_RESULT_SIZE = 1024;

// Records a result text (calculator characters, NUL-terminated; cut at 1,023 bytes). The
// right-aligned result of a command without a value, 17 blanks and "Done", is recorded as
// "Done"; a null text records the empty text; any other text is recorded as it stands.
void evaltool_note_done_text(const uint8_t* text);
// Records the name of an error code: 0 the empty text; a code with a row in the error-name
// table its name, followed directly by "ERROR" when the row says so ("SyntaxERROR", "ACBREAK");
// a code without a row "??? ERROR". The boxes note their code when they open and 0 when they
// end; the launcher, the calculation screen and the program's waits note 0.
void evaltool_note_error_text(int32_t code);

// The text empty, as at start (the reset of the whole calculator state).
void evaltool_notes_reset();

// The text as it stands (bytes without the terminator).
std::string evaltool_last_result();
// The text, then empties it (the state record's read).
std::string evaltool_last_result_take();

// One row of the error-name table.
struct EvalErrorName {
    int32_t code;
    int32_t append_error;  // 1: "ERROR" follows the name
    const char* name;
};
constexpr int EVALTOOL_ERROR_NAME_COUNT = 85;
// The table, EVALTOOL_ERROR_NAME_COUNT rows in code order; codes 56 and 61 have none.
const EvalErrorName* evaltool_error_names();
// The text evaltool_note_error_text records for the code.
std::string evaltool_error_text_of(int32_t code);
