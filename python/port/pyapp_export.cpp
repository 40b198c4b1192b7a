// The export of the script items of "@PYTHON" for the desktop's developer menu.
#include <string>
#include <vector>

#include "python/port/pyapp_app.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_items.h"

int32_t pyapp_export_mcs_scripts(PyAppDumpFn dump) {
    if (dump == nullptr) return 0;
    // The names first: the dump writes files only, but main memory is walked once, unchanged.
    std::vector<std::string> names;
    if (mcs_find_first_in_folder(FOLDER_PYTHON, nullptr, 1) != MCS_OK) return 0;
    do {
        char name[9] = {};
        if (mcs_current_name(name) != MCS_OK) break;
        names.emplace_back(name);
    } while (mcs_step_current(1) == MCS_OK);
    int32_t dumped = 0;
    for (const std::string& name : names) {
        uint32_t size = 0;
        uint32_t data = 0;
        if (mcs_data_in_folder(FOLDER_PYTHON, name.c_str(), size, data) != MCS_OK) continue;
        // A copy: the writer may take its time, and main memory is not its to hold.
        const std::vector<uint8_t> bytes(mcs_at(data), mcs_at(data) + size);
        dump(name.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()));
        ++dumped;
    }
    return dumped;
}
