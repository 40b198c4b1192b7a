// Numbers in the range of the codes that are no key codes, codes in comments and texts, and the
// names of the table: none of these is reported.
#include "base/key_codes.h"

constexpr unsigned PAGE_SIZE = 32024;  // a size, not a code
constexpr int kLimit = 32767;
constexpr int kRateLimit = 30000;      // the first code is a round number too
constexpr int kWindowCommand = 32833;  // above the codes: the window's own ids
const char* const kText = "30002";
// case 30002: EXIT
int allowed(int code) {
    if (code == KEY_CTRL_EXIT || code > 32767) return 1;
    return code == 12297 ? 2 : 0;
}
