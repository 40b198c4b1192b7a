// Memo cards, the colour chooser, the field editor and the memo catalogue.
#include "apps/runmat/notebook/notebook_memo.h"

#include <algorithm>
#include <cstring>

#include "apps/runmat/notebook/memo_detail.h"
#include "apps/runmat/notebook/notebook_files.h"
#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/token_text.h"
#include "engines/linedoc/linedoc_editor.h"
#include "engines/linedoc/linedoc_textdraw.h"
#include "engines/linedoc/linedoc_view.h"
#include "engines/linedoc/notebook_prompts.h"
#include "sysui/catalog.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/popup_state.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Used by the memo list as well as by the colour chooser.
constexpr KeyMask kChooserMask = 0xF7;
constexpr KeyMask kFieldMask = 0x17;
constexpr int32_t kFieldMenuLevel = 16;
constexpr int32_t kCatalogMenuLevel = 13;
constexpr int32_t kCardLeft = 36;
constexpr int32_t kCardRight = 346;
constexpr int32_t kFieldX = 40;
// Width of the text part of a card. It starts at kFieldX, 4 pixels inside the card's left edge,
// and ends before the colour tab at the right.
constexpr int32_t kFieldWidth = 270;
constexpr int32_t kSingleTop = 66;
constexpr int32_t kCardHeight = 26;
constexpr int32_t kSlotTops[4] = {25, 62, 99, 136};
// Length one memo takes on the scroll bar, where four of them make the visible part of 124. It is
// not the distance between the cards on the screen, which is 37 pixels.
constexpr int32_t kCardStep = 31;
constexpr uint16_t kMarkLeft = 0xE69A;
constexpr uint16_t kMarkRight = 0xE69B;
constexpr int32_t kMemoLimit = 255;
constexpr int32_t kCmdAlphaCase = 16;

// The chooser's cards in table order (choice, card x, card y) and the grid's reading order.
struct ChooserCard {
    int choice;
    int32_t x1, x2, y1, y2;
    int32_t column, row;
};
constexpr ChooserCard kChooser[4] = {
    {1, 74, 181, 46, 69, 3, 2},
    {3, 218, 325, 46, 69, 11, 2},
    {2, 74, 181, 94, 117, 3, 4},
    {4, 218, 325, 94, 117, 11, 4},
};
// Choices 1 and 2 stand in the left column and 3 and 4 in the right one, so reading row by row
// gives 1, 3, 2, 4. LEFT and RIGHT follow this order, UP and DOWN the digits.
constexpr int kReadingOrder[4] = {1, 3, 2, 4};

// Measures the text as linedoc_char_shown gives it and not the stored bytes, since one token can
// show as several characters.
int32_t char_width(const uint8_t* p) {
    uint8_t s[TOKEN_TEXT_BUFFER];
    linedoc_char_shown(p, s);
    return text_width_mini(s);
}

int32_t width_between(const uint8_t* text, int32_t from, int32_t to) {
    int32_t w = 0;
    // Advances by whole tokens so that a multi-byte token is not cut, and ends at the closing 0
    // even if to lies beyond it.
    for (int32_t p = from; p < to && text[p] != 0; p += mathed_token_bytes(text + p)) {
        w += char_width(text + p);
    }
    return w;
}

void put_mark(uint16_t code, int32_t x, int32_t y) {
    // The code is split into its high and low byte because the text functions take byte strings.
    const uint8_t mark[3] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code), 0};
    int32_t mx = x;
    int32_t my = y;
    (void)text_draw_mini(&mx, &my, mark, 0, -1, disp_palette_color(COLOR_MAGENTA), RGB565_WHITE, 1,
                         nullptr);
}

int32_t card_top(int kind) {
    if (kind == MEMO_CARD_SINGLE) return kSingleTop;
    // Kinds 2 to 5 are the four list cards and 6 to 9 the same cards when selected: kinds 4 and 8
    // both give slot 2 and the top edge 99. The clamp below keeps other kinds inside the table.
    const int slot = kind >= 6 ? kind - 6 : kind - 2;
    return kSlotTops[std::clamp(slot, 0, 3)];
}

bool has_memo(int32_t n) {
    LineHeader h{};
    // A line that cannot be read counts as having no memo.
    return linedoc_line_read(0, &h, n) != 0 && (h.type & LINE_MEMO_FLAG) != 0;
}

LineMemo memo_of(int32_t n) {
    LineMemo m{};
    // Stands as the answer when the line has no memo to load.
    m.colour = LINEDOC_NO_MEMO;
    linedoc_load_memo(n, &m);
    return m;
}

// The header, the text and the memo of the line are loaded first because linedoc_memo_remove works
// on these records. Line numbers of other lines are taken as unchanged afterwards.
void remove_memo(int32_t n) {
    LineHeader header{};
    MathEditRecord record{};
    LineMemo memo = memo_of(n);
    linedoc_load_line(n, &record, &header, &memo, LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT);
    linedoc_memo_remove(&memo, &header, n, &record);
}

// The number (1-based, in line order) of the memo of line n among the document's memos.
int32_t memo_number(int32_t n) {
    int32_t k = 0;
    // Includes line n itself, so the first memo of the document has number 1, the same counting as
    // Catalog::selected.
    for (int32_t line = 1; line <= n && line < linedoc_state.line_count; ++line) {
        k += has_memo(line) ? 1 : 0;
    }
    return k;
}

// ---- The catalogue ----------------------------------------------------------------------------

struct Catalog {
    int32_t count = 0;     // memos of lines 1 .. n-1
    int32_t selected = 1;  // 1-based among them
    int32_t slots[4] = {};
    int32_t slot = 1;  // 1..4, 0 when none is left
    int32_t scroll = 0;
};

// The memo lines in line order from line 1.
int32_t memo_line(int32_t k) {
    int32_t seen = 0;
    for (int32_t n = 1; n < linedoc_state.line_count; ++n) {
        if (!has_memo(n)) continue;
        if (++seen == k) return n;
    }
    return 0;
}

// Fills the four slots with the memos from number `top` on.
void fill_slots(Catalog& c, int32_t top) {
    // Slots past the last memo become 0, which ends the drawing. With 5 memos and top 3, the slots
    // hold memos 3, 4 and 5 and then 0.
    for (int i = 0; i < 4; ++i) c.slots[i] = top + i <= c.count ? memo_line(top + i) : 0;
}

void catalog_draw(const Catalog& c) {
    memo_catalog_draw(c.count, c.selected, c.slots, c.slot);
}

// Places the view so that line n is current and seen.
void place_view(int32_t n) {
    linedoc_state.current_line = n;
    int32_t below = 0;
    for (int32_t k = n; k < linedoc_state.line_count; ++k) below += linedoc_line_height(k);
    int32_t above = 0;
    for (int32_t k = 0; k < n; ++k) above += linedoc_line_height(k);
    // Enough follows to fill the screen, so the line goes to the top.
    if (below > 167) {
        linedoc_state.current_y = 0;
    } else if (above + below >= 168) {
        // The document's end is set on the bottom edge: with 300 pixels above and 100 from the
        // line on, y becomes 68.
        linedoc_state.current_y = 168 - below;
    } else {
        // The whole document fits, so the line stands at its natural place.
        linedoc_state.current_y = above;
    }
}

// The "No Memo" screen; the key that left it.
KeyCode no_memo_screen() {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 191, COLOR_WHITE);
    const DispArea band{0, 0, DISP_WIDTH - 1, 23};
    (void)text_draw_title_banner(&band, 0, nullptr);
    (void)text_draw_msg(-1, 1568, 0, 72, 0, COLOR_BLACK);
    for (;;) {
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_AC || code == KEY_CTRL_LEFT ||
            code == KEY_CTRL_RIGHT || code == KEY_CTRL_QUIT)
            return code;
    }
}

// Leaving the catalogue with EXIT or QUIT: opened from the file list, leaving ends the document,
// so a change is offered for saving first. False when the user stays (AC, or a failed save).
bool catalog_leave(int from_file_list, KeyCode code) {
    if (from_file_list == 0 || linedoc_state.modified == 0) return true;
    // EXIT as the answer leaves without saving, EXE saves first, and another answer keeps the list
    // open. The code passed on to notebook_save is EXIT or QUIT, so the modified flag stays set
    // after this save.
    const int32_t answer = linedoc_confirm_popup(code);
    if (answer == KEY_CTRL_EXIT) return true;
    return answer == KEY_CTRL_EXE && notebook_save(code) != 0;
}

// With no memo left the "No Memo" screen stands until it is left as the catalogue is.
void no_memo_until_left(int from_file_list) {
    for (;;) {
        // AC, LEFT and RIGHT are treated as EXIT; QUIT keeps its meaning. When the save question
        // keeps the user here, the screen is drawn again.
        const KeyCode key = no_memo_screen() == KEY_CTRL_QUIT ? KEY_CTRL_QUIT : KEY_CTRL_EXIT;
        if (catalog_leave(from_file_list, key)) return;
    }
}

}  // namespace

int32_t memo_count() {
    int32_t m = 0;
    for (int32_t n = 1; n < linedoc_state.line_count; ++n) m += has_memo(n) ? 1 : 0;
    return m;
}

// Draws as much of the text as fits from the byte offset first, and returns the offset it really
// used. Callers that edit must keep the result for the next call, or the text would jump back
// while the cursor moves right.
int32_t memo_field_draw(const uint8_t* text, int32_t first, int32_t cursor, int32_t x, int32_t y,
                        int32_t width, int flags) {
    // Drops tokens from the front until the cursor is in view, with 12 pixels held free at the
    // right: in a field of 270 the text before the cursor may take 258.
    while (first < cursor && width_between(text, first, cursor) > width - 12) {
        first += mathed_token_bytes(text + first);
    }
    disp_fill_content_clipped(x, y, x + width + 2, y + 15, COLOR_WHITE);
    int32_t cx = x;
    int32_t cursor_x = x;
    int32_t p = first;
    for (; text[p] != 0; p += mathed_token_bytes(text + p)) {
        const int32_t w = char_width(text + p);
        if (cx + w > x + width) break;
        if (p == cursor) cursor_x = cx;
        uint8_t s[TOKEN_TEXT_BUFFER];
        linedoc_char_shown(text + p, s);
        int32_t dy = y;
        (void)text_draw_mini(&cx, &dy, s, 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
    }
    // Covers a cursor behind the last token drawn, where the loop has no character left to match
    // it with.
    if (p == cursor) cursor_x = cx;
    // The marks are drawn after the text and over its ends; they tell that text is hidden on that
    // side.
    if (first > 0) put_mark(kMarkLeft, x, y);
    if (text[p] != 0) put_mark(kMarkRight, x + width - 10, y);
    // Bit 8 asks for the cursor; a card that merely shows its memo passes 0.
    if ((flags & 8) != 0) lcd_set_cursor(cursor_x, y, y, 16);
    return first;
}

// The right edge comes before the left one in the parameters, so a call written in the usual order
// draws a wrong card. The memo may be null, which gives a white tab and no text.
void memo_card_draw(int32_t right, int32_t left, int32_t top, int32_t bottom, const LineMemo* memo,
                    int kind, int draw_text) {
    // Width of the colour tab at the right, smaller on the chooser's cards.
    const int32_t t = kind == MEMO_CARD_CHOOSER ? 22 : 32;
    disp_fill_content_clipped(left, top, right + 2, bottom + 2, COLOR_WHITE);
    disp_rect_outline(left, top, right - t, bottom, COLOR_BLACK);
    disp_rect_outline(left + 1, top + 1, right - t - 1, bottom - 1, COLOR_BLACK);
    disp_fill_content_clipped(right - t, top, right, bottom,
                              memo != nullptr ? memo->colour & 7 : COLOR_WHITE);
    disp_rect_outline(right - t, top, right, bottom, COLOR_BLACK);
    // These two strips below and to the right form the card's shadow, for which the area cleared
    // above reaches 2 pixels past the card.
    disp_fill_content_clipped(left + 4, bottom + 1, right, bottom + 2, COLOR_BLACK);
    disp_fill_content_clipped(right + 1, top + 4, right + 2, bottom + 2, COLOR_BLACK);
    if (draw_text != 0 && memo != nullptr) {
        (void)memo_field_draw(memo->text, 0, 0, kFieldX, top + 6, kFieldWidth, 0);
    }
    if (kind >= 6) {
        // A selected card is inverted inside its frame and without the colour tab, so the memo's
        // colour stays readable. The limits keep the area within the content rows 0 to 167.
        const DispArea inside{left + 2, std::max<int32_t>(top + 2, 0), right - t - 2,
                              std::min<int32_t>(bottom - 2, 167)};
        disp_invert_rect(&inside);
    }
}

void memo_card_redraw(int kind, const LineMemo* memo, int draw_text) {
    const int32_t top = card_top(kind);
    memo_card_draw(kCardRight, kCardLeft, top, top + kCardHeight, memo, kind, draw_text);
}

void memo_catalog_draw(int32_t count, int32_t selected, const int32_t* slots, int32_t slot) {
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, 167, COLOR_WHITE);
    uint8_t title[9] = {};
    const uint8_t* name = linedoc_line_text(0);
    if (name != nullptr)
        std::memcpy(title, name,
                    std::min<size_t>(8, std::strlen(reinterpret_cast<const char*>(name))));
    const DispArea band{0, 0, DISP_WIDTH - 1, 23};
    (void)text_draw_title_banner(&band, 0, title);
    for (int i = 0; i < 4 && slots[i] != 0; ++i) {
        const LineMemo m = memo_of(slots[i]);
        // With slot 2 selected the four cards get the kinds 2, 7, 4 and 5.
        memo_card_redraw((i + 1 == slot ? 6 : 2) + i, &m, 1);
    }
    if (count > 4) {
        // The memos above slot 1 are the ones scrolled away.
        const int32_t above = std::max<int32_t>(selected - slot, 0);
        const ScrollBarRecord bar{0, kCardStep * count - 1, 124, kCardStep * above, 378, 24, 144,
                                  6};
        (void)disp_scrollbar_draw(&bar);
    } else {
        disp_fill_content_clipped(378, 24, 383, 167, COLOR_WHITE);
    }
}

void memo_field_key(KeyCode key, int32_t* first, uint8_t* text, int32_t* cursor, int32_t x,
                    int32_t y) {
    // input_cursor_key wants a scroll position, but the field keeps its own in first, so this one
    // is dropped.
    int32_t scroll = 0;
    input_cursor_key(key, kMemoLimit + 1, text, cursor, &scroll, 0);
    // AC empties the text: the field then shows from its start.
    if (*first > *cursor) *first = *cursor;
    // The cursor is kept off the field's left edge while text is hidden there.
    if (*first != 0 && *first == *cursor) {
        *first = static_cast<int32_t>(mathed_token_before(text, text + *first) - text);
    }
    *first = memo_field_draw(text, *first, *cursor, x, y, kFieldWidth, 8);
}

// Edits the memo's text in place on its card, for a single card over the document (slots null) or
// a card of the list. EXIT, EXE and QUIT all store the text; there is no way out that discards it.
// The caller restores the print state and redraws.
void memo_inline_edit(MathEditRecord* work, LineMemo* memo, LineHeader* header,
                      const int32_t* slots, int32_t n, int kind) {
    const KeyMask saved_mask = key_mask;
    key_mask = kFieldMask;
    fkey_open_level(kFieldMenuLevel);
    // Kept aside and put back before storing, so that editing the text cannot change the memo's
    // colour.
    const uint8_t colour = memo->colour;
    const int32_t y = card_top(kind) + 6;
    int32_t cursor = 0;
    int32_t first = 0;
    // Everything under the field again: the document and the card, or the catalogue.
    const auto redraw_all = [&] {
        if (kind == MEMO_CARD_SINGLE || slots == nullptr) {
            linedoc_redraw(0);
            memo_card_redraw(MEMO_CARD_SINGLE, memo, 0);
        } else {
            status_clear_text(1);
            (void)status_flags_op(MEMO_STATUS_WORD_FIELD, nullptr, nullptr, 3);
            status_dirty = 1;
            // The list uses kind slot + 1, so kind - 1 is the slot again. The cards show the memos
            // as stored, therefore the field is wiped next and the loop draws the text being
            // edited over it.
            memo_catalog_draw(memo_count(), memo_number(n), slots, kind - 1);
            disp_fill_content_clipped(kFieldX, y - 4, 312, y + 18, COLOR_WHITE);
        }
    };
    const auto insert = [&](KeyCode code) {
        const int32_t at = input_insert_char(cursor, memo->text, kMemoLimit, code);
        // An unchanged position means that nothing went in, as with a full text, and the document
        // must not be marked as changed for it.
        if (at == cursor) return;
        cursor = at;
        memo->changed = 1;
        linedoc_state.modified = 1;
    };
    for (;;) {
        first = memo_field_draw(memo->text, first, cursor, kFieldX, y, kFieldWidth, 8);
        fkey_draw_bar();
        system_state.insert_mode = 2;
        key_set_cursor_for_state();
        KeyCode code = 0;
        // A non-zero result is a character for the text; control keys and menu commands go on
        // below.
        if (key_wait(&code) != 0) {
            if (code != 0) insert(code);
            continue;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_EXE || code == KEY_CTRL_QUIT) {
            LineMemo unused{};
            // Header and text are loaded afresh because the replacement writes the whole line. The
            // memo goes to a spare record, or the text just edited could be lost.
            linedoc_load_line(n, work, header, &unused, LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT);
            // A line that gets its first memo does not carry the flag yet.
            header->type |= LINE_MEMO_FLAG;
            memo->colour = colour;
            // When memory runs out the error is shown and the edit still ends.
            if (linedoc_line_replace(memo, n, header, work) == 0) (void)err_raise(CALC_ERR_MEMORY);
            break;
        }
        if (code == kCmdAlphaCase) {
            linedoc_alpha_case_toggle(system_state.shift_state);
        } else if (code == MEMO_CMD_CHAR) {
            const uint16_t chosen = catalog_char_select(0);
            // The character screen covers everything, so the background is restored before the
            // character goes in, even when none was chosen.
            redraw_all();
            if (chosen != 0) insert(chosen);
        } else if (code == MEMO_CMD_DETAIL) {
            // The full-screen editor stores the memo when it is left, and the card's edit ends
            // with it.
            LineHeader detail_header{};
            (void)memo_detail_edit(&detail_header, memo, n);
            *header = detail_header;
            break;
        } else if (code == KEY_CTRL_AC || code == KEY_CTRL_DEL || code == KEY_CTRL_LEFT ||
                   code == KEY_CTRL_RIGHT) {
            if (code == KEY_CTRL_AC || code == KEY_CTRL_DEL) {
                memo->changed = 1;
                linedoc_state.modified = 1;
            } else {
                disp_fill_content_clipped(kFieldX, y - 4, 312, y + 18, COLOR_WHITE);
            }
            memo_field_key(code, &first, memo->text, &cursor, kFieldX, y);
        } else if (code == KEY_CTRL_REDRAW) {
            redraw_all();
        }
    }
    text_cursor_hide();
    // All ways out of the loop are breaks that meet here, so the mask and the menu level opened at
    // the start are given back once.
    key_mask = saved_mask;
    fkey_close_level();
}

// Answers 1 to 4, the place in MEMO_COLOURS plus one, or 0 when it was left without a choice. The
// cards are drawn anew for each key, so the highlight needs no erasing of its own.
int memo_colour_choose() {
    const FkeyScreenKeep screen_keep;
    key_mask = kChooserMask;
    PopupEntry entry{};
    const int opened = popup_open_saving_state(&entry.print, 5, &entry.cursor);
    text_cursor_hide();
    int c = 1;
    int result = 0;
    for (;;) {
        disp_fill_content_clipped(53, 40, 332, 124, COLOR_WHITE);
        for (const ChooserCard& card : kChooser) {
            if (card.choice == c) {
                const DispArea band{card.x1 - 21, card.y1 - 6, card.x2 + 6, card.y2 + 6};
                disp_invert_rect(&band);
            }
            const uint8_t digit[2] = {static_cast<uint8_t>('0' + card.choice), 0};
            const bool on = card.choice == c;
            text_draw(TEXT_CELL_WIDTH * card.column, TEXT_CELL_HEIGHT * card.row, digit, 0, -1,
                      on ? RGB565_WHITE : RGB565_BLACK, on ? RGB565_BLACK : RGB565_WHITE, 1);
            LineMemo sample{};
            sample.colour = MEMO_COLOURS[card.choice - 1];
            memo_card_draw(card.x2, card.x1, card.y1, card.y2, &sample, MEMO_CARD_CHOOSER, 0);
        }
        KeyCode code = 0;
        if (key_wait(&code) != 0) {
            // A digit chooses at once, without EXE and wherever the highlight stands.
            if (code >= '1' && code <= '4') {
                result = static_cast<int>(code - '0');
                break;
            }
            continue;
        }
        if (code == KEY_CTRL_EXE) {
            result = c;
            break;
        }
        if (code == KEY_CTRL_EXIT || code == KEY_CTRL_AC || code == KEY_CTRL_QUIT) break;
        int at = 0;
        while (kReadingOrder[at] != c) ++at;
        // From card 1, DOWN gives 1 % 4 + 1 = 2 and UP gives 3 % 4 + 1 = 4. RIGHT goes from place
        // 0 to place 1 of the reading order, card 3, and LEFT to place 3, card 4.
        if (code == KEY_CTRL_DOWN) c = c % 4 + 1;
        if (code == KEY_CTRL_UP) c = (c + 2) % 4 + 1;
        if (code == KEY_CTRL_RIGHT) c = kReadingOrder[(at + 1) % 4];
        if (code == KEY_CTRL_LEFT) c = kReadingOrder[(at + 3) % 4];
    }
    if (opened != 0) (void)popup_close();
    restore_print_and_cursor(&entry);
    return result;
}

// The answer is MEMO_ERR_ONE_MEMO when the line has a memo already, 1 when the colour choice is
// abandoned, and 0 otherwise. A line without text answers 0 before the chooser is shown.
int memo_insert(LineMemo* memo, const uint8_t* text, LineHeader* header) {
    if ((header->type & LINE_MEMO_FLAG) != 0) {
        (void)err_raise(MEMO_ERR_ONE_MEMO);
        return MEMO_ERR_ONE_MEMO;
    }
    if (text == nullptr || text[0] == 0) return 0;
    const int choice = memo_colour_choose();
    if (choice == 0) return 1;
    const int32_t n = linedoc_state.current_line;
    *memo = LineMemo{};
    memo->colour = MEMO_COLOURS[choice - 1];
    // Set at once, as a new memo has to be stored even if no character is typed.
    memo->changed = 1;
    // The card and its field are drawn over the document with the print state kept aside.
    PopupEntry entry{};
    save_print_and_cursor(&entry);
    (void)linedoc_line_read(1, header, n);
    memo_card_redraw(MEMO_CARD_SINGLE, memo, 0);
    // A record of its own, because the edit loads the line into it and the caller's text was
    // passed in as read-only.
    MathEditRecord work{};
    memo_inline_edit(&work, memo, header, nullptr, n, MEMO_CARD_SINGLE);
    restore_print_and_cursor(&entry);
    (void)linedoc_line_read(1, header, n);
    linedoc_redraw(0);
    return 0;
}

// Shows the stored memo on a single card and goes straight into editing it, so viewing ends with
// the memo being stored again.
void memo_view(LineMemo* memo, LineHeader* header) {
    const int32_t n = linedoc_state.current_line;
    if (!has_memo(n)) return;
    PopupEntry entry{};
    save_print_and_cursor(&entry);
    *memo = memo_of(n);
    memo_card_redraw(MEMO_CARD_SINGLE, memo, 1);
    MathEditRecord work{};
    memo_inline_edit(&work, memo, header, nullptr, n, MEMO_CARD_SINGLE);
    restore_print_and_cursor(&entry);
    (void)linedoc_line_read(1, header, n);
    linedoc_redraw(0);
}

// Answers 1 when the memo was removed and 0 when there was none or the question was declined.
int memo_delete(LineMemo* memo, LineHeader* header, MathEditRecord* work) {
    if ((header->type & LINE_MEMO_FLAG) == 0) return 0;
    if (linedoc_delete_confirm(LINEDOC_DELETE_MEMO) == 0) return 0;
    linedoc_memo_remove(memo, header, linedoc_state.current_line, work);
    linedoc_redraw(0);
    return 1;
}

// Runs the list until it is left (1) or a memo is jumped to (0). The menu level must be open
// already. With no memo in the document it raises the error and leaves the screen untouched.
int memo_catalog(int from_file_list) {
    Catalog c;
    c.count = memo_count();
    if (c.count == 0) {
        (void)err_raise(MEMO_ERR_NO_MEMO);
        return 1;
    }
    const FkeyScreenKeep screen_keep;
    key_mask = kChooserMask;
    status_clear_text(1);
    status_dirty = 1;
    fill_slots(c, 1);
    int32_t top = 1;  // memo number in slot 1
    int result = 1;
    bool done = false;
    while (!done) {
        catalog_draw(c);
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait(&code) != 0) continue;
        switch (code) {
            case KEY_CTRL_UP:
                if (c.selected <= 1) break;
                // At the edge of the four cards the list moves under the highlight; elsewhere the
                // highlight moves. Either way selected changes by one, below.
                if (c.slot == 1) {
                    fill_slots(c, --top);
                    c.scroll -= kCardStep;
                } else {
                    --c.slot;
                }
                --c.selected;
                break;
            case KEY_CTRL_DOWN:
                if (c.selected >= c.count) break;
                if (c.slot == 4) {
                    fill_slots(c, ++top);
                    c.scroll += kCardStep;
                } else {
                    ++c.slot;
                }
                ++c.selected;
                break;
            case MEMO_CMD_JUMP:
            case KEY_CTRL_EXE:
                // Makes the memo's line current; the callers find it in linedoc_state.
                place_view(c.slots[c.slot - 1]);
                result = 0;
                done = true;
                break;
            case MEMO_CMD_EDIT:
            case KEY_CTRL_RIGHT: {
                const int32_t n = c.slots[c.slot - 1];
                LineMemo m = memo_of(n);
                MathEditRecord work{};
                LineHeader header{};
                // Slot 1 edits with kind 2. The slots are passed so that the background can be
                // drawn again during the edit.
                memo_inline_edit(&work, &m, &header, c.slots, n, c.slot + 1);
                break;
            }
            case MEMO_CMD_DETAIL: {
                const int32_t n = c.slots[c.slot - 1];
                LineMemo m = memo_of(n);
                LineHeader h{};
                (void)memo_detail_edit(&h, &m, n);
                break;
            }
            case MEMO_CMD_DELETE:
                if (linedoc_delete_confirm(LINEDOC_DELETE_MEMO) == 0) break;
                remove_memo(c.slots[c.slot - 1]);
                linedoc_state.modified = 1;
                --c.count;
                // Tested before the slots are filled again, since the selection below needs at
                // least one memo.
                if (c.count == 0) {
                    no_memo_until_left(from_file_list);
                    done = true;
                    break;
                }
                // When a later memo exists it takes over the number and the slot of the deleted
                // one. Deleting memo 5 of 5 in slot 4 with top 2 gives selected 4 in slot 3, and 2
                // + 3 - 1 is 4 again.
                if (c.selected > c.count) {
                    // The last memo went: the one before it is selected.
                    c.selected = c.count;
                    if (c.slot == 1) {
                        top = std::max(1, top - 1);
                        c.scroll = std::max(0, c.scroll - kCardStep);
                    } else {
                        --c.slot;
                    }
                }
                fill_slots(c, top);
                break;
            case MEMO_CMD_DELETE_ALL:
                if (linedoc_delete_confirm(LINEDOC_DELETE_ALL_MEMOS) == 0) break;
                for (int32_t n = 1; n < linedoc_state.line_count; ++n) {
                    // The loop goes forward while removing, which relies on a line staying in
                    // place when its memo goes.
                    if (has_memo(n)) remove_memo(n);
                }
                linedoc_state.modified = 1;
                no_memo_until_left(from_file_list);
                done = true;
                break;
            case KEY_CTRL_EXIT:
            case KEY_CTRL_QUIT:
                // False keeps the list open, with the selection as it was.
                done = catalog_leave(from_file_list, code);
                break;
            default:
                break;
        }
    }
    return result;
}

// Opens the list from within the editor and answers true after a jump. The memo count is tested
// before the status, the menu level and the print state are touched, so the error case has nothing
// to undo.
bool memo_catalog_open(MathEditRecord* work, LineMemo* memo) {
    if (memo_count() == 0) {
        (void)err_raise(MEMO_ERR_NO_MEMO);
        return false;
    }
    (void)status_flags_op(MEMO_STATUS_WORD_CATALOG, nullptr, nullptr, 3);
    status_dirty = 1;
    fkey_open_level(kCatalogMenuLevel);
    PopupEntry entry{};
    save_print_and_cursor(&entry);
    const int32_t saved_y = linedoc_state.current_y;
    const int32_t saved_line = linedoc_state.current_line;
    const bool jumped = memo_catalog(0) == 0;
    restore_print_and_cursor(&entry);
    if (!jumped) {
        // Without a jump the editor returns to the line and height it had before.
        linedoc_state.current_y = saved_y;
        linedoc_state.current_line = saved_line;
    }
    LineHeader header{};
    *memo = LineMemo{};
    memo->colour = LINEDOC_NO_MEMO;
    // The records are filled anew in both cases: after a jump the line is another one, and without
    // one its memo may have been edited or deleted in the list.
    linedoc_load_line(linedoc_state.current_line, work, &header, memo,
                      LINEDOC_LOAD_HEADER | LINEDOC_LOAD_TEXT | LINEDOC_LOAD_MEMO);
    fkey_close_level();
    (void)text_cursor_set_kind(0);
    linedoc_redraw(0);
    return jumped;
}
