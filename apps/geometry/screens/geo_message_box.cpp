/*
 * Draws message boxes over the current screen and waits for a closing key, runs the system error
 * box, and writes the status-bar texts and icons. Both kinds of box go through the same steps:
 * raise the indicator word, show the box, then put the old word back if it has changed. The status
 * functions meet in the text area and one user icon slot, so a plain text clears the slot before
 * it is set. The icon drawer and the rectangle copies work in content coordinates, whose row 0
 * lies just below the status bar.
 */
#include "apps/geometry/screens/geo_message_box.h"

#include <cstring>

#include "apps/geometry/document/geo_messages.h"
#include "apps/geometry/screens/geo_app.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "sysui/error_box.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr uint32_t kGbCodePage = 936;
constexpr int32_t kFieldLeft = POPUP_TEXT_X;
constexpr int32_t kFieldRight = POPUP_TEXT_CLEAR_X2;
// A seven-line box has no popup size of its own: it takes the content area from row 0 to 170.
constexpr int32_t kSevenTop = 0;
constexpr int32_t kSevenBottom = 170;
// The status colour word of a prompt and the fixed high word of the status record.
constexpr uint32_t kRecordHigh = 0x16;

// Chooses the first of the eight text lines so that the box sits near the middle: three lines take
// 3 to 5, six take 2 to 7, and seven take 1 to 7.
int32_t first_line_of(int32_t count) {
    if (count == 1) return 4;
    if (count <= 3) return 3;
    if (count == 7) return 1;
    return 2;
}

// Decides whether a key ends the wait. EXIT and QUIT end it for every kind, and a key that is not
// listed is dropped by the loop in geo_message_box.
bool closes(int kind, KeyCode key) {
    if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) return true;
    switch (kind) {
        case GEO_BOX_INFO:
            return key == KEY_CTRL_AC || key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT;
        case GEO_BOX_QUESTION:
            return key == KEY_CTRL_F1 || key == KEY_CTRL_F6;
        default:
            return key == KEY_CTRL_AC;
    }
}

uint32_t indicators() {
    return status_flags_op(0, nullptr, nullptr, 2);
}

// The indicator word 19 while a box is up (unless a settings screen's 3 or 19 holds); answers the
// word to put back.
uint32_t raise_box_indicators() {
    const uint32_t old = indicators();
    if (old != GEO_INDICATORS_SCREEN && old != GEO_INDICATORS_BOX) {
        status_set_indicators(GEO_INDICATORS_BOX);
    }
    return old;
}

void print_line(const GeoBoxLine& line, int32_t text_line) {
    if (line.message < 0) return;
    MessageText record{};
    if (line.geometry != 0) {
        (void)geo_msg_text(line.message, &record);
        // Only a Geometry text in the GB code page is widened in place before drawing; a system
        // message is drawn as it was fetched.
        if (record.code_page == kGbCodePage) (void)msg_to_fullwidth_gb2312(record.text);
    } else {
        (void)msg_get_text(line.message, &record);
    }
    const int32_t y = TEXT_CELL_HEIGHT * (text_line - 1);
    msg_select_codepage(record.code_page);
    (void)text_draw_msg_record_field(kFieldLeft, y, kFieldRight, &record, 0, COLOR_BLACK, 0);
    msg_select_codepage(0);
}

uint8_t* content() {
    return Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS;
}

}  // namespace

// Saves the print state, the indicators and the pixels under the box before drawing, waits for a
// closing key, then puts all three back. The answered key is the one that closed the box, so a
// question's caller tells F1 from F6 by it.
KeyCode geo_message_box(int32_t count, const GeoBoxLine* lines, int kind) {
    if (count < 1 || count > GEO_BOX_LINES_MAX || lines == nullptr) return KEY_CTRL_EXE;
    const int32_t first = first_line_of(count);
    TextPrintState print{};
    text_state_save_full(&print);
    text_cursor_hide();
    const uint32_t old_indicators = raise_box_indicators();
    // The buffer is static and holds one screen, so a second seven-line box opened over the first
    // would overwrite the saved pixels.
    static uint8_t seven_saved[GEO_CONTENT_BYTES];
    bool pushed = false;
    // pushed records whether popup_open succeeded, so that popup_close runs only for a popup that
    // was really opened.
    if (count <= POPUP_SIZE_MAX) {
        pushed = popup_open(count) != 0;
    } else {
        std::memcpy(seven_saved, content(), GEO_CONTENT_BYTES);
        popup_frame_draw(POPUP_X1, kSevenTop, POPUP_X2, kSevenBottom);
    }
    for (int32_t i = 0; i < count; ++i) print_line(lines[i], first + i);
    KeyCode key = 0;
    for (;;) {
        // A nonzero result brings no key to judge, so the wait starts again.
        if (key_wait(&key) != 0) continue;
        if (closes(kind, key)) break;
    }
    // The saved print state goes back only when its position lies within 21 columns and 8 rows;
    // otherwise the cursor is just hidden.
    if (print.column >= 1 && print.column <= 21 && print.row >= 1 && print.row <= 8) {
        text_state_restore(&print);
    } else {
        text_cursor_hide();
    }
    if (pushed) {
        (void)popup_close();
    } else if (count > POPUP_SIZE_MAX) {
        std::memcpy(content(), seven_saved, GEO_CONTENT_BYTES);
        disp_dirty_all();
    }
    if (indicators() != old_indicators) status_set_indicators(old_indicators);
    return key;
}

KeyCode geo_message_box_bits(int32_t count, uint32_t kinds, const int32_t* messages, int kind) {
    if (count < 1 || count > GEO_BOX_LINES_MAX || messages == nullptr) return KEY_CTRL_EXE;
    GeoBoxLine lines[GEO_BOX_LINES_MAX] = {};
    for (int32_t i = 0; i < count; ++i) {
        lines[i] = GeoBoxLine{static_cast<int32_t>((kinds >> i) & 1u), messages[i]};
    }
    return geo_message_box(count, lines, kind);
}

int geo_error_box(int32_t code) {
    const uint32_t old = raise_box_indicators();
    const int result = err_box(code, 1);
    if (indicators() != old) status_set_indicators(old);
    return result;
}

void geo_status_text(const uint8_t* text, int32_t colour) {
    // Null and empty text take the same path: icon, text area and status text are all cleared, and
    // nothing new is set.
    if (text == nullptr || text[0] == 0) {
        geo_status_icon_clear();
        (void)status_area_state(0, nullptr, nullptr);
        status_clear_text(1);
        return;
    }
    StatusTextAttr attributes{{1, static_cast<uint32_t>(colour), STATUS_STYLE_WORD2_CLEARED}};
    (void)status_area_state(2, text, &attributes);
    status_dirty = 1;
}

namespace {

// Geometry's slot among the status bar's application icons, drawn after the indicators.
constexpr int kIconSlot = 0;
constexpr int16_t kIconAfterIndicators = 1;
constexpr int32_t kIconWidth = 36;
constexpr int32_t kIconHeight = 22;
constexpr int32_t kIconGap = 4;

const uint8_t* icon_picture(int icon) {
    // Both pictures are drawn on first use and kept for good, since the icon slot holds a pointer
    // to them. Two pixels share a byte, so each takes 36 / 2 * 22 = 396 bytes.
    static uint8_t function_picture[kIconWidth / 2 * kIconHeight];
    static uint8_t area_picture[kIconWidth / 2 * kIconHeight];
    static bool drawn = false;
    if (!drawn) {
        status_label_icon_draw(function_picture, kIconWidth, kIconHeight, "Y=", COLOR_BLUE);
        status_label_icon_draw(area_picture, kIconWidth, kIconHeight, "Area", COLOR_BLUE);
        drawn = true;
    }
    switch (icon) {
        case GEO_STATUS_ICON_FUNCTION:
            return function_picture;
        case GEO_STATUS_ICON_AREA:
            return area_picture;
        default:
            return nullptr;
    }
}

}  // namespace

void geo_status_icon_clear() {
    status_user_icons[kIconSlot] = StatusUserIcon{};
}

void geo_status_text_icon(const uint8_t* text, int icon) {
    const uint8_t* picture = icon_picture(icon);
    // Without a picture this falls back to plain text. The indicator word is set only for a text
    // that is not empty, so clearing leaves it alone.
    if (text == nullptr || text[0] == 0 || picture == nullptr) {
        geo_status_icon_clear();
        if (text != nullptr && text[0] != 0) status_set_indicators(GEO_INDICATORS_PROMPT);
        geo_status_text(text, 0);
        return;
    }
    // The slot is filled before the text is set. The text then starts 40 pixels in (36 of icon and
    // 4 of gap), a distance carried in the upper half of the first attribute word.
    status_user_icons[kIconSlot] =
        StatusUserIcon{kIconWidth, kIconHeight, picture, kIconAfterIndicators, 0};
    status_set_indicators(GEO_INDICATORS_PROMPT_ICON);
    // The text after the icon.
    StatusTextAttr attributes{
        {STATUS_ALIGN_AFTER | static_cast<uint32_t>(kIconWidth + kIconGap) << 16, 0,
         STATUS_STYLE_WORD2_CLEARED}};
    (void)status_area_state(2, text, &attributes);
    status_dirty = 1;
}

void geo_status_prompt(int32_t message) {
    MessageText record{};
    (void)geo_msg_text(message, &record);
    geo_status_icon_clear();
    status_set_indicators(GEO_INDICATORS_PROMPT);
    geo_status_text(record.text, 0);
}

// Compares the text only: a call with the same text but another colour or position changes
// nothing.
void geo_status_record_set(const uint8_t* text, int32_t colour, int32_t position) {
    uint8_t current[STATUS_TEXT_BYTES] = {};
    (void)status_get_text(current, nullptr);
    if (text != nullptr && std::strcmp(reinterpret_cast<const char*>(current),
                                       reinterpret_cast<const char*>(text)) == 0) {
        return;
    }
    (void)status_area_state(0, nullptr, nullptr);
    StatusTextAttr attributes{{static_cast<uint32_t>(colour) | kRecordHigh << 16,
                               static_cast<uint32_t>(position) << 16 | 2u,
                               STATUS_STYLE_WORD2_CLEARED}};
    (void)status_area_state(2, text, &attributes);
    status_dirty = 1;
}

void geo_status_mode19() {
    status_set_indicators(GEO_INDICATORS_BOX);
}

void geo_draw_icon(const GeoIcon& icon) {
    if (icon.data == nullptr) return;
    BitmapRecord record{};
    record.x = icon.x;
    // Icons are placed in content coordinates, while the bitmap record counts from the top of the
    // screen, status bar included.
    record.y = icon.y + DISP_STATUS_ROWS;
    record.width = icon.width;
    record.height = icon.height;
    record.pixel_type = BITMAP_CODES4;
    record.data = icon.data;
    record.transparent = icon.transparent;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}

// ---- The areas under the measurement box
// ---------------------------------------------------------

void geo_screen_rect_copy(const GeoScreenRect& rect, uint8_t* buffer) {
    // Both corners belong to the rectangle, so x 49 to 383 is 335 pixels, or 670 bytes a row. Rows
    // are packed without gaps, and the paste relies on that.
    const int32_t width = rect.right - rect.left + 1;
    for (int32_t y = rect.top; y <= rect.bottom; ++y) {
        std::memcpy(buffer, content() + VRAM_ROW_BYTES * y + 2 * rect.left,
                    static_cast<size_t>(2 * width));
        buffer += 2 * width;
    }
}

void geo_screen_rect_paste(int32_t top, int32_t width, const uint8_t* buffer, int32_t left,
                           int32_t height) {
    for (int32_t y = top; y < top + height; ++y) {
        std::memcpy(content() + VRAM_ROW_BYTES * y + 2 * left, buffer,
                    static_cast<size_t>(2 * width));
        buffer += 2 * width;
    }
    disp_dirty_all();
}

// The left panel takes 49 * 43 * 2 = 4,214 bytes and so ends before offset 4,400. The strip takes
// 335 * 28 * 2 = 18,760 more, which fills the buffer exactly to GEO_BOX_AREAS_BYTES.
void geo_box_areas_save(uint8_t* buffer) {
    geo_screen_rect_copy(GeoScreenRect{49, 164, 383, 191}, buffer + 4400);
    geo_screen_rect_copy(GeoScreenRect{0, 149, 48, 191}, buffer);
}

// The paste takes sizes instead of corners: rows 164 to 191 are 28 and rows 149 to 191 are 43.
// These numbers must change together with those of the save.
void geo_box_areas_restore(const uint8_t* buffer) {
    geo_screen_rect_paste(164, 335, buffer + 4400, 49, 28);
    geo_screen_rect_paste(149, 49, buffer, 0, 43);
}
