/*
 * Defines five range painters that have no rows, so each shows the stars and returns 1.
 */
#include "devtools/msgview/msgview_rows.h"
#define P(name) int32_t name(int32_t n, int32_t previous, const MsgViewApps& apps) { return msgchk_paint_rows(nullptr, 0, n, previous, apps); }
P(msgchk_paint_msgs_1593_1800) P(msgchk_paint_msgs_1801_2004)
P(msgchk_paint_msgs_2005_2198) P(msgchk_paint_msgs_2199_2400) P(msgchk_paint_3131_3149)
