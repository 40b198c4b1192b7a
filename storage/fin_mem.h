// The Financial working values: the item "fina_mem" of folder "@FINANCE", one 252-byte record
// that every financial calculation screen and the evaluator's compound-interest functions read
// and write whole. Owns the record's layout, its defaults, the check of its layout mark and the
// repair that goes with it. The calculations themselves (value/finance/) and the screens
// (apps/finance/) are not here. Calculator thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "storage/app_folders.h"

// The record as the item holds it: numbers as stored 12-byte numbers, 16-bit fields in host
// byte order (low byte first, as main memory keeps them; the memory-file conversion turns them
// round).
struct FinMem {
    BcdNumber n;     // 0: periods (days for simple interest, compoundings a year for conversion)
    BcdNumber rate;  // 12: I%
    BcdNumber pv;    // 24
    BcdNumber pmt;   // 36
    BcdNumber fv;    // 48
    BcdNumber py;    // 60: payments a year (P/Y)
    BcdNumber cy;    // 72: compoundings a year (C/Y)
    BcdNumber pm1;   // 84: first payment of the amortization
    BcdNumber pm2;   // 96: last payment of the amortization
    BcdNumber cst;   // 108: cost
    BcdNumber sel;   // 120: selling price
    BcdNumber mrg;   // 132: margin in percent of the selling price
    BcdNumber days;  // 144: D of the days calculation
    BcdNumber year;  // 156: j, the year of a depreciation
    BcdNumber yr1;   // 168: months of the first depreciation year
    BcdNumber rdv;   // 180: redemption value of a bond
    BcdNumber cpn;   // 192: coupon rate in percent
    BcdNumber prc;   // 204: price
    BcdNumber yld;   // 216: yield in percent
    int16_t d1_day;  // 228: settlement date d1
    int16_t d1_month;
    int16_t d1_year;
    int16_t d2_day;  // 234: date d2
    int16_t d2_month;
    int16_t d2_year;
    int16_t list_number;  // 240: the cash-flow list (1..26); -1 while a list value is used
    int16_t periods;      // 242: copy of the Periods/YR setting (0 Annual, 1 Semi)
    uint8_t reserved[4];  // 244
    int16_t reserved2;    // 248: 101
    int16_t layout_mark;  // 250: FIN_MEM_LAYOUT_MARK
};
static_assert(sizeof(FinMem) == 252);
static_assert(offsetof(FinMem, year) == 156);
static_assert(offsetof(FinMem, yld) == 216);
static_assert(offsetof(FinMem, d1_day) == 228);
static_assert(offsetof(FinMem, d2_day) == 234);
static_assert(offsetof(FinMem, list_number) == 240);
static_assert(offsetof(FinMem, periods) == 242);
static_assert(offsetof(FinMem, reserved2) == 248);
static_assert(offsetof(FinMem, layout_mark) == 250);

constexpr const char* FIN_MEM_NAME = "fina_mem";
constexpr int16_t FIN_MEM_LAYOUT_MARK = 1;

// The default record: every number 0 but P/Y = C/Y = 12, D = j = 1 and YR1 = 12; both dates
// 1 January 1997; list 1; the periods field from the Periods/YR setting.
FinMem fin_mem_defaults();

// Makes sure "fina_mem" exists with this layout: created with the defaults when missing; a
// record of another size or layout mark is discarded together with every other item of
// "@FINANCE" and replaced by the defaults. 0, or 4 (Memory ERROR) when the item cannot be made.
[[nodiscard]] int fin_mem_init();
// The whole record into out, then its periods field from the current Periods/YR setting (so the
// stored copy never decides anything). A number that is none (an error value, or outside
// ±1E98), a date outside 1901..2099 (or its month outside 1..12, its day outside 1..31) and a
// cash-flow list outside 1..26 (and not -1) read as their defaults; the item keeps its bytes. 0, or
// 4 when the item is missing or of another size (out then holds the defaults).
[[nodiscard]] int fin_mem_read(FinMem& out);
// Writes the whole record: the item interface's answer (MCS_OK, MCS_WRITE_AT_END and
// MCS_WRITE_GREW are success; see mcs_write_ok).
[[nodiscard]] uint8_t fin_mem_write(const FinMem& record);
// Deletes every item of "@FINANCE".
void fin_mem_clear();
