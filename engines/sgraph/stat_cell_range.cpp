// The cell-range parser (see stat_cell_range.h).
#include "engines/sgraph/stat_cell_range.h"

#include <cstring>

namespace {

constexpr size_t kMaxText = 9;
constexpr int kMaxRow = 999;

// A cell "A12" from p: the letter, then digits up to stop (':' or the end). The position after
// it, or null.
const char* cell(const char* p, char stop, StatCellCorner& out) {
    if (*p < 'A' || *p > 'Z') return nullptr;
    const int column = *p - 'A' + 1;
    ++p;
    int row = 0;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
        row = row * 10 + (*p - '0');
        if (row > kMaxRow) return nullptr;
        ++p;
        ++digits;
    }
    if (digits == 0 || row < 1 || *p != stop) return nullptr;
    out.column = static_cast<int16_t>(column);
    out.row = static_cast<int16_t>(row);
    return p;
}

// A plain decimal whose value is 1 ("1", "01", "1.", "1.00").
bool is_one(const char* p) {
    while (*p == '0') ++p;
    if (*p != '1') return false;
    ++p;
    if (*p == '.') {
        ++p;
        while (*p == '0') ++p;
    }
    return *p == 0;
}

}  // namespace

int stat_cell_range_parse(StatCellCorner& first, const char* text, int type, StatCellCorner& last) {
    if (std::strlen(text) > kMaxText) return 0;
    StatCellCorner a{};
    StatCellCorner b{};
    if (type == STAT_RANGE_CELL) {
        if (cell(text, 0, a) == nullptr) return 0;
        first = a;
        return 1;
    }
    const char* p = cell(text, ':', a);
    if (p != nullptr && cell(p + 1, 0, b) != nullptr) {
        first = a;
        last = b;
        return 1;
    }
    if (type == STAT_RANGE_FREQUENCY && is_one(text)) {
        first = StatCellCorner{};
        last = StatCellCorner{};
        return 1;
    }
    return 0;
}
