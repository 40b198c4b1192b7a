// The evaluation tool's last-result text and its error names (see evaltool_notes.h).
#include "sysui/evaltool_notes.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace {

// The names are the tool's own, spelling included; they are compared with recorded captures.
constexpr EvalErrorName kErrorNames[] = {
    {1, 0, "ACBREAK"},
    {2, 1, "Syntax"},
    {3, 1, "Ma"},
    {4, 1, "Memory"},
    {5, 1, "Go"},
    {6, 1, "Nesting"},
    {7, 1, "Stack"},
    {8, 1, "Argument"},
    {9, 1, "Dimension"},
    {10, 1, "Com"},
    {11, 1, "Transmit"},
    {12, 1, "Receive"},
    {13, 0, "Memory Full"},
    {14, 0, "Undefined"},
    {15, 1, "Overflow"},
    {16, 0, "Out of Domain"},
    {17, 1, "Non-Real"},
    {18, 0, "No Solution"},
    {19, 0, "Mismatch"},
    {20, 0, "No Variable"},
    {21, 0, "Not Found"},
    {22, 1, "Application"},
    {23, 1, "System"},
    {24, 0, "Already Exists"},
    {25, 0, "Complex Number In List"},
    {26, 0, "Complex Number In Matrix"},
    {27, 0, "Can*t Solve!"},
    {28, 1, "Range"},
    {29, 1, "Time Out"},
    {30, 1, "Condition"},
    {31, 1, "Syntax"},
    {32, 1, "Syntax"},
    {33, 1, "Range"},
    {34, 1, "Circular"},
    {35, 0, "No Real Roots"},
    {36, 1, "Version"},
    {37, 1, "SD Card"},
    {38, 0, "SD Card is protected"},
    {39, 0, "invarid Card"},
    {40, 0, "No Card"},
    {41, 0, "SD Card Full"},
    {42, 0, "Storage Memory Full"},
    {43, 1, "Data"},
    {44, 0, "Invalid file name or folder name"},
    {45, 0, "Data is protected"},
    {46, 0, "Too Many Data"},
    {47, 0, "More Solutions may exist"},
    {48, 1, "Conversion"},
    {49, 0, "Can't Simplify"},
    {50, 0, "Invalid Data Size"},
    {51, 0, "Invalid Data Number"},
    {52, 0, "Complex Number In Data"},
    {53, 0, "This Folvia file is for a different version"},
    {54, 0, "Too Many Variables"},
    {55, 0, "Expression in use"},
    {57, 0, "No MEMO"},
    {58, 1, "USB Connect"},
    {59, 0, "Only one memo allowed per line"},
    {60, 0, "CSV error in row[A], column [B]"},
    {62, 0, "Invalid Type"},
    {63, 0, "Invalid List or Matrix"},
    {64, 0, "Input value must be integer"},
    {65, 0, "Input value must be matrix"},
    {66, 0, "Input value must be list"},
    {67, 0, "Input value must be real number"},
    {68, 0, "Invalid Polar Form"},
    {69, 0, "Invalid Setting"},
    {70, 0, "Infinitely Many Solutions"},
    {71, 0, "No item is selected"},
    {72, 0, "No File"},
    {73, 0, "Too Many Path Levels"},
    {74, 0, "Finish plotting"},
    {75, 0, "Out of Range"},
    {76, 0, "Wrong argument size relationship"},
    {77, 0, "No Data"},
    {78, 0, "Improper Number of Elements"},
    {79, 0, "Not Enough Elements"},
    {80, 0, "Underflow"},
    {81, 0, "Draw at least two points"},
    {82, 0, "Create Filled-in Figure"},
    {83, 0, "Requires one variable expression"},
    {84, 0, "Value outside of V-Window range can't be updated"},
    {85, 0, "Invalid Graph Type"},
    {86, 0, "Too Many Sectors"},
    {87, 0, "Data is in use"},
};
// evaltool_error_names returns only a pointer, so the published count must match the rows exactly.
static_assert(std::size(kErrorNames) == EVALTOOL_ERROR_NAME_COUNT);

// The right-aligned result of a command that gives no value.
constexpr char kDoneLine[] = "                 Done";
// Replaces the padded line only when the whole text equals it; with one blank more or fewer the
// text is recorded unchanged.
constexpr char kDone[] = "Done";

std::mutex text_mutex;
std::string last_result;  // guarded by text_mutex

// Each note passes through here, so the size limit and the lock are applied in one place. The cut
// counts bytes: 1,023 stay as they are, 1,024 lose the last one. The text is complete before the
// lock is taken, which is then held only for the move.
void store(std::string text) {
    if (text.size() >= EVALTOOL_LAST_RESULT_SIZE) text.resize(EVALTOOL_LAST_RESULT_SIZE - 1);
    std::lock_guard<std::mutex> lock(text_mutex);
    last_result = std::move(text);
}

}  // namespace

void evaltool_note_done_text(const uint8_t* text) {
    if (text == nullptr) {
        store({});
        // Must leave here, as strcmp below may not be given a null pointer.
        return;
    }
    const char* chars = reinterpret_cast<const char*>(text);
    store(std::strcmp(chars, kDoneLine) == 0 ? std::string(kDone) : std::string(chars));
}

void evaltool_note_error_text(int32_t code) {
    store(evaltool_error_text_of(code));
}

void evaltool_notes_reset() {
    store({});
}

std::string evaltool_last_result() {
    std::lock_guard<std::mutex> lock(text_mutex);
    // The copy is made before the lock is released, so the caller gets a string that later notes
    // cannot change.
    return last_result;
}

std::string evaltool_last_result_take() {
    std::lock_guard<std::mutex> lock(text_mutex);
    // Reading and emptying share one lock, so a text noted in between cannot be lost.
    std::string text = std::move(last_result);
    // A moved-from string has no guaranteed content, so it is emptied explicitly.
    last_result.clear();
    return text;
}

const EvalErrorName* evaltool_error_names() {
    return kErrorNames;
}

std::string evaltool_error_text_of(int32_t code) {
    if (code == 0) return {};
    for (const EvalErrorName& row : kErrorNames) {
        if (row.code != code) continue;
        std::string text = row.name;
        // Appended without a blank: code 5 gives "GoERROR", while code 13 stays "Memory Full".
        if (row.append_error != 0) text += "ERROR";
        return text;
    }
    // The names stop at 87, so a code such as 90, which has message lines in the table of the
    // error boxes, is still noted this way.
    return "??? ERROR";
}
