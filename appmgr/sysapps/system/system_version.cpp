// The Version screen: the OS version with the regional model's code, the built-in add-ins
// present, the message languages and the menu languages, in one list under a fixed title.
#include <cstdio>
#include <cstring>

#include "appmgr/app_table.h"
#include "appmgr/sysapps/system/system_app.h"
#include "base/display.h"
#include "base/heap.h"
#include "number/number_utils.h"
#include "storage/memfile/memfile_fixup.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask SCREEN_MASK = 0xF7;
// The title has row 0 to itself, and the six rows below show list lines first to first + 5. The 5
// in system_app_version and the 168 in the scroll bar depend on this count.
constexpr int VISIBLE_ROWS = 6;
// logical_line_draw spells the same number out in its own format text, so both change together.
constexpr char VERSION_TEXT[] = "03.80";
constexpr int32_t NAME_LIMIT_X = 269;
constexpr int32_t VERSION_COLUMN = 16;
constexpr int32_t SCROLL_X = 378;

enum : int32_t {
    MSG_TITLE = 329,
    MSG_OS = 645,
    MSG_ADDINS = 646,
    MSG_MESSAGES = 647,
    MSG_MENUS = 648,
};

// The order is that of the headings in logical_line_draw: add-ins, messages, menus. A null array
// goes with a count of 0, which keeps the drawing code from indexing it.
struct Sections {
    VersionEntry* entries[3];
    int counts[3];
};

// Gives a zeroed block to be freed with heap_free, or null both for a count of 0 or less and when
// the heap has no room; the callers turn null into a count of 0.
VersionEntry* allocate(int count) {
    if (count <= 0) return nullptr;
    void* block = heap_alloc(sizeof(VersionEntry) * static_cast<size_t>(count));
    if (block != nullptr) std::memset(block, 0, sizeof(VersionEntry) * static_cast<size_t>(count));
    return static_cast<VersionEntry*>(block);
}

void set_entry(VersionEntry& e, const uint8_t* name, uint16_t code_page) {
    number_text_copy(reinterpret_cast<const char*>(name),
                     std::span(reinterpret_cast<char*>(e.name), sizeof e.name));
    std::memcpy(e.version, VERSION_TEXT, sizeof VERSION_TEXT);
    e.code_page = code_page;
}

}  // namespace

VersionEntry* system_app_addin_versions(int* count) {
    struct Row {
        int32_t message;
        const char* version;
        const std::atomic<int32_t>* present;
    };
    const Row rows[] = {{1687, "01.05", nullptr},
                        {1689, "01.03", nullptr},
                        {3083, "01.02", &app_switch_3dgraph},
                        {1688, "01.02", &app_switch_conversion},
                        {1686, "01.06", &app_switch_elemora},
                        {3150, "01.02", &app_switch_probsim}};
    int n = 0;
    // The first two rows have no switch and count in any case, so n is 2 with all four switches at
    // 0 and 6 with all of them on.
    for (const Row& row : rows) n += row.present == nullptr || row.present->load() != 0 ? 1 : 0;
    VersionEntry* entries = allocate(n);
    *count = entries != nullptr ? n : 0;
    int i = 0;
    for (const Row& row : rows) {
        if (entries == nullptr || (row.present != nullptr && row.present->load() == 0)) continue;
        MessageText text{};
        (void)msg_get_text(row.message, &text);
        set_entry(entries[i], text.text, text.code_page);
        // set_entry has just filled in the OS version, so the add-in's own version must be written
        // after it.
        std::snprintf(entries[i].version, sizeof entries[i].version, "%s", row.version);
        ++i;
    }
    return entries;
}

VersionEntry* system_app_message_versions(int* count) {
    VersionEntry* entries = allocate(MSG_LANGUAGE_COUNT);
    *count = entries != nullptr ? MSG_LANGUAGE_COUNT : 0;
    for (int32_t language = 0; entries != nullptr && language < MSG_LANGUAGE_COUNT; ++language) {
        uint8_t name[MSG_TEXT_SIZE] = {};
        uint16_t code_page = 0;
        // A language without a name keeps its line and shows "-----"; the 6 bytes include the
        // terminating zero.
        if (!system_language_name(language, name, &code_page)) std::memcpy(name, "-----", 6);
        set_entry(entries[language], name, code_page);
    }
    return entries;
}

VersionEntry* system_app_menu_versions(int* count) {
    const int32_t n = system_label_set_count();
    VersionEntry* entries = allocate(n);
    *count = entries != nullptr ? n : 0;
    for (int32_t position = 0; entries != nullptr && position < n; ++position) {
        // Positions 1 and 2 change places, so the sets are listed as 0, 2, 1, 3 and on.
        const int32_t set = position == 1 ? 2 : position == 2 ? 1 : position;
        uint8_t name[MSG_TEXT_SIZE] = {};
        uint16_t code_page = 0;
        if (!system_label_set_name(set, name, &code_page)) std::memcpy(name, "?????", 6);
        set_entry(entries[position], name, code_page);
    }
    return entries;
}

namespace {

// Nine lines are not entries: the OS heading, its version, a blank, and a heading and a trailing
// blank for each of the three sections. With 6, 2 and 2 entries that makes 19.
int32_t line_count(const Sections& s) {
    return 9 + s.counts[0] + s.counts[1] + s.counts[2];
}

void line_draw(int row, const VersionEntry& e) {
    const int32_t y = row * TEXT_CELL_HEIGHT;
    // The name is wrapped in a message record so that it is drawn with the code page stored beside
    // it.
    MessageText record{};
    record.code_page = e.code_page;
    std::memcpy(record.text, e.name, sizeof e.name);
    (void)text_draw_msg_record_field(TEXT_CELL_WIDTH, y, NAME_LIMIT_X, &record, 0, COLOR_BLACK, 0);
    (void)text_draw_at(VERSION_COLUMN * TEXT_CELL_WIDTH,
                       reinterpret_cast<const uint8_t*>(e.version), COLOR_BLACK, y, 0);
}

// Line n (1-based) of the list drawn on the row.
void logical_line_draw(int row, int32_t n, const Sections& s) {
    const int32_t y = row * TEXT_CELL_HEIGHT;
    popup_clear_rect(0, y, SCROLL_X - 1, y + TEXT_CELL_HEIGHT - 1);
    if (n == 1) {
        (void)text_draw_msg(-1, MSG_OS, 0, y, 0, COLOR_BLACK);
        return;
    }
    if (n == 2) {
        char text[24];
        std::snprintf(text, sizeof text, " 03.80.%s", memfile_region_code_text());
        (void)text_draw_at(0, reinterpret_cast<const uint8_t*>(text), COLOR_BLACK, y, 0);
        return;
    }
    int32_t at = 4;
    const int32_t headings[3] = {MSG_ADDINS, MSG_MESSAGES, MSG_MENUS};
    for (int section = 0; section < 3; ++section) {
        if (n == at) {
            MessageText heading{};
            (void)msg_get_text(headings[section], &heading);
            (void)text_draw_msg_record_field(0, y, 359, &heading, 0, COLOR_BLACK, 0);
            return;
        }
        if (n > at && n <= at + s.counts[section]) {
            line_draw(row, s.entries[section][n - at - 1]);
            return;
        }
        at += s.counts[section] + 2;
    }
}

void page_draw(int32_t first, const Sections& s) {
    disp_fill_content(COLOR_WHITE);
    MessageText title{};
    (void)msg_get_text(MSG_TITLE, &title);
    (void)text_draw_msg_record_field(0, 0, 377, &title, 0, COLOR_BLUE, 0);
    for (int row = 1; row <= VISIBLE_ROWS; ++row) logical_line_draw(row, first + row - 1, s);
    const int32_t lines = line_count(s);
    // Beside the title and the six rows: the whole list with its title is what scrolls.
    const ScrollBarRecord bar{
        0, TEXT_CELL_HEIGHT * (lines + 1), 168, TEXT_CELL_HEIGHT * (first - 1), SCROLL_X, 0, 168,
        6};
    (void)disp_scrollbar_draw(&bar);
}

Sections build() {
    Sections s{};
    s.entries[0] = system_app_addin_versions(&s.counts[0]);
    s.entries[1] = system_app_message_versions(&s.counts[1]);
    s.entries[2] = system_app_menu_versions(&s.counts[2]);
    return s;
}

void release(Sections& s) {
    for (VersionEntry* e : s.entries)
        if (e != nullptr) heap_free(e);
}

}  // namespace

// Builds and frees the whole list just to count it, so the number follows the add-in switches at
// the time of the call.
int32_t system_app_version_line_count() {
    Sections s = build();
    const int32_t n = line_count(s);
    release(s);
    return n;
}

int system_app_version() {
    // The lists are built once, so a switch changed while the screen is open shows only at the
    // next opening.
    Sections s = build();
    FkeyMenu empty{};
    SystemScreen screen{};
    system_screen_enter(&screen, SCREEN_MASK, &empty, 0, 0);
    int32_t first = 1;
    int result = 254;
    for (;;) {
        page_draw(first, s);
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait_ex(&code, 0, nullptr, 0, 0) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) {
            result = code == KEY_CTRL_EXIT ? 254 : 255;
            break;
        }
        if (code == KEY_CTRL_UP && first > 1) --first;
        // Stops when the sixth row shows the last line: with 19 lines first goes no further than
        // 14, as 14 + 5 is not less than 19.
        if (code == KEY_CTRL_DOWN && first + 5 < line_count(s)) ++first;
    }
    system_screen_leave(&screen);
    release(s);
    return result;
}
