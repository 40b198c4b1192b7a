// The Link application's examination menu, its unlock question and its help pages.
#include "sysui/exam_menu.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <vector>

#include "base/display.h"
#include "base/host.h"
#include "base/key_codes.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "sysui/capture.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// ---- Help pages ---------------------------------------------------------------------------------

constexpr uint8_t kBlack = 0, kBlue = 1;
// A blank line: it draws nothing but takes up a row, so it counts in the page length and in
// scrolling.
constexpr int32_t kEmpty = -1;

// A page built from runs of messages: a single message, or first..last.
struct Run {
    // Both ends are included. A first of kEmpty makes the whole run one blank line.
    int32_t first;
    int32_t last;
    uint8_t colour;
};
constexpr Run one(int32_t m, uint8_t colour = kBlack) {
    return {m, m, colour};
}
constexpr Run span(int32_t first, int32_t last) {
    return {first, last, kBlack};
}

// Expands the runs into one entry per displayed line, in order: span(2272, 2284) gives 13 lines.
// Both colour fields start out equal.
std::vector<ExamHelpLine> build(std::initializer_list<Run> runs) {
    std::vector<ExamHelpLine> lines;
    for (const Run& r : runs) {
        if (r.first == kEmpty) {
            lines.push_back({kEmpty, kBlack, kBlack, 0});
            continue;
        }
        for (int32_t m = r.first; m <= r.last; ++m) lines.push_back({m, r.colour, r.colour, 0});
    }
    return lines;
}

// The line after the heading of French pages 1 and 2: black in the mini font, blue for the
// message drawer of the Chinese pages.
std::vector<ExamHelpLine> french_second_line_blue(std::vector<ExamHelpLine> lines) {
    // Index 1 is message 2272 on the first French page and 2287 on the second. Only text_colour
    // changes, so the page passed in must have at least two lines.
    lines[1].text_colour = kBlue;
    return lines;
}

// The restricted applications and functions shared by the blocks of page 2.
#define EXAM_COMMON_APPS \
    one(2287), one(2288), one(2289), one(3078), one(2291), one(2292), one(3149), one(2293)

// Built at the first call and then kept for the rest of the program. exam_help_page hands out
// pointers into these vectors, so they must not change afterwards. Entries 0 to 2 are the general
// pages 1 to 3, entries 3 to 5 the French ones.
const std::array<std::vector<ExamHelpLine>, 6>& pages() {
    static const std::array<std::vector<ExamHelpLine>, 6> tables = {
        // Page 1, general: the four types, each with how it is entered.
        build({one(3210, kBlue), one(3161, kBlue), one(3162), one(3212, kBlue), one(3213),
               one(3164), one(3165), span(2272, 2284), one(3214, kBlue), one(3215),
               span(3167, 3180), one(3216, kBlue), span(3217, 3218), span(3167, 3169),
               span(3219, 3229), one(3230, kBlue), span(3231, 3232), span(3167, 3169),
               span(3233, 3243)}),
        // Page 2, general: what each type restricts.
        build({one(3244, kBlue), EXAM_COMMON_APPS, span(2294, 2299), one(3245, kBlue),
               EXAM_COMMON_APPS, one(3183), one(3184), one(3246), one(3247, kBlue),
               EXAM_COMMON_APPS, span(2294, 2297), one(3248), one(3458), one(3249), one(3250),
               one(3251, kBlue), EXAM_COMMON_APPS, span(2294, 2297), one(3252)}),
        // Page 3, general: leaving examination mode.
        build({one(2300, kBlue), span(2301, 2325), span(2328, 2358), one(kEmpty)}),
        // The French versions.
        french_second_line_blue(build({one(2271, kBlue), span(2272, 2283), one(kEmpty)})),
        french_second_line_blue(build({one(2286, kBlue), one(2287), one(2288), one(2289), one(3078),
                                       one(2291), one(2293), span(2294, 2297), one(kEmpty)})),
        build({one(2300, kBlue), span(2301, 2325), span(2328, 2343), one(kEmpty)}),
    };
    return tables;
}

#undef EXAM_COMMON_APPS

// ---- Screens ------------------------------------------------------------------------------------

constexpr int32_t kVisibleLines = 7;
// The bar takes the last six columns of the 384-pixel screen, 378 to 383, and the page text is
// limited to the columns before it.
constexpr int32_t kScrollX = 378;
constexpr int32_t kScrollWidth = 6;
constexpr int32_t kMenuLines = 8;
constexpr int32_t kMenuFirstMessage = 2261;
constexpr int32_t kMenuLastMessage = 240;  // blank
constexpr int32_t kMenuId = 14, kPagesMenuId = 15;
// The code err_raise turns into the examination-mode box instead of an ordinary error box.
constexpr int32_t kErrExamMode = 95;
constexpr int32_t kMsgResetOk = 528, kMsgUnlock = 2268, kMsgExamMode = 2269;
constexpr int32_t kMsgComplete1 = 371, kMsgComplete2 = 372, kMsgComplete3 = 373;

// The order matters: exam_menu_screen subtracts 1 from the last three codes to get the help page
// number.
enum MenuCode : KeyCode { MENU_UNLOCK = 1, MENU_ENTER = 2, MENU_APPS = 3, MENU_EXIT = 4 };

void draw_page(const ExamHelpLine* lines, int32_t count, int32_t top) {
    disp_fill_content(COLOR_WHITE);
    const bool chinese = msg_current_language() == MSG_LANG_CHINESE;
    // Stops at the seventh row or at the end of the page, whichever comes first, so a short page
    // leaves white rows.
    for (int32_t i = 0; i < kVisibleLines && top + i < count; ++i) {
        const ExamHelpLine& line = lines[top + i];
        if (line.message == kEmpty) continue;
        if (chinese) {
            // The Chinese lines in the message drawer's glyphs, in the line's other colour.
            (void)text_draw_msg(-1, line.message, 0, TEXT_CELL_HEIGHT * i, 0, line.text_colour);
            continue;
        }
        MessageText text{};
        if (msg_get_text(line.message, &text) == nullptr) continue;
        // Passed by address, so both are set afresh for each line and nothing carries over from
        // the line before.
        int32_t x = 0;
        int32_t y = TEXT_CELL_HEIGHT * i;
        // In the message's own code page (a Chinese line is GB text).
        msg_select_codepage(text.code_page);
        (void)text_draw_mini(&x, &y, text.text, 0, kScrollX - 1, disp_palette_color(line.colour),
                             RGB565_WHITE, 1, nullptr);
        font_clear_slots();
    }
    if (count > kVisibleLines) {
        const ScrollBarRecord bar{0,
                                  count * TEXT_CELL_HEIGHT,
                                  kVisibleLines * TEXT_CELL_HEIGHT,
                                  top * TEXT_CELL_HEIGHT,
                                  kScrollX,
                                  0,
                                  kVisibleLines * TEXT_CELL_HEIGHT,
                                  kScrollWidth};
        (void)disp_scrollbar_draw(&bar);
    }
}

void draw_menu() {
    disp_fill_content(COLOR_WHITE);
    (void)capture_draw_picture_by_index(EXAM_MENU_PICTURE, 1);
    for (int32_t i = 0; i < kMenuLines; ++i) {
        // Rows 0 to 6 take messages 2261 to 2267 and row 7 the blank one. The text is transparent,
        // so the picture drawn before it shows through.
        const int32_t message = i < kMenuLines - 1 ? kMenuFirstMessage + i : kMenuLastMessage;
        (void)text_draw_msg(-1, message, 0, TEXT_CELL_HEIGHT * i, TEXT_TRANSPARENT,
                            i < 2 ? COLOR_BLUE : COLOR_BLACK);
    }
}

}  // namespace

int32_t exam_help_page(int page, int french, const ExamHelpLine** lines) {
    if (page < EXAM_HELP_ENTER || page > EXAM_HELP_EXIT) {
        *lines = nullptr;
        // An unknown page gives a null pointer and a count of 0, so a caller that checks the count
        // never reads the pointer.
        return 0;
    }
    // French page 2 is entry 3 + 2 - 1 = 4, general page 3 is entry 2.
    const std::vector<ExamHelpLine>& table = pages()[(french != 0 ? 3 : 0) + page - 1];
    *lines = table.data();
    return static_cast<int32_t>(table.size());
}

void exam_info_pages(int page) {
    const ExamHelpLine* lines = nullptr;
    const int32_t count = exam_help_page(page, model_region.load() == MODEL_FRANCE ? 1 : 0, &lines);
    // Leaves before a menu level is opened, so there is none to close.
    if (count == 0) return;
    const FkeyScreenKeep screen_keep(kPagesMenuId, kPagesMenuId);
    key_mask = 0xE7;
    static const FkeyMenu kEmptyMenu{};
    // Uses an id of its own because the pages open from within the examination menu, whose menu 14
    // is still in use underneath.
    fkey_register_menu(kPagesMenuId, &kEmptyMenu);
    fkey_open_level(kPagesMenuId);
    // The highest first line that still fills the window: 14 lines give 7, and a page shorter than
    // the window gives 0 instead of a negative number.
    const int32_t last_top = std::max(count - kVisibleLines, 0);
    int32_t top = 0;
    for (;;) {
        draw_page(lines, count, top);
        fkey_draw_bar();
        KeyCode code = 0;
        if (key_wait(&code) == 1) continue;
        if (code == KEY_CTRL_UP) {
            top = std::max(top - 1, 0);
        } else if (code == KEY_CTRL_DOWN) {
            if (count > kMenuLines && top < last_top) ++top;
        } else if (code == KEY_CTRL_SHIFT_UP) {
            top = std::max(top - kVisibleLines, 0);
        } else if (code == KEY_CTRL_SHIFT_DOWN) {
            top = std::min(top + kVisibleLines, last_top);
        } else if (code == KEY_CTRL_EXIT || code == KEY_CTRL_EXE || code == KEY_CTRL_QUIT) {
            break;
        }
    }
    fkey_close_level();
}

int exam_unlock_confirm() {
    constexpr PopupSize kSize = 6;
    TextPrintState print{};
    // The print state is saved as part of opening, so it is restored at the end whether or not a
    // save level was obtained; only popup_close depends on that.
    const int opened = popup_open_saving_state(&print, kSize, nullptr);
    popup_print_msg(kMsgResetOk, kSize, 1, 1);
    popup_print_msg(kMsgUnlock, kSize, 1, 2);
    popup_print_msg(kMsgExamMode, kSize, 1, 3);
    popup_print_msg(POPUP_MSG_YES_F1, kSize, 1, 5);
    popup_print_msg(POPUP_MSG_NO_F6, kSize, 1, 6);
    const int yes = popup_wait_yes_no();
    if (opened != 0) popup_close();
    text_state_restore(&print);
    return yes;
}

void exam_menu_screen() {
    const FkeyMenusKept menus_kept(kMenuId, kMenuId, FkeyKept::app_menus);
    FkeyMenu menu{};
    // The third field is the code key_wait reports when the function key is pressed, which lets
    // the loop below compare it like any control key.
    menu.items[0] = {1275, FKEY_KIND_CONTROL, MENU_UNLOCK};
    menu.items[1] = {1272, FKEY_KIND_CONTROL, MENU_ENTER};
    menu.items[2] = {1273, FKEY_KIND_CONTROL, MENU_APPS};
    menu.items[3] = {1274, FKEY_KIND_CONTROL, MENU_EXIT};
    fkey_register_menu(kMenuId, &menu);
    fkey_open_level(kMenuId);
    for (;;) {
        draw_menu();
        fkey_draw_bar();
        // Requested on every pass, since a box or a help page shown in the pass before has drawn
        // over the menu.
        lcd_request_full_update();
        KeyCode code = 0;
        if (key_wait(&code) == 1) continue;
        if (code == MENU_UNLOCK) {
            // While the state is 1 the question is not asked at all and the refusal box appears.
            // Otherwise only an answer of 1 leads to the closing message; "No" just redraws the
            // menu.
            if (exam_state.load() == 1) {
                err_raise(kErrExamMode);
            } else if (exam_unlock_confirm() == 1) {
                link_result_popup(kMsgComplete1, kMsgComplete2, kMsgComplete3);
            }
        } else if (code == MENU_ENTER || code == MENU_APPS || code == MENU_EXIT) {
            // Codes 2, 3 and 4 become help pages 1, 2 and 3.
            exam_info_pages(static_cast<int>(code) - 1);
        } else if (code == KEY_CTRL_EXIT || code == KEY_CTRL_QUIT) {
            break;
        }
    }
    // Reached only through the break above, so each opened level is closed exactly once.
    fkey_close_level();
}
