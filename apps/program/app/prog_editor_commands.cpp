// The program editor's larger commands: the colour key (colour and paint commands), the picture
// name chosen in the storage memory, and the token texts put in through the insertion (PASTE,
// a function memory's recall).
#include <cstring>

#include "apps/program/app/prog_editor.h"
#include "base/busy.h"
#include "base/calc_string.h"
#include "number/number_forms.h"
#include "storage/files/fls_types.h"
#include "sysui/color_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"

namespace {

// Turns popup choices and stored texts into token codes for the program editor. The colour path
// runs from the two-line dialog through a colour or paint popup to one code, which the caller
// inserts; 0 means there is nothing to insert. The picture path only builds a quoted name in the
// caller's buffer. Whole texts, that name included, enter the program through a loop that splits
// them into one- and two-byte codes and passes each to the editor's single-code insertion.
constexpr PopupSize kDialogSize = 5;
constexpr int32_t kMsgColorCommand = 946;
constexpr int32_t kMsgPaintCommand = 947;
constexpr int32_t kItemY[2] = {29, 53};
constexpr uint16_t kNoColour = COLOR_CHOICE_NONE;
constexpr uint16_t kNoPaint = PAINT_STYLE_MIX;  // starts the list on "Normal"; never chosen

void draw_dialog(int selected) {
    popup_clear_text_area(kDialogSize);
    uint8_t text[MSG_TEXT_SIZE];
    popup_style_item_draw(text, kItemY[0], 0, kMsgColorCommand, 0, selected == 1 ? 1 : 0);
    popup_style_item_draw(text, kItemY[1], 1, kMsgPaintCommand, 0, selected == 2 ? 1 : 0);
}

}  // namespace

// Loops until a choice is made or the dialog is left. *value is written only together with
// PROG_COLOUR_CHOSEN or PROG_COLOUR_PAINT, so a caller must test the answer before reading it.
int prog_color_command_dialog(int32_t* value) {
    TextPrintState print{};
    const int opened = popup_open_saving_state(&print, kDialogSize, nullptr);
    int selected = 1;
    int answer = PROG_COLOUR_NOTHING;
    for (;;) {
        draw_dialog(selected);
        KeyCode key = 0;
        const int character = key_wait(&key);
        if (character == 1) {
            // A digit only moves the highlight; EXE is still needed to open the item.
            if (key == '1' || key == '2') selected = key - '0';
            continue;
        }
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
            // Swaps the two lines, 3 - 1 = 2 and 3 - 2 = 1, so up and down both wrap around.
            selected = 3 - selected;
            continue;
        }
        if (key == KEY_CTRL_EXE) {
            StyleItemRecord item{};
            if (selected == 1) {
                item = {kMsgColorCommand, STYLE_KIND_COLOR_10, kNoColour, 128};
            } else {
                item = {kMsgPaintCommand, STYLE_KIND_PAINT, kNoPaint, 0};
            }
            const int ended = popup_style_item_edit(kDialogSize, &item);
            const int chosen = item.value & 0xFF;
            if (selected == 1 && chosen != kNoColour) {
                *value = chosen;
                answer = PROG_COLOUR_CHOSEN;
                break;
            }
            if (selected == 2 && chosen != kNoPaint) {
                *value = chosen;
                answer = PROG_COLOUR_PAINT;
                break;
            }
            // Tested after the choice, so a value picked in the popup counts even when QUIT ended
            // it. With nothing picked, QUIT closes the dialog too, and other keys return to it.
            if (ended == KEY_CTRL_QUIT) break;
            continue;
        }
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_AC || key == KEY_CTRL_QUIT) break;
    }
    if (opened != 0) (void)popup_close();
    text_state_restore(&print);
    return answer;
}

int32_t prog_editor_colour_token(int basen) {
    int32_t colour = -1;
    if (basen != 0) {
        // The popup's result is dropped; the outcome is read from code alone.
        uint8_t code = COLOR_CHOICE_NONE;
        (void)popup_choose_color(0, &code, COLOR_LIST_8, 128, 1);
        colour = code;
    } else {
        int32_t value = 0;
        const int answer = prog_color_command_dialog(&value);
        if (answer == PROG_COLOUR_PAINT) {
            // A paint style other than these two has no token here and gives 0.
            return value == PAINT_STYLE_NORMAL    ? 0xF97A  // ColorNormal
                   : value == PAINT_STYLE_LIGHTER ? 0xF974  // ColorLighter
                                                  : 0;
        }
        if (answer != PROG_COLOUR_CHOSEN) return 0;
        colour = value;
    }
    switch (colour) {
        case 0:
            return 0xF99B;  // Black
        case 1:
            return 0x7F35;  // Blue
        case 2:
            return 0x7F36;  // Green
        case 3:
            return 0xF99E;  // Cyan
        case 4:
            return 0x7F34;  // Red
        case 5:
            return 0xF99D;  // Magenta
        case 6:
            return 0xF99F;  // Yellow
        case 7:
            return 0xF99C;  // White
        case COLOR_CHOICE_AUTO:
            return 0xF973;  // ColorAuto
        case COLOR_CHOICE_CLEAR:
            return 0xF97D;  // ColorClr
        default:
            return 0;
    }
}

// Returns the length without the terminating zero, or 0 with the buffer untouched when no file was
// opened. The copy stops at size - 2 to leave room for the closing quote and the zero: with size
// 268 the quote lands at index 266 at the latest and the zero at 267.
int32_t prog_editor_picture_name(uint8_t* buffer, int32_t size) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int key = filesel_browse_plain(path, FILE_TYPE_PICTURE);
    if (key != KEY_CTRL_EXE && key != FILESEL_CMD_OPEN) return 0;
    // The path relative to the storage root ("\\fls0\" left out), between two quotes.
    constexpr int32_t kRootLength = 7;
    int32_t n = 0;
    buffer[n++] = '"';
    for (int32_t i = kRootLength;
         i < FLS_PATH_BUFFER && path[i] != 0 && path[i] != 0xFFFF && n < size - 2; ++i) {
        buffer[n++] = static_cast<uint8_t>(path[i]);
    }
    buffer[n++] = '"';
    buffer[n] = 0;
    return n;
}

void prog_editor_insert_text(ProgEditRecord* record, ProgramListWindow* window,
                             const uint8_t* (*source)(int32_t), int32_t which, int32_t length) {
    (void)busy_arm_break();
    // Stays set for the whole run; the loop's exits are breaks, not returns, so the reset at the
    // end is always reached.
    record->paste = 1;
    for (int32_t i = 0; i < length;) {
        // The source may move with every insertion: it is fetched again each time.
        const uint8_t* text = source(which);
        if (text == nullptr) break;
        int32_t code = text[i] == 0 ? ' ' : text[i];
        int n = 1;
        // Bytes 0xF9 0x7A become the single code 0xF97A and advance i by 2. A lead byte at the
        // very end of the length goes in alone, so nothing past it is read.
        if (str_is_lead_byte(text[i]) != 0 && i + 1 < length) {
            code = text[i] << 8 | text[i + 1];
            n = 2;
        }
        // A refused insertion ends the run; the codes already put in stay in the program.
        if (prog_editor_insert(code, record, window) != 0) break;
        i += n;
        if (busy_tick_check_break() != 0) {
            (void)err_raise(CALC_ERR_BREAK);
            break;
        }
    }
    record->paste = 0;
}
