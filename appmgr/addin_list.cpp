// The add-in list and the selection of a strip application.
#include "appmgr/addin_list.h"

#include <cstring>

#include "appmgr/app_entries.h"
#include "appmgr/app_table.h"
#include "apps/runmat/runmat_documents.h"
#include "storage/app_folders.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

namespace {

// Builds the strip applications in one static array, fixed rows first, then those whose switches
// are on, and finds them by launcher name and sub-index. Selecting goes through that search, makes
// the folder and then fills the launcher's record. The first count or search builds the list; a
// switch changed later has no effect until app_addin_build runs again.
struct FixedRow {
    const char* name;
    uint16_t sub_index;
    int32_t message;
};

// A row's position becomes its entry's index, and kNotesStripEntry counts on it: a row inserted
// before index 10 would give the Notes routine to another application.
constexpr FixedRow kFixed[APP_ADDIN_FIXED] = {
    {FOLDER_RUNMAT, 0, 606},   {FOLDER_GRAPH, 0, 607},   {FOLDER_GRAPH, 1, 608},
    {FOLDER_TABLE, 2, 609},    {FOLDER_CONICS, 0, 610},  {FOLDER_CONICS, 1, 611},
    {FOLDER_STAT, 0, 612},     {FOLDER_STAT, 1, 613},    {FOLDER_EQUA, 2, 617},
    {FOLDER_RECUR, 0, 619},    {FOLDER_FOLV, 0, 621},    {FOLDER_RUNMAT, 1, 614},
    {FOLDER_RUNMAT, 2, 2252},  {FOLDER_EQUA, 0, 615},    {FOLDER_EQUA, 1, 616},
    {FOLDER_DYNA, 0, 618},     {FOLDER_FINANCE, 1, 620}, {FOLDER_SSHEET, 0, 622},
    {FOLDER_TRAX4, 4, 2934},   {FOLDER_TRAX4, 5, 2935},  {FOLDER_GEOM, 0, 623},
    {FOLDER_PICTPLT, 0, 1911},
};

AddinEntry entries[APP_ADDIN_CAPACITY];
int entry_count = 0;

// The strip icons: a small page whose band colour follows the entry, drawn here.
uint8_t icons[APP_ADDIN_CAPACITY + 1][APP_STRIP_ICON_BYTES];

void draw_icon(uint8_t* out, uint16_t band) {
    for (int y = 0; y < APP_STRIP_ICON_HEIGHT; ++y) {
        for (int x = 0; x < APP_STRIP_ICON_WIDTH; ++x) {
            uint16_t colour = 0xFFFF;
            const bool border =
                x == 0 || y == 0 || x == APP_STRIP_ICON_WIDTH - 1 || y == APP_STRIP_ICON_HEIGHT - 1;
            if (border)
                colour = 0x0000;
            else if (y >= 3 && y <= 7)
                colour = band;
            // High byte first: the last pixel, x 23 and y 17, lands at 2 * (17 * 24 + 23) = 862
            // and 863, the end of the 864 bytes.
            out[2 * (y * APP_STRIP_ICON_WIDTH + x)] = static_cast<uint8_t>(colour >> 8);
            out[2 * (y * APP_STRIP_ICON_WIDTH + x) + 1] = static_cast<uint8_t>(colour & 0xFF);
        }
    }
}

// The capacity must cover all that app_addin_build can append: 22 fixed rows, two for the 3D
// graph, one each for Elemora and probability simulation, 26 in all.
void add(const char* name, uint16_t sub_index, int32_t message, AppEntryFunction entry,
         AppExitHandler exit) {
    AddinEntry& e = entries[entry_count];
    static constexpr uint16_t kBands[] = {0x001F, 0x07E0, 0xF800, 0xF81F, 0x07FF, 0xFD20};
    // The band follows the position, not the application: slot 22 gets 22 % 6 = 4, so 0x07FF,
    // whichever entry lands there.
    draw_icon(icons[entry_count], kBands[entry_count % 6]);
    e = AddinEntry{static_cast<uint16_t>(entry_count),
                   sub_index,
                   name,
                   message,
                   entry,
                   exit,
                   icons[entry_count]};
    ++entry_count;
}

// An entry of an application of the table, with its entry and exit routine.
void add_named(const char* name, uint16_t sub_index, int32_t message) {
    add(name, sub_index, message, app_entry_for(name), app_exit_for(name));
}

// Entry 10, the Notes strip: the line-document editor on its own document "TEXT1".
constexpr int kNotesStripEntry = 10;
void notes_strip_entry(int mode, uint16_t sub_index) {
    (void)mode;
    (void)sub_index;
    (void)notebook_notes_strip();
}

// A null name matches nothing, not even another null, and characters after the eighth are ignored.
bool same_name(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strncmp(a, b, APP_FOLDER_CHARS) == 0;
}

}  // namespace

void app_addin_build() {
    entry_count = 0;
    for (int i = 0; i < APP_ADDIN_FIXED; ++i) {
        if (i == kNotesStripEntry) {
            add(kFixed[i].name, kFixed[i].sub_index, kFixed[i].message, notes_strip_entry, nullptr);
        } else {
            add_named(kFixed[i].name, kFixed[i].sub_index, kFixed[i].message);
        }
    }
    // Optional entries close up: with the 3D graph off, Elemora takes index 22 instead of 24, so
    // an index holds only until the next build.
    if (app_switch_3dgraph.load() != 0) {
        add_named(FOLDER_3DGRAPH, 0, 3083);
        add_named(FOLDER_3DGRAPH, 1, 3084);
    }
    if (app_switch_elemora.load() != 0) add_named(FOLDER_ELEMORA, 0, 1686);
    if (app_switch_probsim.load() != 0) add_named(FOLDER_PROBSIM, 0, 3150);
}

int app_addin_count() {
    if (entry_count == 0) app_addin_build();
    return entry_count;
}

int app_addin_entry(int32_t index, AddinEntry* out) {
    if (index < 0 || index >= app_addin_count()) return 0;
    *out = entries[index];
    return 1;
}

const uint8_t* app_addin_default_icon() {
    static bool drawn = false;
    if (!drawn) {
        // This slot lies past those of the entries, so a rebuild leaves it alone and one drawing
        // is enough.
        draw_icon(icons[APP_ADDIN_CAPACITY], 0x8410);
        drawn = true;
    }
    return icons[APP_ADDIN_CAPACITY];
}

int app_addin_find(AddinEntry* entry) {
    const int count = app_addin_count();
    for (int i = 0; i < count; ++i) {
        if (same_name(entries[i].name, entry->name) && entries[i].sub_index == entry->sub_index) {
            *entry = entries[i];
            return 1;
        }
    }
    entry->icon = app_addin_default_icon();
    return 0;
}

int app_addin_select(const AddinEntry* entry) {
    // The search overwrites its argument, hence the copy; entry and exit come from the list,
    // whatever the caller's record holds.
    AddinEntry found = *entry;
    if (app_addin_find(&found) == 0) return APP_ADDIN_NOT_LISTED;
    if (found.name == nullptr || found.entry == nullptr) return 1;
    const char* folder = std::strcmp(found.name, FOLDER_SIMCALC) == 0 ? FOLDER_RUNMAT : found.name;
    const int made = mcs_folder_create(folder, nullptr);
    // A folder that already exists counts as success. The launcher's record is written only after
    // this check, so a refusal leaves it unchanged.
    if (made != 0 && made != MCS_CODE_FOLDER_EXISTS) return 1;
    launcher_state.entry = found.entry;
    launcher_state.exit = found.exit;
    launcher_state.main_record = AppPosition{0, found.sub_index};
    return 0;
}
