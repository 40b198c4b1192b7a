// Scripts as main-memory items of "@PYTHON".
#include "python/port/pyport_items.h"

#include <cstring>
#include <vector>

#include "python/port/pyport_storage.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/base/system_state.h"

namespace {

constexpr size_t kNameMax = 8;

bool good_name(const std::string& name) {
    if (name.empty() || name.size() > kNameMax) return false;
    for (const char c : name) {
        if (c == '\\' || c == '/' || static_cast<uint8_t>(c) < 32) return false;
    }
    return true;
}

}  // namespace

bool pyport_items_in_use() {
    return exam_state.load() == 1;
}

int32_t pyport_item_read(const std::string& name, std::string* text) {
    text->clear();
    if (!good_name(name)) return PYPORT_STORAGE_BAD_NAME;
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_data_in_folder(FOLDER_PYTHON, name.c_str(), size, data) != MCS_OK) {
        return PYPORT_STORAGE_NOT_FOUND;
    }
    if (size > PYPORT_SCRIPT_MAX) return PYPORT_STORAGE_TOO_BIG;
    const auto* bytes = reinterpret_cast<const char*>(mcs_at(data));
    uint32_t length = size;
    while (length > 0 && bytes[length - 1] == 0) --length;  // the padding
    text->assign(bytes, length);
    return PYPORT_STORAGE_OK;
}

int32_t pyport_item_write(const std::string& name, const std::string& text) {
    if (!good_name(name)) return PYPORT_STORAGE_BAD_NAME;
    if (text.size() > PYPORT_SCRIPT_MAX) return PYPORT_STORAGE_TOO_BIG;
    const auto length = static_cast<uint32_t>(text.size());
    uint32_t size = 0;
    if (mcs_find_in_folder(FOLDER_PYTHON, name.c_str(), size) != MCS_OK) {
        // A new item (in a folder made when missing); an empty text still takes one zero word.
        (void)mcs_folder_create(FOLDER_PYTHON, nullptr);  // the create below reports failures
        const uint8_t created =
            mcs_create_in_folder(FOLDER_PYTHON, name.c_str(), length == 0 ? 4 : length,
                                 length == 0 ? nullptr : text.data());
        return created == MCS_OK ? PYPORT_STORAGE_OK : PYPORT_STORAGE_FAILED;
    }
    // The whole new content in one write: the text, then zeros over the rest of the old item.
    // The item grows when the text is longer; a failed write leaves it as it was.
    std::vector<char> content(text.begin(), text.end());
    if (content.size() < size) content.resize(size, 0);
    if (content.empty()) return PYPORT_STORAGE_OK;
    const uint8_t written = mcs_write_in_folder(static_cast<uint32_t>(content.size()),
                                                FOLDER_PYTHON, name.c_str(), content.data(), 0);
    return mcs_write_ok(written) ? PYPORT_STORAGE_OK : PYPORT_STORAGE_FAILED;
}

bool pyport_item_exists(const std::string& name) {
    uint32_t size = 0;
    return good_name(name) && mcs_find_in_folder(FOLDER_PYTHON, name.c_str(), size) == MCS_OK;
}
