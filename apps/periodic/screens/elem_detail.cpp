// The element detail page: atomic number, symbol, name, classification, configuration, the
// usage note beside the element's picture, and the atomic weight, which the user may edit, show
// in brackets, reset or store into a variable.
#include <cstdio>
#include <cstring>

#include "apps/periodic/model/elem_data.h"
#include "apps/periodic/model/elem_texts.h"
#include "apps/periodic/screens/elem_alpha_store.h"
#include "apps/periodic/screens/elem_edit.h"
#include "apps/periodic/screens/elem_labels.h"
#include "apps/periodic/screens/elem_menu.h"
#include "apps/periodic/screens/elem_pictures.h"
#include "apps/periodic/screens/elem_screens.h"
#include "apps/periodic/screens/elem_text_draw.h"
#include "base/display.h"
#include "number/number_forms.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// The kCmd values come back from key_wait_ex in the same variable as the control keys. Each equals
// the position of its key in the menu of elem_detail_screen, counted from 1, so Brackets in the
// sixth slot is 6.
constexpr int32_t kCmdEdit = 1;
constexpr int32_t kCmdStore = 2;
constexpr int32_t kCmdInitial = 3;
constexpr int32_t kCmdBrackets = 6;
constexpr int16_t kLabelStore = 69;
constexpr FkeyMenuItem kEmpty = ELEM_EMPTY_KEY;

// "Weight:" fills text columns 1 to 7, so the value starts in column 8. The page draws it by
// pixel, 7 cells of 18 pixels giving 126, and the editor by column; both must name the same spot
// or the weight jumps when an edit opens.
constexpr int32_t kWeightRow = 6;
constexpr int32_t kWeightY = kWeightRow * TEXT_CELL_HEIGHT;
constexpr int32_t kWeightX = 126;
// The last pixel column of the row, inclusive: elem_clear and the inverted area take it as it is,
// while text_draw gets one more as its limit.
constexpr int32_t kRowRight = 377;
constexpr int32_t kWeightColumn = 8;
// Longest weight that can be typed, in characters; the edit buffer adds one byte for the
// terminator.
constexpr int32_t kWeightLimit = 12;
constexpr uint32_t kStyleRaised = 0x10;       // three background rows above the mini glyphs
constexpr uint32_t kStyleRaisedClear = 0x11;  // the same, transparent
constexpr int32_t kNameY = 21;
constexpr int kCjkNameSize = 16;

const uint8_t* text(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The first classification line: transition, else non-metal, else metal.
int32_t class_line1(const ElementUserRecord& u) {
    // The order decides when several flags are set: an element flagged both transition and metal
    // is shown as transition.
    if (u.group_flags & ELEM_TRANSITION) return ELEM_MSG_TRANSITION;
    // The non-metal flag shares kind_flags with ELEM_BRACKETS, so code that changes the bracket
    // setting must leave the other bits of that field alone.
    if (u.kind_flags & ELEM_NON_METAL) return ELEM_MSG_NON_METAL;
    if (u.group_flags & ELEM_METAL) return ELEM_MSG_METAL;
    return ELEM_MSG_EMPTY;
}
// The second: the first family flag set of rare earth, noble gas, alkaline earth, alkali metal,
// halogen.
int32_t class_line2(const ElementUserRecord& u) {
    if (u.group_flags & ELEM_RARE_EARTH) return ELEM_MSG_RARE_EARTH;
    if (u.group_flags & ELEM_NOBLE_GAS) return ELEM_MSG_NOBLE_GAS;
    if (u.group_flags & ELEM_ALKALINE_EARTH) return ELEM_MSG_ALKALINE_EARTH;
    if (u.group_flags & ELEM_ALKALI) return ELEM_MSG_ALKALI;
    if (u.group_flags & ELEM_HALOGEN) return ELEM_MSG_HALOGEN;
    return ELEM_MSG_EMPTY;
}

// The drawing call takes the position by pointer; it gets the addresses of these by-value
// parameters, so the caller's coordinates stay as they were.
void mini(int32_t x, int32_t y, const uint8_t* t) {
    (void)text_draw_mini(&x, &y, t, 0, -1, RGB565_BLACK, RGB565_WHITE, 1, nullptr);
}

// The weight text as shown: in brackets when the record says so.
void weight_shown(const ElementRecord& r, char* out, size_t size) {
    const bool brackets = (r.user.kind_flags & ELEM_BRACKETS) != 0;
    // The precision stops the read after 15 characters even if the field holds no terminator. With
    // two brackets and the zero this makes 18 bytes at most, which fits the 20 that refresh
    // provides.
    std::snprintf(out, size, brackets ? "[%.15s]" : "%.15s", r.user.weight);
}

// The page as drawn once when it opens; answers the x right after the name.
int32_t draw_page(const ElementRecord& r, int n) {
    disp_vram_fill(0, RGB565_WHITE);
    (void)elem_picture_draw(elem_picture_photos[n - 1], ELEM_PHOTO_WIDTH, 0);
    char head[16];
    // The symbol may fill its field without a terminating zero, so it is copied into a zeroed
    // array one byte longer before it is used as a string.
    char symbol[sizeof r.symbol + 1] = {};
    std::memcpy(symbol, r.symbol, sizeof r.symbol);
    std::snprintf(head, sizeof head, "%d %s", n, symbol);
    (void)text_draw_font(0, 0, 2, text(head), COLOR_BLACK, COLOR_WHITE, 0, 0, kStyleRaised,
                         nullptr);
    int32_t name_end = 0;
    // Stays null in the other languages and also when no picture is found for the element; the
    // name is then drawn as message text.
    const uint8_t* cjk = msg_current_language() == MSG_LANG_CHINESE
                             ? elem_cjk_name_picture(n, kCjkNameSize)
                             : nullptr;
    if (cjk != nullptr) {
        elem_square_bitmap_draw(cjk, kCjkNameSize, 0, kNameY, RGB565_BLACK, RGB565_WHITE);
        // The picture is a square drawn from x = 0, so its size is also the x right after it.
        name_end = kCjkNameSize;
    } else {
        name_end = elem_draw_msg_mini(ELEM_MSG_NAME_BASE + n, 0, kNameY, 0, -1, RGB565_BLACK,
                                      RGB565_WHITE);
    }
    (void)elem_draw_msg_mini(class_line1(r.user), 12, 40, 0, -1, RGB565_BLACK, RGB565_WHITE);
    (void)elem_draw_msg_mini(class_line2(r.user), 12, 59, 0, -1, RGB565_BLACK, RGB565_WHITE);
    // Same extra byte as for the symbol. The usage note below takes two consecutive messages per
    // element: n = 26 uses the base plus 52 and plus 53.
    char configuration[sizeof r.configuration + 1] = {};
    std::memcpy(configuration, r.configuration, sizeof r.configuration);
    (void)text_draw_font(0, 0, 78, text(configuration), COLOR_BLACK, COLOR_WHITE, 0, 0,
                         kStyleRaisedClear, nullptr);
    (void)elem_draw_msg_mini(ELEM_MSG_NOTE_BASE + 2 * n, 0, 98, 0, -1, RGB565_BLACK, RGB565_WHITE);
    (void)elem_draw_msg_mini(ELEM_MSG_NOTE_BASE + 2 * n + 1, 0, 117, 0, -1, RGB565_BLACK,
                             RGB565_WHITE);
    // The caller keeps this x for refresh, which puts the bracket mark there without drawing the
    // name again.
    return name_end;
}

// Before every key wait: the bracket mark after the name and the reversed weight row.
void refresh(const ElementRecord& r, int32_t name_end) {
    // The page is not cleared between keys, so when the brackets are off, blanks must paint over a
    // star left from before.
    mini(name_end, kNameY, text((r.user.kind_flags & ELEM_BRACKETS) != 0 ? "*" : "  "));
    text_locate(0, kWeightRow);
    text_print_padded_reverse(text("Weight:"), TEXT_COLUMNS, COLOR_BLACK);
    char weight[20];
    weight_shown(r, weight, sizeof weight);
    // The value is drawn black on white over the reversed row, and the x where it ends is kept for
    // the clearing that follows.
    const int32_t end = text_draw(kWeightX, kWeightY, text(weight), 0, kRowRight + 1, RGB565_BLACK,
                                  RGB565_WHITE, 1);
    // The rest of the row is still black from the reversed print. It has to be white before the
    // inversion below, which then turns the value and the space after it into one reversed band.
    elem_clear(end, kWeightY, kRowRight, kWeightY + TEXT_CELL_HEIGHT - 1);
    const DispArea band{kWeightX, kWeightY, kRowRight, kWeightY + TEXT_CELL_HEIGHT - 1};
    disp_invert_rect(&band);
    // The bar is drawn again on each pass because a weight edit replaces it with blank keys.
    fkey_draw_bar();
}

// Only digits and the point pass, so a sign or an exponent cannot be typed. Whether the whole text
// makes a number is decided by the evaluation at EXE.
bool weight_character(KeyCode c) {
    return (c >= '0' && c <= '9') || c == '.';
}

}  // namespace

// The first key decides the starting text: a character begins a new weight, RIGHT opens the stored
// one, AC an empty one. On 0 only the record in memory has changed and the caller must still write
// it to the settings; on any other answer the record is untouched.
int elem_weight_edit(ElementRecord& record, int first_is_char, KeyCode first_key) {
    uint8_t buffer[kWeightLimit + 1] = {};
    if (first_is_char != 0) {
        if (!weight_character(first_key)) return ELEM_NOT_OPENED;
        buffer[0] = static_cast<uint8_t>(first_key);
    } else if (first_key == KEY_CTRL_RIGHT) {
        // At most 12 characters are taken, so the last byte of the buffer stays zero and ends the
        // string.
        std::memcpy(buffer, record.user.weight, strnlen(record.user.weight, kWeightLimit));
    } else if (first_key == KEY_CTRL_EXIT) {
        return ELEM_EXIT;
    } else if (first_key == KEY_CTRL_QUIT) {
        return ELEM_QUIT;
    } else if (first_key != KEY_CTRL_AC) {
        return ELEM_NOT_OPENED;
    }
    int answer = 0;
    {
        // Must exist before the bar is drawn, since it installs the blank menu that the bar shows.
        // The block ends its life, and so restores the keys and the cursor state, before the
        // function returns.
        const ElemEditScope scope;
        fkey_draw_bar();
        text_locate(0, kWeightRow);
        // The padded print covers the whole row and so removes the reversed band that refresh left
        // there.
        text_print_padded(text("Weight:"), TEXT_COLUMNS, COLOR_BLACK);
        const ElemEditLine line{buffer,           kWeightLimit, kWeightColumn, kWeightRow,
                                weight_character, false,        nullptr};
        CalcValue value{};
        // The editor's codes are passed on unchanged, so ELEM_EXIT and ELEM_QUIT have to match its
        // -2 and -1.
        answer = elem_edit_line_run(line, &value);
        if (answer == 0) {
            // The typed text itself becomes the weight, not the value it computes.
            std::memset(record.user.weight, 0, sizeof record.user.weight);
            // The field was zeroed first, so a short text leaves nothing of a longer one: "12.5"
            // over "123.456" does not keep "456" behind it.
            std::memcpy(record.user.weight, buffer,
                        strnlen(reinterpret_cast<const char*>(buffer), kWeightLimit));
        }
    }
    return answer;
}

// Each pass refreshes the weight row, waits for one key and acts on it. The caller's record is
// kept in step with the settings by reading it again after a reset or a stored edit.
int elem_detail_screen(ElementRecord& record, int n) {
    const ElemLabel labels[] = {ElemLabel::BRACKETS};
    elem_labels_register(labels, 1);
    const FkeyMenu menu = {
        {{elem_label_code(ElemLabel::EDIT), FKEY_KIND_CONTROL, kCmdEdit},
         {kLabelStore, FKEY_KIND_CONTROL, kCmdStore},
         {elem_label_code(ElemLabel::INITIAL), FKEY_KIND_CONTROL, kCmdInitial},
         kEmpty,
         kEmpty,
         {elem_label_code(ElemLabel::BRACKETS), FKEY_KIND_CONTROL, kCmdBrackets}}};
    // Holds a pointer to the menu above, which must therefore be declared first and live longer.
    const ElemOwnMenu own(&menu);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    text_cursor_hide();
    const int32_t name_end = draw_page(record, n);
    int result = ELEM_EXIT;
    for (;;) {
        refresh(record, name_end);
        KeyCode code = 0;
        const int kind = key_wait_ex(&code, 0, nullptr, 0, 0);
        // 1 means that no edit took place; it differs from the 0 of a finished edit and from the
        // negative codes.
        int edited = 1;
        if (kind == 1) {
            edited = elem_weight_edit(record, 1, code);
        } else if (code == kCmdEdit || code == KEY_CTRL_RIGHT) {
            // The Edit key is turned into RIGHT, so both open the stored weight for changing,
            // while a typed character replaces it.
            edited = elem_weight_edit(record, 0, KEY_CTRL_RIGHT);
        } else if (code == kCmdStore) {
            elem_weight_store_alpha(record);
        } else if (code == kCmdInitial) {
            elem_weight_reset(n);
            (void)elem_record_get(record, n, 1);
        } else if (code == kCmdBrackets) {
            if (elem_bracket_toggle(record, n) == ELEM_ITEM_NO_ROOM) err_box(CALC_ERR_MEMORY, 1);
        } else if (code == KEY_CTRL_EXIT || code == KEY_CTRL_EXE) {
            break;
        } else if (code == KEY_CTRL_QUIT) {
            result = ELEM_QUIT;
            break;
        }
        if (edited == 0) {
            // A failed write shows its box; the page then shows what is stored.
            if (elem_settings_item(ELEM_ITEM_WRITE, n, record) == ELEM_ITEM_NO_ROOM)
                err_box(CALC_ERR_MEMORY, 1);
            (void)elem_record_get(record, n, 1);
        } else if (edited == ELEM_QUIT) {
            // QUIT inside the editor leaves the page as well; EXIT there only ends the edit, and
            // the loop goes on.
            result = ELEM_QUIT;
            break;
        }
        text_cursor_hide();
    }
    return result;
}
