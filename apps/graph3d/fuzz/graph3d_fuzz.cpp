/*
 * Turns one byte string into stored 3D graph items or a picture file, runs the reader for them and
 * traps when main memory or the heap is left in disorder. The driver resets the storage first, so
 * an input does not depend on the items of the one before, then stores what follows the reader
 * byte under the names that reader loads. The seed maker goes the other way: it lets the add-in
 * write its items and packs copies of them behind a reader byte. Both share one layout, so a
 * change to how the driver cuts its input needs the same change in the seeds.
 */
#include "apps/graph3d/fuzz/graph3d_fuzz.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "apps/graph3d/model/graph3d_gmem.h"
#include "apps/graph3d/model/graph3d_items_io.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/screens/graph3d_picture_store.h"
#include "base/heap.h"
#include "base/system_state.h"
#include "engines/graph/screen/graph_pictures.h"
#include "storage/app_folders.h"
#include "storage/files/capture_path.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/fuzz/storage_fuzz.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/capture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The values belong to the input format: the driver compares them with data[0] % 5 and the seeds
// begin with them. PICTURE is reached through the switch's default.
enum Reader { SETUP = 0, TEMPLATES = 1, VWINDOWS = 2, GRAPH_MEMORY = 3, PICTURE = 4 };

void put(const char* name, const uint8_t* data, size_t size) {
    // With no bytes left the item stays missing, so a short input also takes a reader through its
    // missing-item path.
    if (size == 0) return;
    (void)g3d_item_write(name, data, static_cast<uint32_t>(size));
}

// A graph memory of three graphs stored by the add-in itself.
Bytes good_memory() {
    for (int n = 1; n <= 3; ++n) (void)graph3d_template_reset(n);
    const uint8_t z[] = {'X', 0x89, 'Y', 0};
    const uint8_t p[] = {'S', 0xF6, 'T', 0xF6, '1', 0, 0};
    (void)graph3d_type_set(2, 1);
    (void)graph3d_expr_store_select(z, 1);
    (void)graph3d_type_set(3, 2);
    (void)graph3d_expr_store(p, 2);
    (void)graph3d_graph_memory(1);
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data("3DGMEM1", size);
    return data == nullptr ? Bytes{} : Bytes(data, data + size);
}

void write_file(const Bytes& bytes) {
    (void)capture_make_folder(CAPTURE_KIND_PICTURE);
    FlsChar path[FLS_PATH_BUFFER] = {};
    graph_picture_memory_path(1, path);
    (void)fls_delete(path);
    // The file is created empty and filled through a handle. When either step fails, the
    // background load meets a missing or an empty file.
    if (fls_create(path, nullptr, 0) != FLS_OK) return;
    const FlsHandle h = fls_open(path, FLS_OPEN_WRITE);
    if (h < 0) return;
    (void)fls_write(h, bytes.data(), static_cast<int32_t>(bytes.size()));
    (void)fls_close(h);
}

Bytes item_copy(const char* name) {
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(name, size);
    return data == nullptr ? Bytes{} : Bytes(data, data + size);
}

// The item's bytes cut or filled with zeros to length.
void append_sized(Bytes& out, Bytes item, size_t length) {
    item.resize(length, 0);
    out.insert(out.end(), item.begin(), item.end());
}

// Must equal the two limits of 40 in the driver's TEMPLATES case, or SELECT and what follows it
// shift in the seed.
constexpr size_t kWordsItem = 40;  // TYPE and SELECT as the template reader cuts them

}  // namespace

std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_graph3d_seeds() {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    mcs_reset();
    system_state_reset();
    graph3d_view_reset();
    int index = 0;
    (void)mcs_folder_create(FOLDER_3DGRAPH, &index);
    graph3d_state_init();
    (void)graph3d_setup_write();
    Bytes setup{SETUP};
    append_sized(setup, item_copy(G3D_ITEM_SETUP), item_copy(G3D_ITEM_SETUP).size());
    seeds.emplace_back("setup", setup);
    Graph3dVWindow window{};
    (void)graph3d_vwin_load(window);  // made with its defaults when missing
    Bytes vwindows{VWINDOWS};
    const Bytes vwin = item_copy(G3D_ITEM_VWIN);
    append_sized(vwindows, vwin, vwin.size());
    seeds.emplace_back("vwindows", vwindows);
    const Bytes memory = good_memory();  // also types and expressions of three graphs
    // TYPE, SELECT and TEMPLATE at the lengths the reader cuts, then the three expressions at
    // one length each, as it shares the rest among them.
    Bytes templates{TEMPLATES};
    append_sized(templates, item_copy(G3D_ITEM_TYPE), kWordsItem);
    append_sized(templates, item_copy(G3D_ITEM_SELECT), kWordsItem);
    append_sized(templates, item_copy(G3D_ITEM_TEMPLATE), G3D_TEMPLATE_ITEM_SIZE);
    // The driver cuts the texts as a third, a half and the whole of what remains. With one common
    // length L the rest is 3L, so each cut is L again and no text runs into the next.
    size_t longest = 0;
    Bytes texts[3];
    for (int n = 1; n <= 3; ++n) {
        char name[12] = {};
        g3d_expr_item_name(name, n);
        texts[n - 1] = item_copy(name);
        longest = std::max(longest, texts[n - 1].size());
    }
    for (const Bytes& text : texts) append_sized(templates, text, longest);
    seeds.emplace_back("templates", templates);
    Bytes whole_memory{GRAPH_MEMORY, 1};
    whole_memory.insert(whole_memory.end(), memory.begin(), memory.end());
    seeds.emplace_back("graph_memory", whole_memory);
    seeds.emplace_back("graph_memory_edited", Bytes{GRAPH_MEMORY, 0, 0, 0, 0x7F});
    seeds.emplace_back("picture_edited", Bytes{PICTURE, 0, 0, 0, 0x7F});
    return seeds;
}

void fuzz_graph3d_items(const uint8_t* data, size_t size) {
    mcs_reset();
    system_state_reset();
    graph3d_view_reset();
    const size_t blocks = heap_block_count();
    int index = 0;
    (void)mcs_folder_create(FOLDER_3DGRAPH, &index);
    // An empty input counts as SETUP without a body; data[0] must not be read then.
    const int reader = size > 0 ? data[0] % 5 : SETUP;
    const uint8_t* body = size > 0 ? data + 1 : data;
    const size_t length = size > 0 ? size - 1 : 0;
    // Items the main memory would give back cut to its room.
    const size_t item = length < 4000 ? length : 4000;
    switch (reader) {
        case SETUP:
            put(G3D_ITEM_SETUP, body, item);
            graph3d_state_init();
            (void)graph3d_setup_write();
            break;
        case TEMPLATES: {
            // TYPE and SELECT from the first 80 bytes, then TEMPLATE, then the three texts.
            const size_t words = item < 40 ? item : 40;
            put(G3D_ITEM_TYPE, body, words);
            const size_t selects = item - words < 40 ? item - words : 40;
            put(G3D_ITEM_SELECT, body + words, selects);
            size_t at = words + selects;
            const size_t tmpl =
                item - at < G3D_TEMPLATE_ITEM_SIZE ? item - at : G3D_TEMPLATE_ITEM_SIZE;
            put(G3D_ITEM_TEMPLATE, body + at, tmpl);
            at += tmpl;
            // Each text takes an equal share of what is left: 10 bytes become 3, 3 and 4. With 1
            // byte the first two shares are 0 and those items stay missing.
            for (int n = 1; n <= 3 && at < item; ++n) {
                const size_t part = (item - at) / static_cast<size_t>(4 - n);
                char name[12] = {};
                g3d_expr_item_name(name, n);
                put(name, body + at, part);
                at += part;
            }
            graph3d_state_init();
            for (int n = 1; n <= 3; ++n) {
                Graph3dRecord r{};
                graph3d_record_load(r, n);
                uint8_t text[G3D_EXPR_MAX + 1] = {};
                for (int part = 1; part <= 3; ++part) graph3d_expr_read_part(text, n, part);
                graph3d_expr_read_entered(text, n);
            }
            break;
        }
        case VWINDOWS: {
            put(G3D_ITEM_VWIN, body, item < 192 ? item : 192);
            put(G3D_ITEM_VWIN_OLD, body, item < 168 ? item : 168);
            put("3DVWIN3", body, item);
            put("3DVWIN_4", body, item);
            graph3d_state_init();
            Graph3dVWindow w{};
            // A return of 0 means the load failed, so the check sees a window that was really
            // loaded.
            if (graph3d_vwin_load(w) != 0) (void)graph3d_vwin_check(w);
            for (int m = 1; m <= G3D_VWIN_MEMORIES; ++m) (void)graph3d_vwin_memory_read(m, w);
            break;
        }
        case GRAPH_MEMORY: {
            Bytes memory;
            if (length > 0 && (body[0] & 1) == 0) {
                memory = good_memory();
                // Triples start after the even byte, and an incomplete last one is dropped. The
                // position wraps into the memory: bytes 1, 2, 9 set position 258 % size to 9.
                for (size_t k = 1; k + 2 < length && !memory.empty(); k += 3) {
                    const size_t position = (size_t{body[k]} << 8 | body[k + 1]) % memory.size();
                    memory[position] = body[k + 2];
                }
            } else {
                memory.assign(body, body + item);
            }
            // good_memory has stored its unedited 3DGMEM1. Deleting that first makes the recall
            // read the bytes below or find no item, even when the write fails.
            g3d_item_delete("3DGMEM1");
            put("3DGMEM1", memory.data(), memory.size());
            (void)graph3d_graph_memory_recall(1);
            break;
        }
        default:
            write_file(fuzz_picture_input(body, length));
            (void)graph3d_background_load(1);
            // The background and the render data must be given up before the heap count, or their
            // blocks would count as left behind.
            graph3d_background_free();
            break;
    }
    graph3d_render_discard();
    int failed = 0;
    // A trap ends the process, which the fuzzer records as a crash together with the input.
    if (mcs_check(&failed) != 0) __builtin_trap();
    if (heap_block_count() != blocks) __builtin_trap();
}
