// The backup of the linked colours (see sgraph_link_backup.h).
#include "engines/sgraph/sgraph_link_backup.h"

#include <initializer_list>

#include "engines/sgraph/sgraph_data.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_pie.h"
#include "statlib/stat_lists.h"
#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "sysui/error_box.h"

namespace {

constexpr int BACKUP_X = 7;
constexpr int BACKUP_Y = 8;
constexpr int BACKUP_FREQUENCY = 9;

// One data list and the backup that keeps its colours.
struct Pair {
    // Zero entries are skipped by both the backup and the restore.
    int32_t list = 0;  // the engine's list number, 0 none
    int backup = 0;    // k of STAT(10s + k)
};

// The lists a linked graph backs up, by type and link mode; answers how many.
int pairs_of(const StatGraphListRecord& g, const StatGraphListExt& e, Pair* out) {
    // Out needs room for two entries. Backup and restore both derive their pairs here, so a graph
    // must keep its type, link mode and list numbers between the two calls, or colours would go
    // back to other lists than they came from.
    const int mode = sgraph_link_mode(e);
    switch (g.type) {
        case SGRAPH_SCATTER:
        case SGRAPH_XYLINE: {
            int n = 0;
            // Written as exclusions: X drops the y list, Y drops the x list, and any other mode
            // keeps both.
            if (mode != SGRAPH_LINK_Y) out[n++] = {g.x_list, BACKUP_X};
            if (mode != SGRAPH_LINK_X) out[n++] = {g.y_list, BACKUP_Y};
            return n;
        }
        case SGRAPH_HIST:
        case SGRAPH_BROKEN: {
            out[0] = {g.x_list, BACKUP_X};
            if (mode == SGRAPH_LINK_BOTH && g.frequency_list != 0) {
                // The frequency list goes to its own backup number 9 instead of 8, so it does not
                // share a place with a y list.
                out[1] = {g.frequency_list, BACKUP_FREQUENCY};
                return 2;
            }
            return 1;
        }
        case SGRAPH_PIE:
            out[0] = {sgraph_pie_linked_list(e), BACKUP_X};
            return 1;
        default:
            out[0] = {g.x_list, BACKUP_X};
            return 1;
    }
}

// The common gate of backup and restore: a graph that is switched off or not linked is passed over
// by both.
bool linked(const StatGraphListRecord& g, const StatGraphListExt& e) {
    return g.draw == 1 && sgraph_link_on(e);
}

// The backup list STAT(10s + k) as the item layer names it.
int backup_number(int slot, int k) {
    // sgraph_slot_list answers an engine list number; taking off the base of the temporaries
    // leaves the number used with ITEM_LIST_CODE_STAT. Slot 1 with k 7 is STAT(17).
    return static_cast<int>(sgraph_slot_list(slot, k) - STAT_LIST_TEMP_BASE);
}

}  // namespace

int sgraph_link_backup(const StatGraphListExt* ext, const StatGraphListRecord* graph) {
    for (int s = 0; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (!linked(graph[s], ext[s])) continue;
        Pair pairs[2] = {};
        const int n = pairs_of(graph[s], ext[s], pairs);
        for (int i = 0; i < n; ++i) {
            int code = 0;
            int number = 0;
            // A list that is unset or names no item is no failure; it simply has nothing to back
            // up.
            if (pairs[i].list == 0 || !stat_list_item(pairs[i].list, code, number)) continue;
            if (item_list_copy_attrs(code, number, ITEM_LIST_CODE_STAT,
                                     backup_number(s, pairs[i].backup)) != 0) {
                (void)err_raise(CALC_ERR_MEMORY);
                // Stops at the first failure. Copies made before it stay in their backup lists, so
                // this answer means the backup is incomplete.
                return SGRAPH_LINK_BACKUP_NO_ROOM;
            }
        }
    }
    return 0;
}

void sgraph_link_restore(const StatGraphListExt* ext, const StatGraphListRecord* graph, int drop) {
    // Starts at slot 1, although the backup also covers slot 0.
    for (int s = 1; s < SGRAPH_DRAWN_SLOTS; ++s) {
        if (!linked(graph[s], ext[s])) continue;
        Pair pairs[2] = {};
        const int n = pairs_of(graph[s], ext[s], pairs);
        for (int i = 0; i < n; ++i) {
            int code = 0;
            int number = 0;
            // The data list's present companion is dropped before the copy, so colours given since
            // the backup do not survive where the backup holds none.
            if (pairs[i].list == 0 || !stat_list_item(pairs[i].list, code, number)) continue;
            (void)item_list_attr_drop(code, number);
            (void)item_list_copy_attrs(ITEM_LIST_CODE_STAT, backup_number(s, pairs[i].backup), code,
                                       number);
        }
        if (graph[s].type == SGRAPH_SCATTER || graph[s].type == SGRAPH_XYLINE) {
            // The plotted copies carry the colours too: made again from the lists.
            for (const int k : {5, 6}) stat_list_delete(sgraph_slot_list(s, k));
            (void)sgraph_plot_copies_make(graph[s], s, ext[s]);
        }
        if (drop == 1) {
            // All three are dropped whatever the type and mode used. Afterwards there is nothing
            // left to restore from, and a second restore would strip the data lists of their
            // colours, so drop 1 belongs to the last call.
            for (const int k : {BACKUP_X, BACKUP_Y, BACKUP_FREQUENCY}) {
                (void)item_list_attr_drop(ITEM_LIST_CODE_STAT, backup_number(s, k));
            }
        }
    }
}

void sgraph_link_restore_all(const StatGraphListRecord* graph, const StatGraphListExt* ext) {
    sgraph_link_restore(ext, graph, 1);
}
