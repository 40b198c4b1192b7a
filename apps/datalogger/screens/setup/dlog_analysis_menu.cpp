// The analysis-mode menu.
#include "apps/datalogger/screens/setup/dlog_analysis_menu.h"

#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_channels.h"
#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_analysis.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_menu_items.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "apps/datalogger/screens/setup/dlog_memory.h"
#include "base/display.h"
#include "base/token_text.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/text.h"

namespace {

// Runs the menu in which the user picks an analysis mode, gives each graph a sample memory and a
// drawing style, and starts the graph analysis. dlog_analysis_menu loops: it saves the setup,
// draws the mode and two text rows for each graph, waits for a key and hands it to menu_key. The
// key routines change the setup held in MenuRun, and the save at the top of the next round stores
// it. They answer Next::LEAVE to end the loop. Style pictures for the function keys and for the
// graph rows come from one routine, so both look alike.
constexpr int kBlack = 0;
constexpr int kWhite = 7;
constexpr int kStyleCount = 6;

// These codes arrive from key_wait in the same variable as the KEY_CTRL_ codes and the style
// codes, so a new one must differ from all of them.
enum MenuCommand : int32_t {
    CMD_SELECT = 120,
    CMD_DATA = 121,
    CMD_DELETE = 122,
    CMD_DRAW = 123,
    CMD_NORM = 125,
    CMD_GRAPH = 126,
    CMD_SOUND = 127,
    CMD_DIFF = 128,
    CMD_DDT = 129,
    CMD_D2DT2 = 130,
};

FkeyMenuItem cmd(int16_t label, int32_t value) {
    return {label, FKEY_KIND_CONTROL, value};
}
// An item that opens another menu instead of delivering a code. menu is an index into kMenus,
// which holds because dlog_analysis_menu registers each menu under its own index.
FkeyMenuItem open(int16_t label, int32_t menu) {
    return {label, FKEY_KIND_OPEN_MENU, menu};
}

// Style codes, their mark kind and connection, in the order of the style menu.
struct Style {
    // Delivered by the style key and looked up again in set_style.
    int32_t code;
    // 0 is a 3 by 3 square, 1 a diagonal cross, 2 no mark.
    uint8_t mark;
    // 1 joins the points with a line. With mark 2 and no connection the sample is a dotted line.
    uint8_t connect;
};
// The order ties three things together: entry i gives the code of the style menu's key i + 1, and
// style_labels draws its picture as user label i + 1. Reorder only here, never in one of the
// others alone.
constexpr Style kStyles[kStyleCount] = {{135, 2, 1}, {136, 0, 1}, {137, 1, 1},
                                        {132, 2, 0}, {133, 0, 0}, {134, 1, 0}};

// The style labels are user labels 1..6, pictures drawn by dlog_style_label.
const FkeyMenu kMenus[4] = {
    {{cmd(15, CMD_SELECT), cmd(1337, CMD_DATA), open(1352, 1), open(305, 3), cmd(9, CMD_DELETE),
      cmd(19, CMD_DRAW)}},
    {{cmd(374, CMD_NORM), cmd(1339, CMD_DIFF), open(1340, 2), DLOG_KEY_NONE, DLOG_KEY_NONE,
      DLOG_KEY_NONE}},
    {{cmd(1, CMD_GRAPH), cmd(1341, CMD_SOUND), cmd(1342, CMD_DDT), cmd(1343, CMD_D2DT2),
      DLOG_KEY_NONE, DLOG_KEY_NONE}},
    {{cmd(-1, kStyles[0].code), cmd(-2, kStyles[1].code), cmd(-3, kStyles[2].code),
      cmd(-4, kStyles[3].code), cmd(-5, kStyles[4].code), cmd(-6, kStyles[5].code)}},
};

const uint8_t* u8(const char* t) {
    return reinterpret_cast<const uint8_t*>(t);
}

// A style sample as a one-bit picture of width x 18 rows (rows of 9 bytes): brackets at both
// ends and the line or marks between them.
void style_picture(uint8_t* bits, int width, uint8_t mark, uint8_t connect) {
    // A row takes as many whole bytes as the width needs: 7 for the 56 pixels of a key label, 9
    // for the 66 of a graph row. Callers must read the picture with the same row length and
    // provide 18 rows.
    const int row_bytes = (width + 7) / 8;
    std::memset(bits, 0, static_cast<size_t>(row_bytes) * 18);
    // Sets one pixel, the leftmost being the highest bit of its byte. Points outside the picture
    // are dropped.
    auto set = [&](int x, int y) {
        if (x < 0 || x >= width || y < 0 || y >= 18) return;
        bits[y * row_bytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    };
    for (int y = 2; y < 16; ++y) {
        set(1, y);
        set(width - 2, y);
    }
    for (int x : {2, 3}) {
        set(x, 2);
        set(x, 15);
        set(width - 1 - x, 2);
        set(width - 1 - x, 15);
    }
    const int mid = 9;
    if (connect == 1) {
        for (int x = 6; x < width - 6; ++x) set(x, mid);
    } else if (mark == 2) {
        // Every third pixel gives the dotted line of the style with neither marks nor connection.
        for (int x = 6; x < width - 6; x += 3) set(x, mid);
    }
    for (int k = 0; k < 5 && mark != 2; ++k) {
        // Five mark centres spread evenly between 10 pixels from each end, rounded down: 10, 19,
        // 28, 37 and 46 at width 56; 10, 21, 33, 44 and 56 at width 66.
        const int cx = 10 + k * (width - 20) / 4;
        for (int d = -1; d <= 1; ++d) {
            if (mark == 0) {
                for (int e = -1; e <= 1; ++e) set(cx + d, mid + e);
            } else {
                set(cx + d, mid + d);
                set(cx + d, mid - d);
            }
        }
    }
}

// The six user labels of the style menu.
void style_labels() {
    for (int i = 0; i < kStyleCount; ++i) {
        uint8_t label[FKEY_LABEL_BYTES] = {};
        fkey_label_frame(label);
        uint8_t bits[8 * 18] = {};
        style_picture(bits, 56, kStyles[i].mark, kStyles[i].connect);
        for (int y = 0; y < 18; ++y) {
            for (int x = 0; x < 56; ++x) {
                if ((bits[y * 7 + x / 8] & (0x80 >> (x % 8))) == 0) continue;
                // A label is 64 pixels wide with rows of 8 bytes, the picture 56 with rows of 7,
                // so the bits are moved one by one. The offset of 4 centres the picture and 3
                // keeps it below the top of the frame.
                const int lx = x + 4;
                const int ly = y + 3;
                label[ly * 8 + lx / 8] |= static_cast<uint8_t>(0x80 >> (lx % 8));
            }
        }
        fkey_set_user_label(i + 1, label);
    }
}

void mode_text(char* out, const DlogSetupRecord& s) {
    std::strcpy(out, "Mode:");
    const char* d2 = "d\xE5\xC2/dt\xE5\xC2";
    // Mode 1 stands for two modes, told apart by compare_flag; the other modes are named by their
    // number alone.
    if (s.analysis_mode == 1)
        std::strcat(out, s.compare_flag == 1 ? "Compare Graph" : "Graph Analysis");
    if (s.analysis_mode == 2) std::strcat(out, "Compare Sound");
    if (s.analysis_mode == 3) {
        std::strcat(out, "d/dt & ");
        std::strcat(out, d2);
    }
    if (s.analysis_mode == 4) std::strcat(out, "Compare d/dt");
    if (s.analysis_mode == 5) {
        std::strcat(out, "Compare ");
        std::strcat(out, d2);
    }
}

// True for sources that are computed forms and not sample memories. It tests a range of ids, so
// callers check it before they read a sample header.
bool derived(int source) {
    return source >= DLOG_ID_SOUND_FORM && source <= DLOG_ID_SECOND_DERIVATIVE;
}

// The sound form takes the microphone's colour and other computed forms a fixed one by graph. A
// sample takes the colour of the channel it was recorded on; an empty graph or an unreadable
// sample falls back to the channel that belongs to the graph's position.
int graph_colour(const DlogSetupRecord& s, int k) {
    const int source = s.graph_source[k];
    if (source == DLOG_ID_SOUND_FORM) return dlog_setup_channel_colour(s, DLOG_CHANNEL_MIC);
    if (derived(source)) return k == 1 ? 4 : k == 2 ? 2 : 1;
    DlogSampleHeader h{};
    if (source != 0 && dlog_sample_header_read(h, source) == 1)
        return dlog_setup_channel_colour(s, h.channel);
    return dlog_setup_channel_colour(s, dlog_graph_index_channel(k));
}

// Sets the mode, the comparing flag and the sources of the second and third graphs together, since
// the rest of the menu relies on them agreeing. The first graph's source is left as the user chose
// it.
void set_mode(DlogSetupRecord& s, int command) {
    s.pending_autoscale = DLOG_AUTO;
    switch (command) {
        case CMD_NORM:
            s.analysis_mode = 1;
            s.compare_flag = 0;
            // Normal mode shows samples only, so computed forms left by another mode are taken out
            // and their graphs hidden; samples stay.
            for (int g = 1; g <= 2; ++g) {
                if (derived(s.graph_source[g])) {
                    s.graph_source[g] = 0;
                    s.graph_hidden[g] = 1;
                }
            }
            break;
        case CMD_GRAPH:
            s.analysis_mode = 1;
            s.compare_flag = 1;
            if (derived(s.graph_source[1])) {
                s.graph_source[1] = 0;
                s.graph_hidden[1] = 1;
            }
            // Two graphs are compared, so the third is only hidden and keeps its source. After the
            // derivative mode that source is still the second derivative, which CMD_NORM clears
            // later.
            s.graph_hidden[2] = 1;
            break;
        case CMD_SOUND:
            s.analysis_mode = 2;
            s.compare_flag = 1;
            s.graph_source[1] = DLOG_ID_SOUND_FORM;
            s.graph_source[2] = 0;
            s.graph_hidden[2] = 1;
            break;
        case CMD_DIFF:
            s.analysis_mode = 3;
            s.compare_flag = 0;
            s.graph_source[1] = DLOG_ID_DERIVATIVE;
            s.graph_source[2] = DLOG_ID_SECOND_DERIVATIVE;
            s.graph_hidden[1] = 0;
            s.graph_hidden[2] = 0;
            break;
        case CMD_DDT:
        case CMD_D2DT2:
            s.analysis_mode = command == CMD_DDT ? 4 : 5;
            s.compare_flag = 1;
            s.graph_source[1] = command == CMD_DDT ? DLOG_ID_DERIVATIVE : DLOG_ID_SECOND_DERIVATIVE;
            s.graph_source[2] = 0;
            s.graph_hidden[2] = 1;
            break;
        default:
            break;
    }
    // The four comparing commands switch the axes off. The other two leave axes_off as it stands,
    // so it stays 1 on a return to normal mode.
    if (command == CMD_GRAPH || command == CMD_SOUND || command == CMD_DDT || command == CMD_D2DT2)
        s.axes_off = 1;
}

// The menu's working state between two keys.
struct MenuRun {
    DlogSetupRecord setup{};
    DlogAnalysisState state = dlog_analysis_state_new(DLOG_ENTRY_MENU);
    // The selected graph, from 0. It has to lie between state.first_graph and state.last_graph and
    // indexes the graph arrays of the setup directly.
    int cursor = 0;
};

// What a key leaves the menu to do.
enum class Next : uint8_t { KEY, LEAVE };

// A new analysis mode or a return from the analysis: all graphs of the mode, the cursor on the
// first.
void mode_changed(MenuRun& run) {
    run.state.first_graph = 0;
    // Comparing shows two graphs, the other modes three. This reads compare_flag, so set_mode has
    // to run first, and the cursor returns to 0 because it may point at a graph that is no longer
    // listed.
    run.state.last_graph = run.setup.compare_flag == 1 ? 1 : 2;
    run.cursor = 0;
    run.state.command = DLOG_CMD_NORMAL;
    disp_fill_content(kWhite);
}

Next memory_failed() {
    (void)err_box(CALC_ERR_MEMORY, 1);
    return Next::LEAVE;
}

// How the graph rows came out.
enum class Rows : uint8_t { SHOWN, AGAIN, FAILED };

// The two text rows of each graph from text_row on: its name and source, its sensor and its
// style sample. A graph whose sample memory cannot be read loses it; an empty one is deleted,
// and the rows are drawn again.
Rows draw_graph_rows(MenuRun& run, int& text_row) {
    // text_row is moved on by two for each graph drawn, so the caller learns which rows are still
    // free: it goes from 1 to 5 with two graphs and to 7 with three.
    DlogSetupRecord& setup = run.setup;
    bool again = false;
    for (int k = run.state.first_graph; k <= run.state.last_graph; ++k) {
        const int source = setup.graph_source[k];
        const int colour = graph_colour(setup, k);
        char first[64] = {};
        char second[64] = "      ";
        std::strcpy(first, setup.graph_hidden[k] == 1 ? " " : "\xE6\x9B");
        if (setup.compare_flag == 1) {
            std::strcat(first, k == 0 ? "High" : "Low");
        } else {
            char gph[8];
            std::snprintf(gph, sizeof gph, "Gph%d", k + 1);
            std::strcat(first, gph);
        }
        std::strcat(first, ":");
        if (source == DLOG_ID_SOUND_FORM) {
            std::strcat(first, "Sound form");
        } else if (source == DLOG_ID_DERIVATIVE) {
            std::strcat(first, "d/dt form");
        } else if (source == DLOG_ID_SECOND_DERIVATIVE) {
            std::strcat(first, "d\xE5\xC2/dt\xE5\xC2 form");
        } else if (source != 0) {
            DlogSampleHeader h{};
            if (dlog_sample_header_read(h, source) == 0) {
                setup.graph_source[k] = 0;
                setup.graph_hidden[k] = 1;
            } else if (h.count == 0) {
                dlog_sample_delete(source);
                setup.graph_source[k] = 0;
                setup.graph_hidden[k] = 1;
                // The remaining graphs are still gone through before the redraw, so several empty
                // memories are dealt with in one pass.
                again = true;
            } else {
                uint8_t title[48] = {};
                tok_string_to_text(title, u8(h.title), 15);
                std::strcat(first, reinterpret_cast<char*>(title));
                dlog_text_append(second, h.sensor_name, 15);
            }
        }
        const bool on = k == run.cursor;
        (void)text_locate(0, text_row);
        if (on) {
            text_print_padded_reverse(u8(first), 21, colour);
        } else {
            text_print_padded(u8(first), 21, colour);
        }
        (void)text_locate(0, text_row + 1);
        if (on) {
            text_print_padded_reverse(u8(second), 21, colour);
        } else {
            text_print_padded(u8(second), 21, colour);
        }
        // Into the six blank columns of the second line: the sample takes the line's 1-based
        // number (its 0-based row + 1), not the 0-based row, which put it over the graph's name
        // on the first line.
        if (dlog_style_sample_draw(text_row + 2, setup.mark_kind[k], on ? 1 : 0, k,
                                   setup.connect[k], colour) == 0) {
            (void)memory_failed();
            return Rows::FAILED;
        }
        text_row += 2;
    }
    return again ? Rows::AGAIN : Rows::SHOWN;
}

void toggle_graph(MenuRun& run) {
    DlogSetupRecord& setup = run.setup;
    const int k = run.cursor;
    // A graph without a source stays hidden, as there is nothing to show.
    if (setup.graph_source[k] != 0) {
        setup.graph_hidden[k] = setup.graph_hidden[k] == 1 ? 0 : 1;
        setup.pending_autoscale = DLOG_AUTO;
    }
}

// DATA: the current graph's sample memory chosen in the memory screen (any graph in the
// comparing mode, the first otherwise); a slot-8 memory keeps its range of values.
Next choose_data(MenuRun& run) {
    DlogSetupRecord& setup = run.setup;
    const int k = run.cursor;
    // Outside mode 1 the second and third graphs are set by set_mode and cannot be replaced here;
    // for them the key only asks for a new scale.
    if (setup.analysis_mode == 1 || k == 0) {
        const int r = dlog_memory_screen(11, 0);
        if (r == DLOG_QUIT) return Next::LEAVE;
        if (r == DLOG_EXIT) return Next::KEY;
        if (r > 0) {
            setup.graph_source[k] = static_cast<uint16_t>(r);
            setup.graph_hidden[k] = 0;
            DlogSampleHeader h{};
            // The sample's smallest and largest values are stored as its range. Mind the answers:
            // the header and min-max routines give 1 for success, while the range and zoom
            // routines give 0.
            if (dlog_sample_header_read(h, r) == 1 && dlog_is_slot8(h)) {
                BcdNumber lo{};
                BcdNumber hi{};
                if (dlog_sample_min_max(lo, r, hi, h) == 1) {
                    const BcdNumber pair[2] = {lo, hi};
                    if (dlog_range_write(r, pair) != 0) return memory_failed();
                }
            }
            // The zoom belonged to the data shown before, so it is reset along with the new
            // source.
            if (dlog_zoom_columns_reset(setup) != 0 || dlog_zoom_number_reset() != 0)
                return memory_failed();
        }
    }
    setup.pending_autoscale = DLOG_AUTO;
    return Next::KEY;
}

// DELETE: the graph's memory let go (a derived form stays), its channel colour and style back
// to the defaults.
void delete_graph(MenuRun& run) {
    DlogSetupRecord& setup = run.setup;
    const int k = run.cursor;
    // The modes that use a computed form depend on it, so it is not removed. For a sample only the
    // graph's link to it is cleared; the sample memory itself is not deleted here.
    if (derived(setup.graph_source[k])) return;
    setup.graph_source[k] = 0;
    setup.graph_hidden[k] = 1;
    setup.pending_autoscale = DLOG_AUTO;
    const int channel = dlog_graph_index_channel(k);
    dlog_channel_colour_set(dlog_channel_default_colour(channel), channel, setup);
    // Mark 2 with connection 1 is the first entry of kStyles, a plain line.
    setup.mark_kind[k] = 2;
    setup.connect[k] = 1;
}

// DRAW: into the graph analysis when the chosen graphs can be drawn together.
Next draw_graphs(MenuRun& run) {
    DlogSetupRecord& setup = run.setup;
    DlogAnalysisState& state = run.state;
    // Three checks come before the analysis, each with its own message and a return to the menu:
    // something must be drawn, the samples must fit together, and the mode must allow slot-8
    // samples.
    if (dlog_count_drawn_graphs(state.first_graph, setup, state.last_graph) == 0) {
        (void)err_box(CALC_ERR_NO_ITEM_SELECTED, 1);
        setup.pending_autoscale = 0;
        return Next::KEY;
    }
    if (dlog_compare_check(setup) != 0) {
        (void)dlog_alert(2);
        return Next::KEY;
    }
    // Slot-8 samples are accepted in plain normal mode only. Elsewhere each visible graph with a
    // real sample is examined; hidden, empty and computed ones do not count.
    if (!(setup.analysis_mode == 1 && setup.compare_flag == 0)) {
        bool manual = false;
        for (int g = state.first_graph; g <= state.last_graph; ++g) {
            DlogSampleHeader h{};
            const int s = setup.graph_source[g];
            if (setup.graph_hidden[g] != 1 && s != 0 && !derived(s) &&
                dlog_sample_header_read(h, s) == 1 && dlog_is_slot8(h))
                manual = true;
        }
        if (manual) {
            (void)dlog_setup_error(20);
            return Next::KEY;
        }
    }
    // The axes switch is put back after the analysis, so a change made to it there does not reach
    // the setup that the menu saves.
    const uint8_t axes = setup.axes_off;
    const int r = dlog_graph_analysis(setup, state);
    setup.axes_off = axes;
    if (r == -1) return Next::LEAVE;
    // The analysis has run, so no new scale is pending until a key of this menu asks for one.
    // mode_changed then clears the screen the analysis drew on and puts the cursor on the first
    // graph.
    setup.pending_autoscale = 0;
    mode_changed(run);
    return Next::KEY;
}

void set_style(MenuRun& run, KeyCode key) {
    for (const Style& s : kStyles) {
        if (s.code == key) {
            run.setup.mark_kind[run.cursor] = s.mark;
            run.setup.connect[run.cursor] = s.connect;
        }
    }
    fkey_back_to_level_root();
}

// Checked before set_style, which always returns to the menu's root; without it an unknown key
// would close the open submenu.
bool is_style(KeyCode key) {
    for (const Style& s : kStyles) {
        if (s.code == key) return true;
    }
    return false;
}

// RIGHT, DEL and EXE do the same as the DATA, DELETE and DRAW keys. A key that is neither listed
// nor a style changes nothing and leads to a redraw.
Next menu_key(MenuRun& run, KeyCode key) {
    switch (key) {
        case CMD_SELECT:
            toggle_graph(run);
            return Next::KEY;
        case CMD_DATA:
        case KEY_CTRL_RIGHT:
            return choose_data(run);
        case CMD_DELETE:
        case KEY_CTRL_DEL:
            delete_graph(run);
            return Next::KEY;
        case CMD_DRAW:
        case KEY_CTRL_EXE:
            return draw_graphs(run);
        case CMD_NORM:
        case CMD_GRAPH:
        case CMD_SOUND:
        case CMD_DIFF:
        case CMD_DDT:
        case CMD_D2DT2:
            set_mode(run.setup, key);
            fkey_back_to_level_root();
            mode_changed(run);
            return Next::KEY;
        case KEY_CTRL_UP:
            // Wraps round at both ends: with two graphs, UP on graph 0 goes to graph 1.
            run.cursor =
                run.cursor == run.state.first_graph ? run.state.last_graph : run.cursor - 1;
            return Next::KEY;
        case KEY_CTRL_DOWN:
            run.cursor =
                run.cursor == run.state.last_graph ? run.state.first_graph : run.cursor + 1;
            return Next::KEY;
        case KEY_CTRL_EXIT:
        case KEY_CTRL_QUIT:
            return Next::LEAVE;
        default:
            if (is_style(key)) set_style(run, key);
            return Next::KEY;
    }
}

}  // namespace

int dlog_style_sample_draw(int line, int mark_kind, int current, int graph, int connect,
                           int colour) {
    (void)graph;
    // 0 for an unknown mark kind, which draw_graph_rows treats as a failure that ends the menu; 1
    // once drawn.
    if (mark_kind > 2) return 0;
    uint8_t bits[9 * 18] = {};
    style_picture(bits, 66, static_cast<uint8_t>(mark_kind), static_cast<uint8_t>(connect));
    const int32_t top = 24 * line + 3 - 24;
    for (int y = 0; y < 18; ++y) {
        for (int x = 0; x < 66; ++x) {
            const bool on = (bits[y * 9 + x / 8] & (0x80 >> (x % 8))) != 0;
            const int c = current != 0 ? (on ? kWhite : colour) : (on ? colour : kWhite);
            // On the selected graph the background is painted too, in the graph's colour with the
            // sample in white, to match the reversed text. Otherwise only the sample's own pixels
            // are set.
            if (on || current != 0) disp_set_pixel(top + y, c, 24 + x);
        }
    }
    return 1;
}

// Answers 0 when the graphs' samples can be drawn together and 2 when they cannot. Slot-8 samples
// do not mix with others, and among themselves they need the same count and x unit.
int dlog_compare_check(const DlogSetupRecord& setup) {
    DlogSampleHeader h[DLOG_GRAPHS]{};
    DlogItemId ids[DLOG_GRAPHS]{};
    int n = 0;
    for (int g = 0; g < DLOG_GRAPHS; ++g) {
        const int s = setup.graph_source[g];
        if (s == 0 || derived(s)) continue;
        // n grows only after a successful read, so an unreadable sample leaves no gap and h and
        // ids stay in step.
        if (dlog_sample_header_read(h[n], s) == 1) ids[n++] = s;
    }
    if (n <= 1) return 0;
    // With an ordinary sample first, one slot-8 sample among the others is enough to refuse;
    // ordinary samples together need no further check.
    if (!dlog_is_slot8(h[0])) {
        for (int i = 1; i < n; ++i) {
            if (dlog_is_slot8(h[i])) return 2;
        }
        return 0;
    }
    const uint8_t* values[DLOG_GRAPHS] = {};
    uint32_t counts[DLOG_GRAPHS] = {};
    for (int i = 0; i < n; ++i) {
        if (!dlog_is_slot8(h[i]) || h[i].count != h[0].count ||
            std::strcmp(h[i].x_unit, h[0].x_unit) != 0)
            return 2;
        counts[i] = dlog_sample_x_values(ids[i], h[i], &values[i]);
        // Each list of x values must be present and as long as the first, since the loop below
        // walks all of them by the first one's count.
        if (values[i] == nullptr || counts[i] != h[0].count) return 2;
    }
    for (uint32_t k = 0; k < counts[0]; ++k) {
        const bool second = std::memcmp(values[1] + 12 * k, values[0] + 12 * k, 12) == 0;
        const bool third = n == 3 && std::memcmp(values[2] + 12 * k, values[0] + 12 * k, 12) == 0;
        if (!(second || third) || (n == 3 && !second && !third)) return 2;
        if (n == 2 && !second) return 2;
    }
    return 0;
}

int dlog_analysis_menu(int code) {
    (void)code;
    const FkeyScreenKeep screen_keep;
    key_mask = 0xE7;
    const FkeyMenusKept menus_kept(0, 3);
    for (int m = 0; m < 4; ++m) fkey_register_menu(m, &kMenus[m]);
    // The style menu refers to user labels 1 to 6, so they are made before the menu level is
    // opened.
    style_labels();
    fkey_open_level(0);
    MenuRun run;
    if (dlog_setup_load(run.setup) == 0) {
        fkey_close_level();
        return 0;
    }
    mode_changed(run);
    for (;;) {
        // Saving at the top of the loop stores what the last key changed and also what
        // draw_graph_rows cleaned up when it asks for another pass. A failed save ends the menu.
        if (dlog_setup_save(run.setup) == 0) break;
        char line[64];
        mode_text(line, run.setup);
        (void)text_locate(0, 0);
        text_print_padded(u8(line), 21, kBlack);
        int text_row = 1;
        const Rows rows = draw_graph_rows(run, text_row);
        if (rows == Rows::FAILED) break;
        if (rows == Rows::AGAIN) continue;
        dlog_clear_lines(text_row + 1, 8);
        dlog_status_bar_setup(0, 0, 1);
        fkey_draw_bar();
        KeyCode key = 0;
        // A character key has no meaning here and only causes a redraw.
        if (key_wait(&key) != 0) continue;
        if (menu_key(run, key) == Next::LEAVE) break;
    }
    // Closes the level opened before the loop; the early return after a failed load closes it as
    // well.
    fkey_close_level();
    return 0;
}
