// The graph-memory prompt of the 3D graph list (3D-GMEM: STORE and RECALL).
#include "apps/graph3d/model/graph3d_gmem.h"
#include "apps/graph3d/model/graph3d_messages.h"
#include "apps/graph3d/screens/graph3d_list.h"
#include "base/display.h"
#include "sysui/error_box.h"
#include "sysui/input_line.h"
#include "sysui/message_screen.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Runs one store or recall from start to finish inside a popup. The number field takes 1 to
// G3D_GRAPH_MEMORIES, and leaving it touches no memory. The return value tells the caller whether
// a recall was carried out.
constexpr int32_t kMsgStoreIn = 5, kMsgRecallFrom = 6;
constexpr PopupSize kLines = 4;
constexpr int32_t kInputLine = 5;
constexpr int32_t kInputColumn = 18;
constexpr int32_t kTextX = 36;

void draw_text(Graph3dMessageId n, int32_t y) {
    MessageText record{};
    graph3d_msg_text(&record, n);
    // The record names the code page its text is written in, so that page is selected before
    // drawing and page 0 is put back for the text that follows.
    msg_select_codepage(record.code_page);
    (void)text_draw_msg_record(&record, kTextX, y);
    msg_select_codepage(0);
}

}  // namespace

int graph3d_gmem_prompt(int32_t command) {
    const bool store = command == G3D_CMD_GMEM_STORE;
    if (popup_push(POPUP_X1, 9, POPUP_X2, 129) == 0) return 0;
    popup_frame_draw(POPUP_X1, 9, POPUP_X2, 129);
    (void)popup_print_msg(store ? kMsgStoreIn : kMsgRecallFrom, kLines, 1, 1);
    draw_text(G3D_MSG_GRAPH_MEMORY, 48);
    draw_text(G3D_MSG_GMEM_NUMBER, 96);
    int32_t m = 0;
    const int r = input_integer_range(kInputLine, kInputColumn, 1, &m, G3D_GRAPH_MEMORIES);
    int recalled = 0;
    if (r == INPUT_ACCEPTED) {
        const int status = store ? graph3d_graph_memory(m) : graph3d_graph_memory_recall(m);
        // The list shows every failure as the memory error.
        if (status != 0) err_box(CALC_ERR_MEMORY, 1);
        // Set for an accepted recall whatever status it gave; a store leaves 0.
        recalled = store ? 0 : 1;
    }
    (void)popup_close();
    if (recalled != 0) status_dirty = 1;
    return recalled;
}
