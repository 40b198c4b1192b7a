// The STAT screens of the viewer: which result line and which input-form line shows a message,
// and the result screens and input forms built around that one line (see msgview.h).
#include <algorithm>
#include <array>
#include <iterator>

#include "base/display.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"

namespace {

struct CodePair {
    int32_t message;
    int32_t code;
};

// The result line that shows a message: {message, STAT result line code}.
constexpr CodePair kLineCodes[] = {
    {1374, 1},  {1373, 2},  {2070, 4},  {1378, 5},  {1350, 6},  {1351, 7},  {1352, 8},  {1366, 9},
    {1367, 10}, {1368, 11}, {1344, 12}, {1345, 13}, {1346, 14}, {1375, 3},  {2071, 15}, {2072, 16},
    {2073, 17}, {1340, 18}, {1332, 19}, {1333, 20}, {1336, 21}, {1348, 22}, {2074, 23}, {2075, 24},
    {2076, 25}, {2077, 26}, {2078, 27}, {2079, 28}, {2080, 29}, {2081, 30}, {2082, 31}, {1376, 32},
    {2083, 33}, {2084, 34}, {2085, 35}, {2086, 36}, {2087, 37}, {2088, 38}, {2089, 39}, {2090, 40},
    {2091, 41}, {2092, 42}, {1386, 45},
};

// The input-form line that shows a message: {message, STAT form item code}; the first pair that
// holds the number wins.
constexpr CodePair kFormCodes[] = {
    {1330, 1},  {1331, 4},  {1332, 5},  {1333, 6},  {1334, 7},  {1335, 8},  {1336, 9},  {1337, 10},
    {1338, 11}, {1339, 12}, {1340, 13}, {1341, 14}, {1342, 15}, {1343, 16}, {1344, 17}, {1345, 18},
    {1346, 19}, {1347, 20}, {1348, 21}, {1349, 22}, {1350, 23}, {1351, 24}, {1352, 25}, {1353, 28},
    {1354, 29}, {1355, 27}, {1355, 30}, {1356, 31}, {1357, 33}, {1348, 34}, {1358, 35}, {1359, 36},
    {1360, 37}, {1361, 38}, {1362, 39}, {1363, 26}, {1364, 40}, {1365, 41}, {1366, 43}, {1367, 44},
    {1368, 45}, {1369, 49}, {1370, 50}, {1371, 51}, {0, 52},    {1372, 53}, {1373, 54}, {1374, 55},
    {0, 56},    {1375, 57}, {1376, 58}, {1374, 59}, {1373, 60}, {1377, 2},  {1378, 3},  {1379, 61},
    {12, 62},   {12, 63},   {1381, 64}, {1379, 65}, {1382, 66}, {1383, 67}, {1384, 69}, {1385, 68},
    {1369, 70}, {1370, 71}, {1386, 72}, {1379, 73}, {1379, 74}, {1943, 75}, {2139, 76},
};
static_assert(std::size(kLineCodes) == 43);
static_assert(std::size(kFormCodes) == 71);

template <size_t N>
int32_t code_of(const CodePair (&table)[N], int32_t n) {
    for (const CodePair& pair : table) {
        if (pair.message == n) return pair.code;
    }
    return 0;
}

// The layouts of the STAT result screens: a screen kind (the column its labels start in) and the
// result line codes the screen shows, ended by 0; the table ends with kind -1. The tests first
// (each data mode, and the two-sample t with Pooled off and on), then the intervals, then the
// distributions grouped by kind, in the order of the statistics menus.
struct StatLayout {
    int32_t kind;
    int32_t codes[15];
};
constexpr StatLayout kLayouts[] = {
    // Tests: 1-Sample Z (List, Variable), 2-Sample Z (List, Variable), 1-Prop Z, 2-Prop Z.
    {1, {1, 4, 5, 6, 9, 12}},
    {1, {1, 4, 5, 6, 12}},
    {0, {2, 4, 5, 7, 8, 10, 11, 13, 14}},
    {0, {2, 4, 5, 7, 8, 13, 14}},
    {1, {3, 4, 5, 15, 12}},
    {3, {32, 4, 5, 16, 17, 15, 13, 14}},
    // 1-Sample t (List, Variable); 2-Sample t (List, Variable; Pooled off, on).
    {1, {1, 26, 5, 6, 9, 12}},
    {1, {1, 26, 5, 6, 9, 12}},
    {0, {2, 26, 5, 21, 7, 8, 10, 11, 13, 14}},
    {0, {2, 26, 5, 21, 7, 8, 10, 11, 37, 13, 14}},
    {0, {2, 26, 5, 21, 7, 8, 10, 11, 13, 14}},
    {0, {2, 26, 5, 21, 7, 8, 10, 11, 37, 13, 14}},
    // LinearReg t, the chi-square tests, 2-Sample F (List, Variable).
    {2, {25, 26, 5, 21, 27, 28, 29, 30, 31}},
    {3, {24, 5, 21}},
    {3, {24, 5, 21, 45}},
    {0, {22, 23, 5, 7, 8, 10, 11, 13, 14}},
    {0, {22, 23, 5, 10, 11, 13, 14}},
    // Intervals: 1-Sample Z, 2-Sample Z (Variable, List), 1-Prop Z, 2-Prop Z, 1-Sample t
    // (Variable, List), 2-Sample t (Variable, List; Pooled off, on).
    {0, {19, 20, 6, 12}},
    {0, {19, 20, 6, 9, 12}},
    {0, {19, 20, 7, 8, 13, 14}},
    {0, {19, 20, 7, 8, 10, 11, 13, 14}},
    {0, {19, 20, 15, 12}},
    {0, {19, 20, 16, 17, 13, 14}},
    {0, {19, 20, 6, 9, 12}},
    {0, {19, 20, 6, 9, 12}},
    {0, {19, 20, 21, 7, 8, 10, 11, 13, 14}},
    {0, {19, 20, 21, 7, 8, 10, 11, 37, 13, 14}},
    {0, {19, 20, 21, 7, 8, 10, 11, 13, 14}},
    {0, {19, 20, 21, 7, 8, 10, 11, 37, 13, 14}},
    // Distributions with the one line p: the P.D and C.D screens but Normal and Student-t C.D.
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    {4, {5}},
    // Normal C.D, Student-t C.D, Inverse Normal (Central), Inverse Student-t.
    {0, {5, 33, 34}},
    {0, {5, 35, 36}},
    {0, {41, 42}},
    {0, {40}},
    // The other inverse distributions, and Inverse Normal with tail Left or Right.
    {1, {40}},
    {1, {40}},
    {1, {40}},
    {1, {40}},
    {1, {40}},
    {1, {40}},
    {1, {40}},
    {-1, {}},
};
static_assert(std::size(kLayouts) == 54 + 1);

bool layout_holds(const StatLayout& layout, int32_t code) {
    for (const int32_t c : layout.codes) {
        if (c == 0) return false;
        if (c == code) return true;
    }
    return false;
}

}  // namespace

int32_t msgchk_stat_line_code(int32_t n) {
    return code_of(kLineCodes, n);
}

int32_t msgchk_stat_form_code(int32_t n) {
    return code_of(kFormCodes, n);
}

int32_t msgchk_stat_screen_kinds(int32_t n, int32_t* kinds) {
    const int32_t code = msgchk_stat_line_code(n);
    if (code == 0) return 0;
    int32_t count = 0;
    for (const StatLayout& layout : kLayouts) {
        if (layout.kind < 0) break;
        if (!layout_holds(layout, code)) continue;
        if (std::find(kinds, kinds + count, layout.kind) == kinds + count)
            kinds[count++] = layout.kind;
    }
    return count;
}

void msgchk_stat_result(int32_t n, const MsgViewApps& apps) {
    std::array<int32_t, 5> kinds{};
    const int32_t count = msgchk_stat_screen_kinds(n, kinds.data());
    const MsgCall call{n, 0, n, n, &apps};
    for (int32_t i = 0; i < count; ++i) {
        (void)msgw_call_app_with(call, MSGAPP_STAT_RESULT, kinds[static_cast<size_t>(i)],
                                 msgchk_stat_line_code(n));
    }
}

int32_t msgchk_stat_result_run(int32_t first, int32_t last, const MsgViewApps& apps) {
    for (int32_t n = first; n <= last; ++n) {
        msgchk_reset_status_bar();
        disp_vram_fill(0, RGB565_WHITE);
        msgchk_stat_result(n, apps);
    }
    return 1;
}

void msgchk_stat_form(int32_t n, const MsgViewApps& apps) {
    const MsgCall call{n, 0, n, n, &apps};
    (void)msgw_call_app_with(call, MSGAPP_STAT_FORM, n, msgchk_stat_form_code(n));
}

int32_t msgchk_stat_form_run(int32_t first, int32_t last, const MsgViewApps& apps) {
    for (int32_t n = first; n <= last; ++n) {
        msgchk_reset_status_bar();
        disp_vram_fill(0, RGB565_WHITE);
        msgchk_stat_form(n, apps);
    }
    return 1;
}
