// Random sequences of row and column insertions and deletions, block copies and moves against
// a plain model of the formulas: after every step each formula stands where the model says and
// every reference in it names the cell the model says. The model knows only the rules: rows and
// columns carry the cells and the references that point behind the change, references into
// deleted cells or out of the sheet become "??" (or "?" for the part that left the sheet on a
// copy), a copy moves the relative parts, a move rewrites the references into the moved block,
// and a formula whose cell holds the Syntax ERROR value keeps its text.
#include <algorithm>
#include <map>
#include <random>

#include "eval/sheet/sheet_recalc.h"
#include "eval/sheet/sheet_rowcol.h"
#include "eval/sheet/sheet_transfer.h"
#include "eval/tests/sheet_test_support.h"

using namespace sheet_eval_test;

namespace {

constexpr char PLUS = static_cast<char>(0x89);

struct Part {
    bool valid = true;
    int column = 1;
    int row = 1;
    bool column_absolute = false;
    bool row_absolute = false;
    std::string text;  // of a part that is no reference any more
};

using Formula = std::vector<Part>;
using Position = std::pair<int, int>;  // column, row
using Model = std::map<Position, Formula>;

std::string render(const Part& p) {
    if (!p.valid) return p.text;
    std::string s;
    if (p.column_absolute) s += '$';
    s += static_cast<char>('A' + p.column - 1);
    if (p.row_absolute) s += '$';
    return s + std::to_string(p.row);
}

std::string render(const Formula& f) {
    std::string s = "=";
    for (size_t i = 0; i < f.size(); ++i) s += (i == 0 ? "" : std::string(1, PLUS)) + render(f[i]);
    return s;
}

void kill(Part& p) {
    p.text = "??";
    p.valid = false;
}

// Insertion (count > 0) or deletion (count < 0) at first of rows or columns.
void shift_part(Part& p, bool rows, int first, int count) {
    if (!p.valid) return;
    int& v = rows ? p.row : p.column;
    const int limit = rows ? SHEET_ROWS : SHEET_COLUMNS;
    if (count > 0) {
        if (v >= first) v += count;
        if (v > limit) kill(p);
    } else if (v >= first && v < first - count) {
        kill(p);
    } else if (v >= first - count) {
        v += count;
    }
}

Part copied(const Part& p, int dcol, int drow) {
    if (!p.valid) return p;
    Part q = p;
    if (!p.column_absolute) q.column += dcol;
    if (!p.row_absolute) q.row += drow;
    const bool column_ok = q.column >= 1 && q.column <= SHEET_COLUMNS;
    const bool row_ok = q.row >= 1 && q.row <= SHEET_ROWS;
    if (column_ok && row_ok) return q;
    q.valid = false;
    q.text = (q.column_absolute ? "$" : "");
    q.text += column_ok ? std::string(1, static_cast<char>('A' + q.column - 1)) : "?";
    q.text += row_ok ? (q.row_absolute ? "$" : "") + std::to_string(q.row) : "?";
    return q;
}

struct Block {
    int c0, r0, c1, r1;
    bool holds(int c, int r) const { return c >= c0 && c <= c1 && r >= r0 && r <= r1; }
};

// Every formula of the sheet, read back.
std::map<Position, std::string> sheet_formulas() {
    std::map<Position, std::string> out;
    for (int c = 1; c <= SHEET_COLUMNS; ++c) {
        uint32_t n = 0;
        if (sheet_column_last_entry(nullptr, c, "", 0, &n) <= 0) continue;
        for (int r = 1; r <= static_cast<int>(n); ++r) {
            if (const uint8_t* t = sheet_cell_formula_fetch(c, "", r)) {
                out[{c, r}] = reinterpret_cast<const char*>(t);
            }
        }
    }
    return out;
}

// The formulas that keep their text in the next step: their cells hold the Syntax ERROR value.
bool frozen(const Position& at) {
    BcdNumber v{};
    return sheet_cell_value_get("", at.second, v, at.first) != 0 && number_is_error(v) &&
           v.bytes[1] == CALC_ERR_SYNTAX;
}

class Walk {
  public:
    explicit Walk(uint32_t seed) : rng_(seed) {}

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    Part random_part() {
        Part p;
        // Mostly near the formulas; some near the sheet's edges, where insertions push them out.
        p.column = pick(0, 19) < 17 ? pick(1, 10) : pick(22, 26);
        p.row = pick(0, 19) < 17 ? pick(1, 40) : pick(994, 999);
        p.column_absolute = pick(0, 3) == 0;
        p.row_absolute = pick(0, 3) == 0;
        return p;
    }

    Formula random_formula() {
        Formula f;
        const int n = pick(1, 4);
        for (int i = 0; i < n; ++i) f.push_back(random_part());
        return f;
    }

  private:
    std::mt19937 rng_;
};

}  // namespace

class SheetPropertySeeds : public SheetTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(SheetPropertySeeds, RandomEditsKeepEveryReferenceOnItsCell) {
    Walk walk(GetParam());
    Model model;
    auto place = [&](int c, int r, const Formula& f) {
        const std::string t = render(f);
        ASSERT_EQ(sheet_cell_write(nullptr, "", c, r, reinterpret_cast<const uint8_t*>(t.c_str()),
                                   SHEET_FLAG_FORMULA),
                  0);
        model[{c, r}] = f;
    };
    for (int i = 0; i < 12; ++i) place(walk.pick(1, 8), walk.pick(1, 30), walk.random_formula());
    (void)sheet_recalc_after_edit();
    for (int step = 0; step < 160; ++step) {
        std::map<Position, bool> keep;
        for (const auto& [at, f] : model) keep[at] = frozen(at);
        const int op = walk.pick(0, 6);
        std::string what;
        if (op <= 3) {
            const bool rows = op <= 1;
            const bool insert = op % 2 == 0;
            const int first = rows ? walk.pick(1, 32) : walk.pick(1, 9);
            const int count = walk.pick(1, rows ? 3 : 2);
            what = std::string(insert ? "insert " : "delete ") + (rows ? "rows " : "columns ") +
                   std::to_string(first) + "+" + std::to_string(count);
            int highest = 0;
            for (const auto& [at, f] : model)
                highest = std::max(highest, rows ? at.second : at.first);
            const bool refused =
                insert && !rows && highest >= first && highest + count > SHEET_COLUMNS;
            const int code =
                rows ? (insert ? sheet_insert_rows(first, count) : sheet_delete_rows(first, count))
                     : (insert ? sheet_insert_columns(first, count)
                               : sheet_delete_columns(first, count));
            if (refused) {
                ASSERT_EQ(code, SHEET_ERR_RANGE) << what;
            } else {
                ASSERT_NE(code, SHEET_ERR_RANGE) << what;
                ASSERT_NE(code, CALC_ERR_MEMORY) << what;
                // The texts: rewritten unless the cell held a Syntax ERROR before the step.
                Model rewritten;
                for (const auto& [old_at, f] : model) {
                    Position at = old_at;
                    int& v = rows ? at.second : at.first;
                    if (!insert && v >= first && v < first + count) continue;
                    if (v >= first) v += insert ? count : -count;
                    Formula g = f;
                    if (!keep[old_at]) {
                        for (Part& p : g) shift_part(p, rows, first, insert ? count : -count);
                    }
                    rewritten[at] = g;
                }
                model.swap(rewritten);
            }
        } else if (op <= 5) {
            const bool move = op == 5;
            const int c0 = walk.pick(1, 8);
            const int r0 = walk.pick(1, 30);
            const Block block{c0, r0, std::min(c0 + walk.pick(0, 2), 8),
                              std::min(r0 + walk.pick(0, 2), 30)};
            int dcol = walk.pick(-3, 3);
            int drow = walk.pick(-3, 3);
            dcol = std::max(dcol, 1 - block.c0);
            drow = std::max(drow, 1 - block.r0);
            if (dcol == 0 && drow == 0) drow = 1;
            what = std::string(move ? "move " : "copy ") + std::to_string(block.c0) + "," +
                   std::to_string(block.r0) + ":" + std::to_string(block.c1) + "," +
                   std::to_string(block.r1) + " by " + std::to_string(dcol) + "," +
                   std::to_string(drow);
            const SheetCell first{static_cast<int16_t>(block.c0), static_cast<int16_t>(block.r0)};
            const SheetCell last{static_cast<int16_t>(block.c1), static_cast<int16_t>(block.r1)};
            const SheetCell to{static_cast<int16_t>(block.c0 + dcol),
                               static_cast<int16_t>(block.r0 + drow)};
            ASSERT_EQ(sheet_block_transfer(to, first, first, last, 0,
                                           move ? SHEET_TRANSFER_MOVE : SHEET_TRANSFER_COPY),
                      0)
                << what;
            (void)sheet_recalc_after_edit();
            Model next;
            const Block target{block.c0 + dcol, block.r0 + drow, block.c1 + dcol, block.r1 + drow};
            for (const auto& [at, f] : model) {
                if (target.holds(at.first, at.second)) continue;         // overwritten
                if (move && block.holds(at.first, at.second)) continue;  // moved away
                next[at] = f;
            }
            for (const auto& [at, f] : model) {
                if (!block.holds(at.first, at.second)) continue;
                Formula g = f;
                if (!keep[at]) {
                    for (Part& p : g) {
                        if (!move) {
                            p = copied(p, dcol, drow);
                        } else if (p.valid && block.holds(p.column, p.row)) {
                            p.column += dcol;
                            p.row += drow;
                        }
                    }
                }
                next[{at.first + dcol, at.second + drow}] = g;
            }
            model.swap(next);
        } else {
            const int c = walk.pick(1, 8);
            const int r = walk.pick(1, 30);
            what = "new formula at " + std::to_string(c) + "," + std::to_string(r);
            place(c, r, walk.random_formula());
            (void)sheet_recalc_after_edit();
        }
        const std::map<Position, std::string> got = sheet_formulas();
        std::map<Position, std::string> want;
        for (const auto& [at, f] : model) want[at] = render(f);
        ASSERT_EQ(got, want) << "step " << step << ": " << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SheetPropertySeeds, ::testing::Values(20260555u, 99u, 1234u));
