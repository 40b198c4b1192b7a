// Scripts as main-memory items of "@PYTHON".
#include "python/port/pyport_items.h"

#include <cstring>
#include <vector>

#include "base/system_state.h"
#include "python/port/pyport_files.h"
#include "python/port/pyport_storage.h"
#include "storage/app_folders.h"
#include "storage/files/be_bytes.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

// Keeps whole scripts as items of one main-memory folder. Reading, writing and lookup each check
// the name, then put it in lower case before going to the folder. Writing lays out a length word,
// the text and zero padding; reading finds the text again through pyport_item_text_span, which
// also takes items without the word.
constexpr size_t kNameMax = 8;

bool good_name(const std::string& name) {
    if (name.empty() || name.size() > kNameMax) return false;
    for (const char c : name) {
        // The cast lets bytes from 128 up pass; as signed chars they would be negative and count
        // as control characters.
        if (c == '\\' || c == '/' || static_cast<uint8_t>(c) < 32) return false;
    }
    return true;
}

}  // namespace

bool pyport_items_in_use() {
    return exam_state.load() == 1;
}

bool pyport_item_text_span(const uint8_t* bytes, uint32_t size, uint32_t* offset,
                           uint32_t* length) {
    // A plain item of "abc" and one zero gives offset 0 and length 3; with no zero, the text fills
    // the item.
    if (size > 0 && bytes[0] != 0) {
        const void* end = std::memchr(bytes, 0, size);
        *offset = 0;
        *length =
            end == nullptr ? size : static_cast<uint32_t>(static_cast<const uint8_t*>(end) - bytes);
        return true;
    }
    if (size < 4) return false;
    *offset = 4;
    *length = be_get32(bytes);
    // The size test above keeps size - 4 from wrapping. In an item of 12 bytes a word of 5 passes
    // and 9 fails, with both outputs already set, so look at the result first.
    return *length <= size - 4;
}

int32_t pyport_item_read(const std::string& name, std::string* text) {
    // Cleared first, so that each failure below leaves the caller an empty text.
    text->clear();
    if (!good_name(name)) return PYPORT_STORAGE_BAD_NAME;
    char lower[16];
    pyport_item_name_lower(lower, name.c_str());
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_in_folder(FOLDER_PYTHON, lower, size, data) != MCS_OK) {
        return PYPORT_STORAGE_NOT_FOUND;
    }
    const uint8_t* bytes = mcs_at(data);
    uint32_t offset = 0;
    uint32_t length = 0;
    if (!pyport_item_text_span(bytes, size, &offset, &length)) return PYPORT_STORAGE_FAILED;
    if (length > PYPORT_SCRIPT_MAX) return PYPORT_STORAGE_TOO_BIG;
    text->assign(reinterpret_cast<const char*>(bytes + offset), length);
    return PYPORT_STORAGE_OK;
}

int32_t pyport_item_write(const std::string& name, const std::string& text) {
    if (!good_name(name)) return PYPORT_STORAGE_BAD_NAME;
    if (text.size() > PYPORT_SCRIPT_MAX) return PYPORT_STORAGE_TOO_BIG;
    char lower[16];
    pyport_item_name_lower(lower, name.c_str());
    // The length word, the text and zeros up to a word boundary.
    const auto length = static_cast<uint32_t>(text.size());
    // A text of 5 bytes takes 4 + 8 = 12 bytes. An empty one is a lone zero word, which reads back
    // as length 0.
    std::vector<uint8_t> content(4 + ((length + 3) & ~3u), 0);
    be_put32(content.data(), length);
    std::memcpy(content.data() + 4, text.data(), length);
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_PYTHON, lower, size) != MCS_OK) {
        (void)mcs_folder_create(FOLDER_PYTHON, nullptr);  // the create below reports failures
        const uint8_t created = mcs_create_in_folder(
            FOLDER_PYTHON, lower, static_cast<uint32_t>(content.size()), content.data());
        if (created <= 2) return PYPORT_STORAGE_OK;
        return created == MCS_ERR_NO_ROOM_CREATE ? PYPORT_STORAGE_FAILED : PYPORT_STORAGE_PROTECTED;
    }
    // The whole new content in one write, zeros over the rest of a longer old item; the item
    // grows when the text is longer, and a failed write leaves it as it was.
    if (content.size() < size) content.resize(size, 0);
    const uint8_t written = mcs_write_in_folder(static_cast<uint32_t>(content.size()),
                                                FOLDER_PYTHON, lower, content.data(), 0);
    if (mcs_write_ok(written)) return PYPORT_STORAGE_OK;
    return written == MCS_ERR_NO_ROOM_GROW ? PYPORT_STORAGE_FAILED : PYPORT_STORAGE_PROTECTED;
}

// A bad name counts as absent. The content is not checked, so a read of an existing item can still
// fail.
bool pyport_item_exists(const std::string& name) {
    if (!good_name(name)) return false;
    char lower[16];
    pyport_item_name_lower(lower, name.c_str());
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_PYTHON, lower, size) == MCS_OK;
}
