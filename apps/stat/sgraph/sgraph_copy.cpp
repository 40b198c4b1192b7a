// COPY of a regression result page (see sgraph_copy.h).
#include "apps/stat/sgraph/sgraph_copy.h"

#include <cstring>
#include <span>

#include "apps/stat/sgraph/sgraph_records.h"
#include "number/number_forms.h"
#include "storage/stat_results.h"
#include "value/value_convert.h"

namespace {

// Tokens of the formulas.
constexpr uint8_t TOK_X = 0x90;
constexpr uint8_t TOK_PLUS = 0x89;
constexpr uint8_t TOK_SQUARE = 0x8B;
constexpr uint8_t TOK_POWER = 0xA8;
constexpr uint8_t TOK_TIMES = 0xA9;
constexpr uint8_t TOK_DIVIDE = 0xB9;
constexpr uint8_t TOK_NEGATIVE = 0x87;
constexpr uint8_t TOK_LN = 0x85;
constexpr uint8_t TOK_EXP = 0xA5;  // e^
constexpr uint8_t TOK_SIN = 0x81;
constexpr uint8_t TOK_OPEN = '(';
constexpr uint8_t TOK_CLOSE = ')';
// The result variables of the coefficients a..e.
constexpr uint16_t VAR_A = 17;

// Null until the application installs its function list; while it is null, sgraph_regression_copy
// answers -2 without calling anything.
SgraphCopyListFn copy_list_hook = nullptr;

// A formula written piece by piece into a bounded buffer.
class Formula {
  public:
    // The buffer is borrowed and must outlive the object. Each writer returns the object itself,
    // so a formula reads left to right as one chain; errors are remembered and come out only in
    // finish.
    Formula(uint8_t* out, size_t room) : out_(out), room_(room) {}
    Formula& tok(uint8_t t) {
        put(&t, 1);
        return *this;
    }
    Formula& text(const char* s) {
        put(reinterpret_cast<const uint8_t*>(s), std::strlen(s));
        return *this;
    }
    // The coefficient's display text (a, b, ... from 0).
    Formula& coef(int k) {
        CalcValue v{};
        // k counts from 0, so coef(2) reads variable 17 + 2 = 19. A coefficient that cannot be
        // read sets the memory error even over an earlier size error, whereas put keeps the first
        // error it finds.
        if (item_stat_result_get(static_cast<uint16_t>(VAR_A + k), v) < 0) {
            error_ = CALC_ERR_MEMORY;
            return *this;
        }
        char buffer[VALUE_TEXT_SIZE] = {};
        value_to_text(v, std::span<char, VALUE_TEXT_SIZE>(buffer));
        return text(buffer);
    }
    // "X^n".
    Formula& power(char n) {
        // The digit needs its own terminating 0 because text() measures its argument with strlen.
        const char digits[2] = {n, 0};
        return tok(TOK_X).tok(TOK_POWER).text(digits);
    }
    int finish() {
        // put keeps length_ below room_, so this test catches only a buffer of zero bytes. After
        // an error the text gets no ending 0 and must not be used.
        if (error_ == 0 && length_ >= room_) error_ = CALC_ERR_DATA_SIZE;
        if (error_ == 0) out_[length_] = 0;
        return error_;
    }

  private:
    void put(const uint8_t* bytes, size_t n) {
        // The >= keeps one byte back for the ending 0. With room 8 and 5 bytes written, a piece of
        // 2 fits (7 < 8) but a piece of 3 is refused (8 >= 8). A refused piece is dropped whole.
        if (length_ + n >= room_) {
            if (error_ == 0) error_ = CALC_ERR_DATA_SIZE;
            return;
        }
        std::memcpy(out_ + length_, bytes, n);
        length_ += n;
    }
    uint8_t* out_;
    size_t room_;
    size_t length_ = 0;
    int error_ = 0;
};

}  // namespace

int sgraph_regression_formula(int calc_type, uint8_t* out, size_t room) {
    Formula f(out, room);
    switch (calc_type) {
        case SGRAPH_LINEAR:
        case SGRAPH_MEDMED:
            // With a = 2 and b = 3 this gives 2, X, plus, 3. The plus token is written whatever
            // the sign of the coefficient after it.
            f.coef(0).tok(TOK_X).tok(TOK_PLUS).coef(1);
            break;
        case SGRAPH_QUAD:
            // A square has a token of its own; the higher powers go through power(), which writes
            // the power token and a digit.
            f.coef(0).tok(TOK_X).tok(TOK_SQUARE).tok(TOK_PLUS).coef(1).tok(TOK_X).tok(TOK_PLUS);
            f.coef(2);
            break;
        case SGRAPH_CUBIC:
            f.coef(0).power('3').tok(TOK_PLUS).coef(1).tok(TOK_X).tok(TOK_SQUARE).tok(TOK_PLUS);
            f.coef(2).tok(TOK_X).tok(TOK_PLUS).coef(3);
            break;
        case SGRAPH_QUART:
            f.coef(0).power('4').tok(TOK_PLUS).coef(1).power('3').tok(TOK_PLUS).coef(2);
            f.tok(TOK_X).tok(TOK_SQUARE).tok(TOK_PLUS).coef(3).tok(TOK_X).tok(TOK_PLUS).coef(4);
            break;
        case SGRAPH_LOG:
            f.coef(0).tok(TOK_PLUS).coef(1).tok(TOK_LN).tok(TOK_X);
            break;
        case SGRAPH_EXP:
            f.coef(0).tok(TOK_EXP).tok(TOK_OPEN).coef(1).tok(TOK_X).tok(TOK_CLOSE);
            break;
        case SGRAPH_POWER:
            // power() does not serve here, since the exponent is a coefficient and not a single
            // digit.
            f.coef(0).tok(TOK_X).tok(TOK_POWER).coef(1);
            break;
        case SGRAPH_SIN:
            f.coef(0).tok(TOK_SIN).tok(TOK_OPEN).coef(1).tok(TOK_X).tok(TOK_PLUS).coef(2);
            f.tok(TOK_CLOSE).tok(TOK_PLUS).coef(3);
            break;
        case SGRAPH_LOGISTIC:
            // The coefficients are taken in the order c, a, b. Of the two closing tokens at the
            // end, the first closes the exponent and the second the divisor.
            f.coef(2).tok(TOK_DIVIDE).tok(TOK_OPEN).text("1").tok(TOK_PLUS).coef(0).tok(TOK_EXP);
            f.tok(TOK_OPEN).tok(TOK_NEGATIVE).coef(1).tok(TOK_X).tok(TOK_CLOSE).tok(TOK_CLOSE);
            break;
        case SGRAPH_LINEAR_A_BX:
            f.coef(0).tok(TOK_PLUS).coef(1).tok(TOK_X);
            break;
        case SGRAPH_EXP_AB:
            // Two numbers side by side would read as one: the product is written out.
            f.coef(0).tok(TOK_TIMES).coef(1).tok(TOK_POWER).tok(TOK_X);
            break;
        default:
            return CALC_ERR_INVALID_SETTING;
    }
    return f.finish();
}

void sgraph_set_copy_list_hook(SgraphCopyListFn hook) {
    copy_list_hook = hook;
}

int32_t sgraph_regression_copy(int calc_type) {
    if (copy_list_hook == nullptr) return -2;
    // Only the type is handed on, and the list's answer is returned unchanged.
    return copy_list_hook(calc_type);
}
