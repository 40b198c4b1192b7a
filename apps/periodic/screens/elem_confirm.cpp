// The add-in's reset question (see elem_confirm.h).
#include "apps/periodic/screens/elem_confirm.h"

#include "apps/periodic/screens/elem_text_draw.h"
#include "sysui/choice_popup.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"

namespace {

// Both the own lines and the system's lines are placed by this size, so the four rows line up.
constexpr PopupSize kSize = 4;
constexpr int32_t kTop = 9;
constexpr int32_t kBottom = 129;
constexpr int32_t kLineRight = 341;

}  // namespace

// The own messages take rows 1 and 2, the system's Yes and No rows 3 and 4. The answer is held
// until the popup is closed, and closing happens only if the push succeeded.
int elem_confirm_popup(int32_t line1, int32_t line2) {
    const int pushed = popup_push(POPUP_X1, kTop, POPUP_X2, kBottom);
    popup_frame_draw(POPUP_X1, kTop, POPUP_X2, kBottom);
    elem_draw_msg_line(line1, POPUP_TEXT_X, popup_text_y(kSize, 1), kLineRight);
    elem_draw_msg_line(line2, POPUP_TEXT_X, popup_text_y(kSize, 2), kLineRight);
    (void)popup_print_msg(POPUP_MSG_YES_F1, kSize, 1, 3);
    (void)popup_print_msg(POPUP_MSG_NO_F6, kSize, 1, 4);
    const int yes = popup_wait_yes_no();
    if (pushed != 0) (void)popup_close();
    return yes;
}
