// The readers of outside bytes above the storage layer driven by one input (see outside_fuzz.h).
#include "appmgr/fuzz/outside_fuzz.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appmgr/app_memfile_ui.h"
#include "apps/datalogger/fuzz/dlog_fuzz.h"
#include "apps/datalogger/screens/setup/dlog_memory.h"
#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_pictures.h"
#include "apps/pictplot/pictplot_items.h"
#include "apps/pictplot/pictplot_state.h"
#include "apps/program/items/prog_textfile.h"
#include "apps/sheet/sheet_files.h"
#include "base/headless_host.h"
#include "base/host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "devtools/testmode/testmode.h"
#include "engines/graph/screen/graph_background.h"
#include "engines/graph/screen/graph_pictures.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/mated/mated.h"
#include "engines/linedoc/mated/mated_csv_transfer.h"
#include "engines/linedoc/notebook_picture.h"
#include "engines/statlist/stat_csv.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "storage/app_folders.h"
#include "storage/background_link.h"
#include "storage/block_slots.h"
#include "storage/dlog/dlog_item_names.h"
#include "storage/files/csv_field.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_wpath.h"
#include "storage/fuzz/storage_fuzz.h"
#include "storage/list_items.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/memfile/memfile_mirror_restore.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel_ops.h"
#include "sysui/key_names.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/vwin_screen.h"
#include "testsupport/headless_calc.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Null means that no host is attached. Both fuzz_outside_attach and fuzz_outside_release decide by
// this pointer, so either may be called twice in a row.
std::unique_ptr<HeadlessHost> host;
std::filesystem::path folder;
// Keys handed to a reader that waits for one: EXIT closes every box and question (and more are
// handed over when these are used up).
constexpr size_t KEYS_KEPT = 256;

void remove_folder() {
    // The overload with an error code is needed because this also runs as an exit handler, where
    // an escaping exception would end the process through std::terminate. A folder that is already
    // gone counts as no error.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// The whole calculator state goes back to its start every so many inputs (giving back the
// heap's 262,144 slots one by one is slow); between those, what the readers here change is
// reset: main memory, the settings, the popups, the error box and the keys.
constexpr int FULL_RESET_EVERY = 256;

// The calculator as at start, the host attached, the named keys (blank-separated) and then EXIT
// keys in the script.
void fresh_state(const char* first_keys = "") {
    fuzz_outside_attach();
    // Counts the calls in this process, so calls 0, 256, 512 and so on take the full reset. The
    // geometry template's own call counts as well, while an input turned away for its size before
    // this call does not.
    static int inputs = 0;
    if (inputs++ % FULL_RESET_EVERY == 0) {
        calc_reset_all_state();
        host->attach();
        model_region.store(MODEL_GENERAL);
        msg_init_default_language();
    } else {
        // State that a new reader changes and that is not reset in this branch would last for up
        // to 255 inputs and make a finding depend on the inputs before it. It needs its reset here
        // or in the reader's own function.
        mcs_block_slots_reset();
        mcs_items_reset();
        mcs_alpha_reset();
        mcs_reset();
        system_state_reset();
        popup_reset();
        key_wait_reset();
        key_queue_reset();
    }
    // Done on both paths, since the label set may still be one that an earlier input selected from
    // its own file.
    msg_init_default_label_set();
    std::vector<ScriptedKey> keys;
    if (first_keys[0] != 0) {
        // EXIT keys left from earlier inputs would be served before the named keys and close the
        // screen at once, so they are dropped first. Without named keys the rest of the script is
        // kept and only topped up.
        host->clear_script();
        std::string names(first_keys);
        size_t at = 0;
        while (at < names.size()) {
            const size_t blank = names.find(' ', at);
            // For the last name blank is npos, and substr then takes everything up to the end of
            // the string. A name that no key has is passed over without an error.
            const auto position = key_position_by_name(names.substr(at, blank - at));
            if (position) keys.push_back({position->column, position->row, 0});
            if (blank == std::string::npos) break;
            at = blank + 1;
        }
    }
    const auto exit_key = key_position_by_name("EXIT");
    // Tops the script up to KEYS_KEPT, counting what is still there. With 250 keys left and none
    // named, 6 EXIT keys are added; after a cleared script with 4 named keys, 252 are.
    for (size_t i = host->scripted_keys_left() + keys.size(); i < KEYS_KEPT; ++i) {
        keys.push_back({exit_key->column, exit_key->row, 0});
    }
    host->script_keys(keys);
}

// Writes bytes at the path below the storage root (made of its components) and answers the
// calculator's path of it.
FlsWidePath put(const std::string& relative, const Bytes& bytes) {
    const std::filesystem::path file = host_storage_root() / relative;
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a reader can open it. An earlier file of the same name is replaced.
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // For example "Pict/DOC.jq3" becomes "\\fls0\Pict\DOC.jq3".
    std::string calc = "\\\\fls0\\" + relative;
    for (char& c : calc) {
        if (c == '/') c = '\\';
    }
    return FlsWidePath(calc);
}

// Empties the storage root for the next input.
void clear_root() {
    std::error_code ignored;
    // Only the entries go; the root itself stays for the next put. If the root cannot be listed,
    // the loop has no turns and nothing is thrown.
    for (const auto& entry : std::filesystem::directory_iterator(host_storage_root(), ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

CalcValue real_value(uint16_t n) {
    // The bytes behind the number stay zero. The matrix check compares whole values with memcmp,
    // so they must have a known content.
    CalcValue value{};
    const BcdNumber number = number_stored_small_int(n);
    std::memcpy(value.bytes, number.bytes, sizeof number.bytes);
    return value;
}

void check_memory() {
    int failed = 0;
    // The trap ends the process on the spot, so libFuzzer keeps the input as a crash. The same
    // call serves throughout as the assertion for a broken rule, and works whether or not NDEBUG
    // is defined.
    if (mcs_check(&failed) != 0) __builtin_trap();
}

}  // namespace

void fuzz_outside_attach() {
    if (host) return;
    // The process id keeps fuzzing processes that run side by side out of each other's storage.
    folder =
        std::filesystem::temp_directory_path() / ("qel_outside_fuzz_" + std::to_string(::getpid()));
    host = std::make_unique<HeadlessHost>(folder);
    // The scripted keys reach the key queue as a key wait asks for them.
    host->set_key_sink(key_queue_host_put);
    // A key wait that finds the script used up gets one more EXIT: a reader may ask for more
    // keys than the script holds (a box for each of many damaged items), and a wait on an empty
    // queue would never end.
    host->set_key_report_observer([](const HostMessage& message) {
        // While scripted keys are left nothing is added, so the script's own order holds. Once it
        // is empty, each report of an empty queue brings exactly one EXIT.
        if (message.id != HOST_MSG_KEY_QUEUE_EMPTY || host->scripted_keys_left() != 0) return;
        const auto exit_key = key_position_by_name("EXIT");
        host->script_keys({{exit_key->column, exit_key->row, 0}});
    });
    host->attach();
    // Registered after the static folder path was constructed, so the handler runs before that
    // path is destroyed. After a release it finds nothing left to remove, which is harmless.
    std::atexit(remove_folder);
}

void fuzz_outside_release() {
    if (!host) return;
    // The folder is the host's storage, so it is removed only after the host is detached and
    // destroyed. With the pointer null again, the next input makes a new host.
    host->detach();
    host.reset();
    remove_folder();
}

void fuzz_program_text(const uint8_t* data, size_t size) {
    fresh_state();
    const FlsWidePath path = put("input.txt", Bytes(data, data + size));
    ProgTextProbe probe{};
    // A refused probe is a valid answer to damaged text, and the import is then left out.
    if (prog_textfile_probe(path.c_str(), &probe, 0) == PROG_TEXT_DONE) {
        // The buffer has just one byte more than the probed count, so it is never empty, and an
        // import that writes further runs off a heap block, where AddressSanitizer reports it.
        Bytes buffer(probe.count + 1, 0);
        int mode = 0;
        uint32_t count = 0;
        const int code = prog_textfile_import(path.c_str(), &mode, &count, buffer.data(),
                                              static_cast<uint32_t>(buffer.size()), nullptr, 0);
        // Both calls read the same unchanged file, so once the probe has accepted it the import
        // must succeed too, with the same mode as well as the same count.
        if (code != PROG_TEXT_DONE || count != probe.count || mode != probe.mode) __builtin_trap();
    }
    clear_root();
}

void fuzz_language_file(const uint8_t* data, size_t size) {
    fresh_state();
    const FlsWidePath path = put("_chkFdr/Fuzz.jl3", Bytes(data, data + size));
    uint16_t listed[MSG_PATH_CHARS] = {};
    (void)msg_list_language_files(0, 0, listed);
    (void)msg_list_language_files(0, 1, listed);
    LabelSetInfo info{};
    uint32_t code_page = 0;
    if (msg_read_language_file_info(&info, path.c_str(), &code_page) == 0) {
        const uint8_t* bytes = nullptr;
        (void)msg_read_language_file_name(&code_page, 3, &bytes);
        uint8_t name[17] = {};
        (void)msg_language_file_name(&code_page, 3, name);
        // Takes label numbers at and just past the ends of the range that the file's header
        // claims. Since first and last come from the input, they may lie far outside what the file
        // really holds.
        for (int32_t n : {0, 1, info.first, info.last, info.last + 1, -1}) {
            (void)msg_read_label_from_file(n, path.c_str(), &code_page);
        }
        // Here a nonzero answer leads on to the labels, unlike the calls around it where 0 is
        // success.
        if (msg_select_label_set(3) != 0) {
            for (int32_t code : {0, 1, 2, 100, 1408, 1499}) {
                const uint8_t* picture = nullptr;
                (void)fkey_get_label_bitmap(code, &picture);
            }
        }
    }
    // The default set is selected again before clear_root deletes the file that the current set
    // may have come from.
    msg_init_default_label_set();
    clear_root();
}

void fuzz_picture_preview(const uint8_t* data, size_t size) {
    fresh_state();
    const FlsWidePath path = put("input.jq3", fuzz_picture_input(data, size));
    int32_t kind = 0;
    (void)filesel_picture_preview(path.c_str(), 1, &kind);
    (void)filesel_picture_preview(path.c_str(), 0, nullptr);
    clear_root();
}

void fuzz_graph_picture(const uint8_t* data, size_t size) {
    fresh_state();
    const FlsWidePath path = put("input.jq3", fuzz_picture_input(data, size));
    // Static because 165,888 bytes (384 x 216 pixels of 2 bytes) are a lot for the stack. It is
    // not cleared, so it still holds the previous input's picture when this one is read.
    static uint8_t pixels[384 * 216 * 2];
    GraphPictureRecord record{pixels, sizeof pixels, 0, 0, 0, 0, 0};
    (void)graph_picture_file_show(path.c_str(), record);
    VWindow window{};
    (void)vwin_read_from_picture_file(path.c_str(), &window);
    // The two background readers take no path; they go by the link written here, so they are tried
    // only when it was stored.
    if (item_background_write(path.c_str()) == 0) {
        int32_t kind = 0;
        (void)graph_background_file_load(&kind);
        (void)graph_background_read(GRAPH_BACKGROUND_LINKED);
    }
    check_memory();
    clear_root();
}

void fuzz_pictplot_file(const uint8_t* data, size_t size) {
    fresh_state();
    const FlsWidePath path = put("input.jq3", fuzz_picture_input(data, size));
    PictPlotState& state = pictplot_state_begin();
    const FlsHandle in = fls_open(path.c_str(), FLS_OPEN_READ);
    if (in >= 0) {
        static PictPlotPoint points[PICTPLOT_FILE_POINTS];
        // The array is static, so without this the points of the previous input would show through
        // wherever this file's read stops early.
        std::memset(points, 0, sizeof points);
        (void)pictplot_file_read_data(state, in, points);
        // The input's length picks the kind, so no byte of the picture is spent on it: 101 bytes
        // give a series, 100 a single picture. Set after the read, it overrides whatever kind the
        // read left in the state.
        state.pict_kind = (size & 1) != 0 ? PICT_KIND_SERIES : PICT_KIND_SINGLE;
        const FlsWidePath saved("\\\\fls0\\saved.jq3");
        // The copy is written even when the read failed, from whatever state and points it left.
        // The source stays open meanwhile because the write takes its handle too.
        if (fls_create(saved.c_str(), nullptr, 1) == FLS_OK) {
            const FlsHandle out = fls_open(saved.c_str(), FLS_OPEN_WRITE);
            if (out >= 0) {
                VWindow window{};
                (void)pictplot_file_write_data(window, state, in, out, points);
                (void)fls_close(out);
            }
        }
        (void)fls_close(in);
    }
    // Reached on every path, also when the file did not open, so that each begin has its end.
    pictplot_state_end();
    check_memory();
    clear_root();
}

void fuzz_notebook_picture(const uint8_t* data, size_t size) {
    fresh_state();
    const FlsWidePath path = put("input.jq3", fuzz_picture_input(data, size));
    // Main memory has just been reset, so the notebook is expected to be new; with any other
    // answer nothing is stored or drawn.
    if (linedoc_open("FOLV1") == LINEDOC_OPEN_CREATED) {
        LinePictureRecord record{};
        LineHeader header{};
        if (linedoc_picture_store(384, &record, 1, &header, path.c_str(), 192, 0, 1, 1) == 0) {
            (void)linedoc_draw_picture_line(1, 0, 0);
            (void)linedoc_draw_picture_line(1, -50, 1);
        }
    }
    check_memory();
    clear_root();
}

void fuzz_mirror_restore(const uint8_t* data, size_t size) {
    static const char* const NAMES[] = {
        "@MainMem/SETUP.jm3",          "@MainMem/ALPHAMEM.jm3",       "@MainMem/LISTFILE/FILE1.jm3",
        "@MainMem/LISTFILE/LIST3.jm3", "@MainMem/MAT_VCT/MATA.jm3",   "@MainMem/PROGRAM/ABC.jm3",
        "@MainMem/PROGRAM/ABC.txt",    "@MainMem/@GEOM/G1.jm3",       "@MainMem/STRAY.jm3",
        "@MainMem/Fuzz.jl3",           "@MainMem/STRING/STRING1.jm3", "@MainMem/GMEM/GMEM1.jm3",
    };
    if (size == 0) return;
    fresh_state();
    // A first byte of 14 gives 14 % 12 = 2, the list file FILE1. Adding or moving a name changes
    // which file the inputs of an existing corpus stand for.
    const char* name = NAMES[data[0] % (sizeof NAMES / sizeof NAMES[0])];
    (void)put(name, Bytes(data + 1, data + size));
    (void)memfile_mirror_restore(&app_memfile_ui());
    check_memory();
    clear_root();
}

void fuzz_csv_lists(const uint8_t* data, size_t size) {
    if (size == 0) return;
    fresh_state();
    fuzz_csv_settings(data[0]);
    const FlsWidePath path = put("input.csv", Bytes(data + 1, data + size));
    // Lists 1 and 3 hold data before the load.
    const CalcValue seven = real_value(7);
    constexpr int code = ITEM_LIST_CODE_CURRENT_FILE;
    // List 1 gets 2 elements and list 3 gets 5; the check after a failed load looks for these
    // lengths. On freshly reset memory the creation must work, so a failure here is itself a
    // finding.
    if (item_list_create_filled(seven, code, 1, 2) != 0 ||
        item_list_create_filled(seven, code, 3, 5) != 0) {
        __builtin_trap();
    }
    const int32_t command = (data[0] & 4) != 0 ? STAT_CMD_CSV_LOAD_FILE : STAT_CMD_CSV_LOAD_LIST;
    // The upper five bits give 0 to 31, so 26 to 31 wrap round to lists 1 to 6. Byte 0x1C, for
    // example, has bit 2 set (LOAD FILE) and 3 in the upper bits, which is list 4.
    const int32_t cursor_list = 1 + (data[0] >> 3) % 26;
    if (stat_csv_load_file(path.c_str(), cursor_list, code, command) != 0) {
        if (item_list_length(code, 1) != 2 || item_list_length(code, 3) != 5) __builtin_trap();
    }
    // Checked after a successful load as well as a failed one: no list may remain under the backup
    // code, and a length of 0 stands for an absent list.
    for (int n = 1; n <= ITEM_LIST_FILE_LISTS; ++n) {
        if (item_list_length(STAT_CSV_BACKUP_CODE, n) != 0) __builtin_trap();
    }
    check_memory();
    // Undoes the choice made from byte 0, which would otherwise be able to reach the next input.
    csv_settings_reset();
    clear_root();
}

void fuzz_csv_sheet(const uint8_t* data, size_t size) {
    if (size == 0) return;
    fresh_state();
    // The sheet store is not among the lighter resets of fresh_state, so it is emptied here,
    // before a sheet is selected and its parts are loaded.
    sheet_store_reset();
    fuzz_csv_settings(data[0]);
    const FlsWidePath path = put("input.csv", Bytes(data + 1, data + size));
    int code = 0;
    if (sheet_start_select(&code) != 0 || code != 0 || sheet_parts_load() != 0) __builtin_trap();
    // B2 holds 7 before the import when the byte asks for it.
    const bool held = (data[0] & 4) != 0;
    const BcdNumber seven = number_stored_small_int(7);
    if (held && sheet_cell_store_value(2, sheet_current.name, 2, seven) != 0) __builtin_trap();
    // The import stands first in the condition so that it runs for every input; held only decides
    // whether there is a value to compare after a failure. Swapping the two would skip the import
    // whenever B2 is empty.
    if (sheet_csv_import_file(path.c_str()) != 0 && held) {
        BcdNumber kept{};
        // This getter answers 0 when it has no value, the reverse of the store call above.
        if (sheet_cell_value_get(sheet_current.name, 2, kept, 2) == 0 ||
            std::memcmp(kept.bytes, seven.bytes, sizeof kept.bytes) != 0) {
            __builtin_trap();
        }
    }
    check_memory();
    csv_settings_reset();
    clear_root();
}

void fuzz_matrix_csv(const uint8_t* data, size_t size) {
    if (size == 0) return;
    constexpr int kScratchMatrix = 100;  // where the load reads a file first
    fresh_state();
    fuzz_csv_settings(data[0]);
    const FlsWidePath path = put("input.csv", Bytes(data + 1, data + size));
    const int32_t mode = (data[0] & 4) != 0 ? MATED_MODE_VECTOR : MATED_MODE_MATRIX;
    const int matrix = mated_matrix_flag(mode);
    MatListState state{};
    state.top = 1;
    // Bits 3 to 7 choose the entry, counted from 1; the item code used for storage is derived from
    // that position.
    state.selected = 1 + (data[0] >> 3) % MATED_ENTRIES;
    const int code = mated_code_of_index(state.selected);
    // The entry holds 3 x 1 sevens before the load.
    const CalcValue seven = real_value(7);
    // Only the element in row 2, column 1 is written here, and it is the one read back after a
    // failed load.
    if (item_matrix_create(code, 3, 1, matrix) != 0 ||
        item_matrix_write_element(code, 2, 1, seven, matrix) != 0) {
        __builtin_trap();
    }
    // Built after the entry exists, so that the list's rows show it when the load starts.
    mated_list_rows_build(&state, mode);
    uint16_t rows = 0;
    uint16_t columns = 0;
    if (mated_csv_load_file(&state, mode, path.c_str()) != 0) {
        // A failed load leaves the entry as it was.
        CalcValue kept{};
        if (item_matrix_dims(code, rows, columns, matrix) != 0 || rows != 3 || columns != 1 ||
            item_matrix_read_element(code, kept, 2, 1, matrix) != 0 ||
            std::memcmp(kept.bytes, seven.bytes, sizeof kept.bytes) != 0) {
            __builtin_trap();
        }
    } else if (item_matrix_dims(code, rows, columns, matrix) != 0 || rows == 0 || columns == 0) {
        __builtin_trap();
    }
    // An answer of 0 means that the matrix exists. It must be gone after success and failure
    // alike, and it is looked up as a matrix even when the entry is a vector.
    if (item_matrix_dims(kScratchMatrix, rows, columns, ITEM_MATRIX) == 0) __builtin_trap();
    check_memory();
    csv_settings_reset();
    clear_root();
}

namespace {

Bytes file_bytes(const std::string& relative) {
    // A file that cannot be opened reads as no bytes.
    std::ifstream in(host_storage_root() / relative, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// (position high, position low, value) triples written over bytes.
void edit(Bytes& bytes, const uint8_t* triples, size_t length) {
    // An incomplete triple at the end is ignored, and the test for empty bytes prevents a
    // remainder by zero. The remainder makes every triple land: 01 02 FF over 200 bytes gives 258
    // % 200 = 58, so byte 58 becomes FF. The length never changes.
    for (size_t i = 0; i + 2 < length && !bytes.empty(); i += 3) {
        const size_t at = (static_cast<size_t>(triples[i]) << 8 | triples[i + 1]) % bytes.size();
        bytes[at] = triples[i + 2];
    }
}

// A picture file with a document as Geometry writes it: its drawing area stored as a picture,
// that picture made the document's background, and the document saved with it.
Bytes geometry_picture_template() {
    fresh_state();
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    Bytes bytes;
    (void)geo_app_set_item(GEO_WORK_ITEM);
    if (geo_app_create_document() != nullptr) {
        // Writing an empty file is a way to create the Pict folder and get the calculator's path;
        // the file is removed again so that Geometry creates it itself.
        const FlsWidePath background = put("Pict/BACK.jq3", Bytes{});
        std::filesystem::remove(host_storage_root() / "Pict/BACK.jq3");
        const FlsWidePath with_document = put("Pict/DOC.jq3", Bytes{});
        std::filesystem::remove(host_storage_root() / "Pict/DOC.jq3");
        // The order matters: the screen must be stored before its path can be the background, and
        // the path must be set before the document is saved. If a step fails, bytes stays empty
        // and the caller falls back on raw input.
        if (geo_pict_store_screen(background.c_str()) == 0 && geo_document != nullptr) {
            geo_doc_set_background_path(*geo_document, background.c_str());
            if (geo_pict_save_with_document(with_document.c_str()) == 0) {
                bytes = file_bytes("Pict/DOC.jq3");
            }
        }
        geo_app_destroy_document();
    }
    clear_root();
    return bytes;
}

enum GeometryPictureRead { GEO_READ_BACKGROUND = 0, GEO_READ_WINDOW = 1, GEO_READ_IMPORT = 2 };
// Must match the number of reads in the enum, since byte 0 is reduced by it: 5 % 3 = 2 is the
// import.
constexpr int kGeometryPictureReads = 3;

// Items of each kind the variable manager shows in its own way: real and complex numbers, a
// text, a list, and a folder of its own.
void testmode_items() {
    const BcdNumber five = number_stored_small_int(5);
    Bytes number(five.bytes, five.bytes + sizeof five.bytes);
    Bytes complex = number;
    complex.insert(complex.end(), number.begin(), number.end());
    // A complex value is two numbers end to end, with the top bit of its first byte set.
    complex[0] |= 0x80;
    const Bytes text{'A', 'B', 'C', 0};
    // Four bytes of head, the first holding the element count 2, then two numbers. Only the first
    // number is filled in; the second stays all zero bytes.
    Bytes list(4 + 2 * sizeof five.bytes, 0);
    list[0] = 2;
    std::memcpy(list.data() + 4, five.bytes, sizeof five.bytes);
    int index = 0;
    (void)mcs_folder_create("FUZZ", &index);
    (void)mcs_item_write("main", "R", 0x81, static_cast<uint32_t>(number.size()), number.data());
    (void)mcs_item_write("main", "C", 0x82, static_cast<uint32_t>(complex.size()), complex.data());
    (void)mcs_item_write("main", "T", 0x85, static_cast<uint32_t>(text.size()), text.data());
    (void)mcs_item_write("main", "1LIST1", 0x8A, static_cast<uint32_t>(list.size()), list.data());
    (void)mcs_item_write("FUZZ", "ITEM", 0xD4, static_cast<uint32_t>(text.size()), text.data());
}

}  // namespace

void fuzz_geometry_picture(const uint8_t* data, size_t size) {
    if (size < 2) return;
    // Built once, by the first input that gets this far. It resets the calculator and empties the
    // storage root itself, so it has to come before this input's own fresh_state and file.
    static const Bytes TEMPLATE = geometry_picture_template();
    Bytes file;
    if ((data[1] & 1) != 0 || TEMPLATE.empty()) {
        file.assign(data + 2, data + size);
    } else {
        file = TEMPLATE;
        edit(file, data + 2, size - 2);
    }
    fresh_state();
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    (void)geo_app_set_item(GEO_WORK_ITEM);
    if (geo_app_create_document() == nullptr) return;
    const FlsWidePath path = put("Pict/INPUT.jq3", file);
    switch (data[0] % kGeometryPictureReads) {
        case GEO_READ_BACKGROUND:
            (void)geo_background_read(path.c_str());
            break;
        case GEO_READ_WINDOW: {
            BcdNumber window[3] = {};
            (void)geo_pict_read_window(path.c_str(), window);
            break;
        }
        default:
            (void)geo_pict_import_document(path.c_str());
            break;
    }
    // The document is closed before the memory check, so what closing it does to main memory is
    // checked too.
    geo_app_destroy_document();
    check_memory();
    clear_root();
}

void fuzz_testmode_varmgr(const uint8_t* data, size_t size) {
    if (size == 0) return;
    fresh_state();
    testmode_items();
    auto* area = reinterpret_cast<uint8_t*>(&mcs_area());
    for (size_t i = 1; i + 2 < size; i += 3) {
        // The bytes go straight into the live area, past the item functions, so folder and item
        // records can be damaged as well as contents.
        const size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % MCS_AREA_SIZE;
        area[at] = data[i + 2];
    }
    static TestListRow folders[TESTMODE_FOLDER_ROWS];
    const int32_t count = testmode_list_folders(folders);
    for (int32_t f = 0; f <= count && f < TESTMODE_FOLDER_ROWS; ++f) {
        // One byte longer than the row's text, so a name that fills all 8 characters still ends in
        // a zero. Blanks become zeros, which turns "FUZZ    " into "FUZZ" and cuts a damaged name
        // at its first blank.
        char folder[sizeof folders[f].text + 1] = {};
        std::memcpy(folder, folders[f].text, 8);
        for (char& c : folder) {
            if (c == ' ') c = 0;
        }
        static TestListRow items[TESTMODE_ITEM_ROWS + 1];
        if (testmode_folder_items(folder, items) != 0) continue;
        // An empty text ends the list; the row limit holds when damage leaves no such row.
        for (int32_t i = 0; i < TESTMODE_ITEM_ROWS && items[i].text[0] != 0; ++i) {
            char item[sizeof items[i].text + 1] = {};
            std::memcpy(item, items[i].text, 8);
            for (char& c : item) {
                if (c == ' ') c = 0;
            }
            testmode_item_details(item, folder);
        }
    }
    if ((data[0] & 1) != 0) testmode_hex_dump_view(0, MCS_AREA_SIZE);
    // The memory check is left out here because the triples may have broken the area on purpose;
    // the next fresh_state resets it.
    clear_root();
}

void fuzz_dlog_sample_memory(const uint8_t* data, size_t size) {
    if (size == 0) return;
    constexpr int kMemories = 4;
    constexpr int kSampleMemoryScreen = 11;
    constexpr uint8_t kManual = 0x10;
    // Byte 0 serves twice: 0x12 is 18, and 18 % 4 + 1 gives 3 memories, while its bit 4 makes
    // memory 2 a manual one.
    const int count = 1 + data[0] % kMemories;
    std::vector<Bytes> items;
    size_t total = 0;
    for (int n = 1; n <= count; ++n) {
        items.push_back(fuzz_dlog_sample_memory_item(n, (data[0] & kManual) != 0 && n % 2 == 0));
        total += items.back().size();
    }
    // The triples address the items one after another.
    for (size_t i = 1; i + 2 < size && total != 0; i += 3) {
        // With items of 100 and 60 bytes, position 130 passes the first and lands on byte 30 of
        // the second. Being below total, a position always falls inside some item.
        size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % total;
        for (Bytes& item : items) {
            if (at < item.size()) {
                item[at] = data[i + 2];
                break;
            }
            at -= item.size();
        }
    }
    // Each memory's preview opened and closed (RIGHT), then the next one, then the screen left.
    std::string keys;
    for (int n = 0; n < count; ++n) keys += "RIGHT RIGHT DOWN ";
    keys += "EXIT";
    // Comes after the items are made and before the folders are created, as its reset of main
    // memory would wipe them. For two memories the script is RIGHT RIGHT DOWN twice, then EXIT.
    fresh_state(keys.c_str());
    int index = 0;
    (void)mcs_folder_create(FOLDER_TRAX4, &index);
    (void)mcs_folder_create(FOLDER_APLWORK, &index);
    for (int n = 1; n <= count; ++n) {
        const Bytes& item = items[static_cast<size_t>(n - 1)];
        char name[DLOG_NAME_BUFFER] = {};
        dlog_item_stored_name(static_cast<DlogItemId>(DLOG_ID_SAMPLE_MEMORY + n), name);
        if (item.empty()) continue;
        (void)mcs_create_in_folder(FOLDER_TRAX4, name, static_cast<uint32_t>(item.size()),
                                   item.data());
    }
    (void)dlog_memory_screen(kSampleMemoryScreen, 0);
    check_memory();
    clear_root();
}
