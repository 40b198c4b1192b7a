// Opening an application through the main menu (see app_open.h).
#include "testsupport/app_open.h"

#include <strings.h>

#include <random>
#include <string_view>

#include "appmgr/app_table.h"
#include "appmgr/launcher.h"
#include "testsupport/headless_calc.h"

namespace {

// Drives the main menu by typed keys and reads the outcome from launcher_state. A folder name
// becomes its place in app_table; app_open then brings up the menu, walks the cursor from its
// present cell to that place and confirms that the application runs. The random keys come from a
// separate pool built from the key name table.
constexpr uint32_t kWaitMs = 30000;
constexpr int kIconsPerRow = 4;
// The keys that close what the application shows before MENU, one set a try.
constexpr const char* kCloseKeys[] = {"", "AC EXIT", "EXIT EXIT EXIT", "SHIFT EXIT AC"};

}  // namespace

std::vector<KeyName> random_key_pool(bool with_menu) {
    size_t count = 0;
    const KeyName* table = key_name_table(&count);
    std::vector<KeyName> pool;
    for (size_t i = 0; i < count; ++i) {
        bool seen = false;
        for (const KeyName& k : pool) {
            seen |= k.position.column == table[i].position.column &&
                    k.position.row == table[i].position.row;
        }
        if (!seen && (with_menu || std::string_view(table[i].name) != "MENU")) {
            pool.push_back(table[i]);
        }
    }
    // The count is taken before copies are appended, so the copies are not visited in turn; AC,
    // EXIT and, when present, MENU each end up in the pool three times.
    const size_t face = pool.size();
    for (size_t i = 0; i < face; ++i) {
        const std::string_view name(pool[i].name);
        if (name == "AC" || name == "MENU" || name == "EXIT") {
            for (int extra = 0; extra < 2; ++extra) pool.push_back(pool[i]);
        }
    }
    return pool;
}

std::string random_keys(uint32_t seed, size_t count) {
    // Built once, on the first call; the generator is new each time, so the same seed and count
    // repeat the same keys.
    static const std::vector<KeyName> pool = random_key_pool(false);
    std::mt19937 random(seed);
    std::uniform_int_distribution<size_t> pick(0, pool.size() - 1);
    std::string keys;
    for (size_t i = 0; i < count; ++i) {
        keys += pool[pick(random)].name;
        keys += ' ';
    }
    return keys;
}

std::vector<std::string> app_open_folders() {
    std::vector<std::string> names;
    for (int i = 0; i < app_count(); ++i) names.emplace_back(app_table[i].folder_name);
    return names;
}

int app_open_index(const std::string& folder) {
    for (int i = 0; i < app_count(); ++i) {
        if (strcasecmp(app_table[i].folder_name, folder.c_str()) == 0) return i;
    }
    return -1;
}

bool app_open_running(const std::string& folder) {
    const int index = app_open_index(folder);
    return index >= 0 && launcher_state.in_menu == 0 && launcher_state.current.index == index;
}

bool app_open_menu(HeadlessCalculator& calc) {
    for (const char* close : kCloseKeys) {
        // The first set is empty, so MENU is tried alone; keys being taken does not prove that the
        // menu shows, hence the second test.
        if (calc.type(std::string(close) + " MENU", kWaitMs) && launcher_state.in_menu != 0) {
            return true;
        }
    }
    return false;
}

bool app_open(HeadlessCalculator& calc, const std::string& folder) {
    const int index = app_open_index(folder);
    if (index < 0 || !app_open_menu(calc)) return false;
    const int from = launcher_state.selection.index;
    std::string keys;
    // Of each opposing pair of loops at most one runs. From place 1 to place 10, rows 0 to 2 give
    // two DOWN and columns 1 to 2 one RIGHT.
    for (int i = from / kIconsPerRow; i < index / kIconsPerRow; ++i) keys += "DOWN ";
    for (int i = index / kIconsPerRow; i < from / kIconsPerRow; ++i) keys += "UP ";
    for (int i = from % kIconsPerRow; i < index % kIconsPerRow; ++i) keys += "RIGHT ";
    for (int i = index % kIconsPerRow; i < from % kIconsPerRow; ++i) keys += "LEFT ";
    return calc.type(keys + "EXE", kWaitMs) && app_open_running(folder);
}
