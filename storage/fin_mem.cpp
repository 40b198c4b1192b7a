// The Financial working values "fina_mem" (see fin_mem.h).
#include "storage/fin_mem.h"

#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

constexpr int16_t kDefaultYear = 1997;
constexpr int16_t kReserved2 = 101;
constexpr int16_t kFirstYear = 1901;  // the financial calendar runs from 1901 to 2099
constexpr int16_t kLastYear = 2099;
constexpr int16_t kLastList = 26;

bool is_number(const BcdNumber& n) {
    return !number_is_error(n) && gnum_in_range(n);
}

// A date out of the calendar's ranges (whether the day exists in its month is the
// calculations' test) takes the default date.
void repair_date(int16_t& day, int16_t& month, int16_t& year, const FinMem& d) {
    if (day >= 1 && day <= 31 && month >= 1 && month <= 12 && year >= kFirstYear &&
        year <= kLastYear) {
        return;
    }
    day = d.d1_day;
    month = d.d1_month;
    year = d.d1_year;
}

// The record as it is read, made whole: a number that is none takes its default, and so do a
// date and the cash-flow list out of their ranges.
void repair(FinMem& r) {
    const FinMem d = fin_mem_defaults();
    BcdNumber* numbers[] = {&r.n,   &r.rate, &r.pv,  &r.pmt, &r.fv,  &r.py,   &r.cy,
                            &r.pm1, &r.pm2,  &r.cst, &r.sel, &r.mrg, &r.days, &r.year,
                            &r.yr1, &r.rdv,  &r.cpn, &r.prc, &r.yld};
    const BcdNumber* defaults[] = {&d.n,   &d.rate, &d.pv,  &d.pmt, &d.fv,  &d.py,   &d.cy,
                                   &d.pm1, &d.pm2,  &d.cst, &d.sel, &d.mrg, &d.days, &d.year,
                                   &d.yr1, &d.rdv,  &d.cpn, &d.prc, &d.yld};
    static_assert(sizeof numbers == sizeof defaults);
    for (size_t i = 0; i < sizeof numbers / sizeof numbers[0]; ++i) {
        if (!is_number(*numbers[i])) *numbers[i] = *defaults[i];
    }
    repair_date(r.d1_day, r.d1_month, r.d1_year, d);
    repair_date(r.d2_day, r.d2_month, r.d2_year, d);
    // -1 marks a list value in use (fin_mem.h).
    if ((r.list_number < 1 && r.list_number != -1) || r.list_number > kLastList) {
        r.list_number = d.list_number;
    }
}

}  // namespace

FinMem fin_mem_defaults() {
    FinMem r{};
    r.py = gnum_int(12);
    r.cy = gnum_int(12);
    r.days = gnum_int(1);
    r.year = gnum_int(1);
    r.yr1 = gnum_int(12);
    r.d1_day = 1;
    r.d1_month = 1;
    r.d1_year = kDefaultYear;
    r.d2_day = 1;
    r.d2_month = 1;
    r.d2_year = kDefaultYear;
    r.list_number = 1;
    r.periods = system_state.periods;
    r.reserved2 = kReserved2;
    r.layout_mark = FIN_MEM_LAYOUT_MARK;
    return r;
}

int fin_mem_init() {
    const FinMem defaults = fin_mem_defaults();
    (void)mcs_folder_create(FOLDER_FINANCE, nullptr);  // the create below reports any failure
    const uint8_t made =
        mcs_create_in_folder(FOLDER_FINANCE, FIN_MEM_NAME, sizeof defaults, &defaults);
    if (made == MCS_OK) return 0;
    if (made != MCS_ERR_FOLDER_EXISTS) return CALC_ERR_MEMORY;
    uint32_t size = 0;
    FinMem stored{};
    if (mcs_find_in_folder(FOLDER_FINANCE, FIN_MEM_NAME, size) == MCS_OK && size == sizeof stored &&
        mcs_read_current(0, sizeof stored, &stored) == MCS_OK &&
        stored.layout_mark == FIN_MEM_LAYOUT_MARK) {
        return 0;
    }
    fin_mem_clear();
    return mcs_create_in_folder(FOLDER_FINANCE, FIN_MEM_NAME, sizeof defaults, &defaults) == MCS_OK
               ? 0
               : CALC_ERR_MEMORY;
}

int fin_mem_read(FinMem& out) {
    uint32_t size = 0;
    int code = 0;
    if (mcs_find_in_folder(FOLDER_FINANCE, FIN_MEM_NAME, size) != MCS_OK || size != sizeof out ||
        mcs_read_current(0, sizeof out, &out) != MCS_OK) {
        out = fin_mem_defaults();
        code = CALC_ERR_MEMORY;
    }
    repair(out);
    out.periods = system_state.periods;
    return code;
}

uint8_t fin_mem_write(const FinMem& record) {
    return mcs_write_in_folder(sizeof record, FOLDER_FINANCE, FIN_MEM_NAME, &record, 0);
}

void fin_mem_clear() {
    (void)mcs_clear_folder(FOLDER_FINANCE);  // an empty folder is already clear
}
