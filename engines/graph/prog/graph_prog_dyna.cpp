// DrawDyna of programs (see dyna_prog.h).
#include "base/display.h"
#include "base/system_state.h"
#include "engines/graph/engine/graph_utils.h"
#include "engines/graph/prog/dyna_prog.h"
#include "engines/graph/prog/graph_prog_internal.h"
#include "engines/graph/screen/dyna_frames.h"
#include "storage/graph/dyna_cond.h"
#include "storage/graph/dyna_scan.h"
#include "storage/graph/graph_work.h"
#include "value/value.h"

namespace {

// Plays the dynamic graph for a running program. The command makes sure the graph mode record
// exists, then the draw step scans the selected functions for letters, settles the stored
// condition, builds the frame store and plays it. The mode becomes plain only after a play that
// succeeded.
constexpr uint8_t DYNA_TYPE_STOP = 1;

// Letters count from 1, so 0 or a number above DYNA_LETTERS is rejected before marks is indexed
// with letter - 1.
bool letter_used(const DynaLetters& letters, uint16_t letter) {
    return letter >= 1 && letter <= DYNA_LETTERS && letters.marks[letter - 1] != DYNA_LETTER_UNUSED;
}

}  // namespace

int dyna_prog_draw(const GraphProfile& profile, int32_t& flag, CalcValue& result) {
    int selected = 0;
    DynaLetters letters{};
    if (dyna_scan_functions(selected, letters) == 0) {
        // The count tells the two failures apart: functions selected but no usable letter, or
        // nothing selected.
        return graph_prog_fail(result,
                               selected > 0 ? CALC_ERR_NO_VARIABLE : CALC_ERR_INVALID_SETTING);
    }
    DynaCond cond{};
    if (dyna_cond_load(cond) != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    // The stored letter may not occur in the functions now selected; the first one that does then
    // replaces it.
    if (!letter_used(letters, cond.letter))
        cond.letter = static_cast<uint16_t>(dyna_first_letter(letters));
    graph_label_highlight = dyna_letter_code(cond.letter);
    cond.speed = DYNA_SPEED_NORMAL;
    if (dyna_cond_write(cond) != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    int error = 0;
    int count = 0;
    uint8_t* const store = dyna_frame_buffer(error, cond, count);
    if (store == nullptr) return graph_prog_fail(result, error);
    system_state.dyna_type = DYNA_TYPE_STOP;
    const int code = dyna_graph_draw(profile, cond, DYNA_PLAY_PROGRAM, count, store);
    // Whatever the frames showed, the screen goes back to its plain colour mode at the next key.
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    // A positive code is passed on as the error; a negative one, such as -1, becomes
    // CALC_ERR_BREAK.
    if (code != 0) {
        // Only AC ends the program's play early; QUIT has no key to come from here.
        const int e = code > 0 ? code : CALC_ERR_BREAK;
        if (e == CALC_ERR_BREAK) graph_work_reset();
        return graph_prog_fail(result, e);
    }
    // Cleared only on success; every failure above leaves the caller's value as it was.
    flag = 0;
    return 1;
}

int graph_prog_dyna_command(const GraphProfile& profile, CalcValue& result, int32_t& out) {
    if (graph_grpmode_ensure() != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    if (dyna_prog_draw(profile, out, result) == 0) return 0;
    // With the plain mode, graph_prog_draw_command loads no function table for the screen.
    if (graph_grpmode_write(GRPMODE_PLAIN) != 0) return graph_prog_fail(result, CALC_ERR_MEMORY);
    return 1;
}
