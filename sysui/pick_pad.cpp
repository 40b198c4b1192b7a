// The pick pads of the unit categories, their page tabs, and the list-cursor step.
#include "sysui/pick_pad.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "base/display.h"
#include "base/system_state.h"
#include "sysui/choice_popup.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// ---- The pages ----------------------------------------------------------------------------------

constexpr uint16_t kLength1[] = {0xE7B0, 0xE7E4, 0xE7E2, 0xE7B2, 0xE7B3,
                                 0xE7B4, 0xE7B5, 0xE7E8, 0xE7E9, 0xE7EA};
constexpr uint16_t kLength2[] = {0xE7B6, 0xE7B7, 0xE7B8, 0xE7B9, 0xE7BA, 0xE7BB, 0xE7BD, 0xE7BF};
constexpr uint16_t kArea1[] = {0xE7C3, 0xE7C4, 0xE7C2, 0xE7C5};
constexpr uint16_t kArea2[] = {0xE7C7, 0xE7C8, 0xE7C9, 0xE7C0, 0xE7CA};
constexpr uint16_t kVolume1[] = {0xE7D3, 0xE7D0, 0xE7D1, 0xE7D4, 0xE7D7,
                                 0xE7D8, 0xE7D9, 0xE7DA, 0xE7DE, 0xE7DF};
constexpr uint16_t kVolume2[] = {0xE7DC, 0xE7DD, 0xE7D2, 0xE7D5, 0xE7DB};
constexpr uint16_t kTime1[] = {0xE701, 0xE702, 0xE703, 0xE704, 0xE705, 0xE706, 0xE707, 0xE708};
constexpr uint16_t kTime2[] = {0xE709, 0xE70A, 0xE70B};
constexpr uint16_t kTemperature[] = {0xE70C, 0xE70D, 0xE70E, 0xE70F};
constexpr uint16_t kVelocity[] = {0xE7CB, 0xE7CC, 0xE7CF, 0xE7CD, 0xE7CE};
constexpr uint16_t kMass[] = {0xE710, 0xE7E3, 0xE711, 0xE712, 0xE719,
                              0xE714, 0xE713, 0xE715, 0xE716, 0xE717};
constexpr uint16_t kForce[] = {0xE72C, 0xE72E, 0xE72F, 0xE72B, 0xE72D};
constexpr uint16_t kPressure[] = {0xE721, 0xE722, 0xE724, 0xE725, 0xE72A,
                                  0xE726, 0xE727, 0xE728, 0xE723, 0xE729};
constexpr uint16_t kEnergy1[] = {0xE7F0, 0xE7F2, 0xE71D, 0xE7F3, 0xE71C,
                                 0xE7F5, 0xE7F4, 0xE7FB, 0xE71A, 0xE71F};
constexpr uint16_t kEnergy2[] = {0xE71B, 0xE71E, 0xE7F1, 0xE720};
constexpr uint16_t kPower[] = {0xE7EF, 0xE7EC, 0xE7ED, 0xE7EB, 0xE7EE};

// N comes from the array itself, so a list's count can't drift from its table when units are
// added: page(1596, kArea1) gives count 4.
template <size_t N>
constexpr PadList page(int32_t title, const uint16_t (&items)[N]) {
    return {title, static_cast<int32_t>(N), items};
}

// The page lists; index 0 is the empty list.
constexpr PadList kPages[] = {
    {0, 0, nullptr},    page(1594, kLength1),     page(1595, kLength2),  page(1596, kArea1),
    page(1597, kArea2), page(1598, kVolume1),     page(1599, kVolume2),  page(1600, kTime1),
    page(1601, kTime2), page(1602, kTemperature), page(1603, kVelocity), page(1604, kMass),
    page(1605, kForce), page(1606, kPressure),    page(1607, kEnergy1),  page(1608, kEnergy2),
    page(1609, kPower),
};

// Ties a virtual key to one or two entries of kPages. A second of 0 lands on the empty list there,
// so the lookup can copy both entries without a special case.
struct PadDefinition {
    KeyCode key;
    uint16_t first;   // index into kPages
    uint16_t second;  // 0: none
};

// The numbers are positions in kPages, so a page inserted in the middle of that table shifts them
// all. {31070, 14, 15} gives the pages titled 1607 and 1608.
constexpr PadDefinition kPads[] = {
    {31071, 1, 2},  {31072, 3, 4},  {31073, 5, 6},  {31074, 7, 8},   {31075, 9, 0},  {31076, 10, 0},
    {31077, 11, 0}, {31078, 12, 0}, {31079, 13, 0}, {31070, 14, 15}, {31081, 16, 0},
};

// The key and page of the last pad.
KeyCode last_key = 0;
// 1-based. It only counts while last_key matches the key being opened; the initial key 0 matches
// no row of kPads.
int32_t last_page = 1;

// ---- Geometry ---------------------------------------------------------------------------------

constexpr int32_t kPadX1 = 38, kPadY1 = 27, kPadX2 = 345, kPadY2 = 166;
// The popup save area level the pad pushes (the save stack keeps rows 9..177 whatever is asked).
constexpr int32_t kSaveY1 = 9;
// Left, top and bottom lie eight pixels inside the pad's frame: 38 + 8, 27 + 8 and 166 - 8.
constexpr PopupRect kListRect = {46, 35, 321, 158};
constexpr int32_t kVisibleLines = 5;
// The first tab has its edges at x 58 and 181, the second at 202 and 325. Each right edge is a
// band of eight more columns, so the first tab ends at 188 and the two don't touch.
constexpr int32_t kTabRight0 = 181, kTabStep = 144, kTabWidth = 123;
constexpr int32_t kEdgeTop = 8, kEdgeBottom = 26;
constexpr int32_t kBandDepth = 8;
// Row 9 is also the first row the save stack keeps, so the two areas leave no gap. 362 pixels at
// two a byte make the 181 bytes a row of KEY_PAD_STRIP_BYTES.
constexpr int32_t kStripLastRow = 9, kStripX1 = 11, kStripX2 = 372;

// From the outside in: black, white, four blue, two black (the popup frame's colours).
constexpr int kBand[kBandDepth] = {COLOR_BLACK, COLOR_WHITE, COLOR_BLUE,  COLOR_BLUE,
                                   COLOR_BLUE,  COLOR_BLUE,  COLOR_BLACK, COLOR_BLACK};

// Writes a title into a tab that is already drawn. The text starts at right - 115, the first
// column inside the left band (66 for the first tab). The message's code page is selected only for
// this text and set back to 0 afterwards; a missing message returns before that and leaves the tab
// blank.
void draw_tab_title(int32_t right, int32_t title) {
    MessageText message;
    if (msg_get_text(title, &message) == nullptr) return;
    msg_select_codepage(message.code_page);
    int32_t x = right - 115;
    int32_t y = 9;
    text_draw_mini(&x, &y, message.text, SMALL_TRANSPARENT | SMALL_EXTRA_3, right + 5, RGB565_BLACK,
                   RGB565_WHITE, 1, nullptr);
    msg_select_codepage(0);
}

// The frame has to come before the tabs: the selected tab whitens part of the frame's top band,
// and a frame drawn later would close that opening again.
void draw_pad(KeyCode code, int32_t page_no, int32_t pages) {
    popup_frame_draw(kPadX1, kPadY1, kPadX2, kPadY2);
    PadList first{};
    PadList second{};
    key_virtual_pad_items(code, &first, &second);
    key_virtual_pad_draw_choices(second.title, page_no, pages, first.title);
}

}  // namespace

// ---- Lists --------------------------------------------------------------------------------------

void key_step_list_cursor(int32_t count, int32_t* cursor, int32_t* top, int32_t rows,
                          KeyCode code) {
    // With 10 entries and 5 rows, UP from 1 gives cursor 10 and top 6, so entries 6..10 show. With
    // 3 entries the formula gives -1 and the max holds top at 1.
    if (code == KEY_CTRL_UP) {
        if (*cursor <= 1) {
            *cursor = count;
            *top = std::max(count + 1 - rows, 1);
        } else {
            --*cursor;
            if (*cursor < *top) *top = *cursor;
        }
    } else if (code == KEY_CTRL_DOWN) {
        if (*cursor >= count) {
            *cursor = 1;
            *top = 1;
        } else {
            ++*cursor;
            // The cursor moved by one line, so one step of top is enough: with 5 rows and top 1,
            // going from 5 to 6 makes top 2.
            if (*cursor > *top + rows - 1) ++*top;
        }
    }
}

// A letter's place in kLetters gives its number: 'U' at 0 is 1, 'A' at 9 is 10 and 'L' at 20 is
// 21.
int32_t key_choice_number(KeyCode code) {
    static constexpr char kLetters[] = "UVWPQRMNOABCDEFGHIJKL";
    code = key_selection_letter(code);
    if (code >= '1' && code <= '9') return code - '0';
    // Must come before strchr, which would find the string's end for code 0 and answer 22, and
    // before the cast to char, which could turn a larger code into a letter.
    if (code < 'A' || code > 'Z') return 0;
    const char* at = std::strchr(kLetters, static_cast<char>(code));
    return at != nullptr ? static_cast<int32_t>(at - kLetters) + 1 : 0;
}

// ---- Pages and tabs -----------------------------------------------------------------------------

int key_virtual_pad_items(KeyCode code, PadList* first, PadList* second) {
    // The PadList values are copied, but their items still point into the constant tables, so they
    // stay valid after the call.
    for (const PadDefinition& pad : kPads) {
        if (pad.key != code) continue;
        *first = kPages[pad.first];
        *second = kPages[pad.second];
        return pad.second != 0 ? 2 : 1;
    }
    return 0;
}

// The colours run left to right on both sides of a tab, so the right edge is no mirror image of
// the left one. popup_frame_draw lays out its sides in the same way.
void key_virtual_pad_draw_edge(int32_t x) {
    for (int32_t i = 0; i < kBandDepth; ++i) {
        disp_fill_content_clipped(x + i, kEdgeTop, x + i, kEdgeBottom, kBand[i]);
    }
}

void key_virtual_pad_draw_border(int32_t left, int32_t right) {
    for (int32_t i = 0; i < kBandDepth; ++i) disp_fill_content_clipped(left, i, right, i, kBand[i]);
}

// The border runs over the right band too, x 58..188 for the first tab, and ends at row 7, where
// the edges and the white inside take over. Note the order of the arguments: right first here,
// left first for the border.
void key_virtual_pad_draw_frame(int32_t right, int32_t left) {
    key_virtual_pad_draw_border(left, right + kBandDepth - 1);
    disp_fill_content_clipped(left + kBandDepth, kEdgeTop, right - 1, kEdgeBottom, COLOR_WHITE);
    key_virtual_pad_draw_edge(left);
    key_virtual_pad_draw_edge(right);
}

void key_virtual_pad_draw_selected(int32_t right, int32_t left) {
    key_virtual_pad_draw_frame(right, left);
    // The selected tab opens into the pad: its inside runs on through the pad's top frame.
    disp_fill_content_clipped(left + kBandDepth, kEdgeBottom + 1, right - 1,
                              kPadY1 + kBandDepth - 1, COLOR_WHITE);
}

void key_virtual_pad_draw_choices(int32_t second_title, int32_t selected_page, int32_t pages,
                                  int32_t first_title) {
    // Tabs count from 0 and pages from 1, hence i + 1 in the comparison. A category with one page
    // gets a single tab.
    for (int32_t i = 0; i < pages && i < 2; ++i) {
        const int32_t right = kTabRight0 + kTabStep * i;
        const int32_t left = right - kTabWidth;
        if (i + 1 == selected_page) {
            key_virtual_pad_draw_selected(right, left);
        } else {
            key_virtual_pad_draw_frame(right, left);
        }
        // Comes after the frame, whose white filling would wipe the title out.
        draw_tab_title(right, i == 0 ? first_title : second_title);
    }
}

// Needed besides the save stack because the tabs reach up to row 0. The buffer must hold
// KEY_PAD_STRIP_BYTES.
void key_virtual_pad_save_strip(uint8_t* buffer) {
    popup_area_pack4(0, kStripLastRow, buffer, kStripX1, kStripX2, POPUP_PUSH);
}

void key_virtual_pad_restore_strip(uint8_t* buffer) {
    popup_area_pack4(0, kStripLastRow, buffer, kStripX1, kStripX2, POPUP_POP);
}

// ---- The pad ------------------------------------------------------------------------------------

int key_virtual_pad(KeyCode code, KeyCode* chosen) {
    // Whatever the pad changes is saved first and put back after the loop. The ways out of the
    // loop are breaks, not returns, so they all pass through that ending.
    TextPrintState print{};
    text_state_save_full(&print);
    const uint8_t saved_state = system_state.shift_state;
    const KeyMask saved_mask = key_mask;
    text_cursor_hide();
    key_mask = 0xE7;

    int32_t page_no = code == last_key ? last_page : 1;
    int32_t cursor = 1;
    int32_t top = 1;

    // In full-colour mode nothing beneath the pad is saved; a redraw request is queued at the end
    // instead.
    const bool full_colour = status_full_colour_mode != 0;
    uint8_t strip[KEY_PAD_STRIP_BYTES];
    bool pushed = false;
    if (!full_colour) {
        int32_t x1 = kPadX1, y1 = kSaveY1, x2 = kPadX2, y2 = kPadY2;
        // The push fails when five levels are in use. The result is kept because a pop without a
        // push of its own would remove another popup's level.
        pushed = popup_save_stack(POPUP_PUSH, &x1, &y1, &x2, &y2) >= 0;
        key_virtual_pad_save_strip(strip);
    }

    PadList first{};
    PadList second{};
    const int32_t pages = key_virtual_pad_items(code, &first, &second);
    // std::clamp needs an upper bound that is not below the lower one, and pages is 0 for a code
    // without a pad.
    page_no = std::clamp(page_no, 1, std::max(pages, 1));
    draw_pad(code, page_no, pages);
    last_key = code;
    last_page = page_no;

    // Paired with fkey_close_level and fkey_resume(0x1000) at the end. The bit lies apart from 1
    // << 0 to 1 << 4, which popup_push uses for its levels.
    fkey_push_level_marker();
    fkey_suspend(0x1000);

    int result = 0;
    *chosen = 0;
    for (;;) {
        // Chosen anew on each pass, so a page change takes effect at the next drawing.
        const PadList& list = page_no == 2 ? second : first;
        // Checked before each wait, because the choice letters are typed in the ALPHA state. SHIFT
        // is left alone so that SHIFT + EXIT can still give QUIT.
        if (system_state.shift_state != KEY_STATE_SHIFT &&
            system_state.shift_state != KEY_STATE_ALPHA) {
            status_set_shift_state(KEY_STATE_ALPHA);
        }
        popup_numbered_list_draw(&kListRect, list.items, list.count, nullptr, top, cursor,
                                 kVisibleLines);
        KeyCode key = 0;
        if (key_wait(&key) == 1) {
            // The number counts from the page's first unit, not from the first visible line: with
            // top 3, '1' still picks items[0]. A number beyond the list, such as 5 on a page of
            // four, is ignored.
            const int32_t n = key_choice_number(key);
            if (n >= 1 && n <= list.count) {
                *chosen = list.items[n - 1];
                result = 1;
                break;
            }
            continue;
        }
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
            key_step_list_cursor(list.count, &cursor, &top, kVisibleLines, key);
        } else if (key == KEY_CTRL_LEFT || key == KEY_CTRL_RIGHT) {
            // Pages don't wrap round: LEFT on page 1 stays there, and the test below then skips
            // the redraw and keeps the cursor.
            const int32_t next = std::clamp(page_no + (key == KEY_CTRL_LEFT ? -1 : 1), 1, pages);
            if (next != page_no) {
                page_no = next;
                // Stored at once, so the pad reopens on this page however it is closed.
                last_page = page_no;
                cursor = 1;
                top = 1;
                draw_pad(code, page_no, pages);
            }
        } else if (key == KEY_CTRL_EXE && list.count > 0) {
            *chosen = list.items[cursor - 1];
            result = 1;
            break;
        } else if ((key >= KEY_CTRL_F1 && key <= KEY_CTRL_F6) || key == KEY_CTRL_QUIT) {
            *chosen = key;
            // result stays 0, which is how the caller tells this control code from a unit token.
            break;
        } else if (key == KEY_CTRL_EXIT) {
            break;
        }
    }

    fkey_close_level();
    text_state_restore(&print);
    status_set_shift_state(saved_state);
    key_mask = saved_mask;
    if (!full_colour) {
        if (pushed) {
            // Only receive the rectangle of the closed level, which is not used here.
            int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
            popup_save_stack(POPUP_POP, &x1, &y1, &x2, &y2);
        }
        key_virtual_pad_restore_strip(strip);
    } else {
        const int32_t position = KEY_INJECT_CODE;
        // A full queue loses the redraw request like a typed key.
        (void)key_queue_put(&position, &position, static_cast<int16_t>(KEY_CTRL_REDRAW), 0);
    }
    fkey_resume(0x1000);
    return result;
}

int key_inject_virtual(KeyCode code) {
    if (exam_commands_unrestricted() == 0) return 0;
    PadList first{};
    PadList second{};
    if (key_virtual_pad_items(code, &first, &second) == 0) return 0;
    KeyCode chosen = 0;
    const int picked = key_virtual_pad(code, &chosen);
    // Tells the queue whether the value is a character or a control code; EXIT queues control code
    // 0. The casts keep the token's 16 bits: 0xE7B0 travels as -6224. In full-colour mode the
    // redraw request was queued before this.
    const int32_t position = picked == 1 ? KEY_INJECT_CHAR : KEY_INJECT_CODE;
    // A full queue loses the chosen code like a typed key.
    (void)key_queue_put(&position, &position, static_cast<int16_t>(static_cast<uint16_t>(chosen)),
                        0);
    return 1;
}

void key_virtual_pad_reset() {
    last_key = 0;
    last_page = 1;
}
