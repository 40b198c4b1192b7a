// Drawing the open line document and keeping its view: line positions follow from the heights
// around the current line.
#include "engines/linedoc/linedoc_view.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/display.h"
#include "base/key_codes.h"
#include "base/system_state.h"
#include "engines/linedoc/linedoc_calc.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_item.h"
#include "engines/linedoc/linedoc_status.h"
#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_textwrap.h"
#include "engines/linedoc/notebook_picture.h"
#include "engines/linedoc/notebook_strip_menu.h"
#include "eval/format_number.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/mathedit/mathed_draw.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr uint8_t kPlaceholder = 0xD8;
constexpr uint16_t kStripChecker = 0x07FF;  // cyan

int32_t height_of(int32_t n) {
    return linedoc_line_height(n);
}

void draw_linear_result(const uint8_t* text, int32_t y) {
    int32_t chars = 0;
    for (const uint8_t* p = text; *p != 0; p += mathed_token_bytes(p)) ++chars;
    text_draw_at(LINEDOC_RESULT_RIGHT - 18 * chars, text, COLOR_BLACK, y, 0);
}

void draw_result(int32_t n, int32_t y) {
    const CalcValue* stored = linedoc_result_value(n);
    const ResultDisplayState* display = linedoc_result_display(n);
    if (stored == nullptr || display == nullptr) return;
    CalcValue value = *stored;
    ResultDisplayState state = *display;
    const uint16_t scroll_state = display->scroll;
    uint8_t text[1025] = {};
    const int math = linedoc_draw_math_line(text, &state, value);
    if (math != 0) {
        MathEditRecord record{};
        std::memcpy(record.text, text,
                    std::min<size_t>(sizeof record.text - 1,
                                     static_cast<size_t>(mathed_text_length(text))));
        // A result wider than the line is shown from its scroll state's position.
        uint16_t position = scroll_state != 0 ? static_cast<uint16_t>(scroll_state - 1) : 0;
        LayoutBox box{};
        (void)mathed_draw_buffer(record, 0, 0, &position, y, 0, 1, 0, &box);
        // The drawing gives the result's size (found anew: the layout may have moved items)
        // and the position it could show.
        if (ResultDisplayState* now = linedoc_result_display(n); now != nullptr) {
            now->width = static_cast<uint16_t>(box.width);
            now->height = static_cast<uint16_t>(std::max<int32_t>(box.height, LINEDOC_ROW_HEIGHT));
            if (scroll_state != 0) now->scroll = static_cast<uint16_t>(position + 1);
        }
        return;
    }
    draw_linear_result(text, y);
}

// A calculation line, or a text line holding math, drawn by the math editor. A calculation line
// wider than the area is shown from its scroll state's position (where its edit left it; from its
// start in the CLIP selection state), and while a colour for the whole line is being chosen it
// shows that colour.
void draw_calc(int32_t n, int32_t y) {
    MathEditRecord record{};
    LineHeader header{};
    LineMemo memo{};
    linedoc_load_line(n, &record, &header, &memo, LINEDOC_LOAD_TEXT);
    const bool calc = line_type_byte(linedoc_line_type(n)) == LINE_CALC;
    if (record.text[0] == 0 && calc) {
        record.text[0] = kPlaceholder;
        record.text[1] = 0;
    }
    uint16_t scroll_state = 0;
    uint8_t* stored = linedoc_line_record(n);
    if (calc && stored != nullptr) {
        if (system_state.shift_state == KEY_STATE_CLIP) std::memset(stored + 4, 0, 2);
        std::memcpy(&scroll_state, stored + 4, 2);
    }
    const LinedocLineShared& shared = linedoc_line_shared();
    if (calc && (shared.colour_mode == 1 || shared.colour_mode == 2) &&
        n == linedoc_state.anchor_line) {
        const int32_t length = mathed_text_length(record.text);
        for (int32_t i = 0; i < length; ++i) {
            uint8_t& attr = record.colour[i];
            attr = shared.colour_mode == 1
                       ? static_cast<uint8_t>((attr & 0x8F) | ((shared.colour & 7) << 4))
                       : static_cast<uint8_t>((attr & 0xF0) | (shared.colour & 0x0F));
        }
        record.colour_on = 1;
    }
    uint16_t position = scroll_state != 0 ? static_cast<uint16_t>(scroll_state - 1) : 0;
    LayoutBox box{};
    (void)mathed_draw_buffer(record, 1, 0, &position, y, 0, 1, 0, &box);
    if (scroll_state != 0) {
        stored = linedoc_line_record(n);
        const uint16_t back = static_cast<uint16_t>(position + 1);
        if (stored != nullptr) std::memcpy(stored + 4, &back, 2);
    }
}

// A strip line: its box with the application's name and the strip's title.
void draw_strip(int32_t n, int32_t y, int is_current) {
    const uint8_t* record = linedoc_line_record(n);
    if (record == nullptr) return;
    linedoc_draw_strip_box(record, y, is_current);
    const uint8_t* title = record + 16;
    // Over the current strip's checker the title is drawn without its white background.
    if (y + 5 >= 0) {
        (void)text_draw_at(12, title, COLOR_BLACK, y + 5, is_current != 0 ? TEXT_TRANSPARENT : 0);
    }
}

// The stop line's picture, row form (two pixels a byte): white with a red bar of six rows whose
// ends taper by two pixels a row from the middle.
constexpr int32_t kSeparatorRowBytes = LINEDOC_SEPARATOR_WIDTH / 2;
uint8_t separator_picture[LINEDOC_SEPARATOR_HEIGHT][kSeparatorRowBytes];
bool separator_drawn = false;

void separator_build() {
    for (int32_t r = 0; r < LINEDOC_SEPARATOR_HEIGHT; ++r) {
        const int32_t from_middle = r < 6 ? 5 - r : r - 6;  // 0 on rows 5 and 6
        const bool bar = from_middle <= 2;
        const int32_t inset = 2 + 3 * from_middle;
        for (int32_t x = 0; x < LINEDOC_SEPARATOR_WIDTH; ++x) {
            const bool ink = bar && x >= inset && x < LINEDOC_SEPARATOR_WIDTH - inset;
            const uint8_t code = ink ? COLOR_RED : COLOR_WHITE;
            uint8_t& byte = separator_picture[r][x / 2];
            byte = x % 2 == 0 ? static_cast<uint8_t>((byte & 0x0F) | code << 4)
                              : static_cast<uint8_t>((byte & 0xF0) | code);
        }
    }
    separator_drawn = true;
}

}  // namespace

void linedoc_clear_band(int32_t y, int32_t x, int32_t height, int32_t width) {
    const int32_t top = std::max<int32_t>(y, 0);
    const int32_t bottom = std::min<int32_t>(y + height - 1, LINEDOC_AREA_HEIGHT - 1);
    if (bottom < top || width <= 0) return;
    disp_fill_content_clipped(x, top, x + width - 1, bottom, COLOR_WHITE);
}

void linedoc_invert_band(int32_t y, int32_t x, int32_t height, int32_t width) {
    const int32_t top = std::max<int32_t>(y, 0);
    const int32_t bottom = std::min<int32_t>(y + height - 1, LINEDOC_AREA_HEIGHT - 1);
    if (bottom < top || width <= 0) return;
    const DispArea area{std::max<int32_t>(x, 0), top,
                        std::min<int32_t>(x + width - 1, DISP_WIDTH - 1), bottom};
    disp_invert_rect(&area);
}

void linedoc_draw_scrollbar_frame() {
    disp_fill_content_clipped(LINEDOC_SCROLLBAR_X, 0, DISP_WIDTH - 1, LINEDOC_AREA_HEIGHT - 1,
                              COLOR_WHITE);
}

void linedoc_draw_separator(int32_t y) {
    if (!separator_drawn) separator_build();
    for (int32_t r = 0; r < LINEDOC_SEPARATOR_HEIGHT; ++r) {
        const int32_t row = y + r;
        if (row < 0 || row >= LINEDOC_AREA_HEIGHT) continue;
        for (int32_t x = 0; x < LINEDOC_SEPARATOR_WIDTH; ++x) {
            const uint8_t byte = separator_picture[r][x / 2];
            disp_set_pixel(row, x % 2 == 0 ? byte >> 4 : byte & 0x0F, x);
        }
    }
}

int32_t linedoc_text_width_prefix(int32_t n, const uint8_t* text) {
    int32_t chars = 0;
    for (int32_t at = 0; at < n && text[at] != 0; at += mathed_token_bytes(text + at)) ++chars;
    return chars;
}

void linedoc_draw_strip_box(const uint8_t* record, int32_t y, int is_current) {
    // A rectangle of the strip in rows relative to y, clipped to the content area.
    const auto fill = [y](int32_t x1, int32_t r1, int32_t x2, int32_t r2, int colour) {
        const int32_t top = std::max<int32_t>(y + r1, 0);
        const int32_t bottom = std::min<int32_t>(y + r2, LINEDOC_AREA_HEIGHT - 1);
        if (top <= bottom) disp_fill_content_clipped(x1, top, x2, bottom, colour);
    };
    fill(0, 0, LINEDOC_RESULT_RIGHT, 32, COLOR_WHITE);
    // The strip application's icon, centred in its 64 x 26 place at x 308, row 4.
    if (const uint8_t* icon = notebook_strip_icon(record); icon != nullptr) {
        const int32_t left = 308 + (64 - NOTEBOOK_STRIP_ICON_WIDTH) / 2;
        const int32_t top = 4 + (26 - NOTEBOOK_STRIP_ICON_HEIGHT) / 2;
        for (int32_t r = 0; r < NOTEBOOK_STRIP_ICON_HEIGHT; ++r) {
            const int32_t row = y + top + r;
            if (row < 0 || row >= LINEDOC_AREA_HEIGHT) continue;
            for (int32_t x = 0; x < NOTEBOOK_STRIP_ICON_WIDTH; ++x) {
                const uint8_t* p = icon + 2 * (r * NOTEBOOK_STRIP_ICON_WIDTH + x);
                disp_vram_put(left + x, row + DISP_STATUS_ROWS,
                              static_cast<uint16_t>(p[0] << 8 | p[1]));
            }
        }
    }
    fill(305, 3, 305, 28, COLOR_BLACK);
    if (is_current != 0) {
        fill(2, 0, 375, 3, COLOR_BLUE);
        fill(2, 28, 375, 31, COLOR_BLUE);
        fill(2, 0, 6, 27, COLOR_BLUE);
        fill(371, 0, 375, 27, COLOR_BLUE);
        // The title's place overlaid with a cyan checker.
        for (int32_t r = 4; r <= 27; ++r) {
            const int32_t row = y + r;
            if (row < 0 || row >= LINEDOC_AREA_HEIGHT) continue;
            for (int32_t x = 7 + (row + 7) % 2; x <= 304; x += 2) {
                disp_vram_put(x, row + DISP_STATUS_ROWS, kStripChecker);
            }
        }
        return;
    }
    fill(6, 3, 371, 3, COLOR_BLACK);
    fill(6, 28, 371, 28, COLOR_BLACK);
    fill(6, 3, 6, 28, COLOR_BLACK);
    fill(371, 3, 371, 28, COLOR_BLACK);
    fill(7, 29, 372, 29, COLOR_BLACK);  // the shadow
    fill(372, 4, 372, 29, COLOR_BLACK);
}

int linedoc_draw_line(int32_t n, int32_t y, int is_current) {
    LineHeader header{};
    if (linedoc_line_read(1, &header, n) == 0) return 0;
    const uint8_t type = line_type_byte(header.type);
    switch (type) {
        case LINE_CALC:
        case LINE_TEXT_MATH:
            draw_calc(n, y);
            break;
        case LINE_RESULT:
            draw_result(n, y);
            break;
        case LINE_SEPARATOR:
            linedoc_draw_separator(y);
            break;
        case LINE_TEXT: {
            MathEditRecord record{};
            LineHeader unused{};
            linedoc_load_line(n, &record, &unused, nullptr, LINEDOC_LOAD_TEXT);
            const LinedocLineShared& shared = linedoc_line_shared();
            (void)linedoc_text_line_draw(&record, n, y, linedoc_state.anchor_offset, 0,
                                         shared.colour_mode, shared.colour);
            break;
        }
        case LINE_TITLE: {
            // A banner that has left the area but for its last row is not drawn.
            if (y >= -22 && y < LINEDOC_AREA_HEIGHT) {
                const uint8_t* stored = linedoc_line_text(n);
                uint8_t text[LINEDOC_TITLE_SHOWN_BYTES + 1] = {};
                if (stored != nullptr) {
                    const size_t length = std::strlen(reinterpret_cast<const char*>(stored));
                    const bool long_title =
                        linedoc_text_width_prefix(static_cast<int32_t>(length), stored) >
                        LINEDOC_TITLE_SHOWN_BYTES;
                    std::memcpy(text, stored,
                                long_title ? LINEDOC_TITLE_SHOWN_BYTES
                                           : std::min<size_t>(length, LINEDOC_TITLE_SHOWN_BYTES));
                }
                const DispArea band{0, std::max<int32_t>(y, 0), DISP_WIDTH - 1, y + 23};
                (void)text_draw_title_banner(&band, y, stored != nullptr ? text : nullptr);
            }
            break;
        }
        case LINE_STRIP:
            draw_strip(n, y, is_current);
            break;
        case LINE_PICTURE: {
            const int shown = linedoc_draw_picture_line(n, y, is_current);
            linedoc_draw_scrollbar_frame();
            return shown != 0 ? 1 : 0;
        }
        default: {
            const uint8_t* text = linedoc_line_text(n);
            if (text != nullptr && y >= 0) text_draw_at(0, text, COLOR_BLACK, y, 0);
            break;
        }
    }
    if (is_current == 0) return 0;
    if (type == LINE_RESULT) {
        linedoc_invert_band(y, LINEDOC_RESULT_RIGHT - header.width, header.height, header.width);
    } else if (type == LINE_SEPARATOR) {
        linedoc_invert_band(y, 0, header.height, header.width);
    } else if (type == LINE_CALC && linedoc_line_text(n) != nullptr &&
               linedoc_line_text(n)[0] != 0) {
        // While a colour is being chosen a line that fits shows its colours uninverted.
        const bool choosing =
            linedoc_line_shared().colour_mode == 1 || linedoc_line_shared().colour_mode == 2;
        uint16_t scroll_state = 0;
        if (const uint8_t* stored = linedoc_line_record(n); stored != nullptr) {
            std::memcpy(&scroll_state, stored + 4, 2);
        }
        if (!choosing || scroll_state != 0) {
            linedoc_invert_band(y, 0, header.height, header.width);
        }
    }
    return 0;
}

void linedoc_redraw(int draw_current) {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, LINEDOC_AREA_HEIGHT - 1, COLOR_WHITE);
    const int32_t count = linedoc_state.line_count;
    if (count <= 0) return;
    const int32_t current = linedoc_state.current_line;
    int32_t y = linedoc_state.current_y;
    int shown = linedoc_draw_line(current, y, draw_current);
    for (int32_t n = current + 1; n < count; ++n) {
        y += height_of(n - 1);
        if (y > LINEDOC_AREA_HEIGHT - 1) break;
        shown |= linedoc_draw_line(n, y, 0);
    }
    y = linedoc_state.current_y;
    for (int32_t n = current - 1; n >= 0 && y > 0; --n) {
        y -= height_of(n);
        shown |= linedoc_draw_line(n, y, 0);
    }
    linedoc_draw_scrollbar();
    if (std::strncmp(linedoc_state.item, "FOLV1", sizeof linedoc_state.item) != 0) {
        linedoc_status_update();
        return;
    }
    // The notebook: the current line's memo icon, and the full-colour mode while a picture
    // with its own colours is on the screen.
    LineHeader header{};
    LineMemo memo{};
    memo.colour = LINEDOC_NO_MEMO;
    if (linedoc_line_read(0, &header, current) != 0 && (header.type & LINE_MEMO_FLAG) != 0) {
        linedoc_load_memo(current, &memo);
    }
    (void)linedoc_status_memo_icon(memo.colour);
    if (status_flags_op(0, nullptr, nullptr, 2) != LINEDOC_STATUS_WORD_NOTEBOOK) {
        (void)status_flags_op(LINEDOC_STATUS_WORD_NOTEBOOK, nullptr, nullptr, 3);
    }
    status_display_mode = static_cast<uint16_t>(STATUS_DISPLAY_MODE_PENDING |
                                                (shown != 0 ? STATUS_DISPLAY_MODE_FULL_COLOUR : 0));
    status_dirty = 1;
}

void linedoc_draw_scrollbar() {
    disp_fill_content_clipped(LINEDOC_SCROLLBAR_X, 0, DISP_WIDTH - 1, LINEDOC_AREA_HEIGHT - 1,
                              COLOR_WHITE);
    int32_t total = 0;
    int32_t above = -linedoc_state.current_y;
    for (int32_t n = 0; n < linedoc_state.line_count; ++n) {
        const int32_t h = height_of(n);
        total += h;
        if (n < linedoc_state.current_line) above += h;
    }
    total = std::max<int32_t>(total, 1);
    if (total <= LINEDOC_AREA_HEIGHT) return;
    const ScrollBarRecord bar{0,
                              total - 1,
                              LINEDOC_AREA_HEIGHT,
                              std::max<int32_t>(above, 0),
                              LINEDOC_SCROLLBAR_X,
                              0,
                              LINEDOC_AREA_HEIGHT,
                              6};
    (void)disp_scrollbar_draw(&bar);
}

void linedoc_view_fit(int clamp) {
    const int32_t count = linedoc_state.line_count;
    if (count <= 0) return;
    const int32_t current = linedoc_state.current_line;
    const int32_t h = height_of(current);
    int32_t& y = linedoc_state.current_y;
    if (h > LINEDOC_AREA_HEIGHT && y + h > LINEDOC_AREA_HEIGHT - 1 && y < 1) return;
    // The first line of a notebook under its title in full stays there.
    if (current > 0 && y == LINEDOC_ROW_HEIGHT &&
        line_type_byte(linedoc_line_type(current - 1)) == LINE_TITLE) {
        return;
    }
    // A text line keeps its place: it is entered and scrolled by rows.
    if (line_type_byte(linedoc_line_type(current)) != LINE_TEXT) {
        if (y + h <= LINEDOC_AREA_HEIGHT) {
            if (y < 0 && clamp != 0) y = 0;
        } else {
            y = h <= LINEDOC_AREA_HEIGHT ? LINEDOC_AREA_HEIGHT - h : 0;
        }
    }
    // No empty space below the last line.
    int32_t end = y;
    for (int32_t n = current; n < count; ++n) end += height_of(n);
    if (end < LINEDOC_AREA_HEIGHT) y += LINEDOC_AREA_HEIGHT - end;
    // No empty space above the first line.
    int32_t start = y;
    for (int32_t n = current - 1; n >= 0; --n) start -= height_of(n);
    if (start > 0) y -= start;
}

namespace {

constexpr int32_t LINEDOC_MAX_TEXT_ROWS = 260;

uint8_t type_at(int32_t n) {
    return line_type_byte(linedoc_line_type(n));
}

// The character index of the start of text line n's last row (0 for other lines).
int32_t last_row_start(int32_t n) {
    const uint8_t* text = linedoc_line_text(n);
    if (text == nullptr || type_at(n) != LINE_TEXT) return 0;
    int32_t starts[LINEDOC_MAX_TEXT_ROWS];
    const int32_t rows = linedoc_text_row_starts(text, starts, LINEDOC_MAX_TEXT_ROWS);
    if (rows <= 0) return 0;
    return linedoc_text_char_index(text, starts[std::min(rows, LINEDOC_MAX_TEXT_ROWS) - 1]);
}

// The character index of the start of row r of text line n (its last row at most).
int32_t row_start(int32_t n, int32_t r) {
    const uint8_t* text = linedoc_line_text(n);
    if (text == nullptr) return 0;
    int32_t starts[LINEDOC_MAX_TEXT_ROWS];
    const int32_t rows = std::min(linedoc_text_row_starts(text, starts, LINEDOC_MAX_TEXT_ROWS),
                                  LINEDOC_MAX_TEXT_ROWS);
    if (rows <= 0) return 0;
    return linedoc_text_char_index(text, starts[std::clamp(r, 0, rows - 1)]);
}

}  // namespace

void linedoc_cursor_move(int32_t key, int32_t* wanted_column) {
    const int32_t count = linedoc_state.line_count;
    int32_t& current = linedoc_state.current_line;
    int32_t& y = linedoc_state.current_y;
    const int32_t h = height_of(current);
    const int32_t before = current;
    const uint8_t before_type = count > 0 ? type_at(current) : uint8_t{LINE_NONE};
    // A wanted column is kept only for moves into text lines.
    int32_t wanted = wanted_column != nullptr ? *wanted_column : 0;
    switch (key) {
        case LINEDOC_MOVE_TOP:
            current = 0;
            y = 0;
            wanted = 0;
            (void)status_set_shift_state(KEY_STATE_NONE);
            break;
        case LINEDOC_MOVE_BOTTOM: {
            current = count - 1;
            const int32_t hb = height_of(current);
            if (hb > LINEDOC_AREA_HEIGHT) y = LINEDOC_AREA_HEIGHT - hb;
            wanted = last_row_start(current);
            break;
        }
        case KEY_CTRL_UP:
        case LINEDOC_MOVE_UP:
            if (key == KEY_CTRL_UP && y < 0) {
                y = std::min<int32_t>(y + 24, 0);
                break;
            }
            if (current > 0) {
                --current;
                y -= height_of(current);
                const int32_t hn = height_of(current);
                if (type_at(current) != LINE_TEXT && hn > LINEDOC_AREA_HEIGHT) {
                    y = LINEDOC_AREA_HEIGHT - hn;
                }
                // Up into a text line: the start of its last row.
                wanted = last_row_start(current);
            }
            break;
        case KEY_CTRL_DOWN:
        case LINEDOC_MOVE_DOWN:
            if (key == KEY_CTRL_DOWN && y + h > LINEDOC_AREA_HEIGHT) {
                y = std::max<int32_t>(y - 24, LINEDOC_AREA_HEIGHT - h);
                break;
            }
            if (current + 1 < count) {
                y += h;
                ++current;
                // A picture that would end below the area is moved up to end at its bottom.
                const int32_t hn = height_of(current);
                if (type_at(current) == LINE_PICTURE && y + hn > LINEDOC_AREA_HEIGHT) {
                    y = hn > LINEDOC_AREA_HEIGHT ? 0 : LINEDOC_AREA_HEIGHT - hn;
                }
            }
            break;
        case KEY_CTRL_SHIFT_UP: {
            // The view moves up by one area height: the line just above the area's top comes
            // to its bottom and becomes current; a text line is entered at the row shown there.
            int32_t top = y;
            int32_t n = current;
            while (n > 0 && top >= 0) top -= height_of(--n);
            if (n == current && n > 0) top -= height_of(--n);  // the walk did not move
            if (n == current) break;
            if (type_at(n) == LINE_TEXT) {
                top += LINEDOC_AREA_HEIGHT;
                top -= ((top % 24) + 24) % 24;
                y = top;
                wanted = row_start(n, (144 - top) / 24);
            } else {
                y = LINEDOC_AREA_HEIGHT - height_of(n);
                wanted = 0;
            }
            current = n;
            (void)fkey_pop_submenu();
            break;
        }
        case KEY_CTRL_SHIFT_DOWN: {
            // The view moves down by one area height: the line at the area's bottom edge comes
            // to its top and becomes current; a text line is entered at the row shown there.
            int32_t top = y;
            int32_t n = current;
            while (n + 1 < count && top + height_of(n) <= LINEDOC_AREA_HEIGHT)
                top += height_of(n++);
            if (n == current && n + 1 < count) top += height_of(n++);  // the walk did not move
            if (n == current) break;
            if (type_at(n) == LINE_TEXT) {
                top -= LINEDOC_AREA_HEIGHT;
                top -= ((top % 24) + 24) % 24;
                y = top;
                wanted = row_start(n, -top / 24);
            } else {
                y = 0;
                wanted = 0;
            }
            current = n;
            (void)fkey_pop_submenu();
            break;
        }
        default:
            break;
    }
    const uint8_t after_type = count > 0 ? type_at(current) : uint8_t{LINE_NONE};
    if (after_type != LINE_TEXT) wanted = 0;
    if (wanted_column != nullptr) *wanted_column = wanted;
    // Leaving or entering a line that is not a text line ends a pending SHIFT or ALPHA and puts
    // the cursor back to insert.
    if (current != before && (before_type != LINE_TEXT || after_type != LINE_TEXT)) {
        (void)status_set_shift_state(KEY_STATE_NONE);
        system_state.insert_mode = 2;
        key_set_cursor_for_state();
    }
    // The line that now holds the cursor (the next one after the title) shows from its start.
    int32_t shown = current;
    if (after_type == LINE_TITLE && current + 1 < count) shown = current + 1;
    if (ResultDisplayState* d = linedoc_result_display(shown); d != nullptr && d->scroll != 0) {
        d->scroll = 1;
    }
    if (uint8_t* stored = linedoc_line_record(shown);
        stored != nullptr && type_at(shown) == LINE_CALC) {
        uint16_t scroll_state = 0;
        std::memcpy(&scroll_state, stored + 4, 2);
        if (scroll_state != 0) {
            scroll_state = 1;
            std::memcpy(stored + 4, &scroll_state, 2);
        }
    }
}

int linedoc_view_follow_cursor(uint32_t line_type, int32_t d, int32_t h) {
    constexpr int32_t kLastRow = 144;
    constexpr int32_t kStepUp = 25;
    constexpr int32_t kNearBottom = 119;
    constexpr int32_t kStepDown = 26;
    int32_t& y = linedoc_state.current_y;
    const int32_t before = y;
    if (d < 0) y -= d;
    if (d > kLastRow) y += kLastRow - d;
    if (line_type_byte(line_type) != LINE_TEXT) {
        if (d < kStepUp && y < 0) y = std::min<int32_t>(y + kStepUp, 0);
        if (d >= kNearBottom && y + h > LINEDOC_AREA_HEIGHT) {
            y = std::max<int32_t>(y - kStepDown, LINEDOC_AREA_HEIGHT - h);
        }
    }
    return y != before ? 1 : 0;
}
