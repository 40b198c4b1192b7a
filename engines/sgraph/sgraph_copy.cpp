// COPY of a regression result page (see sgraph_copy.h).
#include "engines/sgraph/sgraph_copy.h"

#include <cstring>
#include <span>

#include "base/system_state.h"
#include "engines/flist/gfunc_copy_list.h"
#include "engines/flist/gfunc_list.h"
#include "engines/sgraph/sgraph_records.h"
#include "eval/natural_convert.h"
#include "eval/value_text.h"
#include "number/number_forms.h"
#include "storage/stat_results.h"
#include "sysui/error_box.h"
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

// Room of a function's text.
constexpr int TEXT_ROOM = 256;

// A formula written piece by piece into a bounded buffer.
class Formula {
  public:
    // room includes the terminating zero, so the text itself can take at most room - 1 bytes. The
    // buffer belongs to the caller.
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
        // The variables are consecutive: k = 0 reads 17 (a) and k = 4 reads 21 (e). A failed read
        // is only noted, so the chain of calls runs on and finish reports it.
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
        const char digits[2] = {n, 0};
        return tok(TOK_X).tok(TOK_POWER).text(digits);
    }
    // Must be called last: it writes the terminating zero and is the only place where an error
    // noted by the pieces comes out. After an error the buffer must not be used as a formula.
    int finish() {
        // put keeps length_ below room_, so this can hold only for a room of 0, where not even the
        // terminator fits.
        if (error_ == 0 && length_ >= room_) error_ = CALC_ERR_DATA_SIZE;
        if (error_ == 0) out_[length_] = 0;
        return error_;
    }

  private:
    void put(const uint8_t* bytes, size_t n) {
        // A piece that does not fit is left out whole, never cut. With room 256 and 250 bytes
        // written, 5 more bytes fit and leave one for the terminator; 6 do not. Shorter pieces may
        // still follow, but the error stays set.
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

// The coefficients come from the kept statistics results, so calc_type must be the type those
// results were computed with. Factors stand side by side without a times sign, except where two
// numbers would meet.
int sgraph_regression_formula(int calc_type, uint8_t* out, size_t room) {
    Formula f(out, room);
    switch (calc_type) {
        case SGRAPH_LINEAR:
        case SGRAPH_MEDMED:
            // For a = 2 and b = 3 this gives 2X+3. The plus is written whatever the sign of the
            // coefficient after it.
            f.coef(0).tok(TOK_X).tok(TOK_PLUS).coef(1);
            break;
        case SGRAPH_QUAD:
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
            // The brackets keep the whole product bX in the exponent: a·e^(bX).
            f.coef(0).tok(TOK_EXP).tok(TOK_OPEN).coef(1).tok(TOK_X).tok(TOK_CLOSE);
            break;
        case SGRAPH_POWER:
            f.coef(0).tok(TOK_X).tok(TOK_POWER).coef(1);
            break;
        case SGRAPH_SIN:
            f.coef(0).tok(TOK_SIN).tok(TOK_OPEN).coef(1).tok(TOK_X).tok(TOK_PLUS).coef(2);
            f.tok(TOK_CLOSE).tok(TOK_PLUS).coef(3);
            break;
        case SGRAPH_LOGISTIC:
            // The third coefficient is the numerator: c/(1+a·e^(-bX)). The outer brackets hold the
            // sum together as the divisor.
            f.coef(2).tok(TOK_DIVIDE).tok(TOK_OPEN).text("1").tok(TOK_PLUS).coef(0).tok(TOK_EXP);
            f.tok(TOK_OPEN).tok(TOK_NEGATIVE).coef(1).tok(TOK_X).tok(TOK_CLOSE).tok(TOK_CLOSE);
            break;
        case SGRAPH_LINEAR_A_BX:
            // Here a is the constant and b the slope, the reverse of the linear case above.
            f.coef(0).tok(TOK_PLUS).coef(1).tok(TOK_X);
            break;
        case SGRAPH_EXP_AB:
            // Two numbers side by side would read as one: the product is written out.
            f.coef(0).tok(TOK_TIMES).coef(1).tok(TOK_POWER).tok(TOK_X);
            break;
        default:
            // out has not been written to at this point.
            return CALC_ERR_INVALID_SETTING;
    }
    return f.finish();
}

namespace {

// The regression formula stored into function n. 0 or the error for the box.
int store_regression(const GraphProfile& profile, int calc_type, int n) {
    uint8_t text[TEXT_ROOM] = {};
    if (const int code = sgraph_regression_formula(calc_type, text, sizeof text)) return code;
    // Unless linear input is set, the text is converted in its own buffer to the natural form,
    // before it is stored.
    if (system_state.linear_input == 0) (void)eval_expr_to_natural(text, 0, 0);
    // Whatever non-zero answer the store gives, it is reported as a data size error.
    return gfunc_store_text(profile, text, n, 0, 0, 0) == 0 ? 0 : int{CALC_ERR_DATA_SIZE};
}

// The callback handed to gfunc_pick_function. It takes n before calc_type while store_regression
// takes them the other way round; both are int, so a mix-up would compile.
void copy_regression(const GraphProfile& profile, int n, int calc_type) {
    if (const int error = store_regression(profile, calc_type, n)) err_raise(error);
}

}  // namespace

int32_t gfunc_copy_regression_list(const GraphProfile& profile, int calc_type) {
    // The regression is a function of X: the list's default type becomes Y=, and the cursor
    // starts on the first function of that type.
    system_state.func_type = 0;
    // calc_type is passed along with the callback, which needs it to build the formula for the
    // function picked.
    return gfunc_pick_function(profile, true, copy_regression, calc_type);
}

int32_t sgraph_regression_copy(const GraphProfile& profile, int calc_type) {
    return gfunc_copy_regression_list(profile, calc_type);
}
