// The home of the histogram pair (see sgraph_hist_pair.h).
#include "engines/sgraph/sgraph_hist_pair.h"

#include <cstring>

#include "base/running_app.h"
#include "storage/app_folders.h"
#include "storage/sheet/sheet_stat_items.h"
#include "storage/stat_conditions.h"

bool sgraph_hist_pair_in_sheet() {
    return std::strcmp(running_app_folder, FOLDER_SSHEET) == 0;
}

int sgraph_hist_pair_store(const BcdNumber& start, const BcdNumber& width) {
    if (sgraph_hist_pair_in_sheet()) return sheet_sg_cnd_fix_limits(start, width, 0, 0);
    return item_statgraph_cond_repair(start, width, 0);
}

int sgraph_hist_pair_read(BcdNumber& start, BcdNumber& width) {
    const int code = sgraph_hist_pair_in_sheet() ? sheet_sg_cnd_pair_read(start, width)
                                                 : item_statgraph_cond_head_read(start, width);
    return code == 0 ? 0 : int{CALC_ERR_MEMORY};
}
