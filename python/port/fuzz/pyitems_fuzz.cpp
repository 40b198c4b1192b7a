// Python scripts kept as main-memory items driven by one input (see pyitems_fuzz.h).
#include "python/port/fuzz/pyitems_fuzz.h"

#include <string>
#include <vector>

#include "base/system_state.h"
#include "python/port/pyapp_app.h"
#include "python/port/pyapp_editor_text.h"
#include "python/port/pyport_files.h"
#include "python/port/pyport_items.h"
#include "python/port/pyport_storage.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

namespace {

// Stores the input as an item, then takes it through the ways of reading and writing a script and
// compares the results. The whole read and the piecewise read come first and must agree; the
// piecewise bytes are then the reference for a write in the middle of the item. As that write
// changes the item, the text is read afresh before its trip through the editor. A step may refuse
// damaged input, and the run then goes on with the steps that are left.
constexpr char kName[] = "fuzz.py";
// The import's file reader takes a script in pieces of this many bytes.
constexpr int32_t kImportPiece = 20;

// A trap and not an assert, which a build with NDEBUG would drop.
void require(bool rule) {
    if (!rule) __builtin_trap();
}

// The item's text through an open handle, in the import's pieces; false when it cannot be opened.
bool stream(std::string* text) {
    text->clear();
    const int32_t handle = pyport_file_open(PYPORT_OPEN_READ, kName);
    if (handle < 0) return false;
    const int32_t size = pyport_file_size(handle);
    char piece[kImportPiece];
    for (;;) {
        const int32_t got = pyport_file_read(handle, piece, kImportPiece);
        require(got <= kImportPiece);
        if (got <= 0) break;
        text->append(piece, static_cast<size_t>(got));
    }
    // A negative size leaves nothing to compare with. Otherwise the pieces must add up to it: 45
    // bytes may come as 20, 20 and 5.
    require(size < 0 || text->size() == static_cast<size_t>(size));
    require(pyport_file_close(handle) == 0);
    return true;
}

// Positions inside and past the text, and two bytes written in its middle.
void position_and_write(const std::string& before) {
    const int32_t handle = pyport_file_open(PYPORT_OPEN_READ_WRITE, kName);
    if (handle < 0) return;
    const int32_t size = pyport_file_size(handle);
    if (size >= 0) {
        // The position equal to the size is the end of the text; one further must be refused.
        require(pyport_file_seek(size + 1, handle) < 0);
        require(pyport_file_seek(-1, handle) < 0);
        const int32_t middle = size / 2;
        require(pyport_file_seek(middle, handle) == 0 && pyport_file_tell(handle) == middle);
        const int32_t end = pyport_file_write(handle, "xy", 2);
        if (end >= 0) {
            require(end == middle + 2 && pyport_file_tell(handle) == end);
            // Size 7 gives middle 3 and end 5, so the size stays 7. Size 1 gives middle 0 and end
            // 2, so the size grows to 2.
            require(pyport_file_size(handle) == (size > end ? size : end));
        } else {
            // A refused write must leave the position where the seek put it.
            require(pyport_file_tell(handle) == middle);
        }
    }
    require(pyport_file_close(handle) == 0);
    std::string after;
    if (size >= 0 && stream(&after)) {
        const size_t middle = static_cast<size_t>(size / 2);
        // The write starts at the middle, so the bytes before it must be unchanged whether or not
        // it succeeded.
        require(after.compare(0, middle, before, 0, middle) == 0);
    }
}

}  // namespace

void fuzz_python_items(const uint8_t* data, size_t size) {
    mcs_reset();
    exam_state.store(1);
    pyport_storage_reset();
    if (mcs_create_in_folder(FOLDER_PYTHON, kName, static_cast<uint32_t>(size), data) > 2) {
        exam_state.store(0);
        return;
    }
    std::string whole;
    const int32_t read = pyport_script_read(kName, &whole);
    require(read == PYPORT_STORAGE_OK || whole.empty());
    if (read == PYPORT_STORAGE_OK) {
        // The text lies inside the item: the bytes given and the zeros up to a word boundary.
        std::string item(reinterpret_cast<const char*>(data), size);
        // Rounds up to a multiple of four: 5 bytes become 8, and 8 stay 8.
        item.resize((size + 3) & ~size_t{3}, '\0');
        require(item.find(whole) != std::string::npos);
    }
    std::string streamed;
    const bool opened = stream(&streamed);
    if (opened && read == PYPORT_STORAGE_OK) require(streamed == whole);
    // Required even when the read or the opening failed: damaged content must not hide the item's
    // name.
    require(pyport_script_exists(kName) && pyport_import_stat(kName) == 2);
    if (opened) position_and_write(streamed);

    std::string text;
    if (pyport_script_read(kName, &text) == PYPORT_STORAGE_OK) {
        PyEditText edited = pyedit_empty();
        (void)pyedit_load(text, &edited);
        const std::string back = pyedit_bytes(edited);
        if (pyport_script_write(kName, back) == PYPORT_STORAGE_OK) {
            std::string again;
            require(pyport_script_read(kName, &again) == PYPORT_STORAGE_OK && again == back);
        }
    }
    (void)pyapp_export_mcs_scripts([](const char*, const uint8_t*, uint32_t) {});
    int failed = 0;
    require(mcs_check(&failed) == 0);
    pyport_file_close_all();
    exam_state.store(0);
}
