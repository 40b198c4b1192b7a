// The status bar: background, indicators, status text, application icons, the dirty mark and
// the indicator pictures, which are drawn here from captions in the mini glyphs.
#include "sysui/status_bar.h"

#include <cstring>

#include "base/display.h"
#include "base/host.h"
#include "base/system_state.h"
#include "sysui/glyphs.h"
#include "sysui/menu_state_icon.h"
#include "sysui/messages.h"
#include "sysui/text.h"

// Paints the strip at the top of the display from a stored flag word, the stored status text with
// its style, and the settings in system_state. status_redraw reads the flags, lays the background
// and then draws indicators, text and user icons in a fixed order, so what comes later covers what
// came earlier. An indicator is composed in a local 4-bit picture and then drawn into Vram.
// status_text_start_x repeats the indicators' positions as numbers, so moving an indicator means
// changing both. The setters change stored state, and several also set status_dirty; the pixels
// follow at the next redraw.
StatusUserIcon status_user_icons[STATUS_USER_ICON_COUNT];
// Zero suppresses the whole bar except the menu state icon, which has its own switch; a screen
// that needs every row, such as the QR screen, must turn off both and restore both.
int32_t AppStatusBarSwitch = 1;

namespace {

bool menu_state_icon_shown = false;
// A single slot for system_state.exact_results, filled and emptied by status_keep_flag98.
uint8_t kept_flag98;

// Because 15 marks a hole, it cannot serve as a visible ink in any picture here.
constexpr uint8_t kTransparent = 15;

// ---- Indicator pictures ------------------------------------------------------------------------
//
// A picture is a 4-bit bitmap, rows padded to an even width, code 15 transparent. The largest
// is the data-logger icon, 52 x 22.

constexpr int32_t kMaxPictureBytes = 28 * 22;

// The data is uninitialised until begin runs, so begin or plate must come before put, caption or
// draw.
struct Picture {
    int32_t width;
    int32_t height;
    uint8_t data[kMaxPictureBytes];
};

int32_t row_bytes(int32_t width) {
    return (width + 1) / 2;
}

// Out-of-range coordinates are dropped, which lets caption place glyph rows without checking them.
// The left pixel of a pair sits in the high half of the byte: x = 5 goes to byte 2 of its row, low
// half, and the neighbour at x = 4 is kept.
void put(Picture& p, int32_t x, int32_t y, uint8_t code) {
    if (x < 0 || x >= p.width || y < 0 || y >= p.height) return;
    uint8_t& b = p.data[y * row_bytes(p.width) + x / 2];
    b = (x % 2 == 0) ? static_cast<uint8_t>((b & 0x0F) | code << 4)
                     : static_cast<uint8_t>((b & 0xF0) | code);
}

void begin(Picture& p, int32_t width, int32_t height, uint8_t fill) {
    p.width = width;
    p.height = height;
    // The whole buffer is cleared, not just the rows in use, so the padding half-byte of an odd
    // width is transparent too.
    std::memset(p.data, kTransparent << 4 | kTransparent, sizeof(p.data));
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) put(p, x, y, fill);
    }
    // Cut corners: the band shows through.
    const int32_t cx[2] = {0, width - 1}, cy[2] = {0, height - 1};
    for (int32_t i : cx) {
        for (int32_t j : cy) put(p, i, j, kTransparent);
    }
}

// The ink of a caption in the mini glyphs, one 18-bit column mask per pixel column.
constexpr int32_t kMaxCaptionColumns = 160;
// Bit gy of a mask is glyph row gy, and glyph bytes hold their leftmost pixel in the top bit.
// Working in columns lets caption drop whole columns without going back to the glyphs. A missing
// glyph that still reports a width leaves blank columns, and columns past kMaxCaptionColumns are
// discarded, so the array cannot overflow.
int32_t caption_columns(const uint8_t* text, uint32_t* columns) {
    int32_t n = 0;
    for (; *text != 0; ++text) {
        int32_t w = 0;
        const uint8_t* glyph = font_glyph_mini(*text, &w);
        const int32_t rb = glyph_row_bytes(w);
        for (int32_t gx = 0; gx < w && n < kMaxCaptionColumns; ++gx, ++n) {
            uint32_t mask = 0;
            for (int32_t gy = 0; glyph != nullptr && gy < GLYPH_MINI_ROWS; ++gy) {
                if (glyph[gy * rb + gx / 8] & (0x80 >> (gx % 8))) mask |= 1u << gy;
            }
            columns[n] = mask;
        }
    }
    return n;
}

// The caption (one-byte calculator characters) centred between 1-pixel margins, its 18 rows
// centred vertically; a caption wider than the room is squeezed by dropping columns evenly.
void caption(Picture& p, const char* text, uint8_t ink) {
    uint32_t columns[kMaxCaptionColumns];
    const int32_t total = caption_columns(reinterpret_cast<const uint8_t*>(text), columns);
    const int32_t room = p.width - 2;
    const int32_t shown = total < room ? total : room;
    // In a 35-pixel plate the room is 33; a 28-column caption starts at 1 + 5 / 2 = 3.
    const int32_t left = 1 + (room - shown) / 2;
    const int32_t top = (p.height - GLYPH_MINI_ROWS) / 2;
    for (int32_t c = 0; c < shown; ++c) {
        // With 40 columns in a room of 33, c = 4 takes column 160 / 33 = 4 and c = 5 takes column
        // 200 / 33 = 6, so column 5 is the first to go. The result stays below total because c is
        // below room.
        const uint32_t mask = columns[total <= room ? c : c * total / room];
        for (int32_t gy = 0; gy < GLYPH_MINI_ROWS; ++gy) {
            if (mask & (1u << gy)) put(p, left + c, top + gy, ink);
        }
    }
}

// A setting indicator: white plate, blue caption.
void plate(Picture& p, int32_t width, int32_t height, const char* text) {
    begin(p, width, height, COLOR_WHITE);
    caption(p, text, COLOR_BLUE);
}

// The record only points at p.data, so the picture has to stay alive through the call. Transparent
// pixels leave the band visible, which is why the background must already be in Vram.
void draw(const Picture& p, int32_t x, int32_t y) {
    BitmapRecord record{};
    record.x = x;
    record.y = y;
    record.width = p.width;
    record.height = p.height;
    record.pixel_type = BITMAP_CODES4;
    record.data = p.data;
    record.colour_pair = 0x0700;
    record.transparent = kTransparent;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}

bool exam_active() {
    return exam_state.load() == 1;
}

// ---- Status text --------------------------------------------------------------------------------

struct Style {
    int16_t alignment;
    int16_t x;
    int32_t message;
    uint8_t foreground;
    uint8_t background;
    int16_t order;
};

Style read_style() {
    StatusTextAttr attr{};
    status_area_state(1, nullptr, &attr);
    Style s{};
    // The 16-bit casts restore the sign: an x of -4 is stored as 0xFFFC in the upper half of word
    // 0 and comes back as -4.
    s.alignment = static_cast<int16_t>(attr.words[0] & 0xFFFF);
    s.x = static_cast<int16_t>(attr.words[0] >> 16);
    s.message = static_cast<int32_t>(attr.words[1]);
    s.foreground = static_cast<uint8_t>(attr.words[2] & 0xFF);
    s.background = static_cast<uint8_t>(attr.words[2] >> 8 & 0xFF);
    s.order = static_cast<int16_t>(attr.words[2] >> 16);
    return s;
}

// One text at (x, 3) in the mini font with the glyph sets of a code page; answers the end x.
int32_t draw_mini(int32_t x, const uint8_t* text, uint32_t code_page, const Style& s) {
    msg_select_codepage(code_page);
    int32_t y = STATUS_TEXT_Y;
    text_draw_mini(&x, &y, text, SMALL_SCREEN | SMALL_TRANSPARENT, -1,
                   disp_palette_color(s.foreground), disp_palette_color(s.background), 1, nullptr);
    font_clear_slots();
    return x;
}

}  // namespace

// Takes effect in status_redraw only while AppStatusBarSwitch is 0; with the bar on, the flag is
// kept but not consulted there.
void status_show_menu_state_icon(bool shown) {
    menu_state_icon_shown = shown;
}

bool status_menu_state_icon_shown() {
    return menu_state_icon_shown;
}

// ---- Redraw
// -----------------------------------------------------------------------------------------

void status_redraw() {
    uint8_t first = COLOR_WHITE, second = COLOR_WHITE;
    const uint32_t flags = status_flags_op(0, &first, &second, 2);
    // Cleared even when the bar is switched off and nothing is painted, so a change made meanwhile
    // is not remembered. Whoever turns the bar on again has to set the mark, as qr_show_help_code
    // does when it ends.
    status_dirty = 0;
    if (AppStatusBarSwitch == 0) {
        if (menu_state_icon_shown) menu_state_icon_draw();
        return;
    }
    status_fill_background(first, second);
    if (flags & STATUS_LEADING_ICON) status_draw_leading_icon();
    // The drawing functions receive the masked flag bits, not 0 or 1, so they may only test for
    // zero.
    status_draw_shift_icon(flags & STATUS_SHIFT_ICON);
    status_draw_angle_icon(flags & STATUS_ANGLE);
    status_draw_complex_icon(flags & STATUS_COMPLEX);
    status_draw_display_icon(flags & STATUS_DISPLAY);
    status_draw_mode87_icon(flags & STATUS_MODE87);
    status_draw_mode83_icon(flags & STATUS_MODE83);
    // Comes after the setting indicators because its badge covers x 39 to 90, the same place as
    // the input mode plate at 39 and part of the angle plate at 76.
    status_draw_logger_icon(flags & (STATUS_LOGGER_A | STATUS_LOGGER_B));
    if (flags & STATUS_TEXT) status_draw_text_line();
    if (flags & STATUS_USER_ICONS) status_draw_user_icons();
}

// The band is a one-pixel checker of the two colours, plain when they are equal. Below it the rows
// are white except for the black separator.
void status_fill_background(int first, int second) {
    const uint16_t a = disp_palette_color(first), b = disp_palette_color(second);
    // Written a row at a time (this runs before every key wait): a checker row is the one two
    // rows above it.
    constexpr int32_t kCheckerPeriod = 2;
    // Inside the band the copy branch would run first and skip the separator's colour test, so the
    // line would never be drawn.
    static_assert(STATUS_SEPARATOR_ROW >= STATUS_BAND_ROWS, "the separator is below the band");
    for (int32_t y = 0; y < DISP_STATUS_ROWS; ++y) {
        uint8_t* row = Vram + static_cast<size_t>(y) * VRAM_ROW_BYTES;
        // Rows 0 and 1 are computed pixel by pixel; row 2 then copies row 0, row 3 copies row 1,
        // and so on, which needs the rows to be filled from the top down.
        if (y >= kCheckerPeriod && y < STATUS_BAND_ROWS) {
            std::memcpy(row, row - kCheckerPeriod * VRAM_ROW_BYTES, VRAM_ROW_BYTES);
            continue;
        }
        for (int32_t x = 0; x < DISP_WIDTH; ++x) {
            uint16_t c = RGB565_WHITE;
            if (y == STATUS_SEPARATOR_ROW) {
                c = RGB565_BLACK;
            } else if (y < STATUS_BAND_ROWS) {
                c = ((x ^ y) & 1) == 0 ? a : b;
            }
            // Vram holds a pixel high byte first.
            row[2 * x] = static_cast<uint8_t>(c >> 8);
            row[2 * x + 1] = static_cast<uint8_t>(c);
        }
    }
    disp_dirty_add(0, 0, DISP_WIDTH, DISP_STATUS_ROWS);
}

// Finds the first free x by testing from the rightmost indicator back to the left. It goes by the
// flags, not by what is painted: with STATUS_SHIFT_ICON set the text starts at 39 even while no
// shift state is active, so it does not jump when one is.
int32_t status_text_start_x() {
    const uint32_t flags = status_flags_op(0, nullptr, nullptr, 2);
    if (flags & (STATUS_MODE83 | STATUS_MODE87 | STATUS_ANGLE | STATUS_COMPLEX | STATUS_DISPLAY)) {
        // The rightmost setting plate, the complex mode, begins at 197 and is 30 wide, so it ends
        // before 227; one more pixel is left as a gap.
        return 228;
    }
    // The data-logger badge stands where a text after the SHIFT state would begin: such a
    // text (the free space of a file screen, the logger's own prompts) starts after the badge.
    constexpr int32_t LOGGER_ICON_END = 39 + 52 + 2;
    const uint8_t d = status_logger_device;
    // The range 1 to 8 is the one for which status_draw_logger_icon draws a badge. For other
    // values no badge appears, and the text may use its place.
    if ((flags & (STATUS_LOGGER_A | STATUS_LOGGER_B)) != 0 && d >= 1 && d <= 8) {
        return LOGGER_ICON_END;
    }
    if (flags & STATUS_SHIFT_ICON) return 39;
    if (flags & STATUS_LEADING_ICON) return 18;
    return 0;
}

// ---- Indicators
// -----------------------------------------------------------------------------------

void status_draw_leading_icon() {
    // A battery standing upright: cap, frame and three green cells.
    Picture p;
    // Filling with the transparent code gives a picture without a plate, so only the battery's own
    // lines and cells cover the band.
    begin(p, 14, 19, kTransparent);
    for (int32_t x = 4; x <= 9; ++x) put(p, x, 0, COLOR_BLACK);
    for (int32_t x = 1; x <= 12; ++x) {
        put(p, x, 1, COLOR_BLACK);
        put(p, x, 18, COLOR_BLACK);
    }
    for (int32_t y = 1; y <= 18; ++y) {
        put(p, 1, y, COLOR_BLACK);
        put(p, 12, y, COLOR_BLACK);
    }
    for (int32_t cell = 0; cell < 3; ++cell) {
        // The cells take rows 3 to 6, 8 to 11 and 13 to 16, which leaves one empty row between
        // them and one or more inside the frame.
        for (int32_t y = 3 + cell * 5; y <= 6 + cell * 5; ++y) {
            for (int32_t x = 3; x <= 10; ++x) put(p, x, y, COLOR_GREEN);
        }
    }
    draw(p, 2, 1);
}

void status_draw_shift_icon(int on) {
    if (on == 0) return;
    const char* text = nullptr;
    bool lock = false;
    // Bit 0x80 marks the locked form of states 4 and 8, shown by the same letter with a line under
    // it. State 0 and other combinations draw nothing, leaving the background.
    switch (system_state.shift_state) {
        case 1:
            text = "S";
            break;
        case 2:
            text = "C";
            break;
        case 4:
            text = "A";
            break;
        case 8:
            text = "a";
            break;
        case 0x84:
            text = "A";
            lock = true;
            break;
        case 0x88:
            text = "a";
            lock = true;
            break;
        default:
            return;
    }
    Picture p;
    begin(p, 20, 18, COLOR_BLACK);
    caption(p, text, COLOR_WHITE);
    if (lock) {
        for (int32_t x = 3; x <= 16; ++x) put(p, x, 16, COLOR_WHITE);
    }
    draw(p, 18, 2);
}

void status_draw_mode83_icon(int on) {
    if (on == 0) return;
    Picture p;
    switch (system_state.linear_input) {
        case 0:
            // The same condition makes status_keep_flag98 hold exact results off, so the magenta
            // caption and that setting go together.
            if (exam_active() && exam_variant.load() == 2) {
                begin(p, 35, 18, COLOR_WHITE);
                caption(p, "Math", COLOR_MAGENTA);
            } else {
                plate(p, 35, 18, "Math");
            }
            break;
        case 1:
            plate(p, 35, 18, msg_current_language() == MSG_LANG_FRENCH ? "Lin." : "Line");
            break;
        default:
            return;
    }
    draw(p, 39, 2);
}

void status_draw_angle_icon(int on) {
    if (on == 0) return;
    static const char* const kText[3] = {"Deg", "Rad", "Gra"};
    const uint8_t v = system_state.angle_unit;
    // Guards the table: a stored value above 2 would index past its three entries.
    if (v > 2) return;
    Picture p;
    plate(p, 27, 18, kText[v]);
    draw(p, 76, 2);
}

void status_draw_display_icon(int on) {
    if (on == 0) return;
    const uint8_t v = system_state.display_format;
    // The byte holds the /E flag in bit 7, the format in bits 4 to 6 and the digit count in the
    // low four bits. For example, 0xA4 gives format 2, digits 4 and the flag set, so the plate
    // reads "Fix4/E" and is 47 wide.
    const int format = v >> 4 & 7, digits = v & 15;
    const bool eng = (v & 0x80) != 0;
    // Zero-filled, so the text stays terminated although the memcpy calls copy no terminator; the
    // longest result, such as "Fix10/E", has 7 characters.
    char text[12] = {};
    int32_t width = 0;
    if (format <= 1) {
        std::memcpy(text, format == 0 ? "Norm1" : "Norm2", 5);
        width = eng ? 57 : 43;
    } else if (format <= 3) {
        std::memcpy(text, format == 2 ? "Fix" : "Sci", 3);
        int n = 3;
        if (digits >= 10) text[n++] = '1';
        text[n++] = static_cast<char>('0' + digits % 10);
        width = eng ? 47 : 33;
    } else {
        return;
    }
    if (eng) std::memcpy(text + std::strlen(text), "/E", 2);
    Picture p;
    plate(p, width, 18, text);
    // The widest plate, 57, ends before x 162 and so clears the fraction plate at 164.
    draw(p, 105, 2);
}

void status_draw_mode87_icon(int on) {
    if (on == 0) return;
    const uint8_t v = system_state.fraction_result;
    if (v > 1) return;
    Picture p;
    plate(p, 31, 18, v == 0 ? "d/c" : "ab/c");
    draw(p, 164, 2);
}

void status_draw_complex_icon(int on) {
    if (on == 0) return;
    const uint8_t v = system_state.complex_mode;
    const char* text = nullptr;
    switch (v) {
        case 0:
            text = msg_current_language() == MSG_LANG_FRENCH ? "Reel" : "Real";
            break;
        case 1:
            text = "a+bi";
            break;
        case 2:
            text = "r\xCE";
            break;  // r and theta: polar form
        default:
            return;
    }
    Picture p;
    plate(p, 30, 18, text);
    draw(p, 197, 2);
}

void status_draw_logger_icon(int on) {
    if (on == 0) return;
    const uint8_t d = status_logger_device;
    const char* text = nullptr;
    // These device values must stay in step with the range tested in status_text_start_x, or text
    // would run under the badge or leave an empty space.
    if ((d >= 1 && d <= 3) || d == 8) {
        text = "DLOG";
    } else if (d >= 4 && d <= 7) {
        text = "DLOG2";
    } else {
        return;
    }
    Picture p;
    begin(p, 52, 22, COLOR_CYAN);
    caption(p, text, COLOR_BLACK);
    draw(p, 39, 0);
}

// Not part of status_redraw; status_transfer_with_exam_icon puts it into Vram just for a transfer.
void status_draw_exam_icon() {
    if (!exam_active()) return;
    const uint32_t type = exam_variant.load();
    const uint8_t fill = type == 2 ? COLOR_YELLOW : type == 3 ? COLOR_CYAN : COLOR_GREEN;
    Picture p;
    begin(p, 16, 22, fill);
    caption(p, "E", COLOR_BLACK);
    draw(p, 343, 0);
}

bool status_exam_icon_shown() {
    return exam_active();
}

// The order is save, draw, transfer, put back. Vram therefore ends with the pixels it had, and the
// icon does not become part of the screen's own picture. When no exam is active the same bytes are
// simply written back.
void status_transfer_with_exam_icon() {
    constexpr int32_t ICON_X = 343;
    constexpr int32_t ICON_ROWS = 22;
    // 16 pixels of 2 bytes. Position, width and rows repeat those of status_draw_exam_icon; if the
    // icon grew or moved without them, part of it would stay behind in Vram.
    constexpr size_t ICON_BYTES = 32;
    uint8_t saved[ICON_ROWS][ICON_BYTES];
    for (int32_t y = 0; y < ICON_ROWS; ++y) {
        std::memcpy(saved[y], Vram + static_cast<size_t>(y) * VRAM_ROW_BYTES + 2 * ICON_X,
                    ICON_BYTES);
    }
    status_draw_exam_icon();
    lcd_request_full_update();
    for (int32_t y = 0; y < ICON_ROWS; ++y) {
        std::memcpy(Vram + static_cast<size_t>(y) * VRAM_ROW_BYTES + 2 * ICON_X, saved[y],
                    ICON_BYTES);
    }
}

// ---- Text line
// --------------------------------------------------------------------------------------

int32_t status_draw_text_at(int32_t x, const uint8_t* text) {
    const uint32_t language = msg_language_flags();
    return draw_mini(x, text, language & 0xFFFF, read_style());
}

void status_draw_text_line() {
    const Style s = read_style();
    const uint8_t* text = status_area_state(1, nullptr, nullptr);
    const int32_t start = status_text_start_x();
    int32_t t = text_width(text, FONT_MINI);
    // A negative width would shift the aligned positions below, so it counts as an empty text.
    if (t < 0) t = 0;
    MessageText message{};
    int32_t m = 0;
    // m stays 0 when there is no message or its text cannot be had, and the drawing below uses m
    // != 0 as the sign that a message is there.
    if (s.message != 0 && msg_get_text(s.message, &message) != nullptr) {
        m = text_msg_width(s.message, FONT_MINI);
    }
    // In this order just one of the two is shown, and the status text wins over the message unless
    // it is empty. Zeroing the loser's width keeps it out of the alignment and, for m, out of the
    // drawing.
    if (s.order == STATUS_ORDER_ONE) {
        if (text[0] != 0 || s.message == 0) {
            m = 0;
        } else {
            t = 0;
        }
    }
    int32_t x = 0;
    switch (s.alignment) {
        case STATUS_ALIGN_RIGHT:
            // With an offset of -3 and widths of 40 and 20, the text starts at 383 - 3 - 60 = 320.
            x = 383 + s.x - (t + m);
            break;
        case STATUS_ALIGN_AT:
            x = s.x;
            break;
        case STATUS_ALIGN_CENTRE:
            // Centres in the space the indicators leave, not on the display: with start 228 and a
            // total width of 60, x is 228 + 78 - 30 = 276.
            x = start + (384 - start) / 2 - (t + m) / 2;
            break;
        default:
            x = start + s.x;
            break;
    }
    const uint32_t code_page = msg_language_flags() & 0xFFFF;
    switch (s.order) {
        case STATUS_ORDER_TEXT_MESSAGE:
            x = draw_mini(x, text, code_page, s);
            if (m != 0) draw_mini(x, message.text, message.code_page, s);
            break;
        case STATUS_ORDER_MESSAGE_TEXT:
            if (m != 0) x = draw_mini(x, message.text, message.code_page, s);
            draw_mini(x, text, code_page, s);
            break;
        default:
            if (m != 0) {
                draw_mini(x, message.text, message.code_page, s);
            } else {
                draw_mini(x, text, code_page, s);
            }
            break;
    }
}

void status_draw_user_icons() {
    const int32_t start = status_text_start_x();
    for (const StatusUserIcon& icon : status_user_icons) {
        // An empty slot is one without a picture or with no size; status_clear_text makes slots
        // empty by resetting them.
        if (icon.picture == nullptr || icon.width <= 0 || icon.height <= 0) continue;
        int32_t x = 0;
        switch (icon.mode) {
            case 1:
                x = start + icon.x;
                break;
            case 2:
                // Here icon.x is the distance from the right edge: 2 with a width of 20 gives 384
                // - 2 - 20 = 362.
                x = DISP_WIDTH - icon.x - icon.width;
                break;
            case 3:
                x = icon.x;
                break;
            default:
                // Inside the switch this continues the loop over the icons, so a slot with another
                // mode is skipped.
                continue;
        }
        // A picture taller than the band loses its lower rows and begins at row 0, which keeps it
        // off the separator; a lower one is centred.
        const int32_t height = icon.height < STATUS_BAND_ROWS ? icon.height : STATUS_BAND_ROWS;
        BitmapRecord record{};
        record.x = x;
        record.y = (STATUS_BAND_ROWS - height) / 2;
        record.width = icon.width;
        record.height = height;
        record.pixel_type = BITMAP_CODES4;
        record.data = icon.picture;
        record.colour_pair = 0x0700;
        record.transparent = kTransparent;
        record.effect = BITMAP_EFFECT_NONE;
        record.combine = COMBINE_SET;
        disp_bitmap_draw(&record, BITMAP_TO_VRAM);
    }
}

// ---- Text and settings
// ---------------------------------------------------------------------------

void status_set_text_style(int32_t message, int32_t alignment, int32_t colour, int32_t x) {
    StatusTextAttr attr{};
    attr.words[0] = (static_cast<uint32_t>(alignment) & 0xFFFF) | static_cast<uint32_t>(x) << 16;
    attr.words[1] = static_cast<uint32_t>(message);
    attr.words[2] = (static_cast<uint32_t>(colour) & 0xFF) << 8;
    status_area_state(2, nullptr, &attr);
}

uint8_t* status_show_text_coloured(const uint8_t* text, int32_t colour) {
    StatusTextAttr attr{};
    // The old attributes are read first so that the message number and the order survive. Word 0
    // is replaced whole, which drops an earlier offset together with the alignment.
    status_area_state(1, nullptr, &attr);
    attr.words[0] = STATUS_ALIGN_AFTER;
    attr.words[2] = (attr.words[2] & 0xFFFF0000u) | (static_cast<uint32_t>(colour) & 0xFF) << 8;
    return status_area_state(2, text, &attr);
}

// Either pointer may be null, so the call can also just measure. The buffer needs room for the
// text and its terminating zero, and style for all the attribute words.
int32_t status_get_text(uint8_t* buffer, uint32_t* style) {
    StatusTextAttr attr{};
    const uint8_t* text = status_area_state(1, nullptr, &attr);
    const size_t length = std::strlen(reinterpret_cast<const char*>(text));
    if (buffer != nullptr) std::memcpy(buffer, text, length + 1);
    if (style != nullptr) std::memcpy(style, attr.words, sizeof(attr.words));
    return static_cast<int32_t>(length);
}

// Also empties the user icon slots. With mark 0 the old pixels stay until something else sets
// status_dirty.
void status_clear_text(int mark) {
    status_area_state(0, nullptr, nullptr);
    for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
    if (mark != 0) status_dirty = 1;
}

void status_set_indicators(uint32_t word) {
    constexpr int kSetWord = 3;
    (void)status_flags_op(word, nullptr, nullptr, kSetWord);
    status_dirty = 1;
}

void status_set_background(int32_t colour) {
    // Operation 3 writes the flags along with the colours, so the current flags are read and
    // handed back; otherwise a change of colour would also change which indicators show.
    const uint32_t flags = status_flags_op(0, nullptr, nullptr, 2);
    uint8_t first = static_cast<uint8_t>(colour);
    // Paired with white, the colour fills every other pixel of the checker and looks like a
    // lighter tint.
    uint8_t second = COLOR_WHITE;
    status_flags_op(flags, &first, &second, 3);
}

// Marks the bar only on a real change, which spares a redraw when the state is set again. The
// answer is the argument, not the former state; a caller that wants to restore it must read
// system_state.shift_state first.
int32_t status_set_shift_state(int32_t state) {
    const uint8_t value = static_cast<uint8_t>(state);
    if (system_state.shift_state != value) {
        system_state.shift_state = value;
        status_dirty = 1;
    }
    return state;
}

// Mode 1 saves the setting and derives a new one from the input mode; any other mode restores it.
// Calls must come in pairs, since a second mode 1 before the restore would overwrite the saved
// value with the derived one.
void status_keep_flag98(int mode) {
    if (mode == 1) {
        kept_flag98 = system_state.exact_results;
        const bool exam_plain = exam_active() && exam_variant.load() == 2;
        system_state.exact_results = (system_state.linear_input == 0 && !exam_plain) ? 1 : 0;
    } else {
        system_state.exact_results = kept_flag98;
    }
}

// ---- Tests
// -----------------------------------------------------------------------------------------

void status_reset() {
    for (StatusUserIcon& icon : status_user_icons) icon = StatusUserIcon{};
    status_dirty = 0;
    status_display_mode = 0;
    status_full_colour_mode = 0;
    AppStatusBarSwitch = 1;
    status_logger_device = 0;
    kept_flag98 = 0;
    menu_state_icon_shown = false;
}

// Writes the same 4-bit layout that status_draw_user_icons reads, so the result can serve as a
// user icon. The caller supplies (width + 1) / 2 * height bytes, and all of them are overwritten.
void status_label_icon_draw(uint8_t* picture, int32_t width, int32_t height, const char* name,
                            uint8_t ink) {
    const int32_t bytes = row_bytes(width);
    auto plot = [&](int32_t x, int32_t y, uint8_t code) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t& byte = picture[y * bytes + x / 2];
        byte = x % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | code << 4)
                          : static_cast<uint8_t>((byte & 0xF0) | code);
    };
    std::memset(picture, kTransparent << 4 | kTransparent, static_cast<size_t>(bytes * height));
    const int32_t right = width - 1;
    const int32_t bottom = height - 1;
    for (int32_t y = 0; y <= bottom; ++y) {
        for (int32_t x = 0; x <= right; ++x) {
            const bool corner = (x == 0 || x == right) && (y == 0 || y == bottom);
            if (corner) continue;
            const bool edge = x == 0 || x == right || y == 0 || y == bottom;
            plot(x, y, edge ? ink : static_cast<uint8_t>(COLOR_WHITE));
        }
    }
    int32_t text_width = 0;
    for (const char* c = name; *c != 0; ++c) {
        int32_t w = 0;
        // The measuring pass skips missing glyphs exactly as the drawing pass does, so the name
        // stays centred.
        if (font_glyph_mini(static_cast<uint8_t>(*c), &w) != nullptr) text_width += w;
    }
    // Goes negative for a name that is too wide: 36 columns in a width of 30 start at -3, and plot
    // cuts three columns at each side, where caption would squeeze the text instead.
    int32_t x = (width - text_width) / 2;
    const int32_t top = (height - GLYPH_MINI_ROWS) / 2;
    for (const char* c = name; *c != 0; ++c) {
        int32_t w = 0;
        const uint8_t* glyph = font_glyph_mini(static_cast<uint8_t>(*c), &w);
        if (glyph == nullptr) continue;
        const int32_t glyph_bytes = glyph_row_bytes(w);
        for (int32_t gy = 0; gy < GLYPH_MINI_ROWS; ++gy) {
            for (int32_t gx = 0; gx < w; ++gx) {
                if ((glyph[gy * glyph_bytes + gx / 8] & (0x80 >> (gx % 8))) != 0) {
                    plot(x + gx, top + gy, ink);
                }
            }
        }
        x += w;
    }
}
