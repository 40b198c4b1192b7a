// The main menu: opening, the key loop, drawing of the header, cells and scroll indicator, and
// the application-key translation. The table it shows and the launch belong to app_table.h.
#include "appmgr/main_menu.h"

#include <algorithm>
#include <iterator>

#include "appmgr/app_icons.h"
#include "appmgr/app_table.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/menu_state_icon.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

// Shows the applications as a scrolling grid of cells and turns keys into cursor moves or
// launches. app_main_menu builds the table, draws everything once, then loops: it waits for a key,
// lets a helper answer with a LoopStep, and redraws or returns accordingly. The cursor is
// launcher_state.selection, shared with the launcher, while main_menu_state remembers what is on
// screen, so that a plain cursor move repaints few cells. The menu flags in launcher_state have to
// be switched before app_launch, because that call does not come back when it starts an
// application. app_menu_translate_key separately maps between application keys and the real keys
// of the grid positions.
MainMenuState main_menu_state{};

namespace {

// ---- Keys -------------------------------------------------------------------------------------

struct KeyPos {
    int16_t column;
    int16_t row;
};

// The real key that selects grid position i, and whether it needs or may take ALPHA.
struct MenuSlotKey {
    uint16_t column;
    uint16_t row;
    // Doubles as the answer of app_menu_translate_key, so the values must stay 0 and 1 and cannot
    // be confused with its -1 for "no match".
    uint16_t needs_alpha;
    // When 1, the ALPHA state is not compared at all and needs_alpha serves only as the returned
    // value.
    uint16_t alpha_optional;
};

// The index is the grid position, so the order must follow the characters app_menu_char_position
// decodes. The digit keys 4 to 9 appear twice: {7, 5} is position 6 ("7") without ALPHA and
// position 21 ("M") with it.
constexpr MenuSlotKey kSlotKeys[] = {
    // "1".."9"
    {7, 3, 0, 0},
    {6, 3, 0, 0},
    {5, 3, 0, 0},
    {7, 4, 0, 0},
    {6, 4, 0, 0},
    {5, 4, 0, 0},
    {7, 5, 0, 0},
    {6, 5, 0, 0},
    {5, 5, 0, 0},
    // "A".."L"
    {7, 7, 0, 1},
    {6, 7, 0, 1},
    {5, 7, 0, 1},
    {4, 7, 0, 1},
    {3, 7, 0, 1},
    {2, 7, 0, 1},
    {7, 6, 0, 1},
    {6, 6, 0, 1},
    {5, 6, 0, 1},
    {4, 6, 0, 1},
    {3, 6, 0, 1},
    {2, 6, 0, 1},
    // "M".."T"
    {7, 5, 1, 0},
    {6, 5, 1, 0},
    {5, 5, 1, 0},
    {7, 4, 1, 0},
    {6, 4, 1, 0},
    {5, 4, 1, 0},
    {4, 4, 1, 0},
    {3, 4, 1, 0},
};
constexpr int kSlotKeyCount = sizeof(kSlotKeys) / sizeof(kSlotKeys[0]);
// 9 digits, 12 letters "A".."L" and 8 letters "M".."T"; a lost or doubled row would shift the
// positions after it.
static_assert(kSlotKeyCount == 29);

struct AppKey {
    const char* folder_name;
    KeyPos key;
};

// Application keys lie in rows 14 and 15, which no entry of kSlotKeys uses, so the two kinds of
// key cannot be mistaken for each other. The order is visible outside, since app_menu_app_key
// hands the entries out by index.
constexpr AppKey kAppKeys[] = {
    {FOLDER_RUNMAT, {1, 15}},   {FOLDER_STAT, {2, 15}},    {FOLDER_FOLV, {3, 15}},
    {FOLDER_SSHEET, {4, 15}},   {FOLDER_GRAPH, {5, 15}},   {FOLDER_DYNA, {6, 15}},
    {FOLDER_TABLE, {7, 15}},    {FOLDER_RECUR, {8, 15}},   {FOLDER_CONICS, {9, 15}},
    {FOLDER_EQUA, {10, 15}},    {FOLDER_PROG, {11, 15}},   {FOLDER_FINANCE, {12, 15}},
    {FOLDER_TRAX4, {13, 15}},   {FOLDER_LINK, {14, 15}},   {FOLDER_MEMORY, {1, 14}},
    {FOLDER_SYSTEM, {2, 14}},   {FOLDER_PYTHON, {3, 14}},  {FOLDER_GEOM, {4, 14}},
    {FOLDER_PICTPLT, {5, 14}},  {FOLDER_CONV, {6, 14}},    {FOLDER_3DGRAPH, {7, 14}},
    {FOLDER_ELEMORA, {8, 14}},  {FOLDER_PROBSIM, {9, 14}}, {FOLDER_DIST, {10, 14}},
    {FOLDER_SIMCALC, {11, 14}},
};

// No entry of kSlotKeys has this position, so EXE can be told apart from a key that selects a
// cell.
constexpr KeyPos kExeKey = {3, 2};

// The loop stops at the first difference or at the end of a, and the last comparison decides: "AB"
// against "ABC" ends on the terminator against 'C' and is false. Neither pointer may be null.
bool same_name(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Leaves out untouched when the folder has no application key.
bool app_key_of(const char* name, KeyPos* out) {
    for (const AppKey& k : kAppKeys) {
        if (same_name(k.folder_name, name)) {
            *out = k.key;
            return true;
        }
    }
    return false;
}

uint8_t shift_state() {
    return system_state.shift_state;
}

// 1 in the ALPHA states (upper or lower, locked or not), else 0.
uint16_t alpha_state() {
    switch (shift_state()) {
        case KEY_STATE_ALPHA:
        case KEY_STATE_ALPHA_LOWER:
        case KEY_STATE_ALPHA_LOCK:
        case KEY_STATE_ALPHA_LOWER_LOCK:
            return 1;
        default:
            return 0;
    }
}

// Character codes that stand for the letter printed on the same key.
struct CharLetter {
    int32_t code;
    char letter;
};
// A and H are absent because those two keys arrive as control codes, which on_control maps to
// positions 9 and 16. Example: '(' stands for 'I', and 73 - 56 gives position 17.
constexpr CharLetter kKeyLetters[] = {
    {0x95, 'B'}, {0x85, 'C'}, {0x81, 'D'}, {0x82, 'E'}, {0x83, 'F'},
    {0xBB, 'G'}, {'(', 'I'},  {')', 'J'},  {',', 'K'},  {0x0E, 'L'},
    {0xA9, 'S'}, {0xB9, 'T'}, {0x89, 'X'}, {0x99, 'Y'}, {'0', 'Z'},
};

constexpr int32_t kNewline = 13;     // taken as EXE
constexpr int32_t kLetterBase = 56;  // "A" (65) is position 9
constexpr int32_t kPositionOfXtt = 9;
constexpr int32_t kPositionOfCtrlH = 16;

// ---- Pictures ---------------------------------------------------------------------------------

void draw_picture(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* data) {
    BitmapRecord record{};
    record.x = x;
    record.y = y;
    record.width = width;
    record.height = height;
    record.pixel_type = BITMAP_RGB565;
    record.data = data;
    record.transparent = COLOR_NONE;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}

// FillRect takes inclusive corners, hence the - 1: x 10 with width 4 fills columns 10 to 13.
void fill_white(int32_t x, int32_t y, int32_t width, int32_t height) {
    const FillRect rect{x, y, x + width - 1, y + height - 1, FILL_WHITE, {}};
    disp_area_fill(&rect, RGB565_WHITE);
}

// The header picture spans the whole status area, so the title, the corner badge and the state
// icon have to come after it. Without a title text the rest is still drawn.
void draw_header() {
    draw_picture(0, 0, DISP_WIDTH, DISP_STATUS_ROWS, menu_header_picture);
    MessageText title{};
    if (msg_get_text(MENU_MSG_TITLE, &title) != nullptr) {
        msg_select_codepage(title.code_page);
        constexpr uint32_t kFlags = SMALL_SCREEN | SMALL_EXTRA_3 | SMALL_TRANSPARENT;  // 0x52
        int32_t x = (DISP_WIDTH - text_width(title.text, FONT_MINI)) / 2;
        int32_t y = MENU_HEADER_TEXT_Y;
        text_draw_mini(&x, &y, title.text, kFlags, -1, MENU_TITLE_COLOUR, RGB565_WHITE, 1, nullptr);
        // Code page 0 is put back after the title so that later texts are not read in the title's
        // code page.
        msg_select_codepage(0);
    }
    app_menu_badge_draw();
    menu_state_icon_draw();
}

// The row count comes from the last index: with 4 columns, last 12 gives 12 / 4 + 1 = 4 rows. When
// neither direction can scroll, the strip is filled white, which also removes an arrow left from
// before.
void draw_scroll_indicator(int32_t last) {
    const int32_t rows = last / MENU_COLUMNS + 1;
    const int32_t first = main_menu_state.first_row;
    const bool more_below = first + MENU_VISIBLE_ROWS < rows;
    constexpr int32_t kHeight = DISP_CONTENT_HEIGHT;
    if (first > 0) {
        draw_picture(MENU_SCROLL_X, MENU_GRID_Y, 16, kHeight,
                     menu_scroll_pictures[more_below ? MENU_SCROLL_BOTH : MENU_SCROLL_UP]);
    } else if (more_below) {
        draw_picture(MENU_SCROLL_X, MENU_GRID_Y, 16, kHeight,
                     menu_scroll_pictures[MENU_SCROLL_DOWN]);
    } else {
        fill_white(MENU_SCROLL_X, MENU_GRID_Y, DISP_WIDTH - MENU_SCROLL_X, kHeight);
    }
}

// ---- Names ------------------------------------------------------------------------------------

// The width a name may take: the selected frame (three pixels, one in from the cell's edge) and
// the halo's pixel on each side stay clear of it.
constexpr int32_t kNameRoom = MENU_CELL_WIDTH - 2 * 5;
// A name wider than the room is drawn with up to this many pixels less between its characters.
constexpr int32_t kMostSqueeze = 2;

// Draws (or with draw 0 measures) a name at content (x, y), each character but the last followed
// by squeeze pixels less than its width; answers the end x.
int32_t name_run(const MessageText& name, int32_t x, int32_t y, uint16_t colour, int draw,
                 int32_t squeeze = 0) {
    if (name.code_page == 936) {
        // The 16-row font has no Chinese glyphs; the labels go through the small font.
        int32_t yy = y;
        text_draw_mini(&x, &yy, name.text, SMALL_TRANSPARENT, -1, colour, RGB565_WHITE, draw,
                       nullptr);
        return x;
    }
    if (squeeze == 0) {
        int32_t yy = y;
        text_draw_16(name.text, &x, &yy, -1, colour, draw);
        return x;
    }
    for (const uint8_t* p = name.text; *p != 0;) {
        // The lead bytes 0xE5 and 0xE6 start a two-byte character, which must be drawn whole. The
        // test of p[1] keeps a lead byte at the very end from carrying p past the terminator.
        const int bytes = (p[0] == 0xE5 || p[0] == 0xE6) && p[1] != 0 ? 2 : 1;
        const uint8_t one[3] = {p[0], bytes == 2 ? p[1] : uint8_t{0}, 0};
        p += bytes;
        int32_t yy = y;
        text_draw_16(one, &x, &yy, -1, colour, draw);
        // Nothing is taken off after the last character, so the end x remains the true right edge
        // that draw_name centres by.
        if (*p != 0) x -= squeeze;
    }
    return x;
}

// The pixels taken off between characters so that the name fits kNameRoom (at most
// kMostSqueeze); 0 for a name that fits and for Chinese names.
int32_t name_squeeze(const MessageText& name, int32_t width) {
    if (name.code_page == 936 || width <= kNameRoom) return 0;
    int32_t gaps = 0;
    for (const uint8_t* p = name.text; *p != 0; ++gaps) {
        p += (p[0] == 0xE5 || p[0] == 0xE6) && p[1] != 0 ? 2 : 1;
    }
    // The loop counted characters; one less is the number of gaps. A single character has none,
    // and returning here avoids dividing by zero.
    if (--gaps <= 0) return 0;
    return std::min(kMostSqueeze, (width - kNameRoom + gaps - 1) / gaps);
}

// The name centred in the cell's width, 45 pixels below its top. A name wider than the frame
// leaves inside (some translations, "Zurevoz Azod") is drawn with its characters closer together,
// so that it does not run over the frame.
void draw_name(int32_t cell_x, int32_t cell_y, int32_t message, bool selected) {
    MessageText name{};
    if (msg_get_text(message, &name) == nullptr) return;
    // Must precede the measuring as well as the drawing, since both go through the text functions;
    // it is put back to 0 at the end.
    msg_select_codepage(name.code_page);
    // Two measurements are needed: the natural width decides the squeeze, and the squeezed width
    // then centres the name as it will really appear.
    const int32_t squeeze = name_squeeze(name, name_run(name, 0, 0, 0, 0));
    const int32_t width = name_run(name, 0, 0, 0, 0, squeeze);
    const int32_t x = cell_x + (MENU_CELL_WIDTH - width) / 2;
    const int32_t y = cell_y - DISP_STATUS_ROWS + MENU_NAME_OFFSET_Y;  // content rows
    if (selected) {
        constexpr int32_t kHalo[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        // The halo is the same name drawn one pixel off in four directions. The black name must
        // come last, or the halo would cover its strokes.
        for (const auto& d : kHalo) {
            name_run(name, x + d[0], y + d[1], MENU_HALO_COLOUR, 1, squeeze);
        }
        name_run(name, x, y, RGB565_BLACK, 1, squeeze);
    } else {
        name_run(name, x, y, MENU_NAME_COLOUR, 1, squeeze);
    }
    msg_select_codepage(0);
}

// ---- Keys of the loop -------------------------------------------------------------------------

enum class LoopStep { kStay, kFullRedraw, kLeave };

// Shared by MENU and by choosing the application that is already current. It puts back the menu
// state the application had, and the emptied key queue keeps keys typed in the menu from reaching
// the application.
LoopStep leave_to_application() {
    launcher_state.menu_state = launcher_state.return_state;
    launcher_state.in_menu = 0;
    status_show_menu_state_icon(false);  // the application's screens may switch the bar off
    key_queue_clear();
    return LoopStep::kLeave;
}

// Launches the entry at the cursor (app_launch does not return when it starts it).
LoopStep launch_selection() {
    // The flags are set as for a running application before the launch, since nothing after
    // app_launch runs when it succeeds. Any other result than APP_ALREADY_CURRENT means the launch
    // did not happen, and the menu's values are set again below.
    launcher_state.in_menu = 0;
    launcher_state.menu_state = launcher_state.return_state;
    status_show_menu_state_icon(false);
    const int result = app_launch(launcher_state.selection.index);
    if (result == APP_ALREADY_CURRENT) return leave_to_application();
    // The menu stays: it is on screen again, so MENU and the launcher treat it as such.
    launcher_state.menu_state = 3;
    launcher_state.in_menu = 1;
    status_show_menu_state_icon(true);
    return LoopStep::kFullRedraw;
}

// A cursor key: the new selection is also recorded as the previous one.
void move_cursor(int32_t position) {
    launcher_state.selection.index = static_cast<uint16_t>(position);
    main_menu_state.previous = launcher_state.selection;
}

// Serves the keys that pick a cell directly. Unlike move_cursor, it records the old selection as
// the previous one. A position beyond the last application launches nothing, but the SHIFT or
// ALPHA state is still cleared.
LoopStep choose_position(int32_t position, int32_t last) {
    LoopStep step = LoopStep::kStay;
    if (position >= 0 && position <= last) {
        main_menu_state.previous = launcher_state.selection;
        launcher_state.selection.index = static_cast<uint16_t>(position);
        step = launch_selection();
    }
    if (shift_state() != KEY_STATE_NONE) status_set_shift_state(KEY_STATE_NONE);
    return step;
}

LoopStep on_control(int32_t code, int32_t last) {
    switch (code) {
        case KEY_CTRL_XTT:
            return choose_position(kPositionOfXtt, last);
        case KEY_CTRL_FD:
            return choose_position(kPositionOfCtrlH, last);
        case KEY_CTRL_MENU:
            // The launcher's reset sets current.sub_index to APP_NO_RETURN, so MENU is ignored
            // while there is no application to go back to.
            if (launcher_state.in_menu == 1 && launcher_state.current.sub_index != APP_NO_RETURN) {
                return leave_to_application();
            }
            return LoopStep::kStay;
        case KEY_CTRL_EXE:
            return launch_selection();
        case KEY_CTRL_SHIFT:
            // Keeps only bit 0 of the state; states 0 and 1 have no other bits set and are left
            // alone.
            if ((shift_state() & ~1u) != 0) status_set_shift_state(shift_state() & 1u);
            return LoopStep::kStay;
        case KEY_CTRL_AC:
            // AC blanks and repaints the menu, except while the examination state is 1, when the
            // key is ignored.
            if (exam_state.load() == 1) return LoopStep::kStay;
            disp_vram_fill(2, RGB565_WHITE);
            return LoopStep::kFullRedraw;
        case KEY_CTRL_CAPTURE:
        case KEY_CTRL_CAPTURE_RUN:
            return LoopStep::kFullRedraw;
        case KEY_CTRL_UP:
        case KEY_CTRL_DOWN:
        case KEY_CTRL_LEFT:
        case KEY_CTRL_RIGHT:
            move_cursor(app_menu_cursor_move(launcher_state.selection.index, last, code));
            return LoopStep::kStay;
        default:
            return LoopStep::kStay;
    }
}

}  // namespace

// ---- State --------------------------------------------------------------------------------------

void app_menu_state_reset() {
    // The cursor is not reset here, as it lives in launcher_state.selection.
    main_menu_state = MainMenuState{0, 0, AppPosition{0, 0}, 0};
}

// ---- Drawing
// --------------------------------------------------------------------------------------

void app_menu_cell_draw(int32_t cell, int32_t index, int normal) {
    // cell is the place on screen and index the application shown there; the two differ by the
    // scrolled rows. A cell off the grid is ignored, while an index outside the table blanks the
    // cell, which app_menu_draw uses by passing -1.
    if (cell < 0 || cell >= MENU_VISIBLE_CELLS) return;
    const int32_t x = (cell % MENU_COLUMNS) * MENU_CELL_WIDTH;
    const int32_t y = MENU_GRID_Y + (cell / MENU_COLUMNS) * MENU_CELL_HEIGHT;
    if (index < 0 || index >= APP_TABLE_CAPACITY) {
        fill_white(x, y, MENU_CELL_WIDTH, MENU_CELL_HEIGHT);
        return;
    }
    // Everything but 1 counts as selected; app_menu_draw passes 2 for the cursor's cell.
    const bool selected = normal != 1;
    const AppTableEntry& entry = app_table[index];
    const uint8_t* icon = selected ? entry.selected_icon : entry.normal_icon;
    if (icon != nullptr) {
        draw_picture(x, y, MENU_CELL_WIDTH, MENU_CELL_HEIGHT, icon);
    } else {
        fill_white(x, y, MENU_CELL_WIDTH, MENU_CELL_HEIGHT);
    }
    // Only the first MENU_BADGE_COUNT positions have a badge picture. Badge and name go on after
    // the icon, which fills the whole cell and would hide them.
    if (index < MENU_BADGE_COUNT) {
        draw_picture(x + MENU_BADGE_X, y + MENU_BADGE_Y, MENU_BADGE_SIZE, MENU_BADGE_SIZE,
                     menu_badge_pictures[selected ? 1 : 0][index]);
    }
    draw_name(x, y, app_table_message[index], selected);
}

void app_menu_badge_draw() {
    draw_picture(0, 0, 16, MENU_STATE_ICON_SIZE, menu_corner_picture);
}

void app_menu_draw(int32_t last, int full) {
    // A full redraw can be asked for by the caller or left pending in main_menu_state.full_redraw;
    // the pending request is used up once the header is drawn.
    bool all = full != 0 || main_menu_state.full_redraw != 0;
    if (all) {
        draw_header();
        main_menu_state.full_redraw = 0;
    }
    const int32_t selection = launcher_state.selection.index;
    int32_t first = main_menu_state.first_row;
    while (first > 0 && selection < MENU_COLUMNS * first) --first;
    while (selection > MENU_COLUMNS * first + MENU_VISIBLE_CELLS - 1) ++first;
    // Scrolling changes what every cell shows, so all cells are repainted. The header was dealt
    // with above and is not drawn again for it.
    if (first != main_menu_state.first_row) all = true;
    main_menu_state.first_row = static_cast<uint16_t>(first);

    // Without a full redraw only two cells matter: the one with the cursor, and the one that had
    // it at the last drawing, which must lose its frame. Cells past the last application are
    // blanked only in a full redraw, since nothing else draws there.
    for (int32_t cell = 0; cell < MENU_VISIBLE_CELLS; ++cell) {
        const int32_t index = MENU_COLUMNS * first + cell;
        if (index == selection) {
            app_menu_cell_draw(cell, index, 2);
        } else if (index > last) {
            if (all) app_menu_cell_draw(cell, -1, 1);
        } else if (all || index == main_menu_state.last_drawn) {
            app_menu_cell_draw(cell, index, 1);
        }
    }
    main_menu_state.last_drawn = static_cast<uint16_t>(selection);
    draw_scroll_indicator(last);
}

// ---- The menu
// -------------------------------------------------------------------------------------

int app_main_menu() {
    app_table_build();
    const int32_t last = app_count() - 1;
    uint16_t start = launcher_state.current.index;
    // The cursor starts on the current application. The table was just rebuilt and may be shorter,
    // so the index is clamped to the last entry, or to 0 when the table is empty.
    if (start > last) start = static_cast<uint16_t>(last < 0 ? 0 : last);
    launcher_state.selection.index = start;
    launcher_state.menu_state = 3;
    launcher_state.in_menu = 1;
    status_show_menu_state_icon(true);
    disp_vram_fill(2, RGB565_WHITE);
    // Drops any pending request, because the next line draws everything anyway.
    main_menu_state.full_redraw = 0;
    app_menu_draw(last, 1);
    AppStatusBarSwitch = 0;

    for (;;) {
        KeyCode code = 0;
        LoopStep step = LoopStep::kStay;
        // An answer of 1 means a character, which picks a position or, as newline, launches the
        // selection; other answers are control codes for on_control.
        if (key_wait(&code) == 1) {
            if (code == kNewline) {
                step = launch_selection();
            } else {
                const int32_t position = app_menu_char_position(code);
                if (position >= 0) step = choose_position(position, last);
            }
        } else {
            step = on_control(code, last);
        }
        // Leaving returns before the redraw, so the menu is not painted once more on its way out.
        if (step == LoopStep::kLeave) return 0;
        app_menu_draw(last, step == LoopStep::kFullRedraw ? 1 : 0);
    }
}

// Digits give positions 0 to 8 and letters continue from 9: '1' is 0, 'A' is 65 - 56 = 9, 'T' is
// 28. The result is not checked against the number of applications, which is left to
// choose_position; -1 means the code selects nothing.
int app_menu_char_position(int32_t code) {
    code = key_selection_letter(code);
    if (code >= '1' && code <= '9') return code - '1';
    if (code >= 'A' && code <= 'Z') return code - kLetterBase;
    for (const CharLetter& c : kKeyLetters) {
        if (c.code == code) return c.letter - kLetterBase;
    }
    return -1;
}

// Up and Down wrap within the column, Left and Right through the whole list. With 4 columns and
// last 9, Up from 3 aims at 3 + 8 = 11, which has no application, and lands on 9.
int32_t app_menu_cursor_move(int32_t selection, int32_t last, int32_t key) {
    switch (key) {
        case KEY_CTRL_UP:
            if (selection >= MENU_COLUMNS) return selection - MENU_COLUMNS;
            {
                const int32_t below =
                    selection % MENU_COLUMNS + MENU_COLUMNS * (last / MENU_COLUMNS);
                return below > last ? last : below;
            }
        case KEY_CTRL_DOWN:
            if (selection + MENU_COLUMNS <= last) return selection + MENU_COLUMNS;
            // The cell below is empty but a shorter last row exists, so Down goes to the last
            // application first: with 4 columns and last 9, from 7 to 9. Only from the last row
            // does it wrap to the top, from 9 to 9 % 4 = 1.
            if (selection / MENU_COLUMNS != last / MENU_COLUMNS) return last;
            return selection % MENU_COLUMNS;
        case KEY_CTRL_LEFT:
            return selection == 0 ? last : selection - 1;
        case KEY_CTRL_RIGHT:
            return selection >= last ? 0 : selection + 1;
        default:
            return selection;
    }
}

// ---- Application keys
// -----------------------------------------------------------------------------

bool app_menu_app_key(int index, const char** folder_name, int32_t* column, int32_t* row) {
    // Indexes count from 0, so a caller can go through the keys until this answers false; the
    // outputs are then left as they were.
    if (index < 0 || index >= static_cast<int>(std::size(kAppKeys))) return false;
    *folder_name = kAppKeys[index].folder_name;
    *column = kAppKeys[index].key.column;
    *row = kAppKeys[index].key.row;
    return true;
}

// Translates in place and returns the slot's needs_alpha, or -1 with column and row unchanged when
// there is no counterpart or SHIFT is active.
int app_menu_translate_key(int32_t* column, int32_t* row, int mode) {
    struct Record {
        KeyPos app_key;
        const MenuSlotKey* slot;
    };
    AppLayoutRow rows[APP_TABLE_CAPACITY];
    const int count = app_table_layout(rows);
    Record records[APP_TABLE_CAPACITY];
    int n = 0;
    // Row i of the layout belongs to slot key i, so positions beyond the 29 slot keys have no real
    // key. Folders without an application key are skipped, which is why each record carries its
    // own slot pointer.
    for (int i = 0; i < count && i < kSlotKeyCount; ++i) {
        KeyPos key{};
        if (app_key_of(rows[i].folder_name, &key)) records[n++] = Record{key, &kSlotKeys[i]};
    }

    if (shift_state() == KEY_STATE_SHIFT) return -1;
    if (mode == MENU_TRANSLATE_TO_REAL) {
        for (int i = 0; i < n; ++i) {
            if (records[i].app_key.column == *column && records[i].app_key.row == *row) {
                *column = records[i].slot->column;
                *row = records[i].slot->row;
                return records[i].slot->needs_alpha;
            }
        }
        return -1;
    }
    // Works on copies so that the caller's values survive when no record matches.
    int32_t c = *column;
    int32_t r = *row;
    const uint16_t selection = launcher_state.selection.index;
    if (c == kExeKey.column && r == kExeKey.row && selection < kSlotKeyCount) {
        c = kSlotKeys[selection].column;
        r = kSlotKeys[selection].row;
    }
    const uint16_t alpha = alpha_state();
    for (int i = 0; i < n; ++i) {
        const MenuSlotKey& slot = *records[i].slot;
        if (slot.column != c || slot.row != r) continue;
        // Separates the two positions that share a digit key: {7, 4} matches position 3 without
        // ALPHA and position 24 with it. For "A".."L" the check is skipped, so {7, 7} matches
        // position 9 either way.
        if (slot.alpha_optional == 0 && slot.needs_alpha != alpha) continue;
        *column = records[i].app_key.column;
        *row = records[i].app_key.row;
        return slot.needs_alpha;
    }
    return -1;
}
