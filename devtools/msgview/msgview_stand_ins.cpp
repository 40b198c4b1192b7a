// The viewer's stand-ins for application builders it was not given (see msgview_stand_ins.h).
#include "devtools/msgview/msgview_stand_ins.h"

#include <algorithm>

#include "base/display.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

constexpr int32_t kLine = TEXT_CELL_HEIGHT;

// The builders that run their own keys: their stand-ins wait for a key in their place.
bool runs_its_keys(int32_t app) {
    switch (app) {
        case MSGAPP_LINK_CABLE_TYPE_MENU:
        case MSGAPP_LINK_WAKEUP_MENU:
        case MSGAPP_LINK_CAPTURE_MODE_MENU:
        case MSGAPP_SYSTEM_RESET_SETUP:
        case MSGAPP_SYSTEM_RESET_MAIN:
        case MSGAPP_SYSTEM_RESET_ADDINS:
        case MSGAPP_SYSTEM_INITIALIZE_ALL:
        case MSGAPP_SYSTEM_FORMAT_CARD:
        case MSGAPP_SYSTEM_WAIT_KEY:
        case MSGAPP_EQUA_SIMUL_MAIN:
        case MSGAPP_EQUA_DELETE_COEF:
        case MSGAPP_RECUR_DELETE_CONFIRM:
        case MSGAPP_GRAPH_MEMORY_POPUP:
        case MSGAPP_GTABLE_RANGE_SCREEN:
        case MSGAPP_PICTPLOT_INFO_POPUP:
        case MSGAPP_PICTPLOT_NUMBER_POPUP:
        case MSGAPP_PROG_DELETE_CONFIRM:
        case MSGAPP_PROG_WAIT_YES_NO:
        case MSGAPP_PROG_TEXTCONV_DIALOG:
        case MSGAPP_NOTEBOOK_SIZE_POPUP:
        case MSGAPP_SHEET_DELETE_CONFIRM:
        case MSGAPP_SHEET_FILE_MENU:
        case MSGAPP_SHEET_CONDFMT_DIALOG:
        case MSGAPP_SHEET_EXPR_COMMAND:
        case MSGAPP_STAT_LIST_SORT:
        case MSGAPP_STAT_LIST_DELETE:
        case MSGAPP_STAT_LIST_NUMBER:
        case MSGAPP_STAT_MAT_NAME:
        case MSGAPP_STAT_RESULT:
        case MSGAPP_STAT_FORM:
        case MSGAPP_FIN_INPUT_MONTH:
        case MSGAPP_FIN_INPUT_DAY:
        case MSGAPP_FIN_INPUT_YEAR:
        case MSGAPP_FIN_SELECT_LIST:
        case MSGAPP_PYAPP_CATALOG_MENU:
        case MSGAPP_PYAPP_JUMP_TO_LINE:
        case MSGAPP_PYAPP_MESSAGE_BOX3:
        case MSGAPP_DLOG_ASK_PICTURE_NUMBER:
        case MSGAPP_GEO_MESSAGE_BOX:
            return true;
        default:
            return false;
    }
}

void wait_key() {
    KeyCode key = 0;
    (void)key_wait_ex(&key, 0, nullptr, 0, 0);
}

// The data logger's "Store In" popup of a picture number: four message lines in the popup of
// content rows 9..129 and the two-digit field on line 5 from column 17.
void dlog_picture_number() {
    constexpr int32_t kSize = 4;
    constexpr int32_t kLines[kSize] = {5, 19, 20, 1116};
    const bool opened = popup_open(kSize) != 0;
    for (int32_t i = 0; i < kSize; ++i) popup_print_msg_field(kLines[i], kSize, 1, i + 1);
    text_cursor_goto(17, popup_first_text_line[kSize] + kSize);
    wait_key();
    if (opened) (void)popup_close();
}

// A message of an application's own table that this viewer cannot read yet: its number in the
// application's words.
void own_message_line(const char* application, int32_t message, int32_t x, int32_t y) {
    uint8_t text[40] = {};
    size_t at = 0;
    for (const char* c = application; *c != 0 && at < 24; ++c)
        text[at++] = static_cast<uint8_t>(*c);
    text[at++] = ' ';
    char digits[12];
    int count = 0;
    uint32_t value = message < 0 ? 0u : static_cast<uint32_t>(message);
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && count < 11);
    while (count > 0 && at + 1 < sizeof(text)) text[at++] = static_cast<uint8_t>(digits[--count]);
    (void)text_draw(x, y, text, 0, -1, RGB565_BLACK, RGB565_WHITE, 1);
}

// The Geometry message box: a popup of the line count; each line a Geometry message (drawn by
// the Geometry text builder when the table has it) or a system message as a field.
void geo_message_box(const int32_t* args, const MsgCall& call) {
    const int32_t count = std::clamp<int32_t>(args[0], 1, POPUP_SIZE_MAX);
    const bool opened = popup_open(count) != 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t message = args[2 + i];
        if ((args[1] >> i & 1) == 0) {
            popup_print_msg_field(message, count, 1, i + 1);
        } else {
            (void)msgw_call_app_with(call, MSGAPP_GEO_MESSAGE_TEXT, message, popup_text_x(1),
                                     popup_text_y(count, i + 1));
        }
    }
    wait_key();
    if (opened) (void)popup_close();
}

// Any other builder: the messages of the row's group down the screen.
void group_lines(const MsgCall& call) {
    const int32_t last = std::min(call.last, call.first + TEXT_ROWS - 2);
    for (int32_t n = call.first; n <= last; ++n) {
        (void)text_draw_msg(-1, n, 0, kLine * (n - call.first), 0, COLOR_BLACK);
    }
}

}  // namespace

int32_t msgview_stand_in(int32_t app, const int32_t* args, const MsgCall& call) {
    switch (app) {
        case MSGAPP_DLOG_ASK_PICTURE_NUMBER:
            dlog_picture_number();
            return 0;
        case MSGAPP_GEO_MESSAGE_BOX:
            geo_message_box(args, call);
            return 0;
        case MSGAPP_GEO_MESSAGE_TEXT:
            own_message_line("Geometry", args[0], args[1], args[2]);
            return 0;
        case MSGAPP_ELEM_MESSAGE_TEXT:
            own_message_line("Periodic table", args[0], args[1], args[2]);
            if (args[3] != 0) {
                const DispArea line{0, args[2], 377, args[2] + TEXT_CELL_HEIGHT - 1};
                disp_invert_rect(&line);
            }
            return 0;
        default:
            group_lines(call);
            if (runs_its_keys(app)) wait_key();
            return 0;
    }
}
