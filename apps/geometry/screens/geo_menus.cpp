/*
 * Shows the pull-down menus and returns the code of the chosen entry, without carrying out any
 * command. Constant tables tie each function key to one or two tabs of entries, and
 * geo_menus_of_key hands them to the caller. geo_menu_run then saves the screen content, opens on
 * the entry of a given code, and draws and reads keys until something is chosen or the menu is
 * left. It restores the screen and the shift state before returning. Tabs are counted from 0
 * inside the loop but from 1 in results, and entries are counted from 1 throughout.
 */
#include "apps/geometry/screens/geo_menus.h"

#include <cstring>

#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/screens/geo_icons.h"
#include "apps/geometry/screens/geo_input_screens.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// ---- The menu tables ----------------------------------------------------------------------------

constexpr GeoMenuEntry kFile[] = {{GEO_MSG_NEW, GEO_ICON_NONE, GEO_MENU_NEW},
                                  {GEO_MSG_OPEN, GEO_ICON_NONE, GEO_MENU_OPEN},
                                  {GEO_MSG_SAVE_AS, GEO_ICON_NONE, GEO_MENU_SAVE_AS},
                                  {GEO_MSG_KEY_HELP, GEO_ICON_NONE, GEO_MENU_KEY_HELP}};
// The order of a table is what the user sees and types: the fourth entry here, Zoom In, is chosen
// with 4. Moving an entry changes its key but not its command, which follows the code.
constexpr GeoMenuEntry kView[] = {{GEO_MSG_ZOOM_BOX, GEO_ICON_ZOOM_BOX, GEO_MENU_ZOOM_BOX},
                                  {GEO_MSG_PAN, GEO_ICON_PAN, GEO_MENU_PAN},
                                  {GEO_MSG_SCROLL, GEO_ICON_SCROLL, GEO_MENU_SCROLL},
                                  {GEO_MSG_ZOOM_IN, GEO_ICON_ZOOM_IN, GEO_MENU_ZOOM_IN},
                                  {GEO_MSG_ZOOM_OUT, GEO_ICON_ZOOM_OUT, GEO_MENU_ZOOM_OUT},
                                  {GEO_MSG_ZOOM_TO_FIT, GEO_ICON_ZOOM_FIT, GEO_MENU_ZOOM_FIT}};
constexpr GeoMenuEntry kEdit[] = {{GEO_MSG_UNDO_REDO, GEO_ICON_NONE, GEO_MENU_UNDO},
                                  {GEO_MSG_SELECT_ALL, GEO_ICON_NONE, GEO_MENU_SELECT_ALL},
                                  {GEO_MSG_DESELECT_ALL, GEO_ICON_NONE, GEO_MENU_DESELECT_ALL},
                                  {GEO_MSG_SELECT_FIGURE, GEO_ICON_NONE, GEO_MENU_SELECT_FIGURE},
                                  {GEO_MSG_DELETE, GEO_ICON_NONE, GEO_MENU_DELETE},
                                  {GEO_MSG_CLEAR_ALL, GEO_ICON_NONE, GEO_MENU_CLEAR_ALL}};
constexpr GeoMenuEntry kDraw[] = {{GEO_MSG_POINT, GEO_ICON_POINT, GEO_TOOL_POINT},
                                  {GEO_MSG_LINE_SEGMENT, GEO_ICON_SEGMENT, GEO_TOOL_SEGMENT},
                                  {GEO_MSG_INFINITE_LINE, GEO_ICON_LINE, GEO_TOOL_LINE},
                                  {GEO_MSG_RAY, GEO_ICON_RAY, GEO_TOOL_RAY},
                                  {GEO_MSG_VECTOR, GEO_ICON_VECTOR, GEO_TOOL_VECTOR},
                                  {GEO_MSG_CIRCLE, GEO_ICON_CIRCLE, GEO_TOOL_CIRCLE},
                                  {GEO_MSG_ARC, GEO_ICON_ARC, GEO_TOOL_ARC},
                                  {GEO_MSG_SEMICIRCLE, GEO_ICON_SEMICIRCLE, GEO_TOOL_SEMICIRCLE}};
constexpr GeoMenuEntry kDrawSpec[] = {
    {GEO_MSG_TRIANGLE, GEO_ICON_TRIANGLE, GEO_TOOL_TRIANGLE},
    {GEO_MSG_ISOSCELES_TRIANGLE, GEO_ICON_ISOSCELES, GEO_TOOL_ISOSCELES},
    {GEO_MSG_RECTANGLE, GEO_ICON_RECTANGLE, GEO_TOOL_RECTANGLE},
    {GEO_MSG_SQUARE, GEO_ICON_SQUARE, GEO_TOOL_SQUARE},
    {GEO_MSG_POLYGON, GEO_ICON_POLYGON, GEO_TOOL_POLYGON},
    {GEO_MSG_REGULAR_NGON, GEO_ICON_REGULAR_NGON, GEO_TOOL_REGULAR_NGON},
    {GEO_MSG_FUNCTION, GEO_ICON_FUNCTION, GEO_TOOL_FUNCTION}};
// Eight entries do not fit in the six rows, so this menu scrolls and shows the arrows.
constexpr GeoMenuEntry kConstruct[] = {
    {GEO_MSG_PERP_BISECTOR, GEO_ICON_PERP_BISECTOR, GEO_CMD_PERP_BISECTOR},
    {GEO_MSG_PERPENDICULAR, GEO_ICON_PERPENDICULAR, GEO_CMD_PERPENDICULAR},
    {GEO_MSG_MIDPOINT, GEO_ICON_MIDPOINT, GEO_CMD_MIDPOINT},
    {GEO_MSG_INTERSECTION, GEO_ICON_INTERSECTION, GEO_CMD_INTERSECTION},
    {GEO_MSG_ANGLE_BISECTOR, GEO_ICON_ANGLE_BISECTOR, GEO_CMD_ANGLE_BISECTOR},
    {GEO_MSG_PARALLEL, GEO_ICON_PARALLEL, GEO_CMD_PARALLEL},
    {GEO_MSG_TANGENT, GEO_ICON_TANGENT, GEO_CMD_TANGENT},
    {GEO_MSG_ATTACHED_ANGLE, GEO_ICON_ATTACHED_ANGLE, GEO_CMD_ATTACHED_ANGLE}};
constexpr GeoMenuEntry kTransform[] = {
    {GEO_MSG_REFLECTION, GEO_ICON_REFLECTION, GEO_CMD_REFLECTION},
    {GEO_MSG_TRANSLATION, GEO_ICON_TRANSLATION, GEO_CMD_TRANSLATION},
    {GEO_MSG_TRANSLATE_SELECTED_VECTOR, GEO_ICON_TRANSLATE_VECTOR, GEO_CMD_TRANSLATE_VECTOR},
    {GEO_MSG_ROTATION, GEO_ICON_ROTATION, GEO_CMD_ROTATION},
    {GEO_MSG_DILATION, GEO_ICON_DILATION, GEO_CMD_DILATION},
    {GEO_MSG_SYMMETRY, GEO_ICON_SYMMETRY, GEO_CMD_SYMMETRY}};
constexpr GeoMenuEntry kAnimate[] = {
    {GEO_MSG_ADD_ANIMATION, GEO_ICON_NONE, GEO_MENU_ADD_ANIMATION},
    {GEO_MSG_REPLACE_ANIMATION, GEO_ICON_NONE, GEO_MENU_REPLACE_ANIMATION},
    {GEO_MSG_TRACE, GEO_ICON_NONE, GEO_MENU_TRACE},
    {GEO_MSG_EDIT_ANIMATION, GEO_ICON_NONE, GEO_MENU_EDIT_ANIMATION},
    {GEO_MSG_GO_ONCE, GEO_ICON_NONE, GEO_MENU_GO_ONCE},
    {GEO_MSG_GO_REPEAT, GEO_ICON_NONE, GEO_MENU_GO_REPEAT},
    {GEO_MSG_ADD_TABLE, GEO_ICON_NONE, GEO_MENU_ADD_TABLE},
    {GEO_MSG_DISPLAY_TABLE, GEO_ICON_NONE, GEO_MENU_DISPLAY_TABLE}};
constexpr GeoMenuEntry kOption[] = {
    {GEO_MSG_TEXT, GEO_ICON_NONE, GEO_MENU_TEXT},
    {GEO_MSG_EXPRESSION, GEO_ICON_NONE, GEO_MENU_EXPRESSION},
    {GEO_MSG_NUMBER_FORMAT, GEO_ICON_NONE, GEO_MENU_NUMBER_FORMAT},
    {GEO_MSG_CLEAR_CONSTRAINT, GEO_ICON_NONE, GEO_MENU_CLEAR_CONSTRAINT},
    {GEO_MSG_SHOW_ALL, GEO_ICON_NONE, GEO_MENU_SHOW_ALL},
    {GEO_MSG_HIDE, GEO_ICON_NONE, GEO_MENU_HIDE},
    {GEO_MSG_AREA_CALC, GEO_ICON_NONE, GEO_MENU_AREA_CALC}};
// The second tab of OPTN. Its codes must differ from those of the first tab, because the dispatch
// handles both in one switch.
constexpr GeoMenuEntry kProperties[] = {
    {GEO_MSG_TO_THE_FRONT, GEO_ICON_NONE, GEO_MENU_TO_THE_FRONT},
    {GEO_MSG_TO_THE_BACK, GEO_ICON_NONE, GEO_MENU_TO_THE_BACK},
    {GEO_MSG_ALL_TEXT, GEO_ICON_NONE, GEO_MENU_ALL_TEXT},
    {GEO_MSG_FADE_IN_OUT, GEO_ICON_NONE, GEO_MENU_FADE_IN_OUT},
    {GEO_MSG_STORE_PICTURE, GEO_ICON_NONE, GEO_MENU_STORE_PICTURE}};

// Takes the array by reference, so its length comes from the type. An entry added to a table is
// counted without further change, and a plain pointer does not compile.
template <size_t N>
constexpr int32_t count_of(const GeoMenuEntry (&)[N]) {
    return static_cast<int32_t>(N);
}

// The function key of a menu's tabs (1..6 for F1..F6), 0 for OPTN.
constexpr int32_t kOptnPosition = 0;

// The last field is the key position that draw_tabs prints. It is the same for all tabs of a key,
// since only the first tab's value is read.
constexpr GeoMenu kFileView[] = {{GEO_MSG_FILE, kFile, count_of(kFile), 1},
                                 {GEO_MSG_VIEW, kView, count_of(kView), 1}};
constexpr GeoMenu kEditMenus[] = {{GEO_MSG_EDIT, kEdit, count_of(kEdit), 2}};
constexpr GeoMenu kDrawMenus[] = {{GEO_MSG_DRAW, kDraw, count_of(kDraw), 3},
                                  {GEO_MSG_DRAW_SPEC, kDrawSpec, count_of(kDrawSpec), 3}};
constexpr GeoMenu kConstructMenus[] = {{GEO_MSG_CONSTRUCT, kConstruct, count_of(kConstruct), 4}};
constexpr GeoMenu kTransformMenus[] = {{GEO_MSG_TRANSFORM, kTransform, count_of(kTransform), 5}};
constexpr GeoMenu kAnimateMenus[] = {{GEO_MSG_ANIMATE, kAnimate, count_of(kAnimate), 6}};
constexpr GeoMenu kOptionMenus[] = {
    {GEO_MSG_OPTION, kOption, count_of(kOption), kOptnPosition},
    {GEO_MSG_PROPERTIES, kProperties, count_of(kProperties), kOptnPosition}};

// The letters the number keys 1-9 and the keys of A-L give in the ALPHA state, by entry.
constexpr char kEntryLetters[] = "UVWPQRMNOABCDEFGHIJKL";
// The terminating zero of the string is left out. The index plus one is the entry: U is entry 1, M
// is 7, A is 10 and L is 21. This has to agree with the labels of geo_menu_entry_char from 10 on.
constexpr int32_t kEntryLetterCount = 21;
// These character codes choose the highlighted entry, as EXE does, instead of looking one up.
constexpr KeyCode kChooseCurrent[] = {0x46, 0x83};

// ---- Layout -------------------------------------------------------------------------------------

constexpr int32_t kRows = 6;
constexpr int32_t kBoxLeft = 6;
constexpr int32_t kBoxRight = 330;
constexpr int32_t kBoxTop = 24;
constexpr int32_t kBoxBottom = 181;
constexpr int32_t kRowLeft = 14;
constexpr int32_t kRowRight = 323;
constexpr int32_t kTabLeft = 36;
// Two tabs fill x 36 to 323, which stays inside the box edge at 330. A third would run past it.
constexpr int32_t kTabWidth = 144;
constexpr int32_t kArrowX = 306;
// The arrows lie on the first and last rows: row_y(1) is 36 and row_y(6) is 156. A change of kRows
// or of the row height must move them too.
constexpr int32_t kArrowUpY = 36;
constexpr int32_t kArrowDownY = 156;
constexpr uint16_t kArrowUp = 0xE692;
constexpr uint16_t kArrowDown = 0xE693;

int32_t row_y(int32_t row) {
    // Rows count from 1 and are 24 pixels high. Row 6 covers y 156 to 179, just above the bottom
    // border at 181.
    return 24 * row + 12;
}

// Writes the two-byte character with its high byte first, so 0xE692 becomes E6 92 and a
// terminating zero. With reverse the colours are swapped, which keeps an arrow visible on the
// black highlighted row.
void draw_char_at(uint16_t character, int32_t x, int32_t y, bool reverse) {
    uint8_t text[3] = {static_cast<uint8_t>(character >> 8), static_cast<uint8_t>(character), 0};
    (void)text_draw(x, y, text, 0, -1, reverse ? RGB565_WHITE : RGB565_BLACK,
                    reverse ? RGB565_BLACK : RGB565_WHITE, 1);
}

// A Geometry message at a pixel position in its code page.
int32_t draw_message(int32_t message, int32_t x, int32_t y, int32_t right, bool reverse) {
    MessageText text{};
    (void)geo_msg_text(message, &text);
    // The code page must be the message's own while it is drawn. It is set back to 0 afterwards so
    // that later text is not read in the wrong page.
    msg_select_codepage(text.code_page);
    const int32_t end = text_draw(x, y, text.text, 0, right, reverse ? RGB565_WHITE : RGB565_BLACK,
                                  reverse ? RGB565_BLACK : RGB565_WHITE, 1);
    msg_select_codepage(0);
    return end;
}

// Clears the strip above the box and draws the key label and every tab. It runs before draw_box,
// which completes the border line that both share.
void draw_tabs(const GeoMenu* menus, int32_t count, int32_t current) {
    disp_fill_content_clipped(0, 0, GEO_AREA_RIGHT, kBoxTop - 1, COLOR_WHITE);
    const int32_t position = menus[0].key_position;
    const char* label = position == kOptnPosition ? "OPT" : nullptr;
    // One digit is enough for positions 1 to 6, so position 3 gives F3. For OPTN the array is
    // filled but not used.
    char fkey[3] = {'F', static_cast<char>('0' + position), 0};
    if (label == nullptr) label = fkey;
    (void)text_draw(0, 0, reinterpret_cast<const uint8_t*>(label), 0, kTabLeft - 1, RGB565_BLACK,
                    RGB565_WHITE, 1);
    for (int32_t i = 0; i < count; ++i) {
        // Tab 0 covers x 36 to 179 and tab 1 covers 180 to 323.
        const int32_t left = kTabLeft + kTabWidth * i;
        const int32_t right = left + kTabWidth - 1;
        const bool on = i == current;
        disp_line_solid(left, 0, right, 0, COLOR_BLACK);
        disp_line_solid(left, 0, left, kBoxTop, COLOR_BLACK);
        disp_line_solid(right, 0, right, kBoxTop, COLOR_BLACK);
        // The tab titles are in the mini font: a tab holds nine of its characters and more.
        MessageText title{};
        (void)geo_msg_text(menus[i].title, &title);
        (void)text_draw_msg_record_mini(&title, left + 6, 6, COLOR_BLACK);
        // Only the other tabs are closed at the bottom. The current one stays open so that it runs
        // into the box.
        if (!on) disp_line_solid(left, kBoxTop, right, kBoxTop, COLOR_BLACK);
    }
}

void draw_box(int32_t current_tab) {
    // The fill starts one row below the top border, so it does not wipe the bottom lines that
    // draw_tabs has just drawn.
    disp_fill_content_clipped(kBoxLeft, kBoxTop + 1, kBoxRight, kBoxBottom, COLOR_WHITE);
    const int32_t tab_left = kTabLeft + kTabWidth * current_tab;
    const int32_t tab_right = tab_left + kTabWidth - 1;
    // The top border is open under the current tab, which joins the box.
    disp_line_solid(kBoxLeft, kBoxTop, tab_left, kBoxTop, COLOR_BLACK);
    // For tab 0 the border runs from 6 to 36 and from 179 to 330, for tab 1 from 6 to 180 and from
    // 323 to 330. The test keeps a tab that reaches the box edge from drawing a backward line.
    if (tab_right < kBoxRight) disp_line_solid(tab_right, kBoxTop, kBoxRight, kBoxTop, COLOR_BLACK);
    disp_line_solid(kBoxLeft, kBoxTop, kBoxLeft, kBoxBottom, COLOR_BLACK);
    disp_line_solid(kBoxRight, kBoxTop, kBoxRight, kBoxBottom, COLOR_BLACK);
    disp_line_solid(kBoxLeft, kBoxBottom, kBoxRight, kBoxBottom, COLOR_BLACK);
    // Corner pieces: the outer corners rounded off by one pixel.
    disp_fill_content_clipped(kBoxLeft, kBoxBottom, kBoxLeft, kBoxBottom, COLOR_WHITE);
    disp_fill_content_clipped(kBoxRight, kBoxBottom, kBoxRight, kBoxBottom, COLOR_WHITE);
    // One black pixel diagonally inside each cleared corner joins the side to the bottom border
    // again.
    disp_line_solid(kBoxLeft + 1, kBoxBottom - 1, kBoxLeft + 1, kBoxBottom - 1, COLOR_BLACK);
    disp_line_solid(kBoxRight - 1, kBoxBottom - 1, kBoxRight - 1, kBoxBottom - 1, COLOR_BLACK);
}

// Draws six rows starting at entry first, with current in reverse. The caller must keep current
// within the menu and in view, because it is also used to index the icon at the end.
void draw_rows(const GeoMenu& menu, int32_t first, int32_t current) {
    for (int32_t row = 1; row <= kRows; ++row) {
        const int32_t entry = first + row - 1;
        const int32_t y = row_y(row);
        // Each row is wiped before the test for the end of the menu. The old highlight goes away,
        // and rows past the last entry stay blank.
        disp_fill_content_clipped(kRowLeft, y, kRowRight, y + 23, COLOR_WHITE);
        if (entry > menu.count) continue;
        const bool on = entry == current;
        if (on) disp_fill_content_clipped(kRowLeft, y, kRowRight, y + 23, COLOR_BLACK);
        char number[3] = {geo_menu_entry_char(entry), ':', 0};
        // The message starts where the label ended, so the width of the number or letter need not
        // be known.
        const int32_t x =
            text_draw(kRowLeft, y, reinterpret_cast<const uint8_t*>(number), 0, -1,
                      on ? RGB565_WHITE : RGB565_BLACK, on ? RGB565_BLACK : RGB565_WHITE, 1);
        (void)draw_message(menu.entries[entry - 1].message, x, y, -1, on);
    }
    // An arrow shows that entries are hidden on that side, and it is drawn after the rows because
    // it lies on top of one. With 8 entries and first 1 only the down arrow appears; with first 3
    // only the up arrow does.
    if (first > 1) draw_char_at(kArrowUp, kArrowX, kArrowUpY, current == first);
    if (first + kRows - 1 < menu.count) {
        draw_char_at(kArrowDown, kArrowX, kArrowDownY, current == first + kRows - 1);
    }
    geo_draw_tool_icon(menu.entries[current - 1].icon);
}

// The first visible entry that keeps the entry in view.
int32_t first_for(int32_t entry, int32_t first) {
    if (entry < first) return entry;
    // Moves the window just far enough. Entry 8 with first 1 lies past row 6, so first becomes 3
    // and the entry sits on the last row. Wrapping back to entry 1 gives first 1 again.
    if (entry > first + kRows - 1) return entry - kRows + 1;
    return first;
}

// Covers upper and lower case, for one key or locked, so that the menu does not replace an ALPHA
// state the user has set.
bool is_alpha_state(uint8_t state) {
    return state == KEY_STATE_ALPHA || state == KEY_STATE_ALPHA_LOWER ||
           state == KEY_STATE_ALPHA_LOCK || state == KEY_STATE_ALPHA_LOWER_LOCK;
}

}  // namespace

// Gives the tab array of a key, or null with a count of 0 when the key has no menu. The arrays are
// constants, so the pointer stays valid and must not be freed. Each n has to match the length of
// its array, since the drawing and the search trust it.
const GeoMenu* geo_menus_of_key(KeyCode key, int32_t* count) {
    const GeoMenu* menus = nullptr;
    int32_t n = 0;
    switch (key) {
        case KEY_CTRL_OPTN:
            menus = kOptionMenus;
            n = 2;
            break;
        case KEY_CTRL_F1:
            menus = kFileView;
            n = 2;
            break;
        case KEY_CTRL_F2:
            menus = kEditMenus;
            n = 1;
            break;
        case KEY_CTRL_F3:
            menus = kDrawMenus;
            n = 2;
            break;
        case KEY_CTRL_F4:
            menus = kConstructMenus;
            n = 1;
            break;
        case KEY_CTRL_F5:
            menus = kTransformMenus;
            n = 1;
            break;
        case KEY_CTRL_F6:
            menus = kAnimateMenus;
            n = 1;
            break;
        default:
            break;
    }
    if (count != nullptr) *count = n;
    return menus;
}

// Entries 1 to 9 get their digit and later ones a letter: 10 is A, 11 is B. The upper end is not
// checked here.
char geo_menu_entry_char(int32_t entry) {
    if (entry >= 1 && entry <= 9) return static_cast<char>('0' + entry);
    return static_cast<char>('A' + entry - 10);
}

// Accepts the digit itself or the letter on the same key, so 7 and M both give entry 7. A result
// of 0 means that the character stands for no entry; the caller still compares the number with the
// length of its menu.
int32_t geo_menu_entry_of_char(KeyCode code) {
    if (code >= '1' && code <= '9') return code - '0';
    for (int32_t i = 0; i < kEntryLetterCount; ++i) {
        if (code == kEntryLetters[i]) return i + 1;
    }
    return 0;
}

// Searches the tabs in order and returns the tab counted from 1, or 0 when the code is absent. For
// Square in the Draw menus it returns 2 and sets the entry to 4. Without a match *entry is left
// untouched.
int geo_menu_find_code(const GeoMenu* menus, int32_t count, int16_t code, int32_t* entry) {
    for (int32_t m = 0; m < count; ++m) {
        for (int32_t e = 0; e < menus[m].count; ++e) {
            if (menus[m].entries[e].code == code) {
                if (entry != nullptr) *entry = e + 1;
                return m + 1;
            }
        }
    }
    return 0;
}

// On entry *code names the entry to start on; on return it holds the chosen code, or 0. The result
// is the chosen tab counted from 1, or 0 when the menu was left. *key is set only when a key that
// the caller may act on closed the menu.
int geo_menu_run(const GeoMenu* menus, int32_t count, int16_t* code, KeyCode* key) {
    if (key != nullptr) *key = 0;
    if (menus == nullptr || count <= 0) return 0;
    int32_t entry = 1;
    // The search counts tabs from 1, so subtracting one turns not found into -1, and the menu then
    // opens on the first entry of the first tab.
    int32_t tab = geo_menu_find_code(menus, count, code != nullptr ? *code : 0, &entry) - 1;
    if (tab < 0) {
        tab = 0;
        entry = 1;
    }
    // Cleared once the start entry is known, so leaving without a choice cannot hand the old code
    // back as a new one.
    if (code != nullptr) *code = 0;
    int32_t first = first_for(entry, 1);
    // There is one static buffer for all calls. A second menu opened inside this loop would
    // overwrite the first one's saved screen, so calls must not be nested.
    static uint8_t saved[GEO_CONTENT_BYTES];
    disp_copy_content_rows(saved);
    int chosen = 0;
    bool redraw = true;
    for (;;) {
        const GeoMenu& menu = menus[tab];
        // Tabs and box are drawn at the start and after a change of tab. Moving within a tab
        // redraws only the rows.
        if (redraw) {
            draw_tabs(menus, count, tab);
            draw_box(tab);
        }
        draw_rows(menu, first, entry);
        redraw = false;
        // The numbers of the entries are the keys' ALPHA letters too.
        const uint8_t state = system_state.shift_state;
        // ALPHA is switched on again on every pass. SHIFT is left alone, or the shifted keys could
        // not be told apart below.
        if (state != KEY_STATE_SHIFT && !is_alpha_state(state)) {
            (void)status_set_shift_state(KEY_STATE_ALPHA);
        }
        // Uses the state read before the wait, the one in force when the key was pressed, since
        // reading a key may change it.
        const bool shifted = state == KEY_STATE_SHIFT;
        KeyCode c = 0;
        const int is_character = key_wait(&c);
        if (is_character != 0) {
            int32_t pick = geo_menu_entry_of_char(key_selection_letter(c));
            for (const KeyCode current : kChooseCurrent) {
                if (c == current) pick = entry;
            }
            // Refuses characters that stand for no entry and numbers past the end: 7 does nothing
            // in a menu of six. The menu stays open with the same entry highlighted.
            if (pick >= 1 && pick <= menu.count) {
                entry = pick;
                chosen = tab + 1;
                break;
            }
            continue;
        }
        if (c == KEY_CTRL_EXE || c == KEY_CTRL_ALPHA) {
            chosen = tab + 1;
            break;
        }
        if (c == KEY_CTRL_UP) {
            // Up and down wrap around the whole menu, including the entries scrolled out of view.
            entry = entry == 1 ? menu.count : entry - 1;
        } else if (c == KEY_CTRL_DOWN) {
            entry = entry == menu.count ? 1 : entry + 1;
        } else if (c == KEY_CTRL_LEFT || c == KEY_CTRL_RIGHT) {
            const int32_t next = c == KEY_CTRL_LEFT ? tab - 1 : tab + 1;
            // Moving past the first or last tab closes the menu and reports the arrow in *key. A
            // menu with one tab is therefore left by either arrow.
            if (next < 0 || next >= count) {
                if (key != nullptr) *key = c;
                break;
            }
            tab = next;
            // Each tab starts on its first entry, and first_for below then brings the window back
            // to the top.
            entry = 1;
            redraw = true;
        } else if (c == KEY_CTRL_OPTN || (c >= KEY_CTRL_F1 && c <= KEY_CTRL_F6 && !shifted)) {
            // OPTN and the plain function keys close the menu and are passed on to the caller.
            // With SHIFT a function key is ignored and the menu stays open.
            if (key != nullptr) *key = c;
            break;
        } else if (c == KEY_CTRL_EXIT || c == KEY_CTRL_QUIT) {
            // EXIT and QUIT leave *key at 0, so the caller sees a plain cancel and cannot tell
            // them apart.
            break;
        }
        first = first_for(entry, first);
    }
    // All ways out of the loop pass here, so the screen is put back after a choice as well as
    // after a cancel. The copy starts below the status rows, which were not saved.
    std::memcpy(Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS, saved, GEO_CONTENT_BYTES);
    disp_dirty_all();
    (void)status_set_shift_state(KEY_STATE_NONE);
    // Tab and entry still hold the values from the moment of the choice. The code comes from the
    // table, not from the typed character.
    if (chosen != 0 && code != nullptr) *code = menus[chosen - 1].entries[entry - 1].code;
    return chosen;
}
