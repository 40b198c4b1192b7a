// The Animate menu's two screens: Edit Animation (the runs and steps of the animation, each
// animation's range t0 .. t1, the traces; changed or deleted) and Display Table (the values one
// run recorded, in columns, stored into a List or written into a spreadsheet).
#include "apps/geometry/screens/geo_anim_screens.h"

#include <cstdio>
#include <cstring>

#include "apps/geometry/document/geo_app_state.h"
#include "apps/geometry/document/geo_doc_anim.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/screens/geo_app.h"
#include "apps/geometry/screens/geo_commands.h"
#include "apps/geometry/screens/geo_edit_commands.h"
#include "apps/geometry/screens/geo_file_screens.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "base/display.h"
#include "base/heap.h"
#include "base/key_codes.h"
#include "engines/graph/table/gtable_screen.h"
#include "eval/format_cells.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/app_folders.h"
#include "storage/list_items.h"
#include "storage/mcs_area.h"
#include "storage/sheet/sheet_items.h"
#include "storage/sheet/sheet_store.h"
#include "sysui/busy_indicator.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// --- Messages and places
constexpr int32_t kMsgTimes = 226;
constexpr int32_t kMsgSteps = 227;
constexpr int32_t kMsgAnimations = 228;
constexpr int32_t kMsgTraces = 229;
constexpr int32_t kMsgEditAnimations = 230;
constexpr int32_t kMsgSpreadsheet = 223;
constexpr int32_t kMsgSpreadsheetName = 225;
constexpr int32_t kMsgBlankLine = 224;
constexpr int32_t kMsgConfigureTable = 318;  // five lines
constexpr int32_t kSystemMsgStoreIn = 5;
constexpr int32_t kRows = 6;
constexpr int32_t kLineHeight = 24;
constexpr int32_t kRowRight = 359;
constexpr int32_t kLimitListed = 10;
constexpr int32_t kTimesMost = 20;
constexpr int32_t kStepsLeast = 2;
constexpr int32_t kStepsMost = 100;
constexpr int32_t kRangeBound = 10;
// Row codes of the editor.
constexpr uint8_t kRowTimes = 1;
constexpr uint8_t kRowSteps = 2;
constexpr uint8_t kRowAnimations = 3;
// Animation, t0, t1 and trace codes are a base plus an index from 0 to 9: animations take 4 to 13,
// t0 rows 14 to 23, t1 rows 24 to 33 and traces 35 to 44. A larger kLimitListed would make the
// blocks overlap.
constexpr uint8_t kRowAnimation = 4;
constexpr uint8_t kRowStart = 14;
constexpr uint8_t kRowEnd = 24;
constexpr uint8_t kRowTraces = 34;
constexpr uint8_t kRowTrace = 35;
// Three fixed rows, three per animation, the traces heading and the traces: 3 + 30 + 1 + 10 = 44.
constexpr int32_t kMostRows = 3 + 3 * kLimitListed + 1 + kLimitListed;
const char kUpArrow[] = "\xE6\x92";
const char kDownArrow[] = "\xE6\x93";
const char kLeftArrow[] = "\xE6\x90";
const char kRightArrow[] = "\xE6\x91";
const char kStartPrompt[] = "    t0   :";
const char kEndPrompt[] = "    t1   :";
const char kTimesNote[] = "(0=\x7F\x53)";
// The limits in this text and the next are typed by hand and must follow kTimesMost, kStepsLeast
// and kStepsMost.
const char kTimesPrompt[] = "[0~20] :";
const char kStepsPrompt[] = "[2~100]:";
// The digits of Times and Steps: on text line 5 after the prompt.
constexpr int32_t kCountLine = 5;
constexpr int32_t kCountColumn = 11;
// Function-key labels of the system's label set.
constexpr int16_t kLabelEdit = 42;        // "EDIT"
constexpr int16_t kLabelDelete = 9;       // "DELETE"
constexpr int16_t kLabelStore = 69;       // "STORE"
constexpr int16_t kLabelList = 178;       // "LIST"
constexpr int16_t kLabelFile = 947;       // "FILE": the set has no label of its own for a sheet
constexpr int16_t kLabelDeleteAll = 260;  // "DEL-ALL"
// The table screen.
constexpr int32_t kColumnWidth = 114;
constexpr int32_t kFirstColumnX = 18;
constexpr int32_t kVisibleColumns = 3;
constexpr int32_t kSeparatorWidth = 3;
constexpr int32_t kValueRows = 6;
// The scroll bar beside the value rows when the table has more of them.
constexpr int16_t kScrollBarX = 376;
constexpr int16_t kScrollBarWidth = 6;
constexpr int32_t kNameWidth = 108;
constexpr int32_t kValueInset = 111;
const char kErrorText[] = " ERROR";
// The sheet the table is written into before it takes the name (so that an existing sheet of the
// name is replaced only by a whole new one).
constexpr char kScratchSheet[] = "@GEOTBL";
// Table columns past this number are left out of the sheet.
constexpr int32_t kSheetColumns = 26;
constexpr int32_t kNameLength = 8;

// Needs a document to exist. The editor returns early without one, before any helper that calls
// this can run.
GeometryDocument& doc() {
    return *geo_document;
}

uint16_t rgb(int code) {
    return disp_palette_color(code);
}

void draw_text(int32_t x, int32_t y, const char* text, bool reverse) {
    (void)text_draw(x, y, reinterpret_cast<const uint8_t*>(text), 0, -1,
                    rgb(reverse ? COLOR_WHITE : COLOR_BLACK),
                    rgb(reverse ? COLOR_BLACK : COLOR_WHITE), 1);
}

// Answers an empty string when the lookup fails, so callers can draw or join the result without a
// test.
const char* message(int32_t number) {
    const uint8_t* text = nullptr;
    uint32_t code_page = 0;
    if (geo_msg_language_table(number, &text, &code_page) == 0 || text == nullptr) return "";
    return reinterpret_cast<const char*>(text);
}

// Every change of the animation record: the tables emptied and the document saved.
void record_changed() {
    geo_table_discard();
    (void)geo_app_save();
}

// The number is first written into a buffer of the full number size and then cut to the room the
// caller has.
void number_text(char* out, size_t size, const GeoNum& v) {
    char text[GEO_NUM_TEXT_SIZE];
    geo_num_to_text(std::span<char, GEO_NUM_TEXT_SIZE>(text), v);
    geo_copy_text_bounded(out, size, text);
}

// --- The editor's rows

int32_t build_rows(uint8_t* rows) {
    // Fills the caller's array, which needs kMostRows bytes, and answers how many rows were set.
    // Two animations and one trace give 1, 2, 3, 4, 14, 24, 5, 15, 25, 34, 35, which is 11 rows.
    // With no animations or traces there are still four.
    GeoAnimRecord& record = doc().animation;
    int32_t n = 0;
    rows[n++] = kRowTimes;
    rows[n++] = kRowSteps;
    rows[n++] = kRowAnimations;
    const int32_t animations = geo_anim_count(record);
    // Animations past the tenth get no row, which keeps both the array and the code blocks within
    // their bounds.
    for (int32_t k = 0; k < animations && k < kLimitListed; ++k) {
        rows[n++] = static_cast<uint8_t>(kRowAnimation + k);
        rows[n++] = static_cast<uint8_t>(kRowStart + k);
        rows[n++] = static_cast<uint8_t>(kRowEnd + k);
    }
    rows[n++] = kRowTraces;
    const int32_t traces = record.live_traces();
    for (int32_t k = 0; k < traces && k < kLimitListed; ++k) {
        rows[n++] = static_cast<uint8_t>(kRowTrace + k);
    }
    return n;
}

void row_text(uint8_t code, char* out, size_t size) {
    GeoAnimRecord& record = doc().animation;
    out[0] = 0;
    char value[GEO_NUM_TEXT_SIZE] = {};
    // The codes are told apart from the highest block down, after the headings. Code 25 is at
    // least kRowEnd, so it is t1 of animation 1; code 15 falls below that and is t0 of the same
    // animation. An object that is not found leaves an empty name or value.
    if (code == kRowTimes || code == kRowSteps) {
        std::snprintf(value, sizeof value, ":%d",
                      static_cast<int>(code == kRowTimes ? record.repeat_limit : record.steps));
        geo_text_join(out, size, message(code == kRowTimes ? kMsgTimes : kMsgSteps), value);
    } else if (code == kRowAnimations) {
        geo_copy_text_bounded(out, size, message(kMsgAnimations));
    } else if (code == kRowTraces) {
        geo_copy_text_bounded(out, size, message(kMsgTraces));
    } else if (code >= kRowTrace) {
        const GeoTraceEntry* e = geo_anim_live_trace(record, code - kRowTrace);
        geo_text_join(out, size, "  ", e != nullptr && e->point != nullptr ? e->point->name : "");
    } else if (code >= kRowEnd || code >= kRowStart) {
        const bool end = code >= kRowEnd;
        const ganimation* a = geo_anim_at(record, code - (end ? kRowEnd : kRowStart));
        if (a != nullptr) number_text(value, sizeof value, end ? a->range_end : a->range_start);
        geo_text_join(out, size, end ? kEndPrompt : kStartPrompt, value);
    } else {
        const ganimation* a = geo_anim_at(record, code - kRowAnimation);
        geo_text_join(out, size, "  ", a != nullptr && a->first != nullptr ? a->first->name : "");
    }
}

void draw_editor(const uint8_t* rows, int32_t count, int32_t first, int32_t current) {
    disp_fill_content(COLOR_WHITE);
    draw_text(0, 0, message(kMsgEditAnimations), true);
    for (int32_t i = 0; i < kRows && first + i < count; ++i) {
        char text[64];
        row_text(rows[first + i], text, sizeof text);
        const int32_t y = kLineHeight * (i + 1);
        const bool is_current = first + i == current;
        if (is_current)
            disp_fill_content_clipped(0, y, kRowRight, y + kLineHeight - 1, COLOR_BLACK);
        draw_text(0, y, text, is_current);
    }
    // The arrows stand right of the bar and show that rows are hidden. With 11 rows and first at
    // 5, 5 + 6 is not below 11, so there is no down arrow.
    if (first > 0) draw_text(kRowRight + 1, kLineHeight, kUpArrow, false);
    if (first + kRows < count) draw_text(kRowRight + 1, kLineHeight * kRows, kDownArrow, false);
    disp_dirty_all();
}

// The function-key bar of the row: edit on Times and Steps, delete on headings, animations and
// traces, none on t0 and t1.
void editor_keys(uint8_t code) {
    // Static, so the address given to fkey_register_menu stays valid after the return. It is reset
    // on each call because the labels of the previous row would otherwise remain.
    static FkeyMenu menu{};
    menu = FkeyMenu{};
    if (code == kRowTimes || code == kRowSteps) {
        // Edit and delete share F1, so the key handling in geo_anim_editor has to choose between
        // them by the same row codes.
        menu.items[0] = FkeyMenuItem{kLabelEdit, FKEY_KIND_CONTROL, KEY_CTRL_F1};
    } else if (code < kRowStart || code >= kRowTraces) {
        menu.items[0] = FkeyMenuItem{kLabelDelete, FKEY_KIND_CONTROL, KEY_CTRL_F1};
    }
    fkey_register_menu(0, &menu);
    fkey_draw_bar();
}

// The popup of Times or Steps: the value taken (1) or left (0).
int ask_count(bool times, KeyCode first_key, int32_t& value) {
    const int32_t low = times ? 0 : kStepsLeast;
    const int32_t high = times ? kTimesMost : kStepsMost;
    const int32_t digits = times ? 2 : 3;
    // Room for the three digits of Steps and the closing zero.
    uint8_t buffer[4] = {};
    // A digit that opened the popup becomes the first digit of the entry. Another key, or 0,
    // starts it empty.
    if (first_key >= '0' && first_key <= '9') buffer[0] = static_cast<uint8_t>(first_key);
    for (;;) {
        // The popup is opened anew in each round because it is closed before the error box comes
        // up.
        TextPrintState print{};
        const int opened = popup_open_saving_state(&print, 3, nullptr);
        (void)popup_print_text(
            3, reinterpret_cast<const uint8_t*>(message(times ? kMsgTimes : kMsgSteps)), 1, 1, 0,
            COLOR_BLACK, COLOR_WHITE);
        if (times) {
            (void)popup_print_text(3, reinterpret_cast<const uint8_t*>(kTimesNote), 1, 2, 0,
                                   COLOR_BLACK, COLOR_WHITE);
        }
        const char* prompt = times ? kTimesPrompt : kStepsPrompt;
        (void)popup_print_text(3, reinterpret_cast<const uint8_t*>(prompt), 1, 3, 0, COLOR_BLACK,
                               COLOR_WHITE);
        const auto length = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer)));
        const int answer = input_digits_line(kCountLine, buffer, kCountColumn, digits, length);
        // Closed and the text state restored before the answer is looked at, so the cancelled,
        // refused and accepted ways out all leave the screen state as it was.
        if (opened != 0) (void)popup_close();
        text_state_restore(&print);
        if (answer != INPUT_ACCEPTED) return 0;
        const int32_t typed = input_digits_value(buffer);
        // Both ends are allowed: Steps takes 2 and 100 and refuses 1 and 101. Until a value
        // passes, the caller's variable is not touched.
        if (typed >= low && typed <= high) {
            value = typed;
            return 1;
        }
        (void)geo_error_box(CALC_ERR_DOMAIN);
        // Asked again with an empty entry: the refused digits would fill it.
        buffer[0] = 0;
    }
}

// Times or Steps asked for (the popup opened with the digit key typed) and stored.
void edit_count(uint8_t code, KeyCode first_key) {
    int32_t value = 0;
    // A cancelled popup leaves here, before the document is touched or saved.
    if (ask_count(code == kRowTimes, first_key, value) == 0) return;
    geo_doc_finish_edit(doc());
    if (code == kRowTimes) {
        doc().animation.repeat_limit = value;
    } else {
        geo_anim_set_steps(doc().animation, value);
    }
    // The changed mark is set before record_changed, which saves the document, so the saved record
    // carries it.
    doc().animation.changed = 1;
    record_changed();
}

// Either of the animation's two objects may be the function; both can be null.
bool on_function_graph(const ganimation* a) {
    return (a->first != nullptr && a->first->class_id() == GEO_CLASS_FUNCTION) ||
           (a->second != nullptr && a->second->class_id() == GEO_CLASS_FUNCTION);
}

// The number entry of t0 or t1 on the row's line: 1 when a value was stored.
int edit_range(uint8_t code, int32_t line, KeyCode first_key, int first_is_char) {
    // The row code gives both the end and the animation: 26 is t1 of animation 2, 16 its t0.
    const bool end = code >= kRowEnd;
    const int32_t k = code - (end ? kRowEnd : kRowStart);
    ganimation* a = geo_anim_at(doc().animation, k);
    if (a == nullptr) return 0;
    for (;;) {
        BcdNumber number{};
        // Loaded from the animation in each round, so after a refused entry the stored value is
        // offered again and not the refused one.
        number_from_work(end ? a->range_end : a->range_start, number);
        KeyCode key = first_key;
        const int answer =
            input_number_at_line(reinterpret_cast<const uint8_t*>(end ? kEndPrompt : kStartPrompt),
                                 &number, first_is_char, &key, line, 0);
        if (answer != INPUT_ACCEPTED) return 0;
        GeoNum v{};
        number_to_work_a(number, v);
        const GeoNum bound = geo_num_from_int(kRangeBound);
        // The bound is inclusive: 10 and -10 pass and 10.5 is refused. An animation on a function
        // graph takes any value the entry accepts.
        if (!on_function_graph(a) &&
            (geo_num_less(v, geo_num_negate(bound)) || geo_num_greater(v, bound))) {
            (void)geo_error_box(CALC_ERR_DOMAIN);
            // The key that opened the entry is dropped; kept, it would be typed again at the start
            // of the next try.
            first_key = 0;
            first_is_char = 0;
            continue;
        }
        // The range is set as a pair, so the end not being edited is passed back unchanged.
        geo_doc_anim_set_range(doc(), k, end ? a->range_start : v, end ? v : a->range_end);
        geo_table_discard();
        (void)geo_app_save();
        return 1;
    }
}

// A heading removes everything below it and a single row just its own object, found by the index
// in the code. The remaining codes, Times, Steps, t0 and t1, return before record_changed, so
// nothing is discarded or saved for them.
void delete_row(uint8_t code) {
    GeometryDocument& d = doc();
    if (code == kRowAnimations) {
        geo_doc_finish_edit(d);
        geo_doc_anim_remove_all(d);
    } else if (code >= kRowAnimation && code < kRowStart) {
        geo_doc_anim_remove(d, code - kRowAnimation);
    } else if (code == kRowTraces) {
        geo_doc_finish_edit(d);
        geo_doc_anim_remove_traces(d);
    } else if (code >= kRowTrace) {
        geo_doc_finish_edit(d);
        geo_doc_anim_remove_trace(d, code - kRowTrace);
    } else {
        return;
    }
    record_changed();
}

}  // namespace

// --- Edit Animation --------------------------------------------------------------------------

void geo_anim_editor() {
    if (geo_document == nullptr) return;
    FkeyScreenKeep screen_keep(0, 0);
    // The level opened here is closed after the loop, so every way out of the loop must be a break
    // and not a return.
    fkey_open_level(0);
    key_mask = GEO_SCREEN_KEY_MASK;
    geo_screen_ready = 0;
    uint8_t rows[kMostRows];
    int32_t current = 0;
    int32_t first = 0;
    for (;;) {
        // Rebuilt in each pass, since a deletion changes both the number of rows and the objects
        // their indexes mean.
        const int32_t count = build_rows(rows);
        // After a deletion the cursor may stand past the end. There are at least four rows, so the
        // result is never negative.
        if (current >= count) current = count - 1;
        // Scrolls just as far as needed to show the cursor. With first at 0 and current at 8,
        // first becomes 3 and rows 3 to 8 are shown.
        if (current < first) first = current;
        if (current >= first + kRows) first = current - kRows + 1;
        draw_editor(rows, count, first, current);
        const uint8_t code = rows[current];
        editor_keys(code);
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        // True for codes 14 to 33, the t0 and t1 rows.
        const bool range_row = code >= kRowStart && code < kRowTraces;
        // The screen line of the row, from 1 to 6, which is where edit_range puts its number
        // entry.
        const int32_t line = current - first + 1;
        if (is_character != 0) {
            if (range_row) {
                // The typed character opens the entry and becomes its first one. After a stored
                // value the cursor moves down, so t1 can be typed straight after t0; a cancelled
                // entry leaves it in place.
                if (edit_range(code, line, key == 'X' ? 'X' : key, 1) != 0 && current + 1 < count) {
                    ++current;
                }
            } else if ((code == kRowTimes || code == kRowSteps) && key >= '0' && key <= '9') {
                // The digit is handed on so that it is not lost when the popup opens. Characters
                // on the other rows do nothing.
                edit_count(code, key);
            }
            continue;
        }
        if (key == KEY_CTRL_UP) {
            // The cursor wraps at both ends, and the scroll step of the next pass brings the
            // window after it.
            current = current == 0 ? count - 1 : current - 1;
        } else if (key == KEY_CTRL_DOWN) {
            current = current == count - 1 ? 0 : current + 1;
        } else if (key == KEY_CTRL_XTT && range_row) {
            // This key arrives as a control key, so it is turned into the character X that begins
            // the entry.
            if (edit_range(code, line, 'X', 1) != 0 && current + 1 < count) ++current;
        } else if ((key == KEY_CTRL_EXE || key == KEY_CTRL_RIGHT) && range_row) {
            // The two zeros mean no first character: the entry opens on the stored value.
            if (edit_range(code, line, 0, 0) != 0 && current + 1 < count) ++current;
        } else if ((key == KEY_CTRL_EXE || key == KEY_CTRL_RIGHT || key == KEY_CTRL_F1) &&
                   (code == kRowTimes || code == kRowSteps)) {
            // The 0 is not a digit, so the popup starts with an empty entry.
            edit_count(code, 0);
        } else if ((key == KEY_CTRL_F1 || key == KEY_CTRL_DEL) && !range_row && code != kRowTimes &&
                   code != kRowSteps) {
            // Reached just for headings, animations and traces; t0 and t1 rows are shut out by
            // range_row.
            delete_row(code);
        } else if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            break;
        }
    }
    // Gives up the key level first and then the kept screen.
    fkey_close_level();
    screen_keep.give_back();  // before the drawing comes back
    geo_return_to_drawing();
}

// --- The table -------------------------------------------------------------------------------

namespace {

// Null while there is no application state or no table, so callers test the answer.
ZRList* table() {
    return geo_app_state != nullptr ? geo_app_state->animation_table : nullptr;
}

// An index out of range, a missing table and an entry without data all give null, which callers
// treat as a column to skip or an error.
DataSet* column(int32_t index) {
    ZRList* t = table();
    if (t == nullptr || index < 0 || index >= t->count()) return nullptr;
    auto* entry = static_cast<GeoTableEntry*>(t->at(index));
    return entry != nullptr ? entry->set : nullptr;
}

// Anything that is not a finite number counts as an error value.
bool is_error(const GeoNum& v) {
    return geo_num_class(v) != GEO_FINITE;
}

void draw_table(int32_t first_column, int32_t current, int32_t first_row) {
    disp_fill_content(COLOR_WHITE);
    ZRList* t = table();
    const int32_t columns = t != nullptr ? t->count() : 0;
    // Used as the length of the longest column, which decides the rules, the scrolling and the
    // scroll bar.
    const int32_t rows = t != nullptr ? geo_list_max_value(*t) : 0;
    // The columns from first_column to the end, but at most three. With 5 columns and first_column
    // at 3, two are drawn.
    const int32_t shown =
        columns - first_column < kVisibleColumns ? columns - first_column : kVisibleColumns;
    if (rows > 1) {
        // The rules grow with the rows up to six: two rows end them at 42 + 24 = 66, six or more
        // at 42 + 120 = 162.
        const int32_t bottom = 42 + kLineHeight * (rows - 1 < 5 ? rows - 1 : 5);
        // One rule more than there are columns, to close the last one on its right. Three columns
        // give rules at x = 18, 132, 246 and 360, each three pixels wide.
        for (int32_t i = 0; i <= shown; ++i) {
            const int32_t x = kFirstColumnX + kColumnWidth * i;
            disp_fill_content_clipped(x - 1, 0, x + kSeparatorWidth - 2, bottom, COLOR_BLACK);
        }
    }
    for (int32_t i = 0; i < shown; ++i) {
        DataSet* set = column(first_column + i);
        if (set == nullptr) continue;
        const int32_t left = kFirstColumnX + kColumnWidth * i + kSeparatorWidth - 1;
        const auto* name = reinterpret_cast<const uint8_t*>(set->name);
        // This call is made for the width it answers, which centres the name: a name 60 wide
        // starts (108 - 60) / 2 = 24 pixels into its column.
        const int32_t w = text_draw(0, 0, name, 0, -1, 0, 0, 0);
        const bool is_current = first_column + i == current;
        draw_text(left + (kNameWidth - w) / 2, 0, set->name, is_current);
        // Columns can differ in length, so each stops at its own count and leaves the rows below
        // blank.
        for (int32_t r = 0; r < kValueRows && first_row + r < set->count(); ++r) {
            const GeoNum v = set->value_at(first_row + r);
            char text[GEO_NUM_TEXT_SIZE];
            if (is_error(v)) {
                geo_copy_text_bounded(text, sizeof text, kErrorText);
            } else {
                geo_num_to_cell_text(std::span<char, GEO_NUM_TEXT_SIZE>(text), v);
            }
            const auto* bytes = reinterpret_cast<const uint8_t*>(text);
            const int32_t tw = text_draw(0, 0, bytes, 0, -1, 0, 0, 0);
            // Values are aligned on their right edge, 111 pixels from the column's start, so the
            // measured width is subtracted. In the first column that edge is x = 129, just short
            // of the next rule.
            draw_text(kFirstColumnX + kColumnWidth * i + kValueInset - tw, 25 + kLineHeight * r,
                      text, false);
        }
    }
    // An arrow shows that columns are hidden on that side.
    if (first_column > 0) draw_text(0, 0, kLeftArrow, false);
    if (first_column + kVisibleColumns < columns) draw_text(366, 0, kRightArrow, false);
    if (rows > kValueRows) {
        ScrollBarRecord bar{0,
                            rows - 1,
                            kValueRows,
                            first_row,
                            kScrollBarX,
                            kLineHeight,
                            kLineHeight * kValueRows,
                            kScrollBarWidth};
        (void)disp_scrollbar_draw(&bar);
    }
    disp_dirty_all();
}

}  // namespace

// Works in two passes, because the list is sized before it is filled: the first counts the finite
// values and the second writes them. Error values are left out and the rest close up, so 1, error,
// 3 becomes a list of two elements, 1 and 3. Answers 0 or CALC_ERR_MEMORY; a failure in the second
// pass leaves the elements already written.
int geo_table_store_list(int32_t index, int32_t list_number) {
    DataSet* set = column(index);
    if (set == nullptr) return CALC_ERR_MEMORY;
    uint16_t good = 0;
    for (int32_t i = 0; i < set->count(); ++i) {
        if (!is_error(set->value_at(i))) ++good;
    }
    if (item_list_ensure(good, ITEM_LIST_CODE_CURRENT_FILE, list_number) != 0 ||
        item_list_subname_set(ITEM_LIST_CODE_CURRENT_FILE, list_number,
                              reinterpret_cast<const uint8_t*>(set->name)) != 0) {
        return CALC_ERR_MEMORY;
    }
    // List elements count from 1 and have their own counter, which stands still when an error
    // value is skipped.
    uint32_t element = 1;
    for (int32_t i = 0; i < set->count(); ++i) {
        const GeoNum v = set->value_at(i);
        if (is_error(v)) continue;
        CalcValue value{};
        BcdNumber stored{};
        number_from_work(v, stored);
        // The number goes to the start of the value; the bytes after it stay zero from the
        // initialisation.
        std::memcpy(value.bytes, stored.bytes, sizeof stored.bytes);
        if (item_list_write_element(ITEM_LIST_CODE_CURRENT_FILE, list_number, element++, value) !=
            0) {
            return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

// Puts the column names in sheet row 1 and the values from row 2 down. Answers 0 when all was
// written, and also when there is no table; otherwise it stops at the first error and leaves the
// cells written so far, which the caller must deal with.
int32_t geo_table_write_cells(const char* sheet) {
    ZRList* t = table();
    if (t == nullptr) return 0;
    for (int32_t c = 0; c < t->count() && c < kSheetColumns; ++c) {
        DataSet* set = column(c);
        if (set == nullptr) continue;
        // A quote mark goes before the name to enter it as text. The two extra bytes leave room
        // for the mark and a closing zero.
        uint8_t title[DataSet::NAME_SIZE + 2] = {'"'};
        std::memcpy(title + 1, set->name, std::strlen(set->name) + 1);
        if (sheet_cell_write(nullptr, sheet, c + 1, 1, title, SHEET_FLAG_STRING) != 0) {
            return CALC_ERR_MEMORY;
        }
        for (int32_t r = 0; r < set->count(); ++r) {
            const GeoNum v = set->value_at(r);
            // A measured value that was complex (the evaluator's Non-Real answer) cannot go in.
            if (geo_num_note_error(v) == CALC_ERR_NOT_REAL_NUMBER) return CALC_ERR_COMPLEX_IN_LIST;
            BcdNumber stored{};
            number_from_work(v, stored);
            // Here the row comes before the sheet and the column, unlike sheet_cell_write, which
            // takes the column and then the row. The first value of table column 2 goes to sheet
            // column 3, row 2.
            if (sheet_cell_store_value(r + 2, sheet, c + 1, stored) != 0) return CALC_ERR_MEMORY;
        }
    }
    return 0;
}

// Called by the name entry of sheet_popup with the typed name. Answers 1 just when the whole table
// is stored under that name; each failure after the first test shows its own error box and answers
// 0.
int geo_table_write_sheet(const char* name) {
    ZRList* t = table();
    if (t == nullptr || name == nullptr || name[0] == 0) return 0;
    char target[kNameLength + 1] = {};
    geo_copy_text_bounded(target, sizeof target, name);
    // Asked before anything is created, because both the handling of an error and the replacing of
    // the old sheet depend on it.
    const bool overwrite = sheet_item_state(target) != 1;
    // The room: the cells of every column and row, and the column names.
    const auto columns = static_cast<uint32_t>(t->count());
    const auto rows = static_cast<uint32_t>(geo_list_max_value(*t));
    // Two columns of 10 rows need (2 * 22 * 3 + 9) * 4 + 4 = 568 bytes. Each name then adds its
    // length rounded down to a multiple of four, so a name of 6 bytes adds 4.
    uint32_t needed = (columns * (rows + 12) * 3 + 9) * 4 + 4;
    for (int32_t c = 0; c < t->count(); ++c) {
        if (DataSet* set = column(c)) needed += static_cast<uint32_t>(std::strlen(set->name)) & ~3u;
    }
    // Tested before any sheet is deleted or created, so a refusal here changes nothing in storage.
    if (mcs_free_room() < needed) {
        (void)geo_error_box(CALC_ERR_MEMORY);
        return 0;
    }
    // The table is written whole under a scratch name first: an existing sheet of the name is
    // replaced only by a complete table, never lost to a table that could not be written.
    sheet_delete(kScratchSheet);
    char scratch[kNameLength + 1];
    geo_copy_text_bounded(scratch, sizeof scratch, kScratchSheet);
    if (sheet_item_create(scratch) != 1) {
        (void)geo_error_box(CALC_ERR_MEMORY);
        return 0;
    }
    busy_draw_first_frame();
    const int32_t error = geo_table_write_cells(kScratchSheet);
    // With an existing sheet of the name, an incomplete table is thrown away and the old sheet
    // stays. With a new name the work goes on and the part that was written is kept.
    if (error != 0 && overwrite) {
        sheet_delete(kScratchSheet);
        (void)geo_error_box(error);
        return 0;
    }
    // The old sheet is removed as late as possible, just before the rename gives its name to the
    // scratch sheet.
    if (overwrite) sheet_delete(target);
    if (mcs_item_rename(FOLDER_SSHEET, kScratchSheet, target) != 0) {
        sheet_delete(kScratchSheet);
        (void)geo_error_box(CALC_ERR_MEMORY);
        return 0;
    }
    (void)sheet_current_name_set(target);
    // Selected after the rename, since the scratch name no longer exists by then.
    sheet_current_select(target);
    if (error != 0) {
        // A new sheet keeps the columns written before the value that stopped it.
        (void)geo_error_box(error);
        return 0;
    }
    return 1;
}

namespace {

// A state of 1 is taken as no such sheet, as in geo_table_write_sheet.
bool sheet_exists(const char* name) {
    return sheet_item_state(name) != 1;
}

// F1's menu: store in a List (4) or in a spreadsheet (5); F2's: delete the column (6) or all (7).
int32_t sub_menu(bool store) {
    // Uses a menu record of its own, registered in place of the table's; the table screen
    // registers its own again on its next pass.
    static FkeyMenu menu{};
    menu = FkeyMenu{};
    menu.items[0] = FkeyMenuItem{store ? kLabelList : kLabelDelete, FKEY_KIND_CONTROL, KEY_CTRL_F1};
    menu.items[1] =
        FkeyMenuItem{store ? kLabelFile : kLabelDeleteAll, FKEY_KIND_CONTROL, KEY_CTRL_F2};
    fkey_register_menu(0, &menu);
    fkey_draw_bar();
    for (;;) {
        KeyCode key = 0;
        // Characters are ignored; the menu waits for one of its keys or for a way out.
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_F1) return store ? 4 : 6;
        if (key == KEY_CTRL_F2) return store ? 5 : 7;
        // 0 matches no action, and the caller's key still holds F1 or F2, so leaving this menu
        // returns to the table and does not close it.
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) return 0;
    }
}

void table_keys() {
    static FkeyMenu menu{};
    menu = FkeyMenu{};
    menu.items[0] = FkeyMenuItem{kLabelStore, FKEY_KIND_CONTROL, KEY_CTRL_F1};
    menu.items[1] = FkeyMenuItem{kLabelDelete, FKEY_KIND_CONTROL, KEY_CTRL_F2};
    fkey_register_menu(0, &menu);
    fkey_draw_bar();
}

// Shows the texts and then hands over to the name entry, which is given geo_table_write_sheet to
// store under a name and sheet_exists to test one. The table is thus written while the popup is
// open, and the popup is closed and the text state restored afterwards, whatever the outcome.
void sheet_popup() {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, 4, nullptr);
    (void)popup_print_msg(kSystemMsgStoreIn, 4, 1, 1);
    (void)popup_print_text(4, reinterpret_cast<const uint8_t*>(message(kMsgSpreadsheet)), 1, 2, 0,
                           COLOR_BLACK, COLOR_WHITE);
    (void)popup_print_text(4, reinterpret_cast<const uint8_t*>(message(kMsgBlankLine)), 1, 3, 0,
                           COLOR_BLACK, COLOR_WHITE);
    (void)popup_print_text(4, reinterpret_cast<const uint8_t*>(message(kMsgSpreadsheetName)), 1, 4,
                           0, COLOR_BLACK, COLOR_WHITE);
    (void)geo_name_entry(5, 1, GEO_NAME_SHEET, kNameLength, geo_table_write_sheet, sheet_exists);
    if (opened != 0) (void)popup_close();
    text_state_restore(&print);
}

// Removal takes two steps: the entry is flagged and then geo_list_remove_flagged is run over the
// table. An index outside the table does nothing.
void remove_column(int32_t index) {
    ZRList* t = table();
    if (t == nullptr || index < 0 || index >= t->count()) return;
    auto* entry = static_cast<GeoTableEntry*>(t->at(index));
    if (entry != nullptr) entry->flags |= GEO_TABLE_REMOVE;
    geo_list_remove_flagged(*t);
}

}  // namespace

void geo_anim_table_screen(int column_hint) {
    ZRList* t = table();
    // Tested before a key level is opened, so this early return has nothing to close.
    if (t == nullptr || t->count() == 0) {
        geo_press_exit_box(kMsgConfigureTable, 5);
        return;
    }
    FkeyScreenKeep screen_keep(0, 0);
    fkey_open_level(0);
    key_mask = GEO_SCREEN_KEY_MASK;
    geo_screen_ready = 0;
    // A hint other than 0 starts on the last column, and 0 on the first.
    int32_t current = column_hint != 0 ? t->count() - 1 : 0;
    int32_t first_column = 0;
    int32_t first_row = 0;
    for (;;) {
        // Looked up again in each pass, since the last action may have removed the final column;
        // an empty table ends the screen.
        t = table();
        if (t == nullptr || t->count() == 0) break;
        const int32_t columns = t->count();
        const int32_t rows = geo_list_max_value(*t);
        // Deleting the last column leaves the cursor one past the end, so it is pulled back before
        // the window is fitted round it.
        if (current >= columns) current = columns - 1;
        if (current < first_column) first_column = current;
        // Moves the window just far enough: with first_column at 0 and current at 4 it becomes 2,
        // and columns 2 to 4 are shown.
        if (current >= first_column + kVisibleColumns) first_column = current - kVisibleColumns + 1;
        draw_table(first_column, current, first_row);
        // Registered in each pass, because a submenu may have put its own keys in the bar.
        table_keys();
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        int32_t code = 0;
        if (key == KEY_CTRL_LEFT && current > 0) --current;
        if (key == KEY_CTRL_RIGHT && current + 1 < columns) ++current;
        if (key == KEY_CTRL_UP && first_row > 0) --first_row;
        // Scrolling stops when the last row of the longest column is on the lowest line: with 8
        // rows, first_row goes no higher than 2.
        if (key == KEY_CTRL_DOWN && first_row + kValueRows < rows) ++first_row;
        if (key == KEY_CTRL_F1) code = sub_menu(true);
        if (key == KEY_CTRL_F2) code = sub_menu(false);
        // The delete key acts on the current column at once, without going through the F2 submenu.
        if (key == KEY_CTRL_DEL) code = 6;
        if (code == 4) {
            const int list = graph_list_memory_popup();
            // Nothing is stored unless the popup gives a list number above 0.
            if (list > 0 && geo_table_store_list(current, list) != 0) {
                (void)geo_error_box(CALC_ERR_MEMORY);
            }
        } else if (code == 5) {
            sheet_popup();
        } else if (code == 6) {
            remove_column(current);
        } else if (code == 7) {
            if (geo_confirm_popup(GEO_CONFIRM_CLEAR_ALL, nullptr) == GEO_CONFIRM_YES) {
                // Emptying the table ends the screen at once, as there is no column left for the
                // cursor.
                geo_list_delete_all(*t);
                break;
            }
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
    }
    // Shared by all ways out of the loop, so the level opened before it is closed exactly once.
    fkey_close_level();
    screen_keep.give_back();  // before the drawing comes back
    geo_return_to_drawing();
}
