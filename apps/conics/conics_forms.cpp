// The form catalogue and the drawing of each form's equation.
#include "apps/conics/conics_forms.h"

#include <cstring>

#include "apps/conics/conics_numbers.h"
#include "base/display.h"
#include "number/number_dispatch.h"
#include "storage/alpha.h"
#include "storage/graph/graph_work.h"
#include "storage/mcs_items.h"
#include "sysui/text.h"
#include "value/calc_numbers.h"
#include "value/value.h"

namespace {

using conics_num::coef;

// ² and θ are two bytes of the character set, ≠ one.
#define SQ "\xE5\xC2"
#define TH "\xE5\x47"
// A macro of its own matters here: escapes are read before neighbouring literals are joined, so
// "(P" NE "0)" keeps the digit 0, whereas "\x110)" in one literal would take it into the escape.
#define NE "\x11"

// One row for each form with its own text. The E and P forms, 17..20 and 24..31, have no row,
// because their equation is put together from kPolarDen.
struct FormRow {
    int code;
    const char* letters;
    // With fraction 1 the three slots hold the first numerator, the sign between the fractions and
    // the second numerator. The denominators A² and B² are drawn by conics_form_text itself.
    const char* lines[3];  // one-line text; or numerators, main line, denominators
    int fraction;          // 0 one line, 1 two fractions (7..9), 2 polar fraction, 3 two lines,
                           // 4 a fraction inside one line (37, 38)
};

// Indexed by two bits of the form code: bit 1 picks sin over cos, bit 0 picks plus over minus.
// conics_draw_polar_ep reads the same bits, so the order here must match the curve drawn there.
const char* const kPolarDen[4] = {"1-Ecos" TH, "1+Ecos" TH, "1-Esin" TH, "1+Esin" TH};

// The order of the letters is the order in which coefficients are offered, so form 9 has K before
// H, following its equation.
constexpr FormRow kForms[] = {
    {1, "AKH", {"X=A(Y-K)" SQ "+H", nullptr, nullptr}, 0},
    {2, "ABC", {"X=AY" SQ "+BY+C", nullptr, nullptr}, 0},
    {3, "AHK", {"Y=A(X-H)" SQ "+K", nullptr, nullptr}, 0},
    {4, "ABC", {"Y=AX" SQ "+BX+C", nullptr, nullptr}, 0},
    {5, "HKR", {"(X-H)" SQ "+(Y-K)" SQ "=R" SQ, nullptr, nullptr}, 0},
    {6, "ABCD", {"AX" SQ "+AY" SQ "+BX+CY+D=0", nullptr, nullptr}, 0},
    {7, "ABHK", {"(X-H)" SQ, "+", "(Y-K)" SQ}, 1},
    {8, "ABHK", {"(X-H)" SQ, "-", "(Y-K)" SQ}, 1},
    {9, "ABKH", {"(Y-K)" SQ, "-", "(X-H)" SQ}, 1},
    {21, "A", {"R=2Acos" TH, nullptr, nullptr}, 0},
    {22, "A", {"R=2Asin" TH, nullptr, nullptr}, 0},
    {23, "ABC", {"A" SQ "=B" SQ "+R" SQ "-2BRcos(" TH "-C)", nullptr, nullptr}, 0},
    {33, "AHK", {"X=H+AT" SQ, nullptr, "Y=K+T"}, 3},
    {34, "AHK", {"X=H+T", nullptr, "Y=K+AT" SQ}, 3},
    {35, "HKR", {"X=H+RcosT", nullptr, "Y=K+RsinT"}, 3},
    {36, "ABHK", {"X=H+AcosT", nullptr, "Y=K+BsinT"}, 3},
    {37, "ABHK", {"X=H+", ", Y=K+BtanT", nullptr}, 4},
    {38, "ABHK", {"X=H+BtanT, Y=K+", "", nullptr}, 4},
};

bool polar_ep(int code) {
    return (code >= 17 && code <= 20) || (code >= 24 && code <= 31);
}

// Null covers the E and P forms as well as the free codes, so callers that treat the two
// differently ask polar_ep first.
const FormRow* find(int code) {
    for (const auto& f : kForms) {
        if (f.code == code) return &f;
    }
    return nullptr;
}

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

constexpr uint32_t kFont = 0x8011;
constexpr uint32_t kMeasureFont = 0x200;

int32_t width(const char* s) {
    return text_width(u8(s), kMeasureFont);
}

void put(int colour, int32_t x, int32_t y, const char* s) {
    text_draw_font(0, x, y, u8(s), colour, COLOR_WHITE, 0, 0, kFont, nullptr);
}

// Any answer of cn_rel other than 1 counts as not positive.
bool positive(const BcdNumber& x) {
    return cn_rel(x, NUMOP_GT, cn_zero()) == 1;
}
// An error value passes the test for ≠ 0.
bool nonzero(const BcdNumber& x) {
    return number_is_error(x) || !cn_is_zero(x);
}

}  // namespace

bool conics_form_used(int code) {
    return find(code) != nullptr || polar_ep(code);
}

// A group other than RECT or POL is taken as PARAM; conics_group_code falls back in the same way.
int conics_group_size(int group) {
    return group == CONIC_GROUP_RECT ? 9 : group == CONIC_GROUP_POL ? 15 : 6;
}

// Positions count from 1 and are not checked. POL position 1 gives 16 + 1 = 17 and position 15
// gives 31; PARAM position 6 gives 32 + 6 = 38.
int conics_group_code(int group, int position) {
    return group == CONIC_GROUP_RECT  ? position
           : group == CONIC_GROUP_POL ? 0x10 + position
                                      : 0x20 + position;
}

// A free code gives an empty string rather than null, so the result can be measured or indexed at
// once.
const char* conics_form_letters(int code) {
    if (polar_ep(code)) return "EP";
    const FormRow* f = find(code);
    return f == nullptr ? "" : f->letters;
}

const uint8_t* conics_form_hint(int code, char letter) {
    if (polar_ep(code)) {
        if (letter == 'P') return u8("(P" NE "0)");
        // The ranges of E follow the split of codes in conics_check_params: 24..27 below 1, 28..31
        // above 1.
        return u8(code <= 20 ? "(E=1)" : code <= 27 ? "(0<E<1)" : "(E>1)");
    }
    // Leaving here for free codes lets the tests below use an open "code >= 36", which then means
    // 36..38 only.
    if (find(code) == nullptr) return nullptr;
    if ((code <= 4 || code == 33 || code == 34) && letter == 'A') return u8("(A" NE "0)");
    if ((code == 5 || code == 35) && letter == 'R') return u8("(R>0)");
    const bool ab = (code >= 6 && code <= 9) || (code >= 21 && code <= 23) || code >= 36;
    if (ab && letter == 'A') return u8("(A>0)");
    if (((code >= 7 && code <= 9) || code >= 36) && letter == 'B') return u8("(B>0)");
    return nullptr;
}

int conics_form_colour(int code) {
    const uint8_t c = graph_colour_record_read(code, MCS_KIND_GRAPH_FUNC, "GCONICS");
    // An entry above 7 is treated like a missing one and becomes blue.
    return c == GRAPH_COLOUR_NONE || c > 7 ? static_cast<int>(COLOR_BLUE) : static_cast<int>(c);
}

int conics_fill_span(int colour, int32_t y, int32_t first_x, int32_t end_x) {
    // An empty or reversed span must stop here, since the fill below takes inclusive corners: a
    // span from 8 to 50 paints columns 8..49.
    if (first_x >= end_x) return 0;
    disp_fill_content_clipped(first_x, y, end_x - 1, y + 1, colour);
    return 0;
}

// The icons of forms 0..38, generated at build time (free codes blank).
extern const uint8_t conics_icon_bits[39][440];

void conics_form_icon_draw(int row, int code, int colour) {
    // This test also guards the index into conics_icon_bits, as used codes lie within 1..38.
    if (!conics_form_used(code)) return;
    BitmapRecord record{};
    record.x = 298;
    record.y = 24 * row;
    // A row of 74 one-bit pixels takes 10 bytes, and 44 such rows make the 440 bytes of an icon.
    // Size and array must change together.
    record.width = 74;
    record.height = 44;
    record.pixel_type = BITMAP_MONO;
    record.data = conics_icon_bits[code];
    // The ink colour sits in the low byte, cut to four bits, and the white paper in the high byte.
    record.colour_pair = static_cast<uint16_t>((colour & 0x0F) | (COLOR_WHITE << 8));
    record.transparent = COLOR_NONE;
    record.effect = BITMAP_EFFECT_NONE;
    record.combine = COMBINE_SET;
    disp_bitmap_draw(&record, BITMAP_TO_VRAM);
}

int conics_form_text(int code, int colour, int in_list, int row) {
    if (!conics_form_used(code)) return 0;
    // Four heights carry every layout: numerator, main line, fraction bar, denominator. For list
    // row 2 they are 26, 39, 46 and 50; the bar fills 46 and 47.
    const int32_t num_y = in_list != 0 ? 24 * row - 22 : 5;
    const int32_t main_y = in_list != 0 ? 24 * row - 9 : 16;
    const int32_t bar_y = in_list != 0 ? 24 * row - 2 : 23;
    const int32_t den_y = in_list != 0 ? 24 * row + 2 : 27;
    if (polar_ep(code)) {
        // Codes 17..20 are shifted down by one so that their low two bits run 0..3, as those of
        // 24..27 and 28..31 already do. Code 20 becomes 19, bits 11, which selects 1+Esinθ.
        const int v = code <= 20 ? code - 1 : code;
        const char* den = kPolarDen[((v & 2) != 0 ? 2 : 0) + ((v & 1) != 0 ? 1 : 0)];
        const int32_t g = width("R=");
        const int32_t r = width(den);
        put(colour, g + r / 2 - width("EP") / 2 + 3, num_y, "EP");
        put(colour, 3, main_y, "R=");
        conics_fill_span(colour, bar_y, g + 5, g + 5 + r);
        put(colour, g + 5, den_y, den);
        return 0;
    }
    const FormRow& f = *find(code);
    switch (f.fraction) {
        case 0:
            // On the graph screen a one-line equation goes to the top label line at 5, not to the
            // main line at 16, as there is no fraction to leave room for.
            put(colour, 3, in_list != 0 ? main_y : 5, f.lines[0]);
            break;
        // Everything is placed from the measured widths, with two-pixel gaps. With u = 50, w = 10
        // and v = 50 the bars cover 3..52 and 67..116, the sign starts at 55 and "=1" at 119.
        case 1: {
            const int32_t u = width(f.lines[0]);
            const int32_t v = width(f.lines[2]);
            const int32_t w = width(f.lines[1]);
            put(colour, 3, num_y, f.lines[0]);
            put(colour, u + w + 7, num_y, f.lines[2]);
            put(colour, u + 5, main_y, f.lines[1]);
            put(colour, u + v + w + 9, main_y, "=1");
            conics_fill_span(colour, bar_y, 3, u + 3);
            conics_fill_span(colour, bar_y, u + w + 7, u + w + v + 7);
            put(colour, u / 2 - width("A" SQ) / 2 + 3, den_y, "A" SQ);
            put(colour, u + w + v / 2 - width("B" SQ) / 2 + 7, den_y, "B" SQ);
            break;
        }
        case 3:
            put(colour, 3, num_y, f.lines[0]);
            put(colour, 3, den_y, f.lines[2]);
            break;
        default: {
            // 37: "X=H+" A/cosT ", Y=K+BtanT"; 38: "X=H+BtanT, Y=K+" A/cosT.
            const int32_t g = width(f.lines[0]);
            const int32_t r = width("cosT");
            put(colour, 3, main_y, f.lines[0]);
            put(colour, g + r / 2 - width("A") / 2 + 3, num_y, "A");
            conics_fill_span(colour, bar_y, g + 5, g + 5 + r);
            put(colour, g + 5, den_y, "cosT");
            // Form 38 ends with the fraction and has an empty string here; form 37 goes on two
            // pixels after the bar.
            if (f.lines[1][0] != 0) put(colour, g + r + 7, main_y, f.lines[1]);
            break;
        }
    }
    return 0;
}

int conics_check_params(int code) {
    if (!conics_form_used(code)) return 0;
    const BcdNumber zero = cn_zero();
    const BcdNumber one = cn_from_int(1);
    const BcdNumber a = coef('A');
    bool ok = true;
    if (code <= 4 || code == 33 || code == 34) {
        // An error value in A gets through this test, because nonzero lets errors pass.
        ok = nonzero(a);
    } else if (code == 5 || code == 35) {
        ok = positive(coef('R'));
    } else if (code == 6) {
        const BcdNumber b = coef('B');
        const BcdNumber c = coef('C');
        const BcdNumber sum = cn_clean(cn_add(cn_clean(cn_mul(b, b)), cn_clean(cn_mul(c, c))));
        const BcdNumber four_ad = cn_clean(cn_mul(cn_clean(cn_mul(cn_from_int(4), a)), coef('D')));
        // Completing the square gives a real radius only when B² + C² > 4AD. With A = 1 and B = C
        // = 2, D = 1 passes (4 < 8), while D = 2 is refused (8 < 8), so a circle shrunk to a point
        // is not drawable.
        ok = positive(a) && !number_is_error(sum) && cn_rel(four_ad, NUMOP_LT, sum) == 1;
    } else if ((code >= 7 && code <= 9) || code >= 36) {
        ok = positive(a) && positive(coef('B'));
    } else if (code >= 21 && code <= 23) {
        ok = positive(a);
    } else {
        // What remains are the E and P forms. All of them need P ≠ 0, and E is compared only for
        // codes 24..31.
        const BcdNumber e = coef('E');
        ok = nonzero(coef('P'));
        if (ok && code >= 24 && code <= 27) {
            ok = cn_rel(one, NUMOP_GT, e) == 1 && cn_rel(e, NUMOP_GT, zero) == 1;
        } else if (ok && code >= 28) {
            ok = cn_rel(e, NUMOP_GT, one) == 1;
        }
    }
    (void)zero;
    return ok ? 0 : 1;
}
