// V-Window and graph memories. A graph memory is built whole in a heap buffer and stored in one
// step; a recall checks the whole item before it changes anything.
#include "storage/graph/graph_memories.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/heap.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/background_link.h"
#include "storage/graph/graph_funcs.h"
#include "storage/graph/graph_records.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// The setup bytes of a graph memory, in their stored order.
constexpr uint8_t SystemState::*SETUP_ORDER[16] = {
    &SystemState::func_type,      &SystemState::draw_type,
    &SystemState::func_label,     &SystemState::graph_dual_screen,
    &SystemState::simul_graph,    &SystemState::derivative_display,
    &SystemState::sketch_line,    &SystemState::background_picture,
    &SystemState::angle_unit,     &SystemState::complex_mode,
    &SystemState::coord_display,  &SystemState::grid,
    &SystemState::axes,           &SystemState::label,
    &SystemState::display_format, &SystemState::ineq_fill};
constexpr int DUAL_SCREEN_SLOT = 3;  // where byte 34 stands among the sixteen
constexpr uint32_t SETUP_BYTES = 16;
constexpr uint32_t HEAD_BYTES = 20;  // setup bytes, count, two zero bytes
constexpr uint32_t LINK_BYTES = 532;
constexpr uint32_t HEADER_BYTES = 4;
// Held as a 16-bit object so that the store can copy exactly the two bytes that parse reads back
// at offset 16.
constexpr uint16_t FUNCTION_COUNT = GFUNC_COUNT;
// Room of a graph memory with every text at its longest.
constexpr uint32_t MAX_BYTES = HEAD_BYTES + 2 * sizeof(VWindow) + GFUNC_COUNT * (1 + HEADER_BYTES) +
                               GFUNC_COUNT * GFUNC_TEXT_MAX + LINK_BYTES;

// A missing memory counts as 0 bytes, so the room check of a store can add the result without a
// separate test.
uint32_t gmem_size(const char* name) {
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_GRAPH, name, size) == MCS_OK ? size : 0;
}

// The window of the name, stored as the initial window first when it is missing. 0, or 50.
int window_for_memory(int which, VWindow& out) {
    // A nonzero which stands for VWIN and 0 for VWINR, the same convention as graph_vwin_reset, so
    // the record read is the one that the reset makes.
    const int read = which ? graph_vwin_read(out) : graph_vwinr_read(out);
    if (read == 0) return 0;
    if (graph_vwin_reset(which) != 0) return CALC_ERR_DATA_SIZE;
    graph_prevwin_delete();
    return (which ? graph_vwin_read(out) : graph_vwinr_read(out)) == 0 ? 0 : CALC_ERR_DATA_SIZE;
}

// A parsed graph memory: where each part lies in the item's bytes.
struct GmemView {
    // The pointers of a view point into the bytes given to parse and own nothing. They end with
    // that buffer, so a recall frees its copy only after the last use of the view.
    const uint8_t* setup;
    uint16_t count;
    bool has_right;
    VWindow left;
    VWindow right;
    const uint8_t* colours;
    const uint8_t* headers;
    const uint8_t* texts[GFUNC_COUNT];
    // Null when fewer than 532 bytes follow the texts. The memory still counts as well formed and
    // a recall then leaves the current background link alone.
    const uint8_t* link;
};

// Checks every part against the item's size; false for a malformed memory.
bool parse(const uint8_t* data, uint32_t size, GmemView& view) {
    // Covers the head and the first window in one test. From there on the size is compared before
    // each further part is read, so at never passes size and size - at cannot wrap below zero.
    if (size < HEAD_BYTES + sizeof(VWindow)) return false;
    view.setup = data;
    std::memcpy(&view.count, data + SETUP_BYTES, sizeof view.count);
    // A larger count would let the recall loop run past texts, which has GFUNC_COUNT entries.
    if (view.count > GFUNC_COUNT) return false;
    // The stored byte decides whether a second window follows, not the current setup, which may
    // have changed since the memory was made.
    view.has_right = data[DUAL_SCREEN_SLOT] == 0;
    uint32_t at = HEAD_BYTES;
    std::memcpy(&view.left, data + at, sizeof view.left);
    at += sizeof(VWindow);
    if (view.has_right) {
        if (size < at + sizeof(VWindow)) return false;
        std::memcpy(&view.right, data + at, sizeof view.right);
        at += sizeof(VWindow);
    }
    // The colour bytes and the headers take 20 * (1 + 4) = 100 bytes and are tested together, so
    // both pointers below are good after one comparison.
    if (size < at + GFUNC_COUNT * (1 + HEADER_BYTES)) return false;
    view.colours = data + at;
    at += GFUNC_COUNT;
    view.headers = data + at;
    at += GFUNC_COUNT * HEADER_BYTES;
    // Walks all the texts even when count is smaller, because the link can be found only behind
    // the last end byte.
    for (int k = 0; k < GFUNC_COUNT; ++k) {
        // The search stops at the item's end. With no bytes left it finds nothing, so a memory
        // that breaks off between two texts is refused as well.
        const void* end = std::memchr(data + at, 0, size - at);
        if (end == nullptr) return false;
        const auto length = static_cast<uint32_t>(static_cast<const uint8_t*>(end) - (data + at));
        // Leaves room for the end byte: text and zero together take at most GFUNC_TEXT_MAX bytes.
        if (length > GFUNC_TEXT_MAX - 1) return false;
        view.texts[k] = data + at;
        at += length + 1;
    }
    view.link = size >= at + LINK_BYTES ? data + at : nullptr;
    return true;
}

}  // namespace

void graph_vmem_name(char* out, int n) {
    // The 9 bytes hold eight characters and the end byte; snprintf cuts a longer name instead of
    // writing past them.
    std::snprintf(out, 9, "VMEM%d", n);
}

void graph_gmem_name(char* out, int n) {
    std::snprintf(out, 9, "GMEM%d", n);
}

int graph_vmem_write(const VWindow& record, int n) {
    char name[9];
    graph_vmem_name(name, n);
    return graph_record_put(MCS_KIND_LIST, name, &record, sizeof record);
}

int graph_vmem_read(int n, VWindow& out) {
    char name[9];
    graph_vmem_name(name, n);
    // Goes through the repairing read, so a memory with values out of range comes back as a usable
    // window while the stored item stays as it is.
    return graph_vwin_read_record(name, out);
}

// Measures first, then builds the image and replaces the item last, so a failure while the image
// is built leaves the old memory in place. The order in which the parts are appended must match
// parse, which finds them by position alone.
int graph_gmem_store(int n) {
    char name[9];
    graph_gmem_name(name, n);
    const bool with_right = system_state.graph_dual_screen == 0;
    uint8_t texts[GFUNC_COUNT][GFUNC_TEXT_MAX];
    uint32_t size = HEAD_BYTES + sizeof(VWindow) + (with_right ? sizeof(VWindow) : 0) + LINK_BYTES;
    // Each function takes its colour byte, its 4-byte header and its text with the end byte.
    for (int k = 0; k < GFUNC_COUNT; ++k) {
        // A text that cannot be read whole is stored as an empty function; the store itself goes
        // on.
        if (gfunc_expr_copy(k + 1, texts[k]) != 0) texts[k][0] = 0;
        // An empty function still costs 1 + 4 + 1 = 6 bytes, which makes 120 bytes for twenty of
        // them.
        size += 1 + HEADER_BYTES +
                static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(texts[k]))) + 1;
    }
    // The old memory of this name is deleted before the new one is created, so its bytes count as
    // free.
    if (mcs_free_room() + gmem_size(name) < size) return CALC_ERR_DATA_SIZE;

    auto* image = static_cast<uint8_t*>(heap_alloc(MAX_BYTES));
    if (image == nullptr) return CALC_ERR_MEMORY;
    // The two spare bytes of the head and the rest of the link area behind a short path are not
    // written later; they get their zeros from this fill.
    std::memset(image, 0, MAX_BYTES);
    for (uint32_t i = 0; i < SETUP_BYTES; ++i) image[i] = system_state.*SETUP_ORDER[i];
    std::memcpy(image + SETUP_BYTES, &FUNCTION_COUNT, sizeof FUNCTION_COUNT);
    uint32_t at = HEAD_BYTES;
    VWindow window{};
    int result = window_for_memory(1, window);
    // After a failed window nothing more is appended, but control still reaches heap_free at the
    // end.
    if (result == 0) {
        std::memcpy(image + at, &window, sizeof window);
        at += sizeof window;
        if (with_right) {
            result = window_for_memory(0, window);
            std::memcpy(image + at, &window, sizeof window);
            at += sizeof window;
        }
    }
    if (result == 0) {
        // The parts are stored as parallel runs, all colours, then all headers, then all texts,
        // and not function by function.
        for (int k = 1; k <= GFUNC_COUNT; ++k) image[at++] = graph_func_colour(k);
        for (int k = 1; k <= GFUNC_COUNT; ++k, at += HEADER_BYTES) {
            (void)gfunc_header_read(k, image + at);
        }
        for (const auto& text : texts) {
            const size_t length = std::strlen(reinterpret_cast<const char*>(text)) + 1;
            // The end byte is copied too, since it is the only separator between two texts.
            std::memcpy(image + at, text, length);
            at += static_cast<uint32_t>(length);
        }
        uint16_t link[ITEM_BACKGROUND_PATH_MAX + 1] = {};
        const uint32_t units = item_background_read(link);
        // The path is counted in 16-bit units, so units * 2 gives bytes. The limit of 532 bytes is
        // 266 units, and a path of that length is stored without an end.
        std::memcpy(image + at, link, std::min<size_t>(units * 2, LINK_BYTES));
        at += LINK_BYTES;

        // The memory may not exist yet; the create below reports any failure.
        (void)mcs_delete_in_folder(FOLDER_GRAPH, name);
        (void)mcs_folder_create(FOLDER_GRAPH, nullptr);
        // On this path at equals the size worked out before the room check, so the item holds no
        // unused tail of the larger buffer.
        result = mcs_create_in_folder(FOLDER_GRAPH, name, at, image);
    }
    heap_free(image);
    return result;
}

// Works in stages that each run only while result is 0: parse, window and room checks, then
// settings, windows, colours, functions and the link. The steps that overwrite the user's settings
// and functions come after the checks.
int graph_gmem_recall(int n) {
    char name[9];
    graph_gmem_name(name, n);
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_in_folder(FOLDER_GRAPH, name, size, data) != MCS_OK) return 0;
    // A private copy: main memory moves while the functions are rewritten.
    auto* image = static_cast<uint8_t*>(heap_alloc(size));
    if (image == nullptr) return CALC_ERR_MEMORY;
    std::memcpy(image, mcs_at(data), size);
    GmemView view{};
    int result = parse(image, size, view) ? 0 : CALC_ERR_DATA;

    // The right window is made before the room is measured, so that its later write overwrites an
    // existing item and needs no new one.
    if (result == 0 && view.has_right) {
        VWindow unused{};
        if (graph_vwinr_read(unused) != 0) {
            if (graph_vwin_reset(0) != 0) {
                result = CALC_ERR_DATA_SIZE;
            } else {
                graph_prevwin_delete();
            }
        }
    }
    if (result == 0) {
        uint32_t room = mcs_free_room();
        // The functions about to be replaced give their room back, so each existing one among the
        // first count adds its size and 20 bytes to the free room.
        for (int k = 1; k <= view.count; ++k) {
            const uint32_t item = gfunc_item_size(k);
            if (item != 0) room += item + 20;
        }
        // For a memory with one window this comes to size + 382, with two to size + 250: 1000
        // bytes need 1382 or 1250. Signed 64-bit values keep the subtraction from wrapping.
        const int64_t needed = static_cast<int64_t>(size) - 15 - (view.has_right ? 267 : 135) + 532;
        if (static_cast<int64_t>(room) < needed) result = CALC_ERR_DATA_SIZE;
    }
    if (result == 0) {
        // The settings go first because the test for the right window below reads
        // graph_dual_screen, which by then holds the stored value.
        for (uint32_t i = 0; i < SETUP_BYTES; ++i) system_state.*SETUP_ORDER[i] = view.setup[i];
        result = graph_vwin_write(view.left);
        if (result == 0 && system_state.graph_dual_screen == 0 && view.has_right) {
            result = graph_vwinr_write(view.right);
        }
    }
    for (int k = 1; result == 0 && k <= GFUNC_COUNT; ++k) {
        result = graph_func_colour_write(k, view.colours[k - 1]);
    }
    if (result == 0) {
        // Clears all the functions and not just the first count, otherwise a function missing from
        // the memory would survive the recall. Deleting a missing one is harmless, so the codes
        // are dropped.
        for (int k = 1; k <= GFUNC_COUNT; ++k) (void)gfunc_delete(k);
        for (int k = 1; result == 0 && k <= view.count; ++k) {
            // A function without a text stays deleted, and its stored header is not used.
            if (view.texts[k - 1][0] == 0) continue;
            result =
                gfunc_item_restore(view.texts[k - 1], k, view.headers + (k - 1) * HEADER_BYTES);
        }
    }
    if (result == 0 && view.link != nullptr) {
        uint16_t link[ITEM_BACKGROUND_PATH_MAX + 1] = {};
        std::memcpy(link, view.link, LINK_BYTES);
        link[ITEM_BACKGROUND_PATH_MAX] = 0;  // a stored path fills the room without its end
        // A link that starts with 0 or 0xFFFF holds no path to restore, and the current background
        // link then stays as it is.
        if (link[0] != 0 && link[0] != 0xFFFF && item_background_write(link) != MCS_OK) {
            result = CALC_ERR_MEMORY;
        }
    }
    heap_free(image);
    return result;
}
