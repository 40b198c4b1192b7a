// The argument-count table of function tokens. Each entry packs the smallest count into the low
// nibble and the largest into the high nibble, 15 meaning no limit; 0 is no entry.
#include "eval/token_arg_counts.h"

#include <array>
#include <cstddef>

namespace {

struct ArgRow {
    uint8_t code;
    uint8_t smallest;
    uint8_t largest;  // 15: no limit
};

using ArgTable = std::array<uint8_t, 256>;

constexpr ArgRow ONE_BYTE_ROWS[] = {
    {0x28, 1, 1},                                            // (
    {0x80, 2, 2},                                            // Pol(
    {0x8D, 3, 4},                                            // Integral(
    {0xA0, 2, 2},                                            // Rec(
    {0xF5, 2, 2},                                            // Graph(X,Y)=(
    {0xFB, 1, 1}, {0xFC, 1, 1}, {0xFD, 1, 1}, {0xFE, 1, 1},  // ProbP( .. Probt(
};

constexpr ArgRow PAGE_7F_ROWS[] = {
    {0x1B, 1, 2},  {0x1C, 1, 2},                // StdDev_sigma(, Variance_sigma^2(
    {0x20, 1, 2},                               // Max(
    {0x26, 1, 3},  {0x27, 1, 3},                // d/dx(, d^2/dx^2(
    {0x28, 2, 4},                               // Solve(
    {0x29, 4, 5},                               // Sigma(
    {0x2A, 3, 4},  {0x2B, 3, 4},                // FMin(, FMax(
    {0x2C, 5, 5},                               // Seq(
    {0x2D, 1, 2},  {0x2E, 1, 2}, {0x2F, 1, 2},  // Min(, Mean(, Median(
    {0x30, 1, 4},                               // SolveN(
    {0x3A, 2, 2},  {0x3B, 3, 3},                // MOD(, MOD_Exp(
    {0x3C, 1, 5},  {0x3D, 1, 5},                // GCD(, LCM(
    {0x3E, 1, 2},  {0x3F, 1, 2},                // StdDev(, Variance(
    {0x47, 2, 2},                               // Fill(
    {0x49, 2, 2},                               // Augment(
    {0x4A, 1, 15},                              // List->Mat(
    {0x4B, 2, 2},                               // Mat->List(
    {0x85, 2, 2},  {0x86, 2, 2},                // logab(, RndFix(
    {0x87, 2, 3},  {0x88, 1, 2}, {0x89, 2, 3},  // RanInt#(, RanList#(, RanBin#(
    {0x8A, 2, 3},  {0x8B, 1, 3},                // RanNorm#(, RanSamp#(
    {0xE9, 1, 1},  {0xEA, 1, 1}, {0xEB, 1, 1},  // CellSum(, CellProd(, CellMin(
    {0xEC, 1, 1},  {0xED, 1, 1}, {0xEE, 1, 1},  // CellMax(, CellMean(, CellMedian(
    {0xEF, 3, 3},                               // CellIf(
};

// The 0xF7 page: the link and sort commands and the pixel test.
constexpr ArgRow PAGE_F7_ROWS[] = {
    {0x11, 1, 1}, {0x12, 1, 1},  // Send( Receive(
    {0xAF, 2, 2},                // PxlTest(
    {0xB0, 1, 1}, {0xB1, 1, 1},  // SortA( SortD(
};

constexpr ArgRow PAGE_F9_ROWS[] = {
    {0x30, 2, 2}, {0x31, 1, 1}, {0x32, 2, 2}, {0x33, 2, 3},  // StrJoin( StrLen( StrCmp( StrSrc(
    {0x34, 2, 2}, {0x35, 2, 2}, {0x36, 2, 3},                // StrLeft( StrRight( StrMid(
    {0x37, 2, 2}, {0x38, 1, 1},                              // Exp>Str( Exp(
    {0x39, 1, 1}, {0x3A, 1, 1}, {0x3B, 1, 1},                // StrUpr( StrLwr( StrInv(
    {0x3C, 1, 2}, {0x3D, 1, 2},                              // StrShift( StrRotate(
    {0x4A, 2, 2}, {0x4B, 2, 2},                              // CrossP( DotP(
    {0x5B, 1, 1}, {0x5E, 1, 1}, {0x6D, 2, 2},                // Norm( UnitV( Angle(
    {0x80, 1, 3}, {0x81, 2, 4}, {0x82, 1, 4},                // NormPD( NormCD( InvNormCD(
    {0x83, 2, 2}, {0x84, 3, 3}, {0x85, 2, 2},                // tPD( tCD( InvTCD(
    {0x86, 2, 2}, {0x87, 3, 3}, {0x88, 2, 2},                // ChiPD( ChiCD( InvChiCD(
    {0x89, 3, 3}, {0x8A, 4, 4}, {0x8B, 3, 3},                // FPD( FCD( InvFCD(
    {0x8C, 2, 3}, {0x8D, 2, 4}, {0x8E, 3, 3},                // BinomialPD( BinomialCD( Inv..
    {0x8F, 2, 2}, {0x90, 2, 3}, {0x91, 2, 2},                // PoissonPD( PoissonCD( Inv..
    {0x92, 2, 2}, {0x93, 2, 3}, {0x94, 2, 2},                // GeoPD( GeoCD( InvGeoCD(
    {0x95, 4, 4}, {0x96, 4, 5}, {0x97, 4, 4},                // HypergeoPD( HypergeoCD( Inv..
    {0xA0, 3, 3}, {0xA1, 3, 3},                              // Smpl_SI( Smpl_SFV(
    {0xA2, 4, 6}, {0xA3, 4, 6}, {0xA4, 4, 6}, {0xA5, 4, 6}, {0xA6, 4, 6},  // Cmpd_..(
    {0xA7, 2, 2}, {0xA8, 1, 1}, {0xA9, 2, 2}, {0xAA, 2, 2},  // Cash_NPV( IRR( PBP( NFV(
    {0xAB, 5, 7}, {0xAC, 5, 7}, {0xAD, 5, 7}, {0xAE, 5, 7}, {0xAF, 5, 7},  // Amt_..(
    {0xB0, 2, 2}, {0xB1, 2, 2},                                            // Cnvt_EFF( APR(
    {0xB2, 2, 2}, {0xB3, 2, 2}, {0xB4, 2, 2},                              // Cost( Sell( Margin(
    {0xB7, 9, 9}, {0xB8, 9, 9},                                            // Bond_PRC( Bond_YLD(
    {0xBD, 3, 3},                                                          // Days_Prd(
};

template <size_t N>
constexpr ArgTable make_table(const ArgRow (&rows)[N]) {
    ArgTable table{};
    for (const ArgRow& row : rows) {
        table[row.code] = static_cast<uint8_t>(row.largest << 4 | row.smallest);
    }
    return table;
}

constexpr ArgTable ONE_BYTE = make_table(ONE_BYTE_ROWS);
constexpr ArgTable PAGE_7F = make_table(PAGE_7F_ROWS);
constexpr ArgTable PAGE_F7 = make_table(PAGE_F7_ROWS);
constexpr ArgTable PAGE_F9 = make_table(PAGE_F9_ROWS);

}  // namespace

int eval_token_arg_counts(const uint8_t* token, int& smallest, int& largest) {
    uint8_t entry = 0;
    switch (token[0]) {
        case 0x7F:
            entry = PAGE_7F[token[1]];
            break;
        case 0xF9:
            entry = PAGE_F9[token[1]];
            break;
        case 0xF7:
            entry = PAGE_F7[token[1]];
            break;
        case 0xE5:
        case 0xE6:
        case 0xE7:
            break;
        default:
            entry = ONE_BYTE[token[0]];
            break;
    }
    if (entry == 0) {
        smallest = 0;
        largest = 0;
        return 0;
    }
    smallest = entry & 0x0F;
    largest = (entry >> 4) == 15 ? TOKEN_ARGS_UNLIMITED : entry >> 4;
    return 1;
}
