// Storing into an alpha variable (see elem_alpha_store.h).
#include "apps/periodic/screens/elem_alpha_store.h"

#include <cstring>
#include <string_view>

#include "apps/periodic/model/elem_texts.h"
#include "apps/periodic/screens/elem_text_draw.h"
#include "base/display.h"
#include "number/number_forms.h"
#include "number/number_utils.h"
#include "storage/alpha.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kTop = 33;
constexpr int32_t kBottom = 129;
constexpr int32_t kLineRight = 341;
constexpr int32_t kLetterColumn = 10;
// The letter shares its row with the prompt that elem_store_text_to_alpha draws at y 96, so this
// row and that y have to move together.
constexpr int32_t kLetterRow = 4;
constexpr KeyMask kEditMask = 0xF7;

// The letters the keys give in ALPHA mode, for keys typed without it.
struct KeyLetter {
    KeyCode code;
    char letter;
};
constexpr KeyLetter kKeyLetters[] = {
    {'0', 'Z'},  {'1', 'U'},  {'2', 'V'},  {'3', 'W'},  {'4', 'P'},  {'5', 'Q'},
    {'6', 'R'},  {'7', 'M'},  {'8', 'N'},  {'9', 'O'},  {0xA9, 'S'}, {0xB9, 'T'},
    {0x89, 'X'}, {0x99, 'Y'}, {0x95, 'B'}, {0x85, 'C'}, {0x81, 'D'}, {0x82, 'E'},
    {0x83, 'F'}, {0xBB, 'G'}, {'(', 'I'},  {')', 'J'},  {',', 'K'},  {0x0E, 'L'},
};

// An upper-case code stands for itself; any other is looked up in kKeyLetters, so '7' gives 'M'. 0
// means the key has no letter. A and H are not in the table because their keys arrive as control
// codes, which elem_alpha_letter_input handles itself.
char letter_of_character(KeyCode code) {
    if (code >= 'A' && code <= 'Z') return static_cast<char>(code);
    for (const KeyLetter& k : kKeyLetters) {
        if (k.code == code) return k.letter;
    }
    return 0;
}

// No letter (0) is drawn as a blank on white paper, which wipes the letter shown before.
void show_letter(char letter) {
    const uint8_t text[2] = {static_cast<uint8_t>(letter != 0 ? letter : ' '), 0};
    (void)text_draw(TEXT_CELL_WIDTH * kLetterColumn, TEXT_CELL_HEIGHT * kLetterRow, text, 0, -1,
                    RGB565_BLACK, RGB565_WHITE, 1);
}

}  // namespace

// Loops until EXE confirms a letter or EXIT or QUIT gives up, showing the present choice before
// each key. *letter is written only when the result is 0, so the caller must look at the result
// first.
int elem_alpha_letter_input(int* letter) {
    TextPrintState saved{};
    text_state_save_full(&saved);
    char chosen = 0;
    int result = 0;
    for (;;) {
        show_letter(chosen);
        KeyCode code = 0;
        const int kind = key_wait(&code);
        if (kind == 1) {
            const char l = letter_of_character(code);
            // A later letter replaces the earlier one, and a character without a letter leaves the
            // choice as it was.
            if (l != 0) chosen = l;
            continue;
        }
        if (code == KEY_CTRL_XTT) {
            chosen = 'A';
        } else if (code == KEY_CTRL_FD) {
            chosen = 'H';
        } else if (code == KEY_CTRL_AC || code == KEY_CTRL_DEL) {
            // With the choice cleared, EXE matches no branch below and is ignored until a new
            // letter is typed.
            chosen = 0;
        } else if (code == KEY_CTRL_EXE && chosen != 0) {
            *letter = chosen - 'A' + 1;
            result = 0;
            break;
        } else if (code == KEY_CTRL_EXIT) {
            result = -2;
            break;
        } else if (code == KEY_CTRL_QUIT) {
            result = -1;
            break;
        }
    }
    // Each way out of the loop is a break, so the saved text state comes back whatever the result.
    text_state_restore(&saved);
    return result;
}

// Draws the popup, waits for the letter and only then converts the text. EXIT and QUIT both just
// close the popup; the caller is not told which it was or whether anything was stored.
void elem_store_text_to_alpha(const char* value_text, int fixed_prompt) {
    const FkeyScreenKeep screen_keep;
    key_mask = kEditMask;
    const int pushed = popup_push(POPUP_X1, kTop, POPUP_X2, kBottom);
    popup_frame_draw(POPUP_X1, kTop, POPUP_X2, kBottom);
    elem_draw_msg_line(ELEM_MSG_STORE_ALPHA, POPUP_TEXT_X, 48, kLineRight);
    if (fixed_prompt != 0) {
        const int32_t end = text_draw(POPUP_TEXT_X, 96, reinterpret_cast<const uint8_t*>(" [A~Z]:"),
                                      0, -1, RGB565_BLACK, RGB565_WHITE, 1);
        // The fixed prompt is drawn directly, so the rest of its row up to kLineRight is cleared
        // here by hand.
        elem_clear(end, 96, kLineRight, 96 + TEXT_CELL_HEIGHT - 1);
    } else {
        elem_draw_msg_line(ELEM_MSG_ALPHA_PROMPT, POPUP_TEXT_X, 96, kLineRight);
    }
    int letter = 0;
    if (elem_alpha_letter_input(&letter) == 0) {
        const BcdNumber number = number_stored_from_text(value_text);
        // Letter numbers start at 1, so 3 becomes 'A' + 3 - 1 = 'C' in the store below.
        if (!number_is_error(number)) {
            (void)mcs_alpha_store(number_value_of(number), static_cast<uint8_t>('A' + letter - 1));
        }
    }
    if (pushed != 0) (void)popup_close();
}

void elem_weight_store_alpha(const ElementRecord& record) {
    // One byte longer than the weight field and zeroed, so the copy ends in a zero even when the
    // field is filled to its last byte.
    char text[sizeof record.user.weight + 1] = {};
    std::memcpy(text, record.user.weight, sizeof record.user.weight);
    elem_store_text_to_alpha(text, 0);
}
