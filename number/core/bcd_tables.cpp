// Constant tables of the transcendental kernels: the logarithm steps used by the pseudo-division
// of the logarithms and powers, the arctangent steps of the trigonometric kernels, and log10(e).
// The kernels themselves live in bcd_powlog.cpp and the trigonometric files.
//
// Every entry is 24-nibble fixed point with the units digit in nibble 0 and 23 decimal places,
// rounded to 23 places (computed at 60 digits and checked against an independent source). The
// exponent word is 0x0999, so each entry is also a valid extended number of its own value.
#include "number/core/bcd_core.h"

namespace {

// "d.ddd..." with one units digit and 23 decimals, packed into the 24 nibbles.
consteval BcdExtNumber fixed(const char (&text)[26]) {
    BcdExtNumber x{};
    int nibble = 0;
    for (int i = 0; i < 25; ++i) {
        if (text[i] == '.') continue;
        const auto d = static_cast<uint8_t>(text[i] - '0');
        x.digits[nibble / 2] |= static_cast<uint8_t>(nibble % 2 ? d : d << 4);
        ++nibble;
    }
    x.exp = 0x0999;
    return x;
}

}  // namespace

// 10^k log10(1 + 10^-k). From k = 23 on the entry equals 1/ln 10 to 23 places; the six copies
// after entry 23 let the kernels index past it without a bound check.
constinit const BcdExtNumber LogTable[30] = {
    fixed("0.30102999566398119521374"), fixed("0.41392685158225040750200"),
    fixed("0.43213737826425742751882"), fixed("0.43407747931864066892139"),
    fixed("0.43427276862669637313528"), fixed("0.43429231044531868554935"),
    fixed("0.43429426475615564074394"), fixed("0.43429446018852918013670"),
    fixed("0.43429447973177943261135"), fixed("0.43429448168610458684427"),
    fixed("0.43429448188153710355741"), fixed("0.43429448190108035524163"),
    fixed("0.43429448190303468041018"), fixed("0.43429448190323011292703"),
    fixed("0.43429448190324965617872"), fixed("0.43429448190325161050389"),
    fixed("0.43429448190325180593640"), fixed("0.43429448190325182547966"),
    fixed("0.43429448190325182743398"), fixed("0.43429448190325182762941"),
    fixed("0.43429448190325182764896"), fixed("0.43429448190325182765091"),
    fixed("0.43429448190325182765111"), fixed("0.43429448190325182765113"),
    fixed("0.43429448190325182765113"), fixed("0.43429448190325182765113"),
    fixed("0.43429448190325182765113"), fixed("0.43429448190325182765113"),
    fixed("0.43429448190325182765113"), fixed("0.43429448190325182765113"),
};

// 10^k (2/pi) atan(10^-k): the angle of each rotation step in quarter turns. From k = 13 on the
// entry equals 2/pi to 23 places.
constinit const BcdExtNumber AtanTable[24] = {
    fixed("0.50000000000000000000000"), fixed("0.63451034861107139029954"),
    fixed("0.63659855298165102982380"), fixed("0.63661956016111787774528"),
    fixed("0.63661977024551544791599"), fixed("0.63661977234636068399789"),
    fixed("0.63661977236736913648475"), fixed("0.63661977236757922100963"),
    fixed("0.63661977236758132185488"), fixed("0.63661977236758134286333"),
    fixed("0.63661977236758134307341"), fixed("0.63661977236758134307551"),
    fixed("0.63661977236758134307553"), fixed("0.63661977236758134307554"),
    fixed("0.63661977236758134307554"), fixed("0.63661977236758134307554"),
    fixed("0.63661977236758134307554"), fixed("0.63661977236758134307554"),
    fixed("0.63661977236758134307554"), fixed("0.63661977236758134307554"),
    fixed("0.63661977236758134307554"), fixed("0.63661977236758134307554"),
    fixed("0.63661977236758134307554"), fixed("0.63661977236758134307554"),
};

// log10(e) = 0.43429448190325182765113: digits 4.3429448190325182765113, exponent word 0x0999.
constinit const BcdExtNumber bcd_log10_e = fixed("0.43429448190325182765113");
