// The INTSECT and RELATION modes.
#include "apps/graph3d/screens/graph3d_intsect.h"

#include <array>
#include <cstring>

#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/model/graph3d_numbers.h"
#include "apps/graph3d/model/graph3d_picture.h"
#include "apps/graph3d/model/graph3d_points.h"
#include "apps/graph3d/model/graph3d_render.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_text.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_gsolve.h"
#include "apps/graph3d/screens/graph3d_labels.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "apps/graph3d/screens/graph3d_mode_keys.h"
#include "apps/graph3d/screens/graph3d_trace.h"
#include "apps/graph3d/screens/graph3d_view.h"
#include "base/busy.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/graph/graph_cursor.h"
#include "engines/graph/screen/graph_readout.h"
#include "eval/format_cells.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"
#include "value/value.h"

namespace {

// The loop opens this menu level when all three graphs take part, since only then is there another
// pair to step to. With exactly two it uses kBareMenu and hides the bar.
constexpr int kPairMenu = G3D_VIEW_MENU_NEXT_BACK;
constexpr int kBareMenu = G3D_VIEW_MENU_BARE;
constexpr int kOptnMenu = G3D_VIEW_MENU_OPTN;
constexpr uint32_t kStyle = 0x8011;
// The second graph's label sits one kLineStep below the first, at y = 18, and a kind's name starts
// 24 pixels in, to the right of the "1:" number.
constexpr int32_t kNameX = 24, kLineStep = 18;
constexpr int32_t kWordsY1 = 126, kWordsY2 = 144;
constexpr int kEquationWidth = 16;
// Intervals, not points: 24 steps make 25 points, so the last one lands on Tmax. With T from -12
// to 12 the step is 1. It has to stay one less than G3D_SECTION_POINTS.
constexpr int kSteps = 24;
constexpr int32_t kCmdNext = G3D_CMD_NEXT, kCmdBack = G3D_CMD_BACK;
constexpr PopupSize kNeedsSize = 5;
constexpr int32_t kMsgPressExit = 2;
constexpr Graph3dMessageId kMsgInfinite = G3D_MSG + 45;
constexpr Graph3dMessageId kMsgNotFound = G3D_MSG + 73;

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// Draws one message at the left edge. The record's own code page is selected just for the drawing
// and put back to 0 afterwards, so that later text is not read in the message's page.
void words_at(Graph3dMessageId n, int32_t y) {
    MessageText record{};
    graph3d_msg_text(&record, n);
    msg_select_codepage(record.code_page);
    (void)text_draw_msg_record_font(kStyle, y, &record, 0, COLOR_BLACK);
    msg_select_codepage(0);
}

// The two lines of words of a relation code; 0 for a code without words.
struct Words {
    // A zero in first marks a relation without words; graph3d_relation_screen tests only that
    // field.
    Graph3dMessageId first, second;
};
// Relations that read the same to the user share their words: two lines, a line and a plane, or
// two planes that meet all give messages 50 and 51. The second line is the id after the first
// throughout.
Words words_of(Graph3dRelation r) {
    switch (r) {
        case G3D_REL_SKEW:
            return {G3D_MSG + 56, G3D_MSG + 57};
        case G3D_REL_LINES_MEET:
        case G3D_REL_LINE_MEETS_PLANE:
        case G3D_REL_PLANES_MEET:
            return {G3D_MSG + 50, G3D_MSG + 51};
        case G3D_REL_LINES_ORTHOGONAL:
        case G3D_REL_LINE_PERPENDICULAR:
        case G3D_REL_PLANES_PERPENDICULAR:
            return {G3D_MSG + 52, G3D_MSG + 53};
        case G3D_REL_LINES_PARALLEL:
        case G3D_REL_LINE_PARALLEL:
        case G3D_REL_PLANES_PARALLEL:
            return {G3D_MSG + 54, G3D_MSG + 55};
        case G3D_REL_SAME_LINE:
            return {G3D_MSG + 58, G3D_MSG + 59};
        case G3D_REL_LINE_IN_PLANE:
            return {G3D_MSG + 60, G3D_MSG + 61};
        case G3D_REL_SAME_PLANE:
            return {G3D_MSG + 62, G3D_MSG + 63};
        default:
            return {0, 0};
    }
}

// The relation of the pair, or false to end the mode (nothing to say, or an error shown).
bool relation_of(int p, int q, const Graph3dRecord* graphs, Graph3dRelation* r) {
    // The numbers count from 1 and index the array as p - 1, so the range check has to come before
    // any record is read.
    if (p < 1 || p > G3D_GRAPHS || q < 1 || q > G3D_GRAPHS) return false;
    uint16_t error = 0;
    *r = graph3d_relation(graphs[p - 1], &error, graphs[q - 1]);
    // An error is reported here, while G3D_REL_NONE ends the mode without a message. Callers
    // therefore need only pass the false on and must not raise the error again.
    if (*r == G3D_REL_ERROR) err_raise(error);
    return *r != G3D_REL_NONE && *r != G3D_REL_ERROR;
}

// One equation: "X=" and the point's coordinate and/or the direction's component with T.
void equation(const char* label, const BcdNumber& w0, const BcdNumber& dw, int32_t y) {
    // Copies the number's bytes into a zeroed CalcValue for the cell formatter, then drops the
    // leading spaces so that the parts of the equation join without gaps.
    auto text_of = [](const BcdNumber& v) {
        CalcValue value{};
        std::memcpy(value.bytes, v.bytes, sizeof v.bytes);
        std::array<char, 32> t{};
        fmt_value_cell6(value, t);
        const char* start = t.data();
        while (*start == ' ') ++start;
        return std::string(start);
    };
    std::string line = label;
    // Zero parts are left out, except when both are zero. Point 3 with direction 2 gives "X=3+2T",
    // 0 with 2 gives "X=2T", 3 with 0 gives "X=3", and 0 with 0 gives "X=0".
    const bool has_point = !gnum_is_zero(w0);
    const bool has_direction = !gnum_is_zero(dw);
    if (has_point || !has_direction) line += text_of(w0);
    if (has_direction) {
        // The plus is added only between two parts; a negative component brings its own sign, so 3
        // and -2 read "3-2T".
        if (has_point && !gnum_is_negative(dw)) line += "+";
        line += text_of(dw) + "T";
    }
    std::array<uint8_t, 64> padded{};
    // At most 40 bytes go into the 64 zeroed ones, which keeps the text terminated and leaves room
    // for the padding to kEquationWidth.
    std::memcpy(padded.data(), line.c_str(), std::min<size_t>(line.size(), 40));
    graph_pad_text(kEquationWidth, padded.data());
    (void)text_draw_font(0, 0, y, padded.data(), COLOR_BLACK, COLOR_WHITE, 0, 0, kStyle, nullptr);
}

// The state of a running mode.
struct Mode {
    // Both pointers are borrowed from the caller of the loop; the mode does not free them.
    Graph3dRecord* graphs;
    uint8_t* buffer;
    // The window after graph3d_vwin_angle_units has been applied for the current angle unit.
    // INTSECT draws with this copy, not with the caller's window.
    Graph3dVWindow work{};
    int32_t command;
    int base = kPairMenu;
    // Graph numbers from 1, set by graph3d_first_pair before anything is drawn; 0 means no pair
    // yet.
    int p = 0, q = 0;
    int colour_p = 0, colour_q = 0;
    // Set while the OPTN menu level is open; EXIT then closes that level instead of leaving the
    // mode.
    bool optn = false;
    // Asks for the graphs to be drawn anew into the buffer. It implies recompute, whereas
    // recompute alone keeps the drawn graphs.
    bool redraw = true;
    bool recompute = true;
    // Starts with p and q at 0, which match no real pair, so an empty result cannot pass for a
    // kept one.
    Graph3dIntsectResult result{};
};

// Has to run after each change of p or q, because the labels are drawn with these stored codes.
// The frame value is not needed here and is dropped.
void colours_of(Mode& m) {
    int frame = 0;
    graph3d_list_colour_code(m.p, &frame, &m.colour_p);
    graph3d_list_colour_code(m.q, &frame, &m.colour_q);
}

// The pairs in the order of the cycle.
constexpr int kPairs[3][2] = {{1, 2}, {1, 3}, {2, 3}};

// A pair that is not in the table, such as (2, 1), counts as the first one.
int index_of(int p, int q) {
    for (int k = 0; k < 3; ++k) {
        if (kPairs[k][0] == p && kPairs[k][1] == q) return k;
    }
    return 0;
}

// Tries the other two pairs in the given direction and leaves p and q alone when neither will do.
// From (1, 2) forward it tries (1, 3); from (2, 3) forward it wraps to (1, 2).
int step_pair(const Graph3dRecord* graphs, int* p, int* q, int direction) {
    const int at = index_of(*p, *q);
    for (int step = 1; step < 3; ++step) {
        // Adding 3 keeps the remainder from going negative: from index 0, two steps back is (0 - 2
        // + 3) % 3 = 1.
        const int k = (at + direction * step + 3) % 3;
        const int cp = kPairs[k][0], cq = kPairs[k][1];
        if (graph3d_takes_part(graphs[cp - 1]) && graph3d_takes_part(graphs[cq - 1])) {
            *p = cp;
            *q = cq;
            return 1;
        }
        // The current pair takes part, so a candidate that shares a graph with it fails because of
        // the third graph. The last pair needs that graph too, and the search can stop.
        if (cp == *p || cq == *q) return 0;
    }
    return 0;
}

}  // namespace

bool graph3d_takes_part(const Graph3dRecord& g) {
    // The tests run from left to right, so the template kind is looked at only for a selected
    // graph of a template type.
    return g.expression != nullptr && g.selected == 1 &&
           (g.type == G3D_TYPE_TEMPLATE_0 || g.type == G3D_TYPE_TEMPLATE) &&
           (graph3d_kind_is_line(g.tmpl.kind) || graph3d_kind_is_plane(g.tmpl.kind));
}

// Looks at all G3D_GRAPHS records. The loop needs at least 2 to run and exactly 3 to offer the
// Next and Back keys.
int graph3d_count_lines_planes(const Graph3dRecord* graphs) {
    int n = 0;
    for (int k = 0; k < G3D_GRAPHS; ++k) n += graph3d_takes_part(graphs[k]) ? 1 : 0;
    return n;
}

int graph3d_first_pair(const Graph3dRecord* graphs, int* p, int* q) {
    // The smaller number always goes into p, which is the form index_of looks up. When fewer than
    // two graphs take part, p and q stay as they were.
    const bool g1 = graph3d_takes_part(graphs[0]);
    const bool g2 = graph3d_takes_part(graphs[1]);
    const bool g3 = graph3d_takes_part(graphs[2]);
    if (g1 && g2) {
        *p = 1, *q = 2;
    } else if (g1 && g3) {
        *p = 1, *q = 3;
    } else if (!g1 && g2 && g3) {
        *p = 2, *q = 3;
    } else {
        return 0;
    }
    return 1;
}

int graph3d_next_pair(const Graph3dRecord* graphs, int* p, int* q) {
    return step_pair(graphs, p, q, 1);
}

int graph3d_prev_pair(const Graph3dRecord* graphs, int* p, int* q) {
    return step_pair(graphs, p, q, -1);
}

void graph3d_pair_labels(int p, const Graph3dRecord* graphs, int q, int colour_p, int colour_q) {
    const int numbers[2] = {p, q};
    const int colours[2] = {colour_p, colour_q};
    for (int k = 0; k < 2; ++k) {
        const int32_t y = kLineStep * k;
        // The number is written as a single character, '0' plus the number, so this holds for
        // graph numbers up to 9.
        const char label[3] = {static_cast<char>('0' + numbers[k]), ':', 0};
        (void)text_draw_font(0, 0, y, u8(label), colours[k], COLOR_WHITE, 0, 0, kStyle, nullptr);
        // A kind without a name message still gets its number; only the name is skipped.
        const int32_t name = graph3d_template_kind_name(graphs[numbers[k] - 1].tmpl.kind);
        if (name == 0) continue;
        MessageText record{};
        graph3d_msg_text(&record, name);
        msg_select_codepage(record.code_page);
        (void)text_draw_msg_record_font(kStyle, y, &record, kNameX, colours[k]);
        msg_select_codepage(0);
    }
}

int32_t graph3d_needs_two_objects(int32_t command) {
    // The three lines are consecutive messages: 46 to 48 for INTSECT and 64 to 66 for any other
    // command.
    const Graph3dMessageId first = command == G3D_CMD_INTSECT ? G3D_MSG + 46 : G3D_MSG + 64;
    const Graph3dMessageId lines[3] = {first, first + 1, first + 2};
    const int opened = graph3d_popup_open(kNeedsSize, lines, 3);
    (void)popup_print_msg(kMsgPressExit, kNeedsSize, 1, 5);
    KeyCode k = 0;
    // Keys other than the five below are swallowed, and so is a wait that returns nonzero, so the
    // popup stays until it is dismissed.
    for (;;) {
        if (key_wait(&k) != 0) continue;
        if (k == KEY_CTRL_EXIT || k == KEY_CTRL_AC || k == KEY_CTRL_LEFT || k == KEY_CTRL_RIGHT ||
            k == KEY_CTRL_QUIT)
            break;
    }
    // Only a popup that was really pushed may be closed; otherwise the close would have nothing of
    // ours to act on.
    if (opened != 0) (void)popup_close();
    return k;
}

int graph3d_relation_screen(int p, int q, const Graph3dRecord* graphs) {
    Graph3dRelation r = G3D_REL_NONE;
    if (!relation_of(p, q, graphs, &r)) return 0;
    const Words w = words_of(r);
    // A relation without words still answers 1, so the mode goes on with just its title and
    // labels.
    if (w.first == 0) return 1;
    words_at(w.first, kWordsY1);
    words_at(w.second, kWordsY2);
    return 1;
}

void graph3d_show_intersection_point(const BcdNumber& z, const BcdNumber& x, const BcdNumber& y,
                                     const Graph3dVWindow& vwin) {
    Graph3dPoint p{};
    // The cursor appears only when the point could be located for the screen. The loop hides it
    // again as soon as the key wait returns.
    if (graph3d_locate_point(x, y, p, vwin, z) == 0) graph_cursor_show(p.sx, p.sy);
    graph3d_trace_show_xyz(x, y, z);
}

bool graph3d_draw_line_points(uint8_t* const* parts, const Graph3dVWindow& vwin, uint8_t* buffer,
                              uint16_t colour) {
    const BcdNumber step =
        gnum_clean(gnum_div(gnum_sub(vwin.v[G3D_TMAX], vwin.v[G3D_TMIN]), gnum_int(kSteps)));
    Graph3dSectionPoints points{};
    BcdNumber t = vwin.v[G3D_TMIN];
    BcdNumber* out[3] = {points.x, points.y, points.z};
    {
        // Exact results are switched off for the evaluations only; the inner braces end the
        // override before the drawing starts.
        const SetupOverride exact_off(&SystemState::exact_results, 0);
        // T is built up by adding the step, starting at Tmin, rather than being worked out anew
        // from the index.
        for (int i = 0; i < G3D_SECTION_POINTS; ++i, t = gnum_add(t, step)) {
            for (int a = 0; a < 3; ++a) {
                // One failed coordinate gives up the whole line. Nothing has been drawn yet, so
                // both the buffer and the screen stay as they were.
                if (graph3d_eval_at_st(parts[a], t, gnum_int(0), out[a][i]) != 0) return false;
            }
        }
    }
    if (colour != G3D_COLOUR_CLEAR)
        graph3d_draw_polyline(points, G3D_SECTION_POINTS, points.flags, vwin, colour, buffer);
    // The line was drawn into the buffer, so the buffer is copied to the screen to show it. It
    // also stays in the buffer for later passes of the loop, until the graphs are drawn again.
    graph3d_screen_restore(buffer);
    return true;
}

// Mind the parameter order (a, z, x, y, b, c): all six have the same type, so the compiler does
// not notice swapped arguments. The same goes for graph3d_show_intersection_line, whose order is
// different again.
void graph3d_show_line_equations(const BcdNumber& a, const BcdNumber& z, const BcdNumber& x,
                                 const BcdNumber& y, const BcdNumber& b, const BcdNumber& c) {
    equation("X=", x, a, 108);
    equation("Y=", y, b, 126);
    equation("Z=", z, c, 144);
}

void graph3d_show_intersection_line(const BcdNumber& y, const BcdNumber& z, const BcdNumber& x,
                                    const BcdNumber& a, const BcdNumber& b, const BcdNumber& c,
                                    const Graph3dVWindow& vwin, uint8_t* buffer, uint16_t colour) {
    // The line is turned into a vector-form line template, so that its points come from the same
    // text evaluation that graph3d_draw_line_points uses.
    Graph3dTemplate line{};
    graph3d_template_init(TEMPLATE_LINE_VECTOR, line);
    // The slots take the point first and the direction after it, unlike the order of the
    // parameters.
    const BcdNumber values[6] = {x, y, z, a, b, c};
    for (int k = 0; k < 6; ++k) line.slots[k].re = values[k];
    uint8_t text[G3D_TEXT_ROOM] = {};
    // A local copy goes to both the text builder and the drawing, which keeps the caller's window
    // out of it.
    Graph3dVWindow w = vwin;
    uint8_t* parts[3] = {};
    if (graph3d_line_vector_text(text, line, w) != 0 || !graph3d_text_split3(text, parts, true))
        return;
    (void)graph3d_draw_line_points(parts, w, buffer, colour);
    // The equations are written even if the points could not be computed. Only a failure to build
    // or split the text leaves them out.
    graph3d_show_line_equations(a, z, x, y, b, c);
}

int graph3d_intsect_show(const Graph3dVWindow& vwin, uint8_t* buffer, const Graph3dRecord* graphs,
                         int p, int q, bool recompute, Graph3dIntsectResult& result) {
    Graph3dRelation r = G3D_REL_NONE;
    if (!relation_of(p, q, graphs, &r)) return 0;
    // Kept values may be shown again only for the same pair in the same relation; a result of
    // another pair would give wrong coordinates.
    const bool same = result.relation == r && result.p == p && result.q == q;
    auto keep = [&]() {
        result.relation = r;
        result.p = p;
        result.q = q;
    };
    switch (r) {
        case G3D_REL_LINES_MEET:
        case G3D_REL_LINES_ORTHOGONAL:
        case G3D_REL_LINE_MEETS_PLANE:
        case G3D_REL_LINE_PERPENDICULAR: {
            if (recompute) {
                // The line first.
                const bool lines = r == G3D_REL_LINES_MEET || r == G3D_REL_LINES_ORTHOGONAL;
                // The line-plane routine takes the line first. With p = 1 a plane and q = 2 a
                // line, first becomes graph 2 and second graph 1; two lines keep their order.
                const bool swap = !lines && graph3d_kind_is_plane(graphs[p - 1].tmpl.kind);
                const Graph3dRecord& first = graphs[(swap ? q : p) - 1];
                const Graph3dRecord& second = graphs[(swap ? p : q) - 1];
                uint16_t error = 0;
                const int found = lines ? graph3d_intersect_lines(result.x, result.y, result.z,
                                                                  first, second, &error)
                                        : graph3d_intersect_line_plane(result.x, result.y, result.z,
                                                                       first, second, &error);
                if (found == 0) {
                    // Not found without an error shows nothing but keeps the mode running; a real
                    // error is raised and the 0 ends the mode.
                    if (error == 0) return 1;
                    err_raise(error);
                    return 0;
                }
                // Recorded only after success, so that a failed computation is not labelled as
                // this pair's result.
                keep();
            } else if (!same) {
                return 1;
            }
            // Reached with new and with kept values alike, because the cursor and the coordinates
            // have to be put back on every pass.
            graph3d_show_intersection_point(result.z, result.x, result.y, vwin);
            return 1;
        }
        case G3D_REL_PLANES_MEET:
        case G3D_REL_PLANES_PERPENDICULAR: {
            if (recompute) {
                uint16_t error = 0;
                BcdNumber direction[3];
                if (graph3d_intersect_planes(result.x, result.y, result.z, graphs[p - 1],
                                             graphs[q - 1], direction, &error) == 0) {
                    if (error == 0) return 1;
                    err_raise(error);
                    return 0;
                }
                result.a = direction[0];
                result.b = direction[1];
                result.c = direction[2];
                // Derived from the area colour of graph p, contrasted so that the line stands out
                // on that plane.
                const uint16_t colour =
                    graph3d_contrast_colour(graph3d_colour_get(G3D_ITEM_AREACOL, p));
                graph3d_show_intersection_line(result.y, result.z, result.x, result.a, result.b,
                                               result.c, vwin, buffer, colour);
                keep();
            } else if (same) {
                // The line is in the picture already.
                graph3d_show_line_equations(result.a, result.z, result.x, result.y, result.b,
                                            result.c);
            }
            return 1;
        }
        // One object lies wholly in the other, so there is no single point or line to give and
        // only the message appears.
        case G3D_REL_SAME_LINE:
        case G3D_REL_LINE_IN_PLANE:
        case G3D_REL_SAME_PLANE:
            words_at(kMsgInfinite, kWordsY1);
            return 1;
        // Skew and parallel pairs end up here. G3D_REL_NONE and G3D_REL_ERROR do not, as
        // relation_of has already turned them away.
        default:
            words_at(kMsgNotFound, kWordsY1);
            return 1;
    }
}

// Each pass redraws the graphs if asked, restores the buffer to the screen, writes the result,
// title and labels over it, and then waits for a key. The key cases set redraw or recompute for
// the next pass, or leave.
int32_t graph3d_intsect_relation_loop(Graph3dRecord* graphs, uint8_t* buffer,
                                      const Graph3dVWindow& vwin, int32_t command) {
    Mode m{graphs, buffer, {}, command};
    graph3d_vwin_angle_units(vwin, m.work, 0, system_state.angle_unit);
    const int count = graph3d_count_lines_planes(graphs);
    m.base = count == 3 ? kPairMenu : kBareMenu;
    graph3d_mode_base_menu(m.base);
    // Exits after this point go through here, so that neither the cursor nor the mode's menu is
    // left behind on the next screen.
    auto leave = [&](int32_t code) {
        graph_cursor_hide();
        graph3d_mode_base_menu(0);
        return code;
    };
    // Whichever key closed the popup, the answer is EXIT.
    if (count < 2 || graph3d_first_pair(graphs, &m.p, &m.q) == 0) {
        (void)graph3d_needs_two_objects(command);
        return leave(KEY_CTRL_EXIT);
    }
    colours_of(m);
    for (;;) {
        if (m.redraw) {
            (void)busy_arm_break();
            graph3d_draw_all(buffer, graphs, nullptr);
            graph3d_draw_frame(buffer);
            m.redraw = false;
            // Drawing the graphs anew wipes the planes' line from the buffer, so it has to be
            // computed and drawn again.
            m.recompute = true;
        }
        // Clears away the words, labels and equations of the last pass, which went to the screen
        // and not into the buffer.
        graph3d_screen_restore(buffer);
        const int shown =
            command == G3D_CMD_INTSECT
                ? graph3d_intsect_show(m.work, buffer, graphs, m.p, m.q, m.recompute, m.result)
                : graph3d_relation_screen(m.p, m.q, graphs);
        if (shown == 0) return leave(KEY_CTRL_EXIT);
        m.recompute = false;
        (void)graph3d_draw_mode_title(command);
        graph3d_pair_labels(m.p, graphs, m.q, m.colour_p, m.colour_q);
        if (m.base == kBareMenu) {
            fkey_set_bar_hidden(1);
            m.optn = false;
        } else {
            fkey_set_bar_hidden(0);
            fkey_draw_bar();
        }
        KeyCode k = 0;
        const int kind = key_wait_ex(&k, 0, nullptr, 0, 0);
        graph_cursor_hide();
        const bool shift_on = (system_state.shift_state & KEY_STATE_SHIFT) != 0;
        // Returns to the root menu level after an ordinary key, but not while OPTN is open, SHIFT
        // is active or the key is one that keeps its menu.
        if (!m.optn && !shift_on && !graph3d_mode_keeps_menu(k)) fkey_back_to_level_root();
        // The key is not acted on in this case; the screen is only built up again.
        if (kind == 1) continue;
        switch (k) {
            case kCmdNext:
            case kCmdBack: {
                const int changed = k == kCmdNext ? graph3d_next_pair(graphs, &m.p, &m.q)
                                                  : graph3d_prev_pair(graphs, &m.p, &m.q);
                if (changed != 0) {
                    // The colours belong to the old pair until they are read again, and the old
                    // pair's line may still be in the buffer, hence the redraw.
                    colours_of(m);
                    m.redraw = true;
                }
                m.recompute = true;
                break;
            }
            case KEY_CTRL_UP:
            case KEY_CTRL_DOWN:
            case KEY_CTRL_LEFT:
            case KEY_CTRL_RIGHT:
                // The step changes the shared angles first, and then they are passed on to the
                // view window; the redraw shows the graphs from the new side.
                graph3d_rotate_step(graph3d_arrow_rotation(k), &graph3d_view.theta,
                                    &graph3d_view.phi);
                graph3d_vwin_set_view_angles(graph3d_view.theta, graph3d_view.phi);
                m.redraw = true;
                break;
            case KEY_CTRL_OPTN:
            case KEY_CTRL_SHIFT_OPTN:
                m.optn = true;
                fkey_close_level();
                fkey_open_level(kOptnMenu);
                m.recompute = true;
                break;
            case KEY_CTRL_EXIT:
                // The first EXIT only goes back from OPTN to the base menu; a second one leaves
                // the mode.
                if (!m.optn) return leave(KEY_CTRL_EXIT);
                m.optn = false;
                fkey_close_level();
                fkey_open_level(m.base);
                m.recompute = true;
                break;
            case KEY_CTRL_SHIFT:
                if (shift_on) m.optn = false;
                graph3d_mode_shift(shift_on, m.base);
                break;
            case KEY_CMD_PICTURE_STORE_MEMORY:
            case KEY_CMD_PICTURE_SAVE_AS:
                graph3d_mode_store_picture(k, buffer);
                graph3d_mode_after_picture(m.optn, m.base);
                m.optn = false;
                m.recompute = true;
                break;
            case KEY_CTRL_SETUP:
            case G3D_CMD_VWIN:
                // Changed settings may make the drawn graphs out of date, so the mode ends with
                // the graph key's code instead of carrying on.
                if (graph3d_mode_settings_changed(k)) return leave(KEY_CTRL_GRAPH_TABLE);
                m.recompute = true;
                break;
            case KEY_CTRL_AC:
            case KEY_CTRL_QUIT:
            case KEY_CTRL_GRAPH_TABLE:
                return leave(k);
            default:
                // Codes outside KEY_CTRL_FIRST to 30199 are handed to the caller to run, 30200 for
                // example; other keys inside that range, and 0, are ignored.
                if (k != 0 && (k < KEY_CTRL_FIRST || k > 30199)) return leave(k);
                break;
        }
    }
}
