// The access condition of TEST MODE (see testmode_access.h).
#include "storage/graph/testmode_access.h"

#include <array>
#include <cstring>

#include "storage/graph/graph_funcs.h"

// Answers 1 when three checks pass in turn: the function's text can be copied, it equals the
// access name exactly, and its Graph select flag reads 1.
int testmode_dummy_item_present() {
    std::array<uint8_t, GFUNC_TEXT_MAX> text{};
    if (gfunc_expr_copy(TESTMODE_ACCESS_FUNCTION, text.data()) != 0) return 0;
    if (std::strcmp(reinterpret_cast<const char*>(text.data()), TESTMODE_ACCESS_NAME) != 0) {
        return 0;
    }
    return gfunc_flag_test(TESTMODE_ACCESS_FUNCTION, GFUNC_SELECT_GRAPH) == 1 ? 1 : 0;
}
