// Readers, writers and start-up of the 3D graph's items.
#include "apps/graph3d/model/graph3d_state.h"

#include <cstring>

#include "apps/graph3d/model/graph3d_items_io.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_template_kinds.h"
#include "apps/graph3d/model/graph3d_text.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// The directory entry an item takes beside its data.
constexpr uint32_t kItemEntryBytes = 20;
// Largest expression item that is read back: graph3d_expr_read treats a bigger one as empty, and
// the text buffers in this code are sized from it.
constexpr uint32_t kMaxText = G3D_EXPR_MAX;

constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kMagenta = 0xF81F;
constexpr uint16_t kBlack = 0x0000;
constexpr uint16_t kWhite = 0xFFFF;

// Graph n takes entry n - 1, and the five colours repeat four times, so graphs 1 and 6 both start
// blue.
constexpr uint16_t kAreaDefaults[G3D_WORD_SLOTS] = {
    kBlue, kRed, kGreen, kMagenta, kBlack, kBlue, kRed, kGreen, kMagenta, kBlack,
    kBlue, kRed, kGreen, kMagenta, kBlack, kBlue, kRed, kGreen, kMagenta, kBlack};
constexpr uint16_t kLineDefaults[G3D_WORD_SLOTS] = {};

// Slots count from 1. Callers test this before they index words[n - 1], so 0 or a negative n never
// reaches the array.
bool valid_word_slot(int n) {
    return n >= 1 && n <= G3D_WORD_SLOTS;
}

// The 20 words of a word item, all zero (or the defaults) when it is missing or short.
bool read_words(const char* name, uint16_t* words, const uint16_t* defaults) {
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(name, size);
    // The size is tested as well as the pointer, because the loop reads two bytes for each of the
    // G3D_WORD_SLOTS words.
    const bool present = data != nullptr && size >= G3D_WORDS_SIZE;
    for (int i = 0; i < G3D_WORD_SLOTS; ++i) {
        words[i] = present ? g3d_get_be16(data + 2 * i) : (defaults != nullptr ? defaults[i] : 0);
    }
    return present;
}

// The item is rewritten whole, so callers must fill all the words first, usually with read_words.
int write_words(const char* name, const uint16_t* words) {
    uint8_t bytes[G3D_WORDS_SIZE];
    for (int i = 0; i < G3D_WORD_SLOTS; ++i) g3d_put_be16(bytes + 2 * i, words[i]);
    return g3d_item_write(name, bytes, G3D_WORDS_SIZE);
}

// A bad slot, a missing item and a stored zero all give 0; the caller cannot tell them apart.
int word_get(const char* name, int n) {
    if (!valid_word_slot(n)) return 0;
    uint16_t words[G3D_WORD_SLOTS];
    read_words(name, words, nullptr);
    return words[n - 1];
}

// Changes one word by reading all of them, replacing one and writing them back, which keeps the
// words of the other graphs.
int word_set(const char* name, int32_t value, int n) {
    if (!valid_word_slot(n)) return CALC_ERR_MEMORY;
    uint16_t words[G3D_WORD_SLOTS];
    const bool present = read_words(name, words, nullptr);
    // A missing item reads as zeros: writing a zero into it would change nothing.
    if (!present && value == 0) return 0;
    // Only the low 16 bits are kept: 65537 would be stored as 1.
    words[n - 1] = static_cast<uint16_t>(value);
    return write_words(name, words);
}

bool is_line_name(const char* name) {
    return std::strncmp(name, "LINE", 4) == 0;
}

// The 3-bit code of an RGB565 colour from its bits 15, 10 and 4.
int colour_code(uint16_t rgb) {
    // Each tested bit is the top bit of its colour field: red 0xF800 gives 4, green 0x07E0 gives
    // 2, blue 0x001F gives 1 and magenta 0xF81F gives 4 + 1 = 5.
    return ((rgb >> 15) & 1) * 4 + ((rgb >> 10) & 1) * 2 + ((rgb >> 4) & 1);
}

// The three records of TEMPLATE in item order; false (three blank records) when it is missing
// or shorter than its 1308 bytes.
bool read_templates(Graph3dTemplate* records) {
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(G3D_ITEM_TEMPLATE, size);
    if (data == nullptr || size < G3D_TEMPLATE_ITEM_SIZE) {
        for (int i = 0; i < G3D_GRAPHS; ++i) {
            graph3d_template_init(TEMPLATE_NONE, records[i]);
        }
        return false;
    }
    // The records stay in the byte order of the item. Whoever uses the fields must pass the record
    // through g3d_template_swap first, as graph3d_template_read does.
    std::memcpy(records, data, G3D_TEMPLATE_ITEM_SIZE);
    return true;
}

// Tests presence only: an item that is too short counts as present here, while read_templates
// treats it as missing.
bool template_present() {
    uint32_t size = 0;
    return g3d_item_data(G3D_ITEM_TEMPLATE, size) != nullptr;
}

// Stores length bytes as Z<n> in place (the tail cut when the old item was longer) or as a new
// item: 0 or 4.
int store_bytes(const uint8_t* bytes, uint32_t length, int n) {
    char name[12] = {};
    g3d_expr_item_name(name, n);
    uint32_t old = 0;
    if (mcs_find_in_folder(FOLDER_3DGRAPH, name, old) != MCS_OK) {
        return mcs_create_in_folder(FOLDER_3DGRAPH, name, length, bytes) == MCS_OK
                   ? 0
                   : CALC_ERR_MEMORY;
    }
    if (g3d_item_write_at(name, 0, bytes, length) != 0) return CALC_ERR_MEMORY;
    // Rounded up to a multiple of four: a length of 10 gives (10 + 3) & ~3 = 12, so an old item of
    // 20 bytes loses 8 from offset 12.
    const uint32_t kept = (length + 3) & ~3u;
    // Looked up again right before the cut, since mcs_cut_current takes no name and works on the
    // current item. A failed cut is ignored, because the new bytes are already in place.
    if (old > kept && mcs_find_in_folder(FOLDER_3DGRAPH, name, old) == MCS_OK) {
        (void)mcs_cut_current(old - kept, kept);
    }
    return 0;
}

// Without this test the reset would create a TEMPLATE item just to hold blank records, as
// graph3d_template_write writes the item whether or not it existed.
void blank_template_if_present(int n) {
    if (template_present()) (void)graph3d_template_reset(n);
}

// Takes graph n back to an empty graph of type 0.
void clear_graph(int n) {
    (void)graph3d_type_set(0, n);
    (void)graph3d_select_set(0, n);
    blank_template_if_present(n);
    graph3d_expr_delete(n);
}

// Type 4 or 5: rebuilt from the entered function and the current V-Window.
void rebuild_rotation(int n, int kind) {
    uint8_t entered[kMaxText] = {};
    graph3d_expr_read_entered(entered, n);
    Graph3dVWindow vwin{};
    // With no entered function or no V-Window there is nothing to build from, so the graph keeps
    // its stored text and template.
    if (entered[0] == 0 || graph3d_vwin_load(vwin) == 0) return;
    Graph3dTemplate tmpl{};
    uint8_t text[G3D_TEXT_ROOM] = {};
    if (kind == TEMPLATE_ROT_X) {
        graph3d_rot_x_text(tmpl, text, vwin, entered);
    } else {
        graph3d_rot_y_text(tmpl, text, vwin, entered);
    }
    // The text goes first and the template follows only when that succeeded, so a failed store
    // does not leave a new template beside the old text.
    if (graph3d_expr_store(text, n) == 0) (void)graph3d_template_write(n, tmpl);
}

// Checks that the type, template and expression of graph n fit together, judging the text by its
// number of separators. What does not fit is emptied; rotations and templates that build their
// text get it rebuilt.
void repair_graph(int n) {
    Graph3dRecord r{};
    graph3d_record_load(r, n);
    // Counted before any write below, because r.expression points into main memory and a write may
    // move the item. -1 stands for no expression and matches none of the expected counts.
    const int separators =
        r.expression != nullptr ? graph3d_text_count_separators(r.expression) : -1;
    switch (r.type) {
        case G3D_TYPE_Z:
            if (r.expression == nullptr) {
                (void)graph3d_type_set(0, n);
            } else if (separators != 0) {
                clear_graph(n);
            }
            break;
        case G3D_TYPE_PARAM:
            if (r.expression == nullptr) {
                (void)graph3d_type_set(0, n);
            } else if (separators != 2) {
                // Three parts X, Y and Z need exactly two separators.
                clear_graph(n);
            }
            break;
        case G3D_TYPE_ROT_X:
        case G3D_TYPE_ROT_Y: {
            const int kind = r.type == G3D_TYPE_ROT_X ? TEMPLATE_ROT_X : TEMPLATE_ROT_Y;
            // A rotation holds four parts, the three coordinates and the entered function, hence
            // three separators. Its template kind must also name the same axis as the type.
            if (r.expression == nullptr || r.tmpl.kind != kind || separators != 3) {
                clear_graph(n);
            } else {
                rebuild_rotation(n, kind);
            }
            break;
        }
        case G3D_TYPE_TEMPLATE_0:
        case G3D_TYPE_TEMPLATE:
            if (r.tmpl.kind == TEMPLATE_NONE) {
                // The type keeps its own value; a graph that holds nothing yet creates nothing.
                (void)graph3d_type_set(r.type, n);
                (void)graph3d_select_set(0, n);
                graph3d_expr_delete(n);
                blank_template_if_present(n);
            } else if (graph3d_template_shape(r.tmpl.kind) == G3D_SHAPE_REVOLUTION) {
                // Graphs of revolution belong to the two rotation types, so one found under a
                // template type is emptied.
                clear_graph(n);
            } else if (graph3d_template_kind_builds(r.tmpl.kind)) {
                uint8_t text[G3D_TEXT_ROOM] = {};
                Graph3dTemplate tmpl = r.tmpl;
                // Template and record are handed over as copies, so r still holds the loaded
                // values when its type is stored. Nothing is written when the build fails.
                Graph3dRecord scratch = r;
                if (graph3d_template_apply(tmpl, text, scratch) == 0) {
                    (void)graph3d_type_set(r.type, n);
                    (void)graph3d_expr_store(text, n);
                }
            }
            break;
        default:
            break;
    }
}

// Turns the V-Window item of the old size into the current one. The S and T ranges and grids are
// not taken from it but set to -180 to 180 with the default grid.
void convert_old_vwin() {
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(G3D_ITEM_VWIN_OLD, size);
    if (data == nullptr || size != G3D_VWIN_OLD_SIZE) return;
    Graph3dVWindow w{};
    if (!g3d_vwin_from_item(data, size, w)) return;
    w.v[G3D_SMIN] = gnum_int(-180);
    w.v[G3D_SMAX] = gnum_int(180);
    w.v[G3D_TMIN] = gnum_int(-180);
    w.v[G3D_TMAX] = gnum_int(180);
    w.v[G3D_SGRID] = gnum_int(G3D_GRID_DEFAULT);
    w.v[G3D_TGRID] = gnum_int(G3D_GRID_DEFAULT);
    // From here on data must not be used; w already holds the values. The new item is written only
    // when they pass the check.
    g3d_item_delete(G3D_ITEM_VWIN_OLD);
    if (graph3d_vwin_check(w) == 0) {
        uint8_t bytes[G3D_VWIN_SIZE];
        g3d_vwin_to_item(w, bytes);
        (void)g3d_item_write(G3D_ITEM_VWIN, bytes, G3D_VWIN_SIZE);
    }
}

void move_old_vwin_memories() {
    for (int m = 1; m <= G3D_VWIN_MEMORIES; ++m) {
        char old_name[12] = {};
        g3d_vwin_memory_old_name(old_name, m);
        uint32_t size = 0;
        const uint8_t* data = g3d_item_data(old_name, size);
        Graph3dVWindow w{};
        // A memory that is missing or cannot be read is skipped, and its old item is left alone.
        if (data == nullptr || !g3d_vwin_from_item(data, size, w)) continue;
        g3d_item_delete(old_name);
        (void)graph3d_vwin_memory_write(w, m);
    }
}

}  // namespace

// ---- Settings ------------------------------------------------------------------------------

void graph3d_setup_read() {
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(G3D_ITEM_SETUP, size);
    Graph3dSetup s{};
    // An item that cannot be read as a setup gives the whole default set; the tests below then
    // replace single fields, so an axes value of 3 falls back while a label of 1 stays.
    if (!g3d_setup_from_item(data, size, s)) s = G3D_SETUP_DEFAULTS;
    // A setting outside its values takes its default.
    const Graph3dSetup& d = G3D_SETUP_DEFAULTS;
    if (s.label > 1) s.label = d.label;
    if (s.axes > 2) s.axes = d.axes;
    if (s.coord > 2) s.coord = d.coord;
    if (s.graph_func > 1) s.graph_func = d.graph_func;
    if (s.background > G3D_BACKGROUND_PICTURES) s.background = d.background;
    if (s.box > 1) s.box = d.box;
    // Only the view state changes: the corrected values reach the item with the next
    // graph3d_setup_write.
    graph3d_view.setup = s;
}

// Creates the setup item from the view state when there is none. Returns 1 for success and 0 for
// failure, the reverse of the error codes used by the other writers here.
int graph3d_setup_ensure() {
    uint32_t size = 0;
    if (g3d_item_data(G3D_ITEM_SETUP, size) != nullptr) return 1;
    // A new item needs room for its directory entry as well as its data, so both are counted
    // before writing.
    if (g3d_free_bytes() < G3D_SETUP_SIZE + kItemEntryBytes) return 0;
    uint8_t bytes[G3D_SETUP_SIZE];
    g3d_setup_to_item(graph3d_view.setup, bytes);
    return g3d_item_write(G3D_ITEM_SETUP, bytes, G3D_SETUP_SIZE) == 0 ? 1 : 0;
}

int graph3d_setup_write() {
    uint32_t size = 0;
    // A missing item goes through graph3d_setup_ensure, which tests the free memory before
    // creating it.
    if (g3d_item_data(G3D_ITEM_SETUP, size) == nullptr) return graph3d_setup_ensure();
    uint8_t bytes[G3D_SETUP_SIZE];
    g3d_setup_to_item(graph3d_view.setup, bytes);
    return g3d_item_write(G3D_ITEM_SETUP, bytes, G3D_SETUP_SIZE) == 0 ? 1 : 0;
}

// ---- Per-graph words -------------------------------------------------------------------------

// A word outside the values of its item reads as 0 (an empty graph, not selected).
int32_t graph3d_type_get(int n) {
    const int32_t type = word_get(G3D_ITEM_TYPE, n);
    // Only the value returned is corrected; the stored word stays as it is until something sets
    // the type.
    return type <= G3D_TYPE_ROT_Y ? type : G3D_TYPE_TEMPLATE_0;
}
int32_t graph3d_select_get(int n) {
    const int32_t selected = word_get(G3D_ITEM_SELECT, n);
    return selected <= 1 ? selected : 0;
}
int graph3d_type_set(int32_t value, int n) {
    return word_set(G3D_ITEM_TYPE, value, n);
}
int graph3d_select_set(int32_t value, int n) {
    return word_set(G3D_ITEM_SELECT, value, n);
}

const uint16_t* graph3d_colour_defaults(const char* name) {
    return is_line_name(name) ? kLineDefaults : kAreaDefaults;
}

// A bad slot gives blue whatever the name, while a missing or short item gives the default of the
// item's own table.
uint16_t graph3d_colour_get(const char* name, int n) {
    if (!valid_word_slot(n)) return kBlue;
    uint16_t words[G3D_WORD_SLOTS];
    read_words(name, words, graph3d_colour_defaults(name));
    return words[n - 1];
}

// When the item is missing it is created, with the other graphs taking their colours from
// defaults. Unlike word_set, this writes even if the colour equals what a missing item would read
// as.
int graph3d_colour_set(const char* name, int n, const uint16_t* defaults, uint16_t colour) {
    if (!valid_word_slot(n)) return CALC_ERR_MEMORY;
    uint16_t words[G3D_WORD_SLOTS];
    read_words(name, words, defaults);
    words[n - 1] = colour;
    return write_words(name, words);
}

int graph3d_colour_reset(int n, const char* name) {
    if (!valid_word_slot(n)) return CALC_ERR_MEMORY;
    const uint16_t* defaults = graph3d_colour_defaults(name);
    return graph3d_colour_set(name, n, defaults, defaults[n - 1]);
}

void graph3d_list_colour_code(int n, int* frame, int* text) {
    const uint16_t area = graph3d_colour_get(G3D_ITEM_AREACOL, n);
    const uint16_t line = graph3d_colour_get(G3D_ITEM_LINECOL, n);
    // White, or clear with a line that is clear or white too, would give no visible frame colour
    // of its own, so the frame takes code 7 and the text 0. Otherwise both share one code: a red
    // area gives 4, a clear area with a blue line gives 1.
    if (area == kWhite ||
        (area == G3D_COLOUR_CLEAR && (line == G3D_COLOUR_CLEAR || line == kWhite))) {
        *frame = 7;
        *text = 0;
        return;
    }
    const int code = colour_code(area != G3D_COLOUR_CLEAR ? area : line);
    *frame = code;
    *text = code;
}

// Goes by the selection words alone; type and expression are not looked at.
int graph3d_selected_count() {
    int count = 0;
    for (int n = 1; n <= G3D_GRAPHS; ++n) {
        if (graph3d_select_get(n) == 1) ++count;
    }
    return count;
}

// ---- Templates -------------------------------------------------------------------------------

int graph3d_template_read(int n, Graph3dTemplate& record) {
    // Blanked first, so the caller gets a usable empty record on each failing return.
    graph3d_template_init(TEMPLATE_NONE, record);
    if (n < 1 || n > G3D_GRAPHS) return CALC_ERR_MEMORY;
    Graph3dTemplate records[G3D_GRAPHS];
    const bool present = read_templates(records);
    const uint8_t format = records[n - 1].format;
    // The format is a single byte, so it can be tested before the swap. A graph without a valid
    // record is also deselected, which makes this read a possible write: pointers to item data
    // fetched earlier may no longer hold.
    if (!present || (format != G3D_FORMAT && format != G3D_FORMAT_OLD)) {
        (void)graph3d_select_set(0, n);
        return 1;
    }
    record = records[n - 1];
    g3d_template_swap(record);
    return 0;
}

// Reads like graph3d_template_read but leaves the selection alone, so it writes nothing and
// reports a bad or missing record only as a blank one.
void graph3d_template_peek(int n, Graph3dTemplate& record) {
    graph3d_template_init(TEMPLATE_NONE, record);
    if (n < 1 || n > G3D_GRAPHS) return;
    Graph3dTemplate records[G3D_GRAPHS];
    if (!read_templates(records)) return;
    const uint8_t format = records[n - 1].format;
    if (format != G3D_FORMAT && format != G3D_FORMAT_OLD) return;
    record = records[n - 1];
    g3d_template_swap(record);
}

int graph3d_template_write(int n, const Graph3dTemplate& record) {
    if (n < 1 || n > G3D_GRAPHS) return CALC_ERR_MEMORY;
    Graph3dTemplate records[G3D_GRAPHS];
    // The result is not needed: when the item is missing the other records come back blank, and
    // the write below creates it with all three.
    read_templates(records);
    records[n - 1] = record;
    // The swap works on the copy in the array, so the caller's record keeps its own byte order.
    g3d_template_swap(records[n - 1]);
    return g3d_item_write(G3D_ITEM_TEMPLATE, records, G3D_TEMPLATE_ITEM_SIZE);
}

int graph3d_template_reset(int n) {
    Graph3dTemplate blank{};
    graph3d_template_init(TEMPLATE_NONE, blank);
    return graph3d_template_write(n, blank);
}

// ---- Expressions -----------------------------------------------------------------------------

const uint8_t* graph3d_expr_data(int n) {
    char name[12] = {};
    g3d_expr_item_name(name, n);
    uint32_t size = 0;
    return g3d_item_data(name, size);
}

// The size counts the end bytes too: one zero behind a text from graph3d_expr_store, two behind
// one from graph3d_expr_store_param.
uint32_t graph3d_expr_size(int n) {
    char name[12] = {};
    g3d_expr_item_name(name, n);
    uint32_t size = 0;
    (void)g3d_item_data(name, size);
    return size;
}

void graph3d_expr_read(uint8_t* buffer, int n) {
    buffer[0] = 0;
    const uint8_t* data = graph3d_expr_data(n);
    const uint32_t size = graph3d_expr_size(n);
    // An item larger than the limit reads as empty rather than being cut, since a shortened
    // expression would be a different one.
    if (data == nullptr || size == 0 || size > kMaxText) return;
    std::memcpy(buffer, data, size);
    // A damaged item without its terminator still ends inside the buffer.
    buffer[size < kMaxText ? size : kMaxText - 1] = 0;
}

void graph3d_expr_read_part(uint8_t* buffer, int n, int part) {
    // The split works on this local copy, which keeps the stored item unchanged.
    uint8_t text[kMaxText + 1] = {};
    graph3d_expr_read(text, n);
    buffer[0] = 0;
    uint8_t* parts[3] = {};
    if (part < 1 || part > 3 || !graph3d_text_split3(text, parts, false)) return;
    graph3d_text_copy_part(parts[part - 1], buffer, kMaxText);
}

void graph3d_expr_read_entered(uint8_t* buffer, int n) {
    uint8_t text[kMaxText + 1] = {};
    graph3d_expr_read(text, n);
    buffer[0] = 0;
    const uint8_t* parts[4] = {};
    // Only a text that splits into four parts has an entered function; for others the buffer stays
    // empty.
    if (!graph3d_text_split4(text, parts)) return;
    graph3d_text_copy_part(parts[3], buffer, kMaxText);
}

int graph3d_expr_store(const uint8_t* text, int n) {
    // An empty text counts as success and leaves a stored expression in place; graph3d_expr_delete
    // is the way to remove one.
    if (text == nullptr || text[0] == 0) return 0;
    const uint32_t length = static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text)));
    const int r = store_bytes(text, length + 1, n);
    // The grids held on the heap were computed from the old text, so they are dropped, even when
    // the store failed.
    graph3d_render_discard();
    return r;
}

int graph3d_expr_store_select(const uint8_t* text, int n) {
    const int r = graph3d_expr_store(text, n);
    if (r != 0) return r;
    // An expression that cannot be selected is taken out again, so that a failure does not leave
    // it stored but unselected.
    if (graph3d_select_set(1, n) != 0) {
        graph3d_expr_delete(n);
        return CALC_ERR_MEMORY;
    }
    return 0;
}

int graph3d_expr_store_param(const uint8_t* x, const uint8_t* y, const uint8_t* z, int n) {
    if (x == nullptr || y == nullptr || z == nullptr || x[0] == 0 || y[0] == 0 || z[0] == 0)
        return 0;
    uint8_t joined[3 * 256 + 4] = {};
    uint32_t k = 0;
    for (const uint8_t* part : {x, y, z}) {
        // The parts are known to be non-empty, so k is 0 only before the first one. Parts of one
        // byte each give five bytes with the separators, and seven are stored with the two zeros.
        if (k != 0) joined[k++] = G3D_SEPARATOR;
        for (const uint8_t* p = part; *p != 0 && k + 3 < sizeof joined; ++p) joined[k++] = *p;
    }
    // Two zero bytes behind the last part.
    const int r = store_bytes(joined, k + 2, n);
    graph3d_render_discard();
    return r;
}

// Removes the text only; clear_graph also resets the type, the selection and the template.
void graph3d_expr_delete(int n) {
    char name[12] = {};
    g3d_expr_item_name(name, n);
    g3d_item_delete(name);
}

// ---- Records and start-up --------------------------------------------------------------------

void graph3d_record_clear(Graph3dRecord& record) {
    // The memset must come first, as it would wipe the blank template that the next call sets up.
    std::memset(&record, 0, sizeof record);
    graph3d_template_init(TEMPLATE_NONE, record.tmpl);
}

int graph3d_record_load(Graph3dRecord& r, int n) {
    graph3d_record_clear(r);
    if (n < 1 || n > G3D_GRAPHS) return 0;
    r.number = n;
    r.type = graph3d_type_get(n);
    // Read before the selection, because a missing or invalid template record deselects the graph.
    // Such a graph also gets no expression below, even if its text item exists.
    const bool valid = graph3d_template_read(n, r.tmpl) == 0;
    r.selected = valid ? graph3d_select_get(n) : 0;
    r.area_colour = graph3d_colour_get(G3D_ITEM_AREACOL, n);
    r.line_colour = graph3d_colour_get(G3D_ITEM_LINECOL, n);
    // A line shape is drawn in its area colour. This changes the loaded record only, not the
    // stored colour.
    if (graph3d_template_shape(r.tmpl.kind) == G3D_SHAPE_LINE) r.line_colour = r.area_colour;
    r.line_colour2 = r.line_colour;
    // Last: every write above may have moved main memory.
    r.expression = valid ? graph3d_expr_data(n) : nullptr;
    r.loaded = 1;
    return 1;
}

void graph3d_state_init() {
    int index = 0;
    (void)mcs_folder_create(FOLDER_3DGRAPH, &index);
    graph3d_setup_read();
    uint32_t size = 0;
    // Without the TYPE item the stored texts have no types to go with them, so the graphs start
    // empty. This runs before the repair, which then finds no expressions left over.
    if (g3d_item_data(G3D_ITEM_TYPE, size) == nullptr) {
        for (int n = 1; n <= G3D_GRAPHS; ++n) {
            graph3d_expr_delete(n);
            (void)graph3d_select_set(0, n);
        }
    }
    for (int n = 1; n <= G3D_GRAPHS; ++n) repair_graph(n);
    convert_old_vwin();
    move_old_vwin_memories();
}
