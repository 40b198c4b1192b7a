// The Python editor's loader driven by one input (see pyedit_fuzz.h).
#include <cstddef>
#include <cstdint>
#include <string>

#include "python/port/fuzz/pyedit_fuzz.h"
#include "python/port/pyapp_editor_text.h"

namespace {

// Loads one input as a script, checks the loaded text, then runs a fixed chain of edits on the
// same text object, so each step meets the state the former one left. A broken rule traps, which
// ends the run as a crash. The check between the steps takes positions as 1-based and lets the
// column stand one past the line's end: a line of 4 characters allows columns 1 to 5.
void check_bounds(const PyEditText& text) {
    if (text.lines.empty() || text.lines.size() > static_cast<size_t>(PYEDIT_MAX_LINES)) {
        __builtin_trap();
    }
    for (const std::string& line : text.lines) {
        if (line.size() > static_cast<size_t>(PYEDIT_MAX_COLUMNS)) __builtin_trap();
    }
    if (text.line < 1 || text.line > static_cast<int32_t>(text.lines.size())) __builtin_trap();
    const auto length = static_cast<int32_t>(text.lines[static_cast<size_t>(text.line - 1)].size());
    if (text.column < 1 || text.column > length + 1) __builtin_trap();
}

}  // namespace

void fuzz_python_editor(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    PyEditText text = pyedit_empty();
    if (!pyedit_load(bytes, &text)) {
        // A refused input must leave the single empty line of an empty text, with nothing kept
        // from a partial load.
        if (text.lines.size() != 1 || !text.lines[0].empty()) __builtin_trap();
        return;
    }
    check_bounds(text);
    PyEditText again = pyedit_empty();
    // Lines are compared, not bytes: saving may change the bytes as long as the same lines come
    // back.
    if (!pyedit_load(pyedit_bytes(text), &again) || again.lines != text.lines) __builtin_trap();
    const auto colours = pyedit_colours(text);
    if (colours.size() != text.lines.size()) __builtin_trap();
    for (size_t i = 0; i < colours.size(); ++i) {
        if (colours[i].size() != text.lines[i].size()) __builtin_trap();
    }
    // Moves past both ends, typing, a search for the first line's start, a new line.
    pyedit_move(&text, -1000, -1000);
    pyedit_move(&text, 1000, 1000);
    pyedit_follow(&text);
    check_bounds(text);
    (void)pyedit_insert(&text, "(", ")");
    (void)pyedit_new_line(&text, true);
    (void)pyedit_type(&text, std::string("if x:\r\x08y", 8));
    check_bounds(text);
    (void)pyedit_find(&text, text.lines[0].substr(0, 3), 1, 0);
    pyedit_go_to_line(&text, static_cast<int32_t>(text.lines.size()));
    check_bounds(text);
    // Everything copied, deleted and pasted back.
    const auto last = static_cast<int32_t>(text.lines.size());
    const auto end = static_cast<int32_t>(text.lines.back().size()) + 1;
    const std::string all = pyedit_range_text(text, 1, 1, last, end);
    // The later position is given first, so the deletion must cope with a range that runs
    // backwards.
    pyedit_delete_range(&text, last, end, 1, 1);
    check_bounds(text);
    (void)pyedit_paste(&text, all);
    check_bounds(text);
    pyedit_delete(&text);
    check_bounds(text);
}
