// The viewer's painter of the Python application's messages 3131..3149: it never tests groups,
// every call draws its screen, and numbers without a screen (3141, 3149, and any number outside
// 3131..3148 when TEST MODE runs it directly) answer 1 at once.
#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "sysui/error_box.h"
#include "sysui/memmgr_popups.h"
#include "sysui/message_screen.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kLine = TEXT_CELL_HEIGHT;
constexpr int32_t kFirst = 3131;
constexpr int32_t kLast = 3148;
// The catalogue's categories by the catalogue's own numbers: "math" is its category 2 and
// "random" its category 8, so each page shows the functions its title names.
constexpr int32_t kCategoryBuiltIn = 1;
constexpr int32_t kCategoryMath = 2;
constexpr int32_t kCategoryRandom = 8;
constexpr int32_t kCategoryAll = -1;
constexpr int32_t kMsgAll = 732;
// The main menu's banner: the text's colour and its row.
constexpr uint16_t kBannerColour = 0x8C51;
constexpr int32_t kBannerY = 5;

void white() {
    disp_vram_fill(0, RGB565_WHITE);
}

// A catalogue page: a blue title on line 1 and, for a category, the search field of that
// category with an empty search text.
void catalogue_page(const MsgCall& call, int32_t title, int32_t category, bool field) {
    white();
    (void)text_print_msg_field(title, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    if (field) (void)msgw_call_app_with(call, MSGAPP_PYAPP_SEARCH_FIELD, category);
    msgw_key();
}

void catalogue(const MsgCall& call) {
    white();
    (void)msgw_call_app_with(call, MSGAPP_PYAPP_CATALOG_MENU, kCategoryBuiltIn);
    catalogue_page(call, 3132, kCategoryBuiltIn, true);
    white();
    (void)text_print_msg_field(3133, TEXT_COLUMNS, 1, 1, COLOR_BLUE);
    text_cursor_hide();
    msgw_key();
    catalogue_page(call, 3139, kCategoryRandom, true);
    catalogue_page(call, 3140, kCategoryMath, true);
    catalogue_page(call, kMsgAll, kCategoryAll, true);
    white();
}

// The main menu's banner in the mini font, centred, with the display in full colour while it
// shows; the colour request afterwards as it was before the row.
void banner(const MsgCall& call) {
    const uint8_t full_colour = status_full_colour_mode;
    status_display_mode = STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR;
    MessageText record{};
    (void)msg_get_text(call.n, &record);
    int32_t x = (DISP_WIDTH - text_width_mini(record.text)) / 2;
    int32_t y = kBannerY;
    (void)text_draw_mini(&x, &y, record.text, 0, -1, kBannerColour, RGB565_WHITE, 1, nullptr);
    (void)msgw_call_app_with(call, MSGAPP_APP_MENU_BADGE_DRAW);
    msgw_key();
    status_display_mode = full_colour != 0
                              ? STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR
                              : STATUS_DISPLAY_MODE_PENDING;
}

}  // namespace

int32_t msgchk_paint_3131_3149(int32_t n, int32_t, const MsgViewApps& apps) {
    if (n < kFirst || n > kLast) return 1;
    const MsgCall call{n, 0, n, n, &apps};
    switch (n) {
        case 3131:
            (void)text_draw_msg(-1, n, TEXT_CELL_WIDTH, kLine, TEXT_TRANSPARENT, COLOR_BLACK);
            msgw_key();
            break;
        case 3132:
        case 3133:
        case 3139:
        case 3140:
            catalogue(call);
            break;
        case 3134:
        case 3135:
            (void)memmgr_confirm_yes_no(3135, 3134);
            break;
        case 3136:
        case 3137:
            (void)text_draw_msg(-1, n, 0, 0, TEXT_TRANSPARENT, COLOR_BLUE);
            msgw_key();
            break;
        case 3138:
            (void)msgw_call_app_with(call, MSGAPP_PYAPP_JUMP_TO_LINE);
            break;
        case 3142:
        case 3143:
        case 3144:
            (void)msgw_call_app_with(call, MSGAPP_PYAPP_MESSAGE_BOX3, 3142, 3143, 3144, 2);
            break;
        case 3145:
        case 3146:
        case 3147: {
            const int32_t lines[3] = {3145, 3146, 3147};
            (void)err_warning_box(4, nullptr, ERR_LINES_MESSAGES, 1, lines, nullptr);
            break;
        }
        case 3148:
            banner(call);
            break;
        default:  // 3141: nothing
            break;
    }
    return 1;
}
