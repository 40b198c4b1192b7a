// The home of the histogram pair (see sgraph_hist_pair.h).
#include "engines/sgraph/sgraph_hist_pair.h"

#include "storage/sheet/sheet_stat_items.h"
#include "storage/stat_conditions.h"

namespace {

// Chooses between the Spreadsheet's item and the statistics condition item as the home of the
// class start and width. Storing and reading ask the same question of the profile, so both must be
// given the same kind.
bool in_sheet(const GraphProfile& profile) {
    return profile.stat_records == GraphStatRecords::Sheet;
}

}  // namespace

int sgraph_hist_pair_store(const GraphProfile& profile, const BcdNumber& start,
                           const BcdNumber& width) {
    if (in_sheet(profile)) return sheet_sg_cnd_fix_limits(start, width, 0, 0);
    return item_statgraph_cond_repair(start, width, 0);
}

int sgraph_hist_pair_read(const GraphProfile& profile, BcdNumber& start, BcdNumber& width) {
    const int code = in_sheet(profile) ? sheet_sg_cnd_pair_read(start, width)
                                       : item_statgraph_cond_head_read(start, width);
    // Every failure becomes the one memory code, whichever item was read.
    return code == 0 ? 0 : int{CALC_ERR_MEMORY};
}
