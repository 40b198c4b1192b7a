// The 3D graph's equation editor in its two forms.
#include "apps/graph3d/screens/graph3d_editor.h"

#include <algorithm>
#include <cstring>

#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_text_forms.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/graph3d/screens/graph3d_setup_screen.h"
#include "apps/graph3d/screens/graph3d_vwin_screen.h"
#include "base/calc_string.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "eval/mathed_text.h"
#include "eval/natural_convert.h"
#include "eval/paren_complete.h"
#include "sysui/edit_line_cursor.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/mathedit/mathed_keys.h"
#include "sysui/menu_families.h"
#include "sysui/message_screen.h"
#include "sysui/text.h"

namespace {

// Lets the user edit the one to three expressions of a 3D graph, in math layout or as linear text,
// and stores them. graph3d_edit_entry fills a shared set of text buffers and runs
// graph3d_editor_math or graph3d_editor_linear, as system_state.linear_input says. When that
// setting flips, the running form answers kResultModeChanged, the buffers are converted and the
// other form takes over. Each form has an outer loop that picks a line and an inner one that edits
// it. Storage is written only when the outer loop gets EXE or SET and calls commit.
constexpr int kBytes = 256;
// One less than kBytes, which leaves room for the terminating zero.
constexpr int32_t kLimit = 255;
constexpr KeyMask kEditorMask = 0xF6;
constexpr int16_t kOptnWord = 35;
// The math lines scroll in the band y 24..168 under the title. kTallLine is the height of that
// band, 168 - 24 = 144; a taller line cannot be shown whole and is scrolled in steps of kLineStep.
constexpr int32_t kBandTop = 24;
constexpr int32_t kBandBottom = 168;
constexpr int32_t kTallLine = 144;
constexpr int32_t kLineStep = 24;
// Shares the return value with key codes, so it must differ from every key the two forms can
// answer.
constexpr int32_t kResultModeChanged = 1;
constexpr int32_t kMsgGraphFunc = 302, kMsgParam = 968;
constexpr int16_t kLabelSet = 16;

using Texts = uint8_t[3][kBytes];

int line_count(int type) {
    return type == G3D_TYPE_PARAM ? 3 : 1;
}

// line counts from 1 here, while the text buffers and MathView::current count from 0; hence the +
// 1 at the callers.
const char* line_label(int type, int line) {
    if (type == G3D_TYPE_Z) return " Z=";
    if (type == G3D_TYPE_PARAM) {
        static constexpr const char* kLabels[3] = {" Xst=", " Yst=", " Zst="};
        return kLabels[line - 1];
    }
    return " Y=";
}

int32_t label_width(int type, int line) {
    // Counts bytes as cells, so a label must consist of one-byte, one-cell characters: " Xst="
    // takes five cells, " Z=" three.
    return static_cast<int32_t>(std::strlen(line_label(type, line))) * TEXT_CELL_WIDTH;
}

// The title line in blue: "Graph Func  :" and the type's name.
void draw_title(int type) {
    MessageText title{};
    msg_get_text(kMsgGraphFunc, &title);
    MessageText colon{};
    std::memcpy(colon.text, ":", 2);
    msg_append_text(&title, &colon);
    MessageText name{};
    const Graph3dMessageId n = type == G3D_TYPE_Z       ? G3D_MSG_TYPE_Z
                               : type == G3D_TYPE_PARAM ? kMsgParam
                               : type == G3D_TYPE_ROT_X ? G3D_MSG_TYPE_ROT_X
                                                        : G3D_MSG_TYPE_ROT_Y;
    graph3d_msg_text(&name, n);
    msg_append_text(&title, &name);
    // The message drawer reads a code-page title by its two-byte characters; the grid printer
    // reads calculator codes and would split them.
    msg_select_codepage(title.code_page);
    (void)text_draw_msg_record_field(0, 0, DISP_WIDTH - 1, &title, 0, COLOR_BLUE, 0);
    msg_select_codepage(0);
}

// The menus: 0 the base (the chooser's or SET alone), 1 the rotation sub-menu, 2 the variable
// keys of a line being edited; the caller's are given back when the record goes.
struct EditorMenus {
    // Constructed with the record, so menus 0..2 are kept before open_menus registers its own.
    FkeyMenusKept kept{0, 2};
    FkeyMenu menus[3];
};

// Builds and registers the three menus and opens level 0; each call needs a matching close_menus.
// The variable keys follow the type: S and T for Param, X and Y for Z=, X alone for the rotations.
void open_menus(EditorMenus& m, int type, int from_chooser) {
    for (FkeyMenu& menu : m.menus) menu = FkeyMenu{};
    FkeyMenu& base = m.menus[0];
    // Without the chooser these slots stay empty and SET is the one entry left, so the menu offers
    // no change of type.
    if (from_chooser != 0) {
        base.items[0] = {g3d_user(G3D_LABEL_TEMPLATE), FKEY_KIND_CONTROL, G3D_CMD_TEMPLATE};
        base.items[1] = {g3d_user(G3D_LABEL_Z), FKEY_KIND_CONTROL, G3D_CMD_TYPE_Z};
        base.items[2] = {g3d_user(G3D_LABEL_PARAM), FKEY_KIND_CONTROL, G3D_CMD_TYPE_PARAM};
        base.items[3] = {g3d_user(G3D_LABEL_ROTATE), FKEY_KIND_OPEN_MENU, 1};
    }
    base.items[5] = {kLabelSet, FKEY_KIND_CONTROL, G3D_CMD_SET};
    m.menus[1].items[0] = {g3d_user(G3D_LABEL_ROT_X), FKEY_KIND_CONTROL, G3D_CMD_TYPE_ROT_X};
    m.menus[1].items[1] = {g3d_user(G3D_LABEL_ROT_Y), FKEY_KIND_CONTROL, G3D_CMD_TYPE_ROT_Y};
    FkeyMenu& vars = m.menus[2];
    if (type == G3D_TYPE_PARAM) {
        vars.items[0] = {g3d_user(G3D_LABEL_S), FKEY_KIND_CONTROL, G3D_CMD_VAR_S};
        vars.items[1] = {g3d_user(G3D_LABEL_T), FKEY_KIND_CONTROL, G3D_CMD_VAR_T};
    } else {
        vars.items[0] = {g3d_user(G3D_LABEL_X), FKEY_KIND_CONTROL, G3D_CMD_VAR_X};
        if (type == G3D_TYPE_Z)
            vars.items[1] = {g3d_user(G3D_LABEL_Y), FKEY_KIND_CONTROL, G3D_CMD_VAR_Y};
    }
    // Registers addresses inside m, so m must live until the level is closed; both forms hold it
    // as a local of their whole run.
    for (int id = 0; id < 3; ++id) fkey_register_menu(id, &m.menus[id]);
    fkey_open_level(0);
    (void)fkey_set_optn_menus(kOptnWord);
}

void close_menus() {
    fkey_close_level();
}

// A variable key as the character it types.
int32_t variable_char(int32_t key) {
    switch (key) {
        case G3D_CMD_VAR_X:
            return 'X';
        case G3D_CMD_VAR_Y:
            return 'Y';
        case G3D_CMD_VAR_S:
            return 'S';
        case G3D_CMD_VAR_T:
            return 'T';
        default:
            return 0;
    }
}

// The type named by a type command; 0 for another key.
int type_of_command(int32_t key) {
    switch (key) {
        case G3D_CMD_TYPE_Z:
            return G3D_TYPE_Z;
        case G3D_CMD_TYPE_PARAM:
            return G3D_TYPE_PARAM;
        case G3D_CMD_TYPE_ROT_X:
            return G3D_TYPE_ROT_X;
        case G3D_CMD_TYPE_ROT_Y:
            return G3D_TYPE_ROT_Y;
        default:
            return 0;
    }
}

// Completes the missing brackets of a text in place (a text that cannot take them stays).
void complete_brackets(uint8_t* text) {
    // The work is done on a copy, and the text is replaced only when the call answers 1 and leaves
    // error at 0.
    uint16_t error = 0;
    int position = 0;
    uint8_t completed[kBytes] = {};
    std::memcpy(completed, text, kBytes);
    if (eval_paren_complete(&error, kLimit, completed, &position) == 1 && error == 0)
        std::memcpy(text, completed, kBytes);
}

// EXE and SET: the texts in their linear form stored; 0 or the error shown.
int commit(Texts& texts, Graph3dRecord& record, int type, bool natural) {
    // Converts a copy, so after a failed commit the user goes on editing the untouched math texts.
    Texts linear{};
    std::memcpy(linear, texts, sizeof linear);
    if (natural) {
        for (auto& t : linear) graph3d_expr_normalise(t, 0);
    }
    const int r = graph3d_editor_commit(linear, record.number, type);
    if (r != 0) return r;
    // Reloads the record so that the caller sees what was just stored.
    if (graph3d_record_load(record, record.number) != 1) {
        err_box(CALC_ERR_MEMORY, 1);
        return CALC_ERR_MEMORY;
    }
    return 0;
}

// ---- Math form ---------------------------------------------------------------------------------

struct MathView {
    int type;
    int count;
    int current;  // 0-based
    int32_t y;    // top of the current line
    int32_t h[3];
};

// Draws a text with draw 1 or just measures it with draw 0. The height is at least kLineStep, and
// an empty text gets that height without the drawer being called, so an empty line still takes up
// a row.
LayoutBox layout(const uint8_t* text, int32_t x, int32_t top, int draw) {
    LayoutBox box{18, kLineStep, 0};
    if (text[0] == 0) return box;
    uint16_t cursor = 0;
    uint8_t copy[kBytes] = {};
    // The drawer takes a writable buffer, so it gets a copy.
    std::memcpy(copy, text, kBytes);
    mathed_draw_text(&cursor, &box, copy, x, top, 1, 0, draw);
    if (box.height < kLineStep) box.height = kLineStep;
    return box;
}

void measure(MathView& v, Texts& texts) {
    for (int i = 0; i < v.count; ++i) {
        v.h[i] = layout(texts[i], label_width(v.type, i + 1), 0, 0).height;
    }
}

// Measures all lines again and moves v.y so that the current line shows and no needless gap is
// left. The corrections run in order of rising priority: current line in view, then lines drawn
// down to the band's bottom, then the first line no lower than the band's top.
void graph3d_editor_fit(MathView& v, Texts& texts) {
    measure(v, texts);
    const int32_t height = v.h[v.current];
    // Keeps the position of a tall line that has been scrolled. With height 200 and y -20 it ends
    // at 180, so it stays; without this test the rules below would put y back to 24 and undo each
    // scroll step.
    const bool tall_kept = height > kTallLine && v.y <= kBandTop && v.y + height >= kTallLine;
    if (!tall_kept) {
        // A line of height 60 at y 120 would end at 180, so it moves up to 108; a line taller than
        // the band starts at its top instead.
        if (v.y + height > kBandBottom) v.y = height > kTallLine ? kBandTop : kBandBottom - height;
        if (v.y < kBandTop) v.y = kBandTop;
    }
    int32_t below = 0;
    for (int i = v.current; i < v.count; ++i) below += v.h[i];
    // With three lines of 96, the last one current and y 24, the text would end at 120; y becomes
    // 72 and it ends at 168.
    if (v.y + below < kBandBottom) v.y += kBandBottom - (v.y + below);
    int32_t above = 0;
    for (int i = 0; i < v.current; ++i) above += v.h[i];
    // Undoes the previous step when the text is shorter than the band. Three lines of 24 with the
    // first current go from y 24 to 96 above and come back to 24 here.
    if (v.y - above > kBandTop) v.y -= v.y - above - kBandTop;
}

// The lines one below the other; the current one reversed unless it is being edited.
void draw_math(const MathView& v, Texts& texts, int editing) {
    disp_fill_content(COLOR_WHITE);
    int32_t top = v.y;
    // Walks up from the current line to the first: y 72 with two lines of 96 above starts at -120.
    for (int i = v.current - 1; i >= 0; --i) top -= v.h[i];
    for (int i = 0; i < v.count; ++i) {
        const int32_t line_top = top;
        top += v.h[i];
        // Skips lines wholly outside y 0..192, one row beyond the band on either side.
        if (line_top + v.h[i] <= kBandTop - kLineStep || line_top >= kBandBottom + kLineStep)
            continue;
        // graph3d_line_editor draws this line itself, with its cursor. top has already been
        // advanced, so the lines below keep their places; editing -1 draws them all.
        if (i == editing) continue;
        const int32_t x = label_width(v.type, i + 1);
        const LayoutBox box = layout(texts[i], x, line_top, 1);
        // Sets the label level with the expression instead of at the top of a tall one: height 60
        // and depth 20 at line_top 48 give 73. It is held at 0 when the line is scrolled far up.
        const int32_t label_y =
            texts[i][0] == 0 ? line_top : std::max(0, box.height + line_top - box.depth - 15);
        (void)text_draw_at(0, reinterpret_cast<const uint8_t*>(line_label(v.type, i + 1)),
                           COLOR_BLACK, label_y, 0);
        if (i == v.current) {
            const uint8_t from[2] = {COLOR_WHITE, COLOR_BLACK};
            const uint8_t to[2] = {COLOR_BLACK, COLOR_WHITE};
            // Swaps black and white after drawing, with the rows clipped to 0..191 because a tall
            // line can reach past both ends.
            disp_recolor_area(std::min(line_top + v.h[i], kBandBottom + kLineStep) - 1,
                              std::max(line_top, 0), 0, DISP_WIDTH - 1, from, to, 2);
        }
    }
    // Drawn last, so that it covers any part of a line that runs up into the title row.
    draw_title(v.type);
}

// Changes the position or the current line for one key. It relies on the heights in v.h, and the
// fit before the next drawing settles the final position.
void graph3d_editor_scroll(MathView& v, int32_t key) {
    const int32_t height = v.h[v.current];
    if (key == KEY_CTRL_UP) {
        // A tall line whose top is hidden is first scrolled down by up to 24; the step to the
        // previous line comes only once its top shows.
        if (v.y < kBandTop) {
            v.y = std::min(v.y + kLineStep, kBandTop);
        } else if (v.current > 0) {
            --v.current;
            v.y -= v.h[v.current];
            // A tall line entered from below shows its end first: height 200 gives y -32.
            if (v.h[v.current] > kTallLine) v.y = kBandBottom - v.h[v.current];
        }
    } else if (key == KEY_CTRL_DOWN) {
        if (v.y + height > kBandBottom) {
            // For height 200, y goes 24, 0, -24, -32; the line then ends at 168 and the next DOWN
            // moves to the following line.
            v.y = std::max(v.y - kLineStep, kBandBottom - height);
        } else if (v.current + 1 < v.count) {
            v.y += height;
            ++v.current;
        }
    } else if (key == G3D_NEXT_LINE) {
        // Unlike DOWN, this moves on at once even when part of a tall line is still hidden, and
        // does nothing on the last line.
        if (v.current + 1 < v.count) {
            v.y += height;
            ++v.current;
        }
    } else if (key == KEY_CTRL_SHIFT_UP) {
        // Moves up by a page: at least one line, then more while they fit into the space the
        // current line leaves. Heights 96, 96, 24 with the last current leave 120; the middle line
        // takes 96 of it, and the first does not fit into the remaining 24.
        int32_t room = kBandBottom - kBandTop - height;
        int moved = 0;
        while (v.current > 0 && (moved == 0 || v.h[v.current - 1] <= room)) {
            room -= v.h[v.current - 1];
            --v.current;
            ++moved;
        }
        v.y = kBandBottom - v.h[v.current];
    } else if (key == KEY_CTRL_SHIFT_DOWN) {
        // The same downwards, with the line reached placed at the top of the band.
        int32_t room = kBandBottom - kBandTop - height;
        int moved = 0;
        while (v.current + 1 < v.count && (moved == 0 || v.h[v.current + 1] <= room)) {
            room -= v.h[v.current + 1];
            ++v.current;
            ++moved;
        }
        v.y = kBandTop;
    }
}

// Edits line `line` of the math form starting with key. G3D_NEXT_LINE after EXE stored the
// line, 0 when editing ended otherwise.
int32_t graph3d_line_editor(MathView& v, Texts& texts, KeyCode key, int kind) {
    const EditLineCursor edit_cursor;
    // The shared buffer of the current line; it is rewritten at each redraw, not just at EXE.
    uint8_t* text = texts[v.current];
    MathEditRecord record{};
    // Copies 255 bytes into a zeroed record, which keeps the last byte as terminator.
    std::memcpy(record.text, text, kLimit);
    uint8_t before[kBytes] = {};
    // The text as it was on entry, which EXIT and QUIT put back.
    std::memcpy(before, text, kBytes);
    uint8_t undo_text[MATHED_TEXT_BYTES] = {};
    uint8_t undo_colours[MATHED_TEXT_BYTES] = {};
    const MathedUndoBuffers undo(undo_text, undo_colours);
    std::memcpy(undo_text, record.text, MATHED_TEXT_BYTES);
    uint16_t pos = 0;
    // LEFT opens the line with the cursor at its end; any other opening key starts at position 0.
    if (kind == 0 && key == KEY_CTRL_LEFT)
        pos = static_cast<uint16_t>(mathed_text_length(record.text));
    // The opening key is also the first input, except for the arrows, whose work is done once the
    // cursor is placed. Testing kind first keeps a character from being taken for an arrow code.
    bool have_key = kind == 1 || (key != KEY_CTRL_LEFT && key != KEY_CTRL_RIGHT);
    fkey_push_menu(2);
    const uint8_t xtt = graph3d_editor_var_key(v.type);
    int32_t result = 0;
    for (;;) {
        if (!have_key) {
            // graph3d_editor_fit measures the shared texts, so the line must be copied back first;
            // a fraction just typed can make it taller and move the others.
            std::memcpy(text, record.text, kBytes);
            graph3d_editor_fit(v, texts);
            draw_math(v, texts, v.current);
            undo.use();
            const int32_t x = label_width(v.type, v.current + 1);
            LayoutBox box{};
            mathed_draw_buffer(record, 1, x, &pos, v.y, 1, 1, 1, &box);
            const int32_t label_y =
                record.text[0] == 0 ? v.y : std::max(0, box.height + v.y - box.depth - 15);
            (void)text_draw_at(0,
                               reinterpret_cast<const uint8_t*>(line_label(v.type, v.current + 1)),
                               COLOR_BLACK, label_y, 0);
            fkey_draw_bar();
            kind = key_wait(&key);
        }
        have_key = false;
        // Turns a variable key into a typed character, so it passes the same check and insertion
        // as any other.
        if (kind == 0 && variable_char(key) != 0) {
            key = variable_char(key);
            kind = 1;
        }
        if (kind == 1 && !graph3d_editor_accepts(key)) continue;
        mathed_state_use(record);
        undo.use();
        // mathed_type_key works on the global mathed_state, so the record and cursor are set there
        // first and the cursor is read back after it has taken the key.
        mathed_state.cursor = pos;
        if (mathed_type_key(key, kind, xtt)) {
            pos = mathed_state.cursor;
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            // While insert_mode is 1, EXIT or QUIT only sets it to 2 and editing goes on; the next
            // press leaves the line.
            if (system_state.insert_mode == 1) {
                system_state.insert_mode = 2;
                continue;
            }
            // Needed because the copy after the loop runs for every exit, cancelled edits
            // included.
            std::memcpy(record.text, before, kBytes);
            break;
        } else if (key == KEY_CTRL_EXE) {
            // EXE on an empty line is ignored. Otherwise the text is brought to natural form and
            // its brackets are completed; this fills the shared buffer, not the storage.
            if (record.text[0] == 0) continue;
            (void)eval_expr_to_natural(record.text, 0, 0);
            complete_brackets(record.text);
            result = G3D_NEXT_LINE;
            break;
        } else if (kind == 0 && key != KEY_CTRL_SHIFT && key != KEY_CTRL_ALPHA) {
            int k = key;
            uint8_t chosen = 255;
            int colour_mode = 0;
            const int r = mathed_edit_key({&record, &pos, &k, &chosen, &colour_mode});
            if (r == MATHED_KEY_REFUSED && (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN)) continue;
        }
    }
    std::memcpy(text, record.text, kBytes);
    (void)fkey_pop_menu();
    return result;
}

int32_t graph3d_editor_math(Graph3dRecord& record, Texts& texts, int type, int from_chooser) {
    EditorMenus menus{};
    open_menus(menus, type, from_chooser);
    // The heights are placeholders until the first graph3d_editor_fit measures the texts.
    MathView v{type, line_count(type), 0, kBandTop, {kLineStep, kLineStep, kLineStep}};
    KeyCode key = 0;
    int kind = 0;
    bool have_key = false;
    int32_t result = KEY_CTRL_EXIT;
    for (;;) {
        if (!have_key) {
            graph3d_editor_fit(v, texts);
            draw_math(v, texts, -1);
            fkey_draw_bar();
            kind = key_wait(&key);
        }
        have_key = false;
        if (kind == 0 && variable_char(key) != 0) continue;
        // Keys that open the line for editing; the key is passed on so that the line editor can
        // also act on it.
        const bool starts_edit =
            (kind == 1 && graph3d_editor_accepts(key)) ||
            (kind == 0 && (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT || key == KEY_CTRL_XTT ||
                           key == KEY_CTRL_MIXED_FRACTION));
        if (starts_edit) {
            const int32_t r = graph3d_line_editor(v, texts, key, kind);
            if (r == G3D_NEXT_LINE) {
                // Feeds the answer back as if it were a key, so the next pass moves to the
                // following line without waiting.
                key = G3D_NEXT_LINE;
                kind = 0;
                have_key = true;
            }
            continue;
        }
        if (kind == 1) continue;
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN || key == G3D_NEXT_LINE ||
            key == KEY_CTRL_SHIFT_UP || key == KEY_CTRL_SHIFT_DOWN) {
            graph3d_editor_scroll(v, key);
        } else if (key == KEY_CTRL_EXE || key == G3D_CMD_SET) {
            // When the commit fails, its error has been shown and the loop goes on with the texts
            // intact.
            if (commit(texts, record, type, true) == 0) {
                result = KEY_CTRL_EXE;
                break;
            }
        } else if (key == KEY_CTRL_EXIT || key == G3D_CMD_TEMPLATE) {
            result = key;
            break;
        } else if (key == KEY_CTRL_QUIT) {
            // When linear_input has been set, QUIT does not leave: the answer makes
            // graph3d_edit_entry reopen the texts in the linear form.
            result = system_state.linear_input != 0 ? kResultModeChanged : KEY_CTRL_QUIT;
            break;
        } else if (key == KEY_CTRL_VWINDOW) {
            if (graph3d_vwin_command() != 0) graph3d_render_discard();
        } else if (key == KEY_CTRL_SETUP) {
            if (graph3d_setup_screen() != 0) graph3d_render_discard();
            // The setup screen can change the input form; the texts stay in the caller's buffers
            // for the other form.
            if (system_state.linear_input != 0) {
                result = kResultModeChanged;
                break;
            }
        } else if (const int t = type_of_command(key); t != 0 && t != type) {
            // A command for another type ends the editor with that key and stores nothing; the
            // command of the type being edited has no effect.
            result = key;
            break;
        }
    }
    close_menus();
    return result;
}

// ---- Linear form -------------------------------------------------------------------------------

void draw_linear(int type, Texts& texts, int current, int editing) {
    const int count = line_count(type);
    for (int row = 1; row <= 6; ++row) {
        text_locate(0, row);
        // Rows past the last line are blanked because the linear loop does not clear the screen on
        // each pass.
        if (row > count) {
            text_print_padded(reinterpret_cast<const uint8_t*>(" "), TEXT_COLUMNS, COLOR_BLACK);
            continue;
        }
        if (row - 1 == editing) continue;
        uint8_t shown[80] = {};
        // Label and expression are joined in one buffer, so a single print covers the row and its
        // reverse highlight.
        std::strcpy(reinterpret_cast<char*>(shown), line_label(type, row));
        uint8_t display[48] = {};
        tok_string_to_text(display, texts[row - 1], type == G3D_TYPE_PARAM ? 17 : 18);
        (void)str_append_n(40, display, shown);
        if (row - 1 == current) {
            text_print_padded_reverse(shown, TEXT_COLUMNS, COLOR_BLACK);
        } else {
            text_print_padded(shown, TEXT_COLUMNS, COLOR_BLACK);
        }
    }
    draw_title(type);
}

// Edits line current on its row: 0 when the field was stored, non-zero when left without.
int edit_linear_line(int type, Texts& texts, int current, KeyCode key, int kind) {
    const EditLineCursor edit_cursor;
    uint8_t buffer[kBytes] = {};
    int32_t cursor = 0;
    int32_t scroll = 0;
    // RIGHT edits the existing text from its start, whereas a typed character begins a new one.
    // texts[current] stays untouched until EXE or SET, so leaving needs no restore.
    if (kind == 0 && key == KEY_CTRL_RIGHT) {
        std::memcpy(buffer, texts[current], kBytes);
    } else if (kind == 1) {
        cursor = input_insert_char(cursor, buffer, kLimit, key);
    }
    fkey_push_menu(2);
    const int32_t row = current + 1;
    // The input field begins right after the label: column 5 for " Xst=".
    const int32_t column = static_cast<int32_t>(std::strlen(line_label(type, row)));
    int result = 1;
    for (;;) {
        draw_linear(type, texts, current, current);
        text_locate(0, row);
        text_print(reinterpret_cast<const uint8_t*>(line_label(type, row)), COLOR_BLACK);
        scroll = input_line_draw(0, buffer, scroll, cursor, 0, column, TEXT_CELL_HEIGHT * row,
                                 TEXT_COLUMNS, 0, 4, 1);
        fkey_draw_bar();
        KeyCode k = 0;
        int kd = key_wait(&k);
        if (kd == 0 && variable_char(k) != 0) {
            k = variable_char(k);
            kd = 1;
        } else if (kd == 0 && k == KEY_CTRL_XTT) {
            k = graph3d_editor_var_key(type);
            kd = 1;
        }
        if (kd == 1) {
            if (graph3d_editor_accepts(k)) cursor = input_insert_char(cursor, buffer, kLimit, k);
            continue;
        }
        // Both keys store just this line in the shared texts; writing the graph takes another EXE
        // or SET in the outer loop. An empty line is not accepted.
        if (k == KEY_CTRL_EXE || k == G3D_CMD_SET) {
            if (buffer[0] == 0) continue;
            complete_brackets(buffer);
            std::memcpy(texts[current], buffer, kBytes);
            result = 0;
            break;
        }
        if (k == KEY_CTRL_EXIT || k == KEY_CTRL_QUIT) break;
        KeyCode edit = k;
        (void)input_edit_key(buffer, &edit, &cursor, &scroll, kLimit, column,
                             TEXT_CELL_HEIGHT * row, 0, TEXT_COLUMNS, 4, 1);
    }
    (void)fkey_pop_menu();
    return result;
}

int32_t graph3d_editor_linear(Graph3dRecord& record, Texts& texts, int type, int from_chooser) {
    EditorMenus menus{};
    open_menus(menus, type, from_chooser);
    // draw_linear repaints only its own rows, so the screen is cleared here and again after the
    // V-Window and setup screens.
    disp_fill_content(COLOR_WHITE);
    int current = 0;
    int32_t result = KEY_CTRL_EXIT;
    for (;;) {
        draw_linear(type, texts, current, -1);
        fkey_draw_bar();
        KeyCode key = 0;
        int kind = key_wait(&key);
        if (kind == 0 && variable_char(key) != 0) continue;
        if (kind == 0 && key == KEY_CTRL_XTT) {
            key = graph3d_editor_var_key(type);
            kind = 1;
        }
        if ((kind == 1 && graph3d_editor_accepts(key)) || (kind == 0 && key == KEY_CTRL_RIGHT)) {
            // After a stored line Param moves on to the next and stops at Zst, index 2; the types
            // with a single line stay where they are.
            if (edit_linear_line(type, texts, current, key, kind) == 0 && type == G3D_TYPE_PARAM)
                current = std::min(current + 1, 2);
            continue;
        }
        if (kind == 1) continue;
        if (key == KEY_CTRL_UP && type == G3D_TYPE_PARAM) {
            current = std::max(current - 1, 0);
        } else if (key == KEY_CTRL_DOWN && type == G3D_TYPE_PARAM) {
            current = std::min(current + 1, 2);
        } else if (key == KEY_CTRL_EXE || key == G3D_CMD_SET) {
            // false because these texts are already linear and need no conversion.
            if (commit(texts, record, type, false) == 0) {
                result = KEY_CTRL_EXE;
                break;
            }
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            // With linear_input now 0, either key leads back to the math form instead of leaving
            // the editor.
            result = system_state.linear_input == 0 ? kResultModeChanged : key;
            break;
        } else if (key == KEY_CTRL_VWINDOW) {
            if (graph3d_vwin_command() != 0) graph3d_render_discard();
            disp_fill_content(COLOR_WHITE);
        } else if (key == KEY_CTRL_SETUP) {
            if (graph3d_setup_screen() != 0) graph3d_render_discard();
            disp_fill_content(COLOR_WHITE);
            if (system_state.linear_input == 0) {
                result = kResultModeChanged;
                break;
            }
        } else if (key == G3D_CMD_TEMPLATE) {
            result = key;
            break;
        } else if (const int t = type_of_command(key); t != 0 && t != type) {
            result = key;
            break;
        }
    }
    close_menus();
    return result;
}

}  // namespace

uint8_t graph3d_editor_var_key(int type) {
    return type == G3D_TYPE_PARAM ? 'T' : 'X';
}

// A list of refusals shared by both forms: any positive code not named here is accepted, while
// zero and negative codes are not.
bool graph3d_editor_accepts(int32_t key) {
    switch (key) {
        case 0x0D:
        case 0x0E:
        case ' ':
        case '"':
        case ',':
        case '=':
        case '[':
        case ']':
        case '{':
        case '}':
        case 0xC0:
        case 0x7F40:
        case 0x7F50:
        case 0x7F51:
        case 0x7F54:
            return false;
        default:
            return key > 0;
    }
}

// Stores linear texts as graph n, sets its type and selects it, answering 0 or the code of an
// error already reported. All required lines are checked before anything is written, so a missing
// one leaves the stored graph as it was.
int graph3d_editor_commit(uint8_t (*texts)[256], int n, int type) {
    const int required = line_count(type);
    for (int i = 0; i < required; ++i) {
        if (texts[i][0] == 0) {
            err_box(CALC_ERR_SYNTAX, 1);
            return CALC_ERR_SYNTAX;
        }
    }
    auto fail = [](int code) {
        err_raise(code);
        return code;
    };
    if (type == G3D_TYPE_Z || type == G3D_TYPE_PARAM) {
        // The template is reset before the new expression is stored, so a failure of the store
        // leaves the graph without its former template.
        if (const int e = graph3d_template_reset(n); e != 0) return fail(e);
        const int e = type == G3D_TYPE_Z
                          ? graph3d_expr_store(texts[0], n)
                          : graph3d_expr_store_param(texts[0], texts[1], texts[2], n);
        if (e != 0) return fail(e);
    } else {
        Graph3dVWindow vwin{};
        // Loaded before any write, since the rotation builders below take the V-Window; a failure
        // here changes nothing in the graph.
        if (graph3d_vwin_load(vwin) == 0) {
            err_box(CALC_ERR_MEMORY, 1);
            return CALC_ERR_MEMORY;
        }
        Graph3dTemplate tmpl{};
        uint8_t text[G3D_TEXT_ROOM] = {};
        if (type == G3D_TYPE_ROT_X) {
            graph3d_rot_x_text(tmpl, text, vwin, texts[0]);
        } else {
            graph3d_rot_y_text(tmpl, text, vwin, texts[0]);
        }
        if (const int e = graph3d_expr_store(text, n); e != 0) return fail(e);
        if (const int e = graph3d_template_write(n, tmpl); e != 0) {
            // The expression was built together with the template, so it is not left behind alone.
            graph3d_expr_delete(n);
            return fail(e);
        }
    }
    if (const int e = graph3d_type_set(type, n); e != 0) {
        // Takes back the expression and, for a rotation, the template written above; what the
        // graph held before is not restored.
        graph3d_expr_delete(n);
        if (type == G3D_TYPE_ROT_X || type == G3D_TYPE_ROT_Y) (void)graph3d_template_reset(n);
        return fail(e);
    }
    // Comes last: if selecting fails the error is reported, but the graph stays stored with its
    // type.
    if (const int e = graph3d_select_set(1, n); e != 0) return fail(e);
    return 0;
}

int32_t graph3d_edit_entry(Graph3dRecord& record, int type, int from_chooser) {
    const FkeyScreenKeep screen_keep;
    key_mask = kEditorMask;
    graph3d_list_labels();
    Texts texts{};
    // Stored text is loaded only when the graph already has the wanted type; otherwise the lines
    // start empty.
    if (record.type == type) {
        uint8_t text[G3D_EXPR_MAX + 1] = {};
        for (int part = 1; part <= line_count(type); ++part) {
            if (type == G3D_TYPE_Z) {
                graph3d_expr_read(text, record.number);
            } else if (type == G3D_TYPE_PARAM) {
                graph3d_expr_read_part(text, record.number, part);
            } else {
                // For a rotation this reads the entered expression, since commit stores a text
                // built from it.
                graph3d_expr_read_entered(text, record.number);
            }
            // The buffers start zeroed and 255 bytes are copied, so the last byte still ends the
            // text.
            std::memcpy(texts[part - 1], text, kLimit);
        }
    }
    // Tells which form the texts are in. They are read in linear form, and the flag makes each
    // conversion run once per change of form.
    bool natural = false;
    int32_t result = KEY_CTRL_EXIT;
    for (;;) {
        if (system_state.linear_input != 0) {
            if (natural) {
                for (auto& t : texts) graph3d_expr_normalise(t, 0);
                natural = false;
            }
            result = graph3d_editor_linear(record, texts, type, from_chooser);
        } else {
            if (!natural) {
                for (auto& t : texts) graph3d_expr_normalise(t, 1);
                natural = true;
            }
            result = graph3d_editor_math(record, texts, type, from_chooser);
        }
        // Any other answer is the key that ended the editor and goes to the caller.
        if (result != kResultModeChanged) break;
    }
    return result;
}
