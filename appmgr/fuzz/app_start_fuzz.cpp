// Applications starting on damaged items of their folders (see app_start_fuzz.h).
#include "appmgr/fuzz/app_start_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/system_state.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "testsupport/app_open.h"
#include "testsupport/headless_calc.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr char kMainFolder[] = "main";
constexpr uint32_t kItemAlign = 4;
constexpr uint32_t kMaxItem = 16384;
constexpr uint32_t kWaitMs = 60000;
// The random keys of the application's first use.
constexpr uint32_t kUseSeed = 1;
constexpr size_t kUseKeys = 600;
// The application started after it, and the one started after that one itself.
constexpr char kOtherApp[] = "@SYSTEM";
constexpr char kFirstApp[] = "@RUNMAT";

enum Damage { EDITS = 0, REPLACE = 1, CUT = 2, REMOVE = 3 };

struct Item {
    std::string folder;
    std::string name;
    uint8_t type;
    Bytes bytes;
};

// The items of each application's start, by its folder name.
std::map<std::string, std::vector<Item>> kept_items;
std::unique_ptr<HeadlessCalculator> calc;

std::unique_ptr<HeadlessCalculator> fresh_calculator() {
    calc.reset();  // one calculator at a time
    auto made = std::make_unique<HeadlessCalculator>();
    model_region.store(MODEL_GENERAL);
    if (!made->start()) std::abort();
    return made;
}

// What the folder holds, read while the calculator waits for a key.
void read_folder(const char* folder, std::vector<Item>& out) {
    McsFolderEntry* entry = nullptr;
    int index = 0;
    if (mcs_folder_find(folder, &entry, &index) != 0 || entry == nullptr) return;
    std::vector<std::string> names;
    for (uint32_t i = 0; i < entry->count; ++i) {
        const McsDirEntry dir = mcs_dir_entry_read(mcs_dir_entry_pos(entry, i));
        names.emplace_back(reinterpret_cast<const char*>(dir.key.bytes),
                           strnlen(reinterpret_cast<const char*>(dir.key.bytes), MCS_KEY_SIZE));
    }
    for (const std::string& name : names) {
        uint32_t size = 0;
        uint8_t type = 0;
        uint32_t data = 0;
        if (mcs_item_find(folder, name.c_str(), &size, nullptr, &type, &data) != 0) continue;
        const uint8_t* bytes = mcs_at(data);
        if (bytes != nullptr) out.push_back(Item{folder, name, type, Bytes(bytes, bytes + size)});
    }
}

// The items an application leaves in its folder and in main after its first start.
const std::vector<Item>& items_of(const std::string& app) {
    const auto found = kept_items.find(app);
    if (found != kept_items.end()) return found->second;
    calc = fresh_calculator();
    std::vector<Item> items;
    // Some use of the application, then another application, whose start runs the exit handler
    // of the first: what is stored then is what a person leaves behind.
    if (app_open(*calc, app) && calc->type(random_keys(kUseSeed, kUseKeys), kWaitMs) &&
        app_open(*calc, app == kOtherApp ? kFirstApp : kOtherApp)) {
        read_folder(app.c_str(), items);
        read_folder(kMainFolder, items);
    }
    calc.reset();
    return kept_items[app] = std::move(items);
}

uint32_t aligned(size_t size) {
    const size_t capped = size > kMaxItem ? kMaxItem : size;
    const size_t rounded = (capped + kItemAlign - 1) / kItemAlign * kItemAlign;
    return static_cast<uint32_t>(rounded == 0 ? kItemAlign : rounded);
}

void damage(Item& item, int how, const uint8_t* body, size_t length) {
    switch (how) {
        case EDITS:
            for (size_t i = 0; i + 2 < length && !item.bytes.empty(); i += 3) {
                const size_t at = (static_cast<size_t>(body[i]) << 8 | body[i + 1]);
                item.bytes[at % item.bytes.size()] = body[i + 2];
            }
            break;
        case REPLACE:
            item.bytes.assign(body, body + (length > kMaxItem ? kMaxItem : length));
            item.bytes.resize(aligned(item.bytes.size()), 0);
            break;
        case CUT: {
            const size_t cut = length >= 2 ? (static_cast<size_t>(body[0]) << 8 | body[1]) : 0;
            item.bytes.resize(aligned(cut < item.bytes.size() ? cut : item.bytes.size()), 0);
            break;
        }
        default:
            break;
    }
}

}  // namespace

void fuzz_app_items(const uint8_t* data, size_t size) {
    if (size < 3) return;
    static const std::vector<std::string> apps = [] {
        calc = fresh_calculator();
        std::vector<std::string> names = app_open_folders();
        calc.reset();
        return names;
    }();
    if (apps.empty()) return;
    const std::string& app = apps[data[0] % apps.size()];
    const bool main_folder = (data[1] & 1) != 0;
    const int how = (data[1] >> 1) & 3;
    std::vector<Item> items = items_of(app);
    // The chosen item among those of the chosen folder.
    std::vector<size_t> candidates;
    const std::string folder = main_folder ? kMainFolder : app;
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i].folder == folder) candidates.push_back(i);
    }
    const size_t chosen =
        candidates.empty() ? items.size() : candidates[data[2] % candidates.size()];

    calc = fresh_calculator();
    for (size_t i = 0; i < items.size(); ++i) {
        Item& item = items[i];
        if (i == chosen) {
            if (how == REMOVE) continue;
            damage(item, how, data + 3, size - 3);
        }
        int index = 0;
        (void)mcs_folder_create(item.folder.c_str(), &index);
        (void)mcs_item_delete(item.folder.c_str(), item.name.c_str());
        (void)mcs_item_write(item.folder.c_str(), item.name.c_str(), item.type,
                             static_cast<uint32_t>(item.bytes.size()), item.bytes.data());
    }
    // The application starts on them, and a few keys give it the chance to read them again.
    (void)app_open(*calc, app);
    if (!calc->type("EXE EXIT", kWaitMs)) std::abort();
    (void)app_open_menu(*calc);
    int failed = 0;
    if (mcs_check(&failed) != 0) std::abort();
    calc.reset();
}

void fuzz_app_items_release() {
    calc.reset();
}
