/*
 * Runs the Geometry application's small screens and popups and draws the prompt, cursor and tool
 * icon that belong to the current mode. The mode functions translate a GeoModeState into message
 * numbers and icon keys, and take their pictures from the icon module. The input screens share one
 * pattern: a ScreenKeep holds the key mask and text state, a loop draws and then waits for a key,
 * and leaving closes what was opened. Key Help and Store Picture also save the content rows of
 * Vram and copy them back. Code pages are selected just around a message and then reset.
 */
#include "apps/geometry/screens/geo_input_screens.h"

#include <cstring>
#include <initializer_list>

#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/document/geo_view.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/screens/geo_area_line.h"
#include "apps/geometry/screens/geo_icons.h"
#include "apps/geometry/screens/geo_menu_commands.h"
#include "apps/geometry/screens/geo_message_box.h"
#include "apps/geometry/screens/geo_pictures.h"
#include "apps/geometry/screens/geo_settings.h"
#include "apps/geometry/select/geo_selection.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "storage/files/capture_path.h"
#include "storage/files/fls_path.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/filesel/filesel.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/pict_memory_popup.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// The largest x that geo_draw_icon_at accepts; a 48 pixel icon placed here ends at x = 384.
constexpr int32_t kIconX = 336;
constexpr int32_t kIconY = 0;
constexpr uint16_t kArrowUp = 0xE692;
constexpr uint16_t kArrowDown = 0xE693;
constexpr uint32_t kCodePageNone = 0;
// The code-page text routine draws a calculator character after a backslash.
constexpr uint8_t kEscape = '\\';

// The first bytes of two-byte characters. The escaping and the column count both depend on this
// list to keep a pair together.
bool is_lead(uint8_t b) {
    return b == 0x7F || b == 0xE5 || b == 0xE6 || b == 0xE7 || b == 0xF7 || b == 0xF9;
}

// One-byte characters that also need the backslash in front of them in code-page text.
bool is_escaped_single(uint8_t b) {
    static constexpr uint8_t kSingles[] = {0x0F, 0x86, 0x87, 0x8C, 0x90, 0x9C, 0xA9, 0xAC, 0xB5,
                                           0xB9, 0xBB, 0xBC, 0xC2, 0xC3, 0xCB, 0xCC, 0xCD};
    for (const uint8_t s : kSingles) {
        if (b == s) return true;
    }
    return false;
}

// The calculator characters of a token text marked for the code-page text routine.
void escape_for_code_page(const char* in, uint8_t* out, size_t size) {
    // Both bytes of a two-byte character get their own backslash, so E5 C2 becomes 5C E5 5C C2. A
    // lead byte at the very end of the text has no partner and is copied as it is.
    size_t n = 0;
    for (const auto* p = reinterpret_cast<const uint8_t*>(in); *p != 0 && n + 3 < size; ++p) {
        if (is_lead(*p) && p[1] != 0) {
            out[n++] = kEscape;
            out[n++] = *p;
            out[n++] = kEscape;
            out[n++] = *++p;
        } else if (is_escaped_single(*p)) {
            out[n++] = kEscape;
            out[n++] = *p;
        } else {
            out[n++] = *p;
        }
        // The next character may need four bytes and the terminator one more. Stopping here cuts a
        // long text between characters instead of in the middle of a marked pair.
        if (n + 4 >= size) break;
    }
    out[n] = 0;
}

// Splits the code into high byte, low byte and terminator, so 0xE692 is drawn from the bytes E6 92
// 00. It is meant for two-byte characters, as a zero high byte would make the text empty.
void draw_char(uint16_t character, int32_t x, int32_t y) {
    const uint8_t text[3] = {static_cast<uint8_t>(character >> 8), static_cast<uint8_t>(character),
                             0};
    (void)text_draw(x, y, text, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
}

int32_t draw_geo_message(int32_t message, int32_t x, int32_t y, bool reverse) {
    MessageText text{};
    (void)geo_msg_text(message, &text);
    // The code page is shared state of the text routines. It is selected after the message is
    // fetched, because the text brings its own page, and reset after drawing so that later
    // calculator text is not read in it.
    msg_select_codepage(text.code_page);
    const int32_t end = text_draw(x, y, text.text, 0, -1, reverse ? RGB565_WHITE : RGB565_BLACK,
                                  reverse ? RGB565_BLACK : RGB565_WHITE, 1);
    msg_select_codepage(kCodePageNone);
    return end;
}

void draw_text(const char* text, int32_t x, int32_t y, bool reverse = false) {
    (void)text_draw(x, y, reinterpret_cast<const uint8_t*>(text), 0, -1,
                    reverse ? RGB565_WHITE : RGB565_BLACK, reverse ? RGB565_BLACK : RGB565_WHITE,
                    1);
}

// The state a screen of the application keeps and puts back: the function-key menus, the key
// mask and the text cursor.
struct ScreenKeep {
    // Read when the object is created, so declare the ScreenKeep before changing key_mask. The
    // destructor puts the values back on every way out of the function, early returns included.
    KeyMask mask = key_mask;
    TextPrintState print{};
    ScreenKeep() { text_state_save_full(&print); }
    ~ScreenKeep() {
        key_mask = mask;
        text_state_restore(&print);
    }
    // A copy would restore the same state a second time, perhaps after someone else has changed
    // it.
    ScreenKeep(const ScreenKeep&) = delete;
    ScreenKeep& operator=(const ScreenKeep&) = delete;
};

}  // namespace

// ---- The indicators of the loop
// ------------------------------------------------------------------

void geo_mode_prompt(const GeoModeState& mode) {
    // Stays -1 when a transform command has no prompt of its own; the status line is then left as
    // it was.
    int32_t message = -1;
    switch (mode.mode) {
        case GEO_MODE_SELECT_OTHER:
        case GEO_MODE_SELECT: {
            char value[257] = {};
            bool is_message = false;
            geo_selection_status_value(value, sizeof value, &is_message);
            // With nothing to show for the selection, the ordinary indicators come back and the
            // status text is cleared.
            if (value[0] == 0) {
                status_set_indicators(GEO_INDICATORS_BOX);
                geo_status_text(nullptr, 0);
                return;
            }
            uint8_t shown[STATUS_TEXT_BYTES] = {};
            const LanguageRecord* language = msg_current_language_record();
            // A value's token text is marked for the code-page text routine; a message is
            // in the code page already.
            if (language != nullptr && language->code_page != 0 && !is_message) {
                escape_for_code_page(value, shown, sizeof shown);
            } else {
                // The buffer starts zeroed and one byte is held back, so a value cut short here
                // still ends in a zero.
                std::strncpy(reinterpret_cast<char*>(shown), value, sizeof shown - 1);
            }
            // At most 32 columns of the status line; a graph's formula after its icon.
            shown[sizeof shown - 1] = 0;
            // The document may be missing; the text is then shown without the function icon.
            const GeometrySelection* s =
                geo_document != nullptr ? geo_document->selection : nullptr;
            geo_status_text_icon(shown, s != nullptr && s->kind() == GEO_SELECTION_FUNCTION
                                            ? GEO_STATUS_ICON_FUNCTION
                                            : GEO_STATUS_ICON_NONE);
            return;
        }
        case GEO_MODE_TANGENT:
            message = 324;
            break;
        case GEO_MODE_TRANSFORM:
            switch (mode.command) {
                case GEO_CMD_REFLECTION:
                    message = 325;
                    break;
                case GEO_CMD_TRANSLATE_VECTOR:
                    message = 326;
                    break;
                case GEO_CMD_ROTATION:
                    message = 327;
                    break;
                case GEO_CMD_DILATION:
                    message = 328;
                    break;
                case GEO_CMD_SYMMETRY:
                    message = 371;
                    break;
                default:
                    break;
            }
            break;
        // This mode shows its text with the area icon, so it draws here and returns instead of
        // going through the common prompt below. Command 1 selects message 129, any other command
        // 130.
        case GEO_MODE_AREA_CALC: {
            MessageText text{};
            (void)geo_msg_text(mode.command == 1 ? 129 : 130, &text);
            geo_status_text_icon(text.text, GEO_STATUS_ICON_AREA);
            return;
        }
        case GEO_MODE_ATTACHED_ANGLE:
            message = 110;
            break;
        default:
            return;
    }
    if (message >= 0) geo_status_prompt(message);
}

void geo_draw_cursor(const GeoModeState& mode) {
    // Modes that are not listed below return without drawing, so they have no cursor.
    int kind = GEO_CURSOR_DEFAULT;
    switch (mode.mode) {
        case GEO_MODE_SELECT_OTHER:
        case GEO_MODE_SELECT:
        case GEO_MODE_ZOOM_BOX:
        case GEO_MODE_DRAW:
        case GEO_MODE_SHAPE:
        case GEO_MODE_TANGENT:
        case GEO_MODE_TRANSFORM:
            break;
        case GEO_MODE_PAN:
            // A negative anchor coordinate means that no point is held. The held picture appears
            // once both are zero or more.
            if (mode.anchor_x >= 0 && mode.anchor_y >= 0) kind = GEO_CURSOR_PAN_HELD;
            break;
        case GEO_MODE_GRASP:
            kind = GEO_CURSOR_GRASP;
            break;
        default:
            return;
    }
    const uint8_t* picture = geo_cursor_picture(kind);
    for (int32_t j = 0; j < GEO_CURSOR_SIZE; ++j) {
        // The top left pixel of the picture lies on the cursor position, and the rest extends
        // right and down. Pixels beyond the drawing area are skipped one by one, so the cursor can
        // stand at the edge.
        const int32_t y = geo_cursor.y + j;
        if (y < 0 || y > GEO_AREA_BOTTOM) continue;
        for (int32_t i = 0; i < GEO_CURSOR_SIZE; ++i) {
            const int32_t x = geo_cursor.x + i;
            if (x < 0 || x > GEO_AREA_RIGHT) continue;
            // While the box is shown its region is left out, so the cursor seems to pass behind
            // it: the rows from 164 down, and from 149 down in columns 0 to 48.
            if (geo_box_shown != 0 && ((x <= 48 && y >= 149) || y >= 164)) continue;
            // Twelve bytes a row with the even column in the high half, the same layout that
            // Canvas::put writes.
            const uint8_t byte = picture[j * (GEO_CURSOR_SIZE / 2) + i / 2];
            const int code = i % 2 == 0 ? byte >> 4 : byte & 0x0F;
            if (code == COLOR_WHITE) continue;
            disp_set_pixel(y, code, x);
        }
    }
}

// Gives 0 where there is no icon. A key other than 0 need not have a picture; geo_icon_picture
// decides that.
int32_t geo_tool_icon_key(const GeoModeState& mode) {
    switch (mode.mode) {
        case GEO_MODE_DRAW:
            switch (mode.tool) {
                case 1:
                case 2:
                case 3:
                case 4:
                case 5:
                case 8:
                case 9:
                    // These tool numbers are the icon keys less 100: tool 3 gives 103, the
                    // segment. The tools that break this pattern have their own cases.
                    return 100 + mode.tool;
                case 15:
                    return GEO_ICON_SEMICIRCLE;
                case 11:
                    return 23;
                case 12:
                    return GEO_ICON_RAY;
                default:
                    return 0;
            }
        case GEO_MODE_SHAPE:
            // The whole range from 20 to 29 is mapped, though some keys in it have no picture.
            // Tool 20 gives the triangle's 120, while tool 22 gives 122, for which nothing is
            // drawn.
            return mode.tool >= 20 && mode.tool <= 29 ? 100 + mode.tool : 0;
        case GEO_MODE_TANGENT:
        case GEO_MODE_TRANSFORM:
            switch (mode.command) {
                case 36:
                    return GEO_ICON_TANGENT;
                case 40:
                case 41:
                case 42:
                case 43:
                case 44:
                case 45:
                    // Commands 40 to 45 follow the order of the transform icons: 40 gives 150, the
                    // reflection, and 45 gives 155, the symmetry.
                    return 110 + mode.command;
                default:
                    return 0;
            }
        case GEO_MODE_PAN:
            return GEO_ICON_PAN;
        case GEO_MODE_GRASP:
            return GEO_ICON_GRASP;
        case GEO_MODE_SCROLL:
            return GEO_ICON_SCROLL;
        case GEO_MODE_ZOOM_BOX:
            return GEO_ICON_ZOOM_BOX;
        default:
            return 0;
    }
}

// Asking is enough to have the picture drawn and stored, so the first question about a key takes
// up one of the icon slots.
bool geo_tool_icon_exists(int32_t icon_key) {
    return geo_icon_picture(icon_key) != nullptr;
}

void geo_draw_icon_at(int32_t icon_key, int32_t x, int32_t y, int inverted) {
    // The limits leave room for the whole icon to the right and below: 336 + 48 = 384 and 150 + 42
    // = 192.
    if (y < 0 || y > 150 || x > 336) return;
    const uint8_t* picture = geo_icon_picture(icon_key);
    if (picture == nullptr) return;
    // The inverted copy is made here because the picture itself is shared and has to stay
    // unchanged. Each inverted call overwrites it.
    static uint8_t shown[GEO_ICON_WIDTH / 2 * GEO_ICON_HEIGHT];
    const uint8_t* data = picture;
    if (inverted != 0) {
        // The complement also sets the fourth bit of each half, which the mask 0x77 in the next
        // loop clears: 0x70 becomes 0x8F and then 0x07.
        for (size_t i = 0; i < sizeof shown; ++i) shown[i] = static_cast<uint8_t>(~picture[i]);
        // The complement of a code is its colour inverted (white 7 and black 0 swap).
        for (uint8_t& b : shown) b &= 0x77;
        data = shown;
    }
    geo_draw_icon(GeoIcon{x, y, GEO_ICON_WIDTH, GEO_ICON_HEIGHT, data, COLOR_NONE});
    // The blue edge lies just outside the icon, so it is drawn only where there is room: on the
    // right inside the area, and on top when a row exists above. An icon at y = 0 gets no top
    // edge.
    if (x + GEO_ICON_WIDTH <= GEO_AREA_RIGHT) {
        disp_line_solid(x + GEO_ICON_WIDTH, y, x + GEO_ICON_WIDTH, y + GEO_ICON_HEIGHT - 1,
                        COLOR_BLUE);
    }
    if (y >= 1) disp_line_solid(x, y - 1, x + GEO_ICON_WIDTH, y - 1, COLOR_BLUE);
}

void geo_draw_tool_icon(int32_t icon_key) {
    // No icon means that nothing is drawn; a picture already on the screen is not erased.
    if (icon_key == 0) return;
    geo_draw_icon_at(icon_key, kIconX, kIconY, 0);
}

void geo_draw_tool_icon_for_mode(const GeoModeState& mode) {
    geo_draw_tool_icon(geo_tool_icon_key(mode));
}

// ---- Key Help
// ------------------------------------------------------------------------------------

void geo_key_help() {
    // The help does not open while an animation is running.
    if (geo_app_state != nullptr && geo_app_state->animation_running != 0) return;
    static const char* const kLabels[16] = {
        " [ALPHA]:",    " [tan]  :", " [x\xE5\xC2]   :", " [X,\xE6\x47,T]:",
        " [AC]   :",    " [VARS] :", " [0]    :",        " [OPTN] :",
        " [\xA9]    :", " [1]-[9]:", " [\xE5\xA7]    :", " [+]    :",
        " [-]    :",    " [(-)]  :", " List   :",        " ([SHIFT][1])"};
    // Each row pairs an index into kLabels with a message number. A label of -1 leaves the row
    // blank, and a message of -1 shows the label alone, as in the second row of the last page.
    static constexpr int32_t kPages[3][7][2] = {
        {{0, 239}, {1, 239}, {2, 243}, {3, 240}, {4, 244}, {5, 241}, {6, 238}},
        {{7, 245}, {8, 249}, {9, 242}, {10, 250}, {11, 246}, {12, 247}, {13, 248}},
        {{14, 251}, {15, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}}};
    const ScreenKeep keep;
    // The flag is held at 0 while the help covers the screen. It gets its old value back before
    // the final redraw.
    const int32_t ready = geo_screen_ready;
    geo_screen_ready = 0;
    static uint8_t saved[GEO_CONTENT_BYTES];
    // Keeps the rows below the status bar, which the pages overwrite.
    std::memcpy(saved, Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS, sizeof saved);
    int page = 0;
    for (;;) {
        disp_fill_content(COLOR_WHITE);
        disp_fill_content_clipped(0, 0, GEO_AREA_RIGHT, 23, COLOR_BLUE);
        MessageText title{};
        (void)geo_msg_text(238, &title);
        msg_select_codepage(title.code_page);
        (void)text_draw(0, 0, title.text, 0, -1, RGB565_WHITE, disp_palette_color(COLOR_BLUE), 1);
        msg_select_codepage(kCodePageNone);
        for (int row = 0; row < 7; ++row) {
            const int32_t label = kPages[page][row][0];
            const int32_t message = kPages[page][row][1];
            if (label < 0) continue;
            // Row 0 starts at y = 24, under the title band, and row 6 at y = 168.
            const int32_t y = 24 * (row + 1);
            draw_text(kLabels[label], 0, y);
            const auto length = static_cast<int32_t>(std::strlen(kLabels[label]));
            // Two-byte characters take one column each.
            int32_t columns = 0;
            for (int32_t i = 0; i < length; ++i) {
                const auto b = static_cast<uint8_t>(kLabels[label][i]);
                // Skipping the second byte makes a pair count once. The label with E5 C2 is 10
                // bytes long but 9 columns wide, so its message starts at x = 9 * 18 = 162.
                if (is_lead(b)) ++i;
                ++columns;
            }
            if (message >= 0) (void)draw_geo_message(message, columns * 18, y, false);
        }
        // The arrows stand in the last text column, x = 360, and appear only when there is a page
        // in that direction.
        if (page < 2) draw_char(kArrowDown, 20 * 18, 24 * 7);
        if (page > 0) draw_char(kArrowUp, 20 * 18, 24);
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        if (is_character != 0) {
            // The character 0 closes the help; other characters just draw the same page again.
            if (key == '0') break;
            continue;
        }
        // The pages do not wrap round: the bounds keep page between 0 and 2, the size of kPages.
        if (key == KEY_CTRL_UP && page > 0) --page;
        if (key == KEY_CTRL_DOWN && page < 2) ++page;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_AC || key == KEY_CTRL_QUIT) break;
    }
    // The old content goes back first and is marked for display, and then the application redraws
    // itself over it.
    std::memcpy(Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS, saved, sizeof saved);
    disp_dirty_all();
    geo_screen_ready = ready;
    geo_app_redraw(1);
}

// ---- Text and function entry
// ---------------------------------------------------------------------

bool geo_text_key_allowed(KeyCode key, int kind) {
    // Letters and digits are accepted in both kinds of entry; the two lists below add the rest.
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z') || (key >= 'a' && key <= 'z')) {
        return true;
    }
    static constexpr KeyCode kTextKeys[] = {39,     34,  42,  47,  61,  58,  208, 205, 206,
                                            0x7F54, 156, 134, 40,  41,  123, 125, 91,  93,
                                            169,    185, 168, 137, 153, 135, 44,  46,  32};
    static constexpr KeyCode kFunctionKeys[] = {149, 133, 129, 130, 131, 139, 187, 168, 40,  41,
                                                44,  169, 185, 137, 153, 135, 134, 184, 181, 165,
                                                145, 146, 147, 150, 155, 208, 46,  15};
    // Kind 0 is the entry of a function, any other kind a text. A key outside the matching list is
    // ignored by geo_text_input.
    if (kind == 0) {
        for (const KeyCode k : kFunctionKeys) {
            if (key == k) return true;
        }
        return false;
    }
    for (const KeyCode k : kTextKeys) {
        if (key == k) return true;
    }
    return false;
}

namespace {

// The evaluation codes a function may end with and still be taken.
bool function_code_taken(int32_t code) {
    // Code 0 is listed along with certain others, so a function is not refused merely because its
    // evaluation ends in one of them.
    static constexpr int32_t kTaken[] = {0, 3, 16, 17, 29, 64, 67, 69, 75, 76, 88};
    for (const int32_t t : kTaken) {
        if (code == t) return true;
    }
    return false;
}

}  // namespace

// Returns 1 when the entry is accepted, and 0 when it is left or the buffer cannot be used. The
// buffer is edited in place, so a caller that needs the old text after a 0 has to keep its own
// copy.
int geo_text_input(int kind, uint8_t* buffer, int32_t length, int32_t start) {
    // Two bytes are the least that can hold one character and the terminator.
    if (buffer == nullptr || length < 2) return 0;
    const ScreenKeep keep;
    key_mask = 0xFF;
    // Remembers whether this call opened the popup, so that the end closes it only in that case.
    const bool opened = popup_open(3) != 0;
    const int32_t heading = kind == 0 ? 345 : (kind == 1 ? 233 : 236);
    MessageText text{};
    (void)geo_msg_text(heading, &text);
    popup_print_msg_record_field(&text, 3, 1, 1);
    if (kind == 0) {
        static const uint8_t kPrefix[] = "f(x)=";
        (void)popup_print_text(3, kPrefix, 1, 2, 0, COLOR_BLACK, COLOR_WHITE);
        geo_status_prompt(373);
    }
    const uint8_t lower_lock = KEY_STATE_ALPHA_LOWER_LOCK;
    uint8_t lock = KEY_STATE_ALPHA_LOCK;
    if (kind != 0) (void)status_set_shift_state(lock);
    // The starting position is brought between 0 and the text's length: with "AB" in the buffer,
    // -5 becomes 0 and 99 becomes 2.
    int32_t cursor = start < 0 ? 0 : start;
    const auto used = static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(buffer)));
    if (cursor > used) cursor = used;
    int32_t scroll = 0;
    const int32_t y = TEXT_CELL_HEIGHT * (popup_first_text_line[3] + 2 - 1);
    int result = 0;
    for (;;) {
        // Drawn anew before each key, since the keys below change the buffer, the cursor or both.
        // The returned scroll is passed back in on the next round.
        scroll = input_line_draw(0, buffer, scroll, cursor, 0, 5, y, 19, 0, 2, 0);
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        if (is_character != 0) {
            if (geo_text_key_allowed(key, kind)) {
                // The limit of length - 1 keeps the last byte for the terminator.
                cursor = input_insert_char(cursor, buffer, length - 1, key);
            }
            continue;
        }
        if (kind != 0 && key >= KEY_CTRL_F1 && key <= KEY_CTRL_F5) {
            // The index relies on the codes of F1 to F5 being consecutive. These characters skip
            // geo_text_key_allowed, and all five are in its text list.
            static constexpr KeyCode kInserted[5] = {'\'', ':', '*', '/', 156};
            cursor = input_insert_char(cursor, buffer, length - 1, kInserted[key - KEY_CTRL_F1]);
            continue;
        }
        if (kind != 0 && key == KEY_CTRL_F6) {
            // F6 switches between the capital and small letter locks; lock remembers the choice
            // for later.
            lock = lock == KEY_STATE_ALPHA_LOCK ? lower_lock : uint8_t{KEY_STATE_ALPHA_LOCK};
            (void)status_set_shift_state(lock);
            continue;
        }
        if (key == KEY_CTRL_XTT) {
            // The same key gives the variable's token in a function but a plain letter X in a
            // text.
            cursor = input_insert_char(cursor, buffer, length - 1, kind == 0 ? 144 : 'X');
            continue;
        }
        if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT || key == KEY_CTRL_DEL ||
            key == KEY_CTRL_AC) {
            input_cursor_key(key, length - 1, buffer, &cursor, &scroll, 0);
            // Sets the chosen letter lock again after AC, so text entry carries on in the same
            // case.
            if (key == KEY_CTRL_AC && kind != 0) (void)status_set_shift_state(lock);
            continue;
        }
        if (key == KEY_CTRL_EXE) {
            if (kind == 0) {
                (void)geo_complete_brackets(buffer, length - 1);
                // The function is evaluated just to learn its error code; the value is not kept.
                // The brackets are completed first, so that ones left open do not count as an
                // error.
                const GeoNum value = geo_num_evaluate(reinterpret_cast<const char*>(buffer));
                if (!function_code_taken(geo_num_note_error(value))) {
                    (void)geo_error_box(CALC_ERR_SYNTAX);
                    // After the error box the entry goes on with the text and cursor as they are,
                    // so the user can correct it.
                    continue;
                }
            }
            result = 1;
            break;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
    }
    // Leaving and accepting both come through here: the popup closes, the letter lock is released
    // and the function prompt is removed. The ScreenKeep then restores the mask and text state
    // last.
    if (opened) (void)popup_close();
    (void)status_set_shift_state(KEY_STATE_NONE);
    if (kind == 0) geo_status_text(nullptr, 0);
    return result;
}

// Returns the number of sides, from 3 to 12, or 0 when the entry is abandoned. Zero cannot be
// mistaken for an answer because it is outside the range.
int32_t geo_ask_sides() {
    const ScreenKeep keep;
    const bool opened = popup_open(3) != 0;
    for (const int32_t message : {234, 235}) {
        MessageText text{};
        (void)geo_msg_text(message, &text);
        popup_print_msg_record_field(&text, 3, 1, message == 234 ? 1 : 2);
    }
    draw_text("[3~12]:", 36, 96);
    int32_t value = 0;
    // The entry follows the prompt's seven columns (x 36 to 161).
    const int r = input_integer_range(5, 10, 3, &value, 12);
    if (opened) (void)popup_close();
    return r == INPUT_ACCEPTED ? value : 0;
}

// ---- Number format
// -------------------------------------------------------------------------------

int32_t geo_number_format_choice(int32_t fix, int32_t value) {
    // Norm is kept as its row (0 Norm 1, 1 Norm 2), Fix as its digits.
    if (fix != 0) return value >= 0 && value <= 9 ? value + 3 : 1;
    // The list has Norm in rows 1 and 2 and Fix in rows 3 to 12, so Norm value 1 is row 2 and Fix
    // 4 is row 7. A value out of range falls back to row 1.
    return value >= 0 && value <= 1 ? value + 1 : 1;
}

int geo_number_format_popup() {
    int32_t fix = 0;
    int32_t value = 0;
    // Without a current format there is nothing to mark, so it ends before the popup opens. 0 is
    // also the result of leaving without a choice.
    if (geo_number_format_get(&fix, &value) == 0) return 0;
    constexpr int32_t kChoices = 12;
    constexpr int32_t kVisible = 5;
    int32_t current = geo_number_format_choice(fix, value);
    // Scrolls just far enough for the current row to be the last visible one: row 7 gives first =
    // 3, which shows rows 3 to 7.
    int32_t first = current > kVisible ? current - kVisible + 1 : 1;
    const ScreenKeep keep;
    const bool opened = popup_open(6) != 0;
    int result = 0;
    for (;;) {
        for (int32_t row = 0; row < kVisible; ++row) {
            const int32_t choice = first + row;
            MessageText text{};
            (void)geo_msg_text(choice <= 2 ? 381 : 382, &text);
            // Norm shows its row number, and Fix the row less 3, so row 7 is shown as 4.
            const int32_t number = choice <= 2 ? choice : choice - 3;
            (void)msg_append_number(number, &text);
            const int32_t y = TEXT_CELL_HEIGHT * (popup_first_text_line[6] + row);
            msg_select_codepage(text.code_page);
            (void)text_draw_msg_record_field(POPUP_TEXT_X, y, POPUP_TEXT_CLEAR_X2, &text, 0,
                                             COLOR_BLACK, choice == current ? 1 : 0);
            msg_select_codepage(kCodePageNone);
        }
        if (first > 1) draw_char(kArrowUp, 324, TEXT_CELL_HEIGHT * popup_first_text_line[6]);
        if (first + kVisible - 1 < kChoices) {
            draw_char(kArrowDown, 324,
                      TEXT_CELL_HEIGHT * (popup_first_text_line[6] + kVisible - 1));
        }
        KeyCode key = 0;
        if (key_wait(&key) != 0) continue;
        // The choice wraps at both ends, and the two tests after it move the window along: up from
        // row 1 gives row 12 with first = 8, and down from row 12 gives row 1 with first = 1.
        if (key == KEY_CTRL_UP) current = current == 1 ? kChoices : current - 1;
        if (key == KEY_CTRL_DOWN) current = current == kChoices ? 1 : current + 1;
        if (current < first) first = current;
        if (current > first + kVisible - 1) first = current - kVisible + 1;
        if (key == KEY_CTRL_EXE) {
            // Turns the row back into the stored form, the reverse of geo_number_format_choice:
            // row 2 is stored as Norm value 1, row 7 as Fix 4.
            result = current <= 2 ? geo_number_format_set(current - 1, 0)
                                  : geo_number_format_set(current - 3, 1);
            break;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
    }
    if (opened) (void)popup_close();
    return result;
}

// ---- Translation
// ---------------------------------------------------------------------------------

int geo_translation_screen() {
    const ScreenKeep keep;
    GeoNum values[2] = {GEO_ZERO, GEO_ZERO};
    int32_t current = 0;
    // 254 reports that the screen was left without a translation; 0 replaces it once one has been
    // applied.
    int result = 254;
    for (;;) {
        geo_translation_draw(current, values);
        KeyCode key = 0;
        const int is_character = key_wait(&key);
        if (is_character == 0 && (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN)) {
            // With two fields, up and down both lead to the other one.
            current = 1 - current;
            continue;
        }
        if (is_character == 0 && (key == KEY_CTRL_EXE || key == KEY_CTRL_F1)) {
            // Values that fail the check keep the screen open, so they can be changed.
            if (geo_translation_check(values[0], values[1]) == 0) continue;
            geo_translation_apply(GeoPoint{values[0], values[1]});
            result = 0;
            break;
        }
        if (is_character == 0 && (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT)) break;
        if (is_character != 0 || key == KEY_CTRL_XTT) {
            BcdNumber number{};
            // The key that starts the entry is handed on as its first character, so it is not
            // lost. The variable key is passed as its token, 144.
            KeyCode first = is_character != 0 ? key : 144;
            static const uint8_t kPrompt[] = "";
            if (input_number_at_line(kPrompt, &number, 1, &first, 7, 0) == INPUT_ACCEPTED) {
                number_to_work_a(number, values[current]);
                // An accepted number moves the mark to the second field, from either field. An
                // abandoned entry changes neither the value nor the mark.
                current = 1;
            }
        }
    }
    geo_app_redraw(1);
    return result;
}

// ---- Store Picture and Fade
// ----------------------------------------------------------------------

bool geo_store_picture() {
    const ScreenKeep keep;
    static uint8_t saved[GEO_CONTENT_BYTES];
    // Taken before the popup opens, so this copy shows the drawing without anything on top of it.
    std::memcpy(saved, Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS, sizeof saved);
    // Used on the ways out below; saved is static, so the lambda needs no capture.
    const auto restore = [] {
        std::memcpy(Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS, saved, sizeof saved);
        disp_dirty_all();
    };
    int32_t row = 0;
    bool written = false;
    const bool opened = popup_open(2) != 0;
    for (;;) {
        for (int32_t i = 0; i < 2; ++i) {
            MessageText text{};
            (void)geo_msg_text(i == 0 ? 111 : 146, &text);
            const int32_t y = TEXT_CELL_HEIGHT * (popup_first_text_line[2] + i);
            msg_select_codepage(text.code_page);
            (void)text_draw_msg_record_field(POPUP_TEXT_X, y, POPUP_TEXT_CLEAR_X2, &text, 0,
                                             COLOR_BLACK, i == row ? 1 : 0);
            msg_select_codepage(kCodePageNone);
        }
        KeyCode key = 0;
        // Characters do nothing here; the list is simply drawn again.
        if (key_wait(&key) != 0) continue;
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
            row = 1 - row;
            continue;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) break;
        if (key != KEY_CTRL_EXE) continue;
        FlsChar path[FLS_PATH_BUFFER] = {};
        if (row == 0) {
            // The picture-memory popup's lines. The number is asked here, not through
            // pict_memory_ask: Geometry's field starts at column 15, two columns left of the
            // graph screens' field.
            if (opened) (void)popup_close();
            // The first popup is closed before this one opens, and this one keeps its own flag, so
            // each is closed once.
            const bool number_opened = popup_open(4) != 0;
            pict_memory_popup_print(PICT_MEMORY_MSG_STORE_IN);
            int32_t n = 0;
            const int r = input_integer_range(popup_first_text_line[4] + 3, 15, CAPTURE_FIRST, &n,
                                              CAPTURE_LAST);
            if (number_opened) (void)popup_close();
            if (r != INPUT_ACCEPTED) {
                // Giving up the number ends the whole command, not just this step; the user does
                // not return to the list.
                restore();
                return false;
            }
            capture_file_path(n, CAPTURE_KIND_PICTURE, path, 1);
        } else {
            if (opened) (void)popup_close();
            const int chosen = filesel_browse_checked(path, FILE_TYPE_PICTURE_6);
            // Leaving the file browser ends the command in the same way, with the old content put
            // back.
            if (chosen == FILESEL_CMD_LEAVE || chosen == KEY_CTRL_EXIT || chosen == KEY_CTRL_QUIT) {
                restore();
                return false;
            }
            int32_t n = fls_wstrlen_bounded(path, FLS_PATH_BUFFER - 1);
            static constexpr char kExtension[] = ".jq3";
            // The extension writes four characters and a terminator, so the last index used is n +
            // 4. A path of 10 characters fills places 10 to 14; one with no room is given up
            // rather than cut.
            if (n + 4 >= FLS_PATH_BUFFER) {
                restore();
                return false;
            }
            // The loop also copies the array's closing zero, which ends the path.
            for (const char c : kExtension) path[n++] = static_cast<FlsChar>(c);
        }
        // Has to come before the storing, which takes the picture from the screen; otherwise the
        // popup or the file browser would be in it.
        restore();
        const int code = geo_pict_store_screen(path);
        // A code other than 0 is an error and is shown to the user; the function then returns
        // false.
        if (code != 0) (void)geo_error_box(code);
        written = code == 0;
        geo_app_redraw(1);
        return written;
    }
    if (opened) (void)popup_close();
    restore();
    return written;
}

void geo_fade_popup() {
    GeometryAppState* s = geo_app_state;
    // There has to be a view to fade, and the next test also needs a background that loads.
    // Otherwise the popup does not appear.
    if (s == nullptr || s->holder == nullptr || s->holder->view == nullptr) return;
    if (geo_background_load(0) == 0) return;
    SimpleGeometryView& view = *s->holder->view;
    // The old fade is kept because the slider's changes go straight into the view.
    const uint8_t before = view.fade;
    int32_t value = view.fade;
    for (;;) {
        const int r = popup_percent_slider(&value);
        if (r == POPUP_CHANGED) {
            // Each movement of the slider is written to the view and drawn at once as a preview,
            // and the slider is then asked again.
            view.fade = static_cast<uint8_t>(value);
            geo_app_redraw(1);
            continue;
        }
        if (r == 0) {
            // On 0 the value is accepted: the fade is stored and the background loaded again. Any
            // other end puts the old fade back.
            view.fade = static_cast<uint8_t>(value);
            (void)geo_background_fade_store();
            (void)geo_background_load(1);
        } else {
            view.fade = before;
        }
        break;
    }
    // The last redraw shows the final state, which after a cancelled preview is the old fade.
    geo_app_redraw(1);
}
