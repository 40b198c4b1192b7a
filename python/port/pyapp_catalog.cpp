// The catalogue's categories, search and screen.
#include "python/port/pyapp_catalog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Shows a list of insertable entries, filtered by category and searched by typed letters, and
// hands the chosen entry's two texts to the caller. The main loop redraws the whole screen before
// each key, then lets the key change the search text, the rows or the category. Rows are 1-based
// positions within the filtered category, and each use maps them to an index in the full entry
// table. The category menu shares the row movement and the drawing helpers with the list. Category
// and rows outlive a call in one static record, which is written when an entry is chosen and when
// the catalogue is reset.
constexpr int32_t kVisible = 6;
constexpr size_t kSearchMax = 8;      // characters of the search text
constexpr int32_t kFieldColumn = 12;  // 1-based column of the search field's "["
enum : int32_t { CMD_INSERT = 1, CMD_CATEGORY = 2, CMD_CHOOSE = 3, CMD_BACK = 4 };
enum : int32_t { MSG_CATALOG = 605, MSG_SELECT_CATEGORY = 731 };

// One line of the category menu: the filter it sets and the number of the message that names it.
struct Category {
    uint32_t mask;
    int32_t message;
};
// The row counts 6 and 8 are written out again in category_menu, so a row added here or in the
// next table must be counted there too.
constexpr Category kGeneral[] = {{PYCAT_ALL, 732},        {PYCAT_BUILTIN, 3132},
                                 {PYCAT_MATH, 3140},      {PYCAT_RANDOM, 3139},
                                 {PYCAT_KAVROPLOT, 3190}, {PYCAT_SYMBOL, 3133}};
constexpr Category kFrance[] = {
    {PYCAT_ALL, 732},     {PYCAT_BUILTIN, 3132}, {PYCAT_MATH, 3140},      {PYCAT_RANDOM, 3139},
    {PYCAT_PYPLOT, 3191}, {PYCAT_TURTLE, 3192},  {PYCAT_KAVROPLOT, 3190}, {PYCAT_SYMBOL, 3133}};

// The commands of this bar arrive through key_wait as key codes of the control kind, beside EXE
// and EXIT. The empty places carry command 0, which no branch of the loop handles.
constexpr FkeyMenu kListMenu{{{1020, FKEY_KIND_CONTROL, CMD_INSERT},
                              {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                              {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                              {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                              {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                              {1041, FKEY_KIND_CONTROL, CMD_CATEGORY}}};
constexpr FkeyMenu kCategoryMenu{{{388, FKEY_KIND_CONTROL, CMD_CHOOSE},
                                  {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                  {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                  {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                  {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                                  {1018, FKEY_KIND_CONTROL, CMD_BACK}}};

// Both rows are 1-based: first is the entry at the top of the window, selected the reversed one.
// The window holds kVisible rows, so selected lies between first and first + 5.
struct Remembered {
    uint32_t category;
    int32_t first;
    int32_t selected;
};
Remembered remembered{PYCAT_ALL, 1, 1};

bool france() {
    return model_region.load() == MODEL_FRANCE;
}

bool in_category(const PyCatalogEntry& e, uint32_t category) {
    // Outside France an entry needs one of the five low mask bits to appear under "all": a mask of
    // 32 is left out, a mask of 33 is shown.
    if (category == PYCAT_ALL) return france() || (e.mask & 31u) != 0;
    return (e.mask & category) != 0;
}

// A number without a text gives an empty string, so a title or row is then blank. The buffer
// starts zeroed and has one byte to spare, which keeps the text terminated.
std::string message(int32_t n) {
    uint8_t text[MSG_TEXT_SIZE + 1] = {};
    if (msg_copy_text(text, n) == nullptr) return std::string();
    return reinterpret_cast<const char*>(text);
}

// Rows count from 1 here but from 0 in text_locate. The text is cut and padded to the full width,
// so the reverse bar spans the row.
void print_row(int32_t row, const std::string& text, bool reverse) {
    std::string padded = text.substr(0, TEXT_COLUMNS);
    padded.resize(TEXT_COLUMNS, ' ');
    text_locate(0, row - 1);
    const auto* t = reinterpret_cast<const uint8_t*>(padded.c_str());
    if (reverse) {
        text_print_reverse(t, COLOR_BLACK);
    } else {
        text_print(t, COLOR_BLACK);
    }
}

constexpr uint8_t kArrowUp = 0x92;
constexpr uint8_t kArrowDown = 0x93;

// The arrow 0xE6 0x92 (up) or 0xE6 0x93 (down) at the last column of a row.
void print_mark(int32_t row, uint8_t arrow) {
    const uint8_t mark[3] = {0xE6, arrow, 0};
    text_locate(TEXT_COLUMNS - 1, row - 1);
    text_print_char(mark, COLOR_BLACK);
}

// First row and selected row after a key; false for keys that do not move.
bool move(int32_t count, int32_t key, Remembered& r) {
    if (count <= 0) return false;
    if (key == KEY_CTRL_UP) {
        if (r.selected == 1) {
            r.selected = count;
            // Wrapping from the top shows the last full window: with 10 entries, row 10 is
            // selected and the window starts at 5. With 4 entries the start is held at 1.
            r.first = std::max(1, count - (kVisible - 1));
        } else {
            --r.selected;
        }
    } else if (key == KEY_CTRL_DOWN) {
        if (r.selected == count) {
            r.selected = 1;
            r.first = 1;
        } else {
            ++r.selected;
        }
    } else if (key == KEY_CTRL_SHIFT_UP) {
        // A page up moves window and selection by the same step, so the selection keeps its place
        // on the screen. From first 9 and selected 11 the step is 6, giving 3 and 5; from first 4
        // it is 3.
        const int32_t step = std::min(kVisible, r.first - 1);
        r.first -= step;
        r.selected = std::max(1, r.selected - step);
    } else if (key == KEY_CTRL_SHIFT_DOWN) {
        int32_t step = 0;
        // The window may not pass the last full page. With 20 entries and first 12 the step is 3,
        // so rows 15 to 20 show. A search can put first beyond 15; the step is then 0.
        if (count - kVisible >= r.first) {
            step = std::min(kVisible, std::max(0, count - (kVisible - 1) - r.first));
        }
        r.first += step;
        r.selected = std::clamp(r.selected + step, 1, count);
    } else {
        return false;
    }
    // Single steps change the selection alone, so the window follows here: selected 7 with first 1
    // gives first 2.
    if (r.selected < r.first) r.first = r.selected;
    if (r.selected >= r.first + kVisible) r.first = r.selected - kVisible + 1;
    return true;
}

// The category menu: the chosen category's 1-based row (its mask in *chosen), 0 for back, -1 for
// AC or QUIT.
int category_menu(uint32_t current, uint32_t* chosen) {
    const Category* table = france() ? kFrance : kGeneral;
    const int32_t n = france() ? 8 : 6;
    int32_t selected = 1;
    for (int32_t i = 0; i < n; ++i) {
        // A category that is missing from this region's table leaves row 1 selected.
        if (table[i].mask == current) selected = i + 1;
    }
    // The same record as the list uses, so that move serves both; its category is not read here.
    Remembered rows{current, 1, selected};
    const uint8_t saved_state = system_state.shift_state;
    (void)status_set_shift_state(KEY_STATE_NONE);  // digits choose
    // A level of its own, so that EXIT reaches the menu rather than closing menu 1.
    fkey_register_menu(1, &kCategoryMenu);
    fkey_open_level(1);
    int result = 0;
    for (;;) {
        if (rows.selected < rows.first) rows.first = rows.selected;
        // Needed before the first drawing as well, because the current category may lie below the
        // window: row 8 with first 1 gives first 3.
        if (rows.selected >= rows.first + kVisible) rows.first = rows.selected - kVisible + 1;
        selected = rows.selected;
        const int32_t first = rows.first;
        disp_fill_content(COLOR_WHITE);
        print_row(1, message(MSG_SELECT_CATEGORY), true);
        for (int32_t row = 0; row < kVisible && first + row <= n; ++row) {
            const int32_t i = first + row;
            char number[16];
            std::snprintf(number, sizeof number, "%2d:", i);
            print_row(row + 2, std::string(number) + message(table[i - 1].message), i == selected);
        }
        // Scroll marks: rows hidden above (end of the first row) or below (the sixth row).
        if (first > 1) print_mark(2, kArrowUp);
        if (first + kVisible - 1 < n) print_mark(kVisible + 1, kArrowDown);
        fkey_draw_bar();
        KeyCode k = 0;
        const int kind = key_wait(&k);
        // Digits count over the whole table, not the window, so 8 chooses row 8 of the longer
        // table even while it is scrolled out of view. With 6 rows, 7 to 9 are ignored.
        if (kind == 1 && k >= '1' && k < '1' + n) {
            selected = k - '0';
            *chosen = table[selected - 1].mask;
            result = selected;
            break;
        }
        if (kind == 1) continue;
        if (k == KEY_CTRL_EXE || k == KEY_CTRL_RIGHT || k == CMD_CHOOSE) {
            *chosen = table[selected - 1].mask;
            result = selected;
            break;
        }
        // Leaves result at 0 and the caller's mask untouched.
        if (k == KEY_CTRL_EXIT || k == CMD_BACK) break;
        if (k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
        (void)move(n, k, rows);  // up, down and the page keys
    }
    (void)status_set_shift_state(saved_state);
    // Undoes the level opened above; each way out of the loop passes here, so the levels stay
    // paired.
    fkey_close_level();  // menu 0 again
    return result;
}

}  // namespace

void pyapp_catalog_search_field(size_t cursor, uint32_t category, const std::string& typed) {
    int32_t title = MSG_CATALOG;
    // The longer table holds every category of the shorter one, so it names the title in both
    // regions. "All" is skipped and keeps the general catalogue title.
    for (const Category& c : kFrance) {
        if (c.mask == category && c.mask != PYCAT_ALL) title = c.message;
    }
    std::string top = message(title);
    // This category has no search, so the title stands alone and no cursor shows.
    if (category == PYCAT_SYMBOL) {
        print_row(1, top, true);
        text_cursor_hide();
        return;
    }
    // Pads or cuts the title to 11 characters, which puts the bracket in column 12 whatever the
    // title's length.
    top.resize(kFieldColumn - 1, ' ');
    std::string field = typed.substr(0, kSearchMax);
    field.resize(kSearchMax, ' ');
    top += "[" + field + "]";
    print_row(1, top, true);
    // The first character stands one column after the bracket: cursor 0 goes to column 13, cursor
    // 3 to column 16. The cursor is held to the typed length.
    text_cursor_goto(kFieldColumn + 1 + static_cast<int32_t>(std::min(cursor, typed.size())), 1);
    key_set_cursor_for_state();
}

// Answers the menu's result alone; the chosen mask is dropped with the local variable.
int pyapp_catalog_category_menu(uint32_t category) {
    uint32_t chosen = category;
    return category_menu(category, &chosen);
}

// Two uses in one scan: a negative n counts the category's entries, any other n is a 0-based
// position in the category and gives the index in the full table. A position past the end gives
// -1, so callers that index with the result must stay below the count.
int32_t pyapp_catalog_count_or_index(uint32_t category, int32_t n) {
    uint32_t count = 0;
    const PyCatalogEntry* entries = pyapp_catalog_entries(&count);
    int32_t seen = 0;
    for (uint32_t i = 0; i < count; ++i) {
        if (!in_category(entries[i], category)) continue;
        if (n >= 0 && seen == n) return static_cast<int32_t>(i);
        ++seen;
    }
    return n < 0 ? seen : -1;
}

// Answers the 0-based position in the category of the first entry that matches, or -1. An empty
// search gives 0 even for an empty category, so the caller compares the answer with the count.
int32_t pyapp_catalog_search(uint32_t category, const std::string& typed) {
    if (typed.empty()) return 0;
    const int32_t count = pyapp_catalog_count_or_index(category, -1);
    uint32_t total = 0;
    const PyCatalogEntry* entries = pyapp_catalog_entries(&total);
    for (int32_t n = 0; n < count; ++n) {
        const std::string& name = entries[pyapp_catalog_count_or_index(category, n)].list;
        // A leading blank finds the first name that does not start with a letter; characters typed
        // after the blank have no effect.
        if (typed[0] == ' ') {
            if (!name.empty() && std::isalpha(static_cast<unsigned char>(name[0])) == 0) return n;
            continue;
        }
        if (name.size() < typed.size()) continue;
        bool same = true;
        for (size_t i = 0; i < typed.size() && same; ++i) {
            // A prefix match without regard to case: "Ra" finds "random". The casts matter because
            // tolower is undefined for negative char values.
            same = std::tolower(static_cast<unsigned char>(name[i])) ==
                   std::tolower(static_cast<unsigned char>(typed[i]));
        }
        if (same) return n;
    }
    return -1;
}

// Counts line ends, not lines: "a\rb" gives 1, and a text without a carriage return gives 0.
int32_t pyapp_catalog_lines(const std::string& text) {
    return static_cast<int32_t>(std::count(text.begin(), text.end(), '\r'));
}

void pyapp_catalog_reset() {
    remembered = Remembered{PYCAT_ALL, 1, 1};
}

// The result says whether text was cut away, not whether the copy worked: 1 when a single-line
// copy stopped at the first carriage return, else 0. So "a\rb" becomes "a" with answer 1.
int pyapp_catalog_copy(const std::string& text, std::string* out, size_t size, bool multi_line) {
    // size counts one place more than the longest text that fits: 8 characters need a size of 9. A
    // longer text is not shortened but replaced as a whole by "@".
    if (text.size() >= size) {
        *out = "@";
        return 0;
    }
    *out = text;
    if (multi_line) return 0;
    const size_t cut = out->find('\r');
    if (cut == std::string::npos) return 0;
    out->resize(cut);
    return 1;
}

namespace {

// The letters and the blank start or extend the search; other characters are no search.
bool search_char(KeyCode k) {
    return k == ' ' || (k >= 'A' && k <= 'Z') || (k >= 'a' && k <= 'z');
}

// The search text's first match becomes the first and the selected row.
void search(const std::string& typed, int32_t count, Remembered* r) {
    const int32_t found = pyapp_catalog_search(r->category, typed);
    // Without a match the rows stay as they were. The test against count also covers the empty
    // search, which answers 0 for a category with no entries.
    if (found >= 0 && found < count) {
        r->selected = found + 1;
        r->first = r->selected;
    }
}

}  // namespace

int pyapp_catalog(std::string* before, std::string* after, bool multi_line, size_t before_size,
                  size_t after_size) {
    // Keeps the caller's menus 0 and 1, which the list and the category menu register over; they
    // are given back at the end.
    FkeyMenusKept menus_kept(0, 1, FkeyKept::app_menus);
    fkey_register_menu(0, &kListMenu);
    fkey_open_level(0);
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    // The list is plain text: the screen style without full colour while it shows.
    const bool full_colour_before = status_full_colour_mode != 0;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    const uint8_t saved_state = system_state.shift_state;
    // The category and rows are remembered only when an entry is chosen.
    Remembered r = remembered;
    std::string typed;
    size_t cursor = 0;
    int result = 0;
    uint32_t total = 0;
    const PyCatalogEntry* entries = pyapp_catalog_entries(&total);
    before->clear();
    after->clear();
    for (;;) {
        const int32_t count = pyapp_catalog_count_or_index(r.category, -1);
        // An empty category still gets row 1, as clamp needs an upper bound no lower than the
        // lower one; the drawing loop then stops at once.
        r.selected = std::clamp(r.selected, 1, std::max(1, count));
        r.first = std::clamp(r.first, 1, r.selected);
        disp_fill_content(COLOR_WHITE);
        // Runs on every pass, so letters can be typed again when a key has ended the shift state.
        if (r.category != PYCAT_SYMBOL && system_state.shift_state == KEY_STATE_NONE) {
            (void)status_set_shift_state(KEY_STATE_ALPHA_LOCK);
        }
        for (int32_t row = 0; row < kVisible; ++row) {
            const int32_t n = r.first + row;
            if (n > count) break;
            const PyCatalogEntry& e = entries[pyapp_catalog_count_or_index(r.category, n - 1)];
            print_row(row + 2, " " + e.display, n == r.selected);
        }
        fkey_draw_bar();
        pyapp_catalog_search_field(cursor, r.category, typed);
        KeyCode k = 0;
        const int kind = key_wait(&k);
        if (kind == 1) {
            // Characters never reach the commands below: one that cannot extend the search is
            // dropped here.
            if (r.category == PYCAT_SYMBOL || typed.size() >= kSearchMax || !search_char(k)) {
                continue;
            }
            // Inserted at the cursor, which may stand inside the text after a left key; the search
            // then runs on the whole text again.
            typed.insert(cursor++, 1, static_cast<char>(k));
            search(typed, count, &r);
            continue;
        }
        if (k == KEY_CTRL_EXE || k == CMD_INSERT) {
            // With no entries there is nothing to index, and the lookup would give -1.
            if (count == 0) continue;
            const PyCatalogEntry& e =
                entries[pyapp_catalog_count_or_index(r.category, r.selected - 1)];
            const int cut = pyapp_catalog_copy(e.before, before, before_size, multi_line);
            // When the first text was cut at its line end, the second stays empty as cleared
            // above: it would follow a line that was not inserted.
            if (multi_line || cut == 0) {
                (void)pyapp_catalog_copy(e.after, after, after_size, multi_line);
            }
            remembered = r;
            result = 1;
            break;
        }
        // The search text is dropped even when the menu is then left without a choice.
        if (k == CMD_CATEGORY) {
            typed.clear();
            cursor = 0;
            uint32_t chosen = r.category;
            const int menu = category_menu(r.category, &chosen);
            if (menu < 0) {
                result = -1;
                break;
            }
            if (menu == 0) break;  // back leaves the catalogue as EXIT does
            // A new category starts at its top, since the old rows mean nothing in another filter.
            r = Remembered{chosen, 1, 1};
            if (chosen == PYCAT_SYMBOL) (void)status_set_shift_state(KEY_STATE_NONE);
            continue;
        }
        // With no search text left, right and DEL fall through to move, which ignores them.
        if (!typed.empty() && k == KEY_CTRL_LEFT) {
            if (cursor > 0) --cursor;
            continue;
        }
        if (!typed.empty() && k == KEY_CTRL_RIGHT) {
            if (cursor < typed.size()) ++cursor;
            continue;
        }
        if (!typed.empty() && k == KEY_CTRL_DEL) {
            if (cursor > 0) typed.erase(--cursor, 1);
            // Deleting the last character makes the search empty, which brings the list back to
            // its first row.
            search(typed, count, &r);
            continue;
        }
        if (k == KEY_CTRL_EXIT) break;
        if (k == KEY_CTRL_AC || k == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
        (void)move(count, k, r);  // up, down and the page keys; the search text stays
    }
    fkey_close_level();
    menus_kept.give_back();  // before the caller's shift state
    (void)status_set_shift_state(saved_state);
    // Rebuilt from the flag taken at the start, because the mode word itself was overwritten for
    // the plain list.
    status_display_mode = full_colour_before
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
    text_state_restore(&print);
    // Clears the list away on every exit; the caller has to draw its own screen again.
    disp_fill_content(COLOR_WHITE);
    return result;
}
