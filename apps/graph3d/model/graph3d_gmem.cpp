// Store and recall of the 3D graph's graph memories.
#include "apps/graph3d/model/graph3d_gmem.h"

#include <cstring>

#include "apps/graph3d/model/graph3d_items_io.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/mcs_items.h"

namespace {

// Added to the size of each item in the recall's room count, on the freed side as well as the
// needed side.
constexpr uint32_t kItemEntryBytes = 20;
// Leading bytes of the record that the recall's second room test leaves out: a record of 1000
// bytes asks for 788.
constexpr uint32_t kHeadAndVwin = 212;
constexpr uint8_t kExamVariantNoExact = 2;

// A block of the calculator heap for the length of a scope (the heap is also reset when the
// application starts again, should a restart leave the scope).
class HeapBytes {
  public:
    // A refused allocation leaves p_ null, so callers must test data() before use. The block is
    // cleared because the store does not write each byte of a record; the gaps reach the item as
    // zeros.
    explicit HeapBytes(uint32_t size) : p_(static_cast<uint8_t*>(heap_alloc(size))) {
        if (p_ != nullptr) std::memset(p_, 0, size);
    }
    ~HeapBytes() {
        if (p_ != nullptr) heap_free(p_);
    }
    HeapBytes(const HeapBytes&) = delete;
    HeapBytes& operator=(const HeapBytes&) = delete;
    uint8_t* data() const { return p_; }

  private:
    uint8_t* p_;
};

// Adding 3 and clearing the two low bits rounds up to a multiple of 4: 5 gives 8, and 8 stays 8.
uint32_t round4(uint32_t n) {
    return (n + 3) & ~3u;
}

// Answers 0 for a missing item and also for one that holds no bytes, so it cannot tell the two
// apart; item_missing does that by the pointer.
uint32_t item_size(const char* name) {
    uint32_t size = 0;
    return g3d_item_data(name, size) != nullptr ? size : 0;
}

bool item_missing(const char* name) {
    uint32_t size = 0;
    return g3d_item_data(name, size) == nullptr;
}

// The expression texts of the three graphs (empty for none).
struct Texts {
    uint8_t text[G3D_GRAPHS][G3D_EXPR_MAX + 1];
    uint32_t length[G3D_GRAPHS];  // with the terminator; 0 for none
};

// Fills all slots in graph order, graph n in slot n - 1. The buffer is cleared before each read,
// so a read that writes nothing counts as an empty text.
void read_texts(Texts& t) {
    for (int n = 1; n <= G3D_GRAPHS; ++n) {
        uint8_t* text = t.text[n - 1];
        std::memset(text, 0, G3D_EXPR_MAX + 1);
        graph3d_expr_read(text, n);
        const uint32_t len = static_cast<uint32_t>(std::strlen(reinterpret_cast<char*>(text)));
        // An empty text counts 0 rather than 1, which lets the record hold a bare length word for
        // it; a text of one byte counts 2.
        t.length[n - 1] = len == 0 ? 0 : len + 1;
    }
}

// The parsed expression entries of a record: where each text starts and its length.
struct Entries {
    // Offsets rather than pointers, because the recall parses the item in place but later takes
    // the texts from its heap copy.
    uint32_t offset[G3D_GRAPHS];
    uint32_t length[G3D_GRAPHS];
};

// Checks the expression entries of count graphs from offset: false when one runs past the item
// or is longer than 1024 bytes.
bool parse_entries(const uint8_t* data, uint32_t size, uint32_t offset, int count, Entries& out) {
    // Each entry is a big-endian length word followed directly by that many bytes, with no
    // padding. The first test keeps offset within size, so size - offset cannot wrap. With size
    // 100 and offset 90 the word ends at 94, and a length above 6 is refused.
    for (int g = 0; g < count; ++g) {
        if (offset + 4 > size) return false;
        const uint32_t length = g3d_get_be32(data + offset);
        offset += 4;
        if (length > G3D_EXPR_MAX || length > size - offset) return false;
        out.offset[g] = offset;
        out.length[g] = length;
        offset += length;
    }
    return true;
}

}  // namespace

// Exact results are on when linear input is 0, except while the exam state is 1 with the no-exact
// variant. The flag is derived, so it must be computed again after linear_input changes, as the
// recall does.
void graph3d_exact_flag_update() {
    const bool exam_no_exact = exam_variant.load() == kExamVariantNoExact && exam_state.load() == 1;
    system_state.exact_results = system_state.linear_input == 0 && !exam_no_exact ? 1 : 0;
}

// Builds the graph memory m as one item: head, V-Window, colours, types and selections, templates,
// then the expression entries. Answers 0, CALC_ERR_DATA_SIZE when something cannot be loaded or
// does not fit, or the code of the failed creation.
int graph3d_graph_memory(int m) {
    char name[12] = {};
    graph3d_gmem_name(name, m);
    Graph3dVWindow vwin{};
    if (graph3d_vwin_load(vwin) == 0) return CALC_ERR_DATA_SIZE;
    Texts texts{};
    read_texts(texts);
    uint32_t size = G3D_MEM_FIXED_SIZE;
    // An empty expression still takes its 4-byte length word; a text counted as 2 bytes takes 6.
    for (const uint32_t length : texts.length) size += length == 0 ? 4 : length + 4;
    const uint32_t old = item_size(name);
    // The old item of this name counts as room because it is deleted before the new one is
    // created.
    if (g3d_free_bytes() + old < size) return CALC_ERR_DATA_SIZE;

    // The whole record first: nothing is written before it is complete.
    const HeapBytes record(size);
    uint8_t* r = record.data();
    if (r == nullptr) return CALC_ERR_DATA_SIZE;
    const Graph3dSetup& s = graph3d_view.setup;
    r[G3D_MEM_INPUT_MODE] = system_state.linear_input;
    r[G3D_MEM_FRAC_FORM] = system_state.fraction_result;
    r[G3D_MEM_DISPLAY] = system_state.display_format;
    r[G3D_MEM_SKETCH_COLOUR] = system_state.sketch_colour;
    r[G3D_MEM_ANGLE] = system_state.angle_unit;
    r[G3D_MEM_AXES] = s.axes;
    r[G3D_MEM_LABEL] = s.label;
    r[G3D_MEM_COORD] = s.coord;
    r[G3D_MEM_GRAPH_FUNC] = s.graph_func;
    r[G3D_MEM_COMPLEX] = system_state.complex_mode;
    r[G3D_MEM_BACKGROUND] = s.background;
    r[G3D_MEM_BOX] = s.box;
    r[G3D_MEM_GRAPH_COUNT] = G3D_GRAPHS;
    r[G3D_MEM_FORMAT] = G3D_FORMAT;
    const Graph3dMemoryLayout l = g3d_memory_layout(G3D_FORMAT);
    g3d_vwin_to_item(vwin, r + G3D_MEM_HEAD_SIZE);
    for (int n = 1; n <= G3D_GRAPHS; ++n) {
        // Colours, types and selections take 4 bytes a graph, so graph 3 starts at 8. The type is
        // at byte 0 of its slot and the selection at byte 2; the bytes after them stay zero.
        const uint32_t at = 4 * (n - 1);
        g3d_put_be16(r + l.line_colours + at, graph3d_colour_get(G3D_ITEM_LINECOL, n));
        g3d_put_be16(r + l.area_colours + at, graph3d_colour_get(G3D_ITEM_AREACOL, n));
        r[l.type_select + at] = static_cast<uint8_t>(graph3d_type_get(n));
        r[l.type_select + at + 2] = static_cast<uint8_t>(graph3d_select_get(n));
        Graph3dTemplate t{};
        graph3d_template_peek(n, t);
        // The recall applies the same swap after copying the template out, so the swap must undo
        // itself.
        g3d_template_swap(t);
        std::memcpy(r + l.templates + sizeof(Graph3dTemplate) * (n - 1), &t, sizeof t);
    }
    uint32_t at = l.expressions;
    // Writes the entries in the form parse_entries walks, so the two must change together.
    for (int g = 0; g < G3D_GRAPHS; ++g) {
        g3d_put_be32(r + at, texts.length[g]);
        at += 4;
        std::memcpy(r + at, texts.text[g], texts.length[g]);
        at += texts.length[g];
    }
    if (old != 0) g3d_item_delete(name);
    const uint8_t answer = mcs_create_in_folder(FOLDER_3DGRAPH, name, size, r);
    return answer == MCS_OK ? 0 : answer;
}

// Checks the record and the room first, then applies the setup, V-Window, colours, templates,
// expressions, types and selections in that order. A graph memory that does not exist answers 0
// and changes nothing.
int graph3d_graph_memory_recall(int m) {
    char name[12] = {};
    graph3d_gmem_name(name, m);
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(name, size);
    if (data == nullptr) return 0;
    if (size < G3D_MEM_HEAD_SIZE) return CALC_ERR_DATA_SIZE;
    const uint8_t format = data[G3D_MEM_FORMAT];
    const int count = data[G3D_MEM_GRAPH_COUNT];
    // The count bounds the indexes into Entries. It may be below G3D_GRAPHS, and the graphs above
    // it then keep what they have.
    if ((format != G3D_FORMAT && format != G3D_FORMAT_OLD) || count > G3D_GRAPHS)
        return CALC_ERR_DATA_SIZE;
    const Graph3dMemoryLayout l = g3d_memory_layout(format);
    Entries entries{};
    if (size < l.expressions || !parse_entries(data, size, l.expressions, count, entries))
        return CALC_ERR_DATA_SIZE;

    // Room: what the recall deletes counts as free, what it creates is needed; the check is
    // made before anything changes.
    uint32_t freed = 0;
    uint32_t needed = 0;
    for (int n = 1; n <= count; ++n) {
        char z[12] = {};
        g3d_expr_item_name(z, n);
        const uint32_t old = item_size(z);
        if (old != 0) freed += old + kItemEntryBytes;
        // A text of 5 bytes needs 8 + 20 = 28 bytes; an empty one creates no item and needs none.
        if (entries.length[n - 1] != 0) needed += round4(entries.length[n - 1]) + kItemEntryBytes;
    }
    const struct {
        const char* item;
        uint32_t size;
    } fixed[] = {{G3D_ITEM_SETUP, G3D_SETUP_SIZE},
                 {G3D_ITEM_VWIN, G3D_VWIN_SIZE},
                 {G3D_ITEM_LINECOL, G3D_WORDS_SIZE},
                 {G3D_ITEM_AREACOL, G3D_WORDS_SIZE},
                 {G3D_ITEM_TEMPLATE, G3D_TEMPLATE_ITEM_SIZE},
                 {G3D_ITEM_TYPE, G3D_WORDS_SIZE},
                 {G3D_ITEM_SELECT, G3D_WORDS_SIZE}};
    for (const auto& f : fixed) {
        // An item that already exists adds nothing to the need.
        if (item_missing(f.item)) needed += f.size + kItemEntryBytes;
    }
    const uint32_t room = g3d_free_bytes() + freed;
    if (room < needed || g3d_free_bytes() + freed < size - kHeadAndVwin) return CALC_ERR_DATA_SIZE;

    // The record is copied: the writes below move main memory.
    const HeapBytes copy(size);
    if (copy.data() == nullptr) return CALC_ERR_DATA_SIZE;
    std::memcpy(copy.data(), data, size);
    const uint8_t* r = copy.data();
    system_state.linear_input = r[G3D_MEM_INPUT_MODE];
    system_state.fraction_result = r[G3D_MEM_FRAC_FORM];
    system_state.display_format = r[G3D_MEM_DISPLAY];
    system_state.sketch_colour = r[G3D_MEM_SKETCH_COLOUR];
    system_state.angle_unit = r[G3D_MEM_ANGLE];
    Graph3dSetup& s = graph3d_view.setup;
    if (format == G3D_FORMAT) {
        s.axes = r[G3D_MEM_AXES];
        s.box = r[G3D_MEM_BOX];
    } else {
        // In the old format one byte yields both the axes and the box setting.
        g3d_setup_split_old(r[G3D_MEM_AXES], s.axes, s.box);
    }
    s.label = r[G3D_MEM_LABEL];
    s.coord = r[G3D_MEM_COORD];
    s.graph_func = r[G3D_MEM_GRAPH_FUNC];
    system_state.complex_mode = r[G3D_MEM_COMPLEX];
    s.background = r[G3D_MEM_BACKGROUND];
    if (graph3d_setup_write() == 0) return CALC_ERR_DATA_SIZE;
    graph3d_exact_flag_update();

    Graph3dVWindow current{};
    if (graph3d_vwin_load(current) == 0) return CALC_ERR_DATA_SIZE;
    Graph3dVWindow stored{};
    // A V-Window that cannot be written does not stop the recall; its error is answered at the
    // end, when the rest is in place.
    int vwin_error = 0;
    // A stored V-Window that cannot be read or fails the check is passed over without an error,
    // and the current one stays. Only a failed save sets vwin_error.
    if (g3d_vwin_from_item(r + G3D_MEM_HEAD_SIZE, l.vwin_size, stored) &&
        graph3d_vwin_check(stored) == 0 && graph3d_vwin_save(stored) == 0) {
        vwin_error = CALC_ERR_MEMORY;
    }
    for (int n = 1; n <= count; ++n) {
        const uint32_t at = 4 * (n - 1);
        if (graph3d_colour_set(G3D_ITEM_LINECOL, n, graph3d_colour_defaults(G3D_ITEM_LINECOL),
                               g3d_get_be16(r + l.line_colours + at)) != 0 ||
            graph3d_colour_set(G3D_ITEM_AREACOL, n, graph3d_colour_defaults(G3D_ITEM_AREACOL),
                               g3d_get_be16(r + l.area_colours + at)) != 0)
            return CALC_ERR_DATA_SIZE;
    }
    // Clears the old expression and template of each recalled graph first, so that a graph whose
    // entry is empty ends without an expression.
    for (int n = 1; n <= count; ++n) {
        graph3d_expr_delete(n);
        (void)graph3d_template_reset(n);
    }
    for (int n = 1; n <= count; ++n) {
        Graph3dTemplate t{};
        std::memcpy(&t, r + l.templates + sizeof(Graph3dTemplate) * (n - 1), sizeof t);
        g3d_template_swap(t);
        if (graph3d_template_write(n, t) != 0) return CALC_ERR_DATA_SIZE;
    }
    for (int n = 1; n <= count; ++n) {
        const uint32_t length = entries.length[n - 1];
        if (length == 0) continue;
        // The spare zeroed byte ends the text even when an entry of the full length carries no
        // terminator.
        uint8_t text[G3D_EXPR_MAX + 1] = {};
        std::memcpy(text, r + entries.offset[n - 1], length);
        if (graph3d_expr_store_select(text, n) != 0) return CALC_ERR_DATA_SIZE;
    }
    // Done last, so that the recorded types and selections stand whatever the template and
    // expression calls above have set.
    for (int n = 1; n <= count; ++n) {
        const uint32_t at = 4 * (n - 1);
        if (graph3d_type_set(r[l.type_select + at], n) != 0 ||
            graph3d_select_set(r[l.type_select + at + 2], n) != 0)
            return CALC_ERR_DATA_SIZE;
    }
    return vwin_error;
}
