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
    out.periods = system_state.periods;
    return code;
}

uint8_t fin_mem_write(const FinMem& record) {
    return mcs_write_in_folder(sizeof record, FOLDER_FINANCE, FIN_MEM_NAME, &record, 0);
}

void fin_mem_clear() {
    (void)mcs_clear_folder(FOLDER_FINANCE);  // an empty folder is already clear
}
