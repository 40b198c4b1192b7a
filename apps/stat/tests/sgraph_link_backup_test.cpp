// The backup of linked colours before FORMAT, as a table of graph types and link modes: which
// backup list takes which data list's colours, and the restore that puts them back and drops
// the backups; the one colour of a Bar chart's data set for its caption.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "base/display.h"
#include "engines/sgraph/sgraph_bar.h"
#include "engines/sgraph/sgraph_link.h"
#include "engines/sgraph/sgraph_link_backup.h"
#include "engines/sgraph/sgraph_records.h"
#include "statlib/stat_lists.h"
#include "storage/graph/graph_numbers.h"
#include "storage/list_attrs.h"
#include "testsupport/calc_state.h"

namespace {

class LinkBackup : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

// List n with three elements and the colours given.
void coloured_list(int32_t n, std::initializer_list<uint8_t> colours) {
    ASSERT_EQ(stat_list_create(n, 3), 0);
    uint32_t i = 1;
    for (const uint8_t c : colours) {
        ASSERT_EQ(stat_list_element_write(n, i, gnum_int(static_cast<int>(i))), 0);
        ASSERT_EQ(sgraph_element_colour_set(n, i, c, 3), 0);
        ++i;
    }
}

// The colour of element 1 of the list, or -1 without a companion.
int first_colour(int32_t list) {
    uint8_t c = 0;
    return sgraph_element_colour(list, 1, c) == 0 ? c : -1;
}

TEST_F(LinkBackup, BackupsByTypeAndLinkModeAndTheirRestore) {
    constexpr int X = 1, Y = 2, F = 3;  // colours of element 1 of lists 1, 2, 3
    struct Case {
        int type;
        int mode;
        int backup_x;  // expected first colour of STAT17, STAT18, STAT19 (-1 none)
        int backup_y;
        int backup_f;
        int restored[3];  // first colours of lists 1, 2, 3 after the restore (0: not restored)
    } cases[] = {
        {SGRAPH_SCATTER, SGRAPH_LINK_BOTH, X, Y, -1, {X, Y, 0}},
        {SGRAPH_SCATTER, SGRAPH_LINK_X, X, -1, -1, {X, 0, 0}},
        {SGRAPH_XYLINE, SGRAPH_LINK_Y, -1, Y, -1, {0, Y, 0}},
        {SGRAPH_HIST, SGRAPH_LINK_BOTH, X, -1, F, {X, 0, F}},
        {SGRAPH_HIST, SGRAPH_LINK_X, X, -1, -1, {X, 0, 0}},
        {SGRAPH_NPPLOT, SGRAPH_LINK_BOTH, X, -1, -1, {X, 0, 0}},
        {SGRAPH_PIE, SGRAPH_LINK_BOTH, Y, -1, -1, {0, Y, 0}},  // the pie's data list is List 2
    };
    for (const Case& c : cases) {
        reset_calculator_state();
        coloured_list(1, {X, 5, 6});
        coloured_list(2, {Y, 5, 6});
        coloured_list(3, {F, 5, 6});
        StatGraphSet set{};
        set.graph[1] = {1, static_cast<uint16_t>(c.type), 1, 2, 3, 1, 0};
        set.ext[1].style[SGRAPH_STYLE_LINK] = static_cast<uint8_t>(c.mode << 4 | 1);
        set.ext[1].pie_data = 2;
        ASSERT_EQ(sgraph_link_backup(set.ext, set.graph), 0) << c.type;
        EXPECT_EQ(first_colour(sgraph_slot_list(1, 7)), c.backup_x) << c.type << " " << c.mode;
        EXPECT_EQ(first_colour(sgraph_slot_list(1, 8)), c.backup_y) << c.type << " " << c.mode;
        EXPECT_EQ(first_colour(sgraph_slot_list(1, 9)), c.backup_f) << c.type << " " << c.mode;
        // FORMAT recolours the data; the restore puts back what was backed up and drops the
        // backups.
        for (const int32_t list : {1, 2, 3}) ASSERT_EQ(sgraph_element_colour_set(list, 1, 0, 3), 0);
        sgraph_link_restore_all(set.graph, set.ext);
        for (const int32_t list : {1, 2, 3}) {
            EXPECT_EQ(first_colour(list), c.restored[list - 1])
                << c.type << " " << c.mode << " list " << list;
        }
        for (const int k : {7, 8, 9}) EXPECT_EQ(first_colour(sgraph_slot_list(1, k)), -1) << k;
    }
    // A graph that is off or not linked backs up nothing.
    StatGraphSet set{};
    set.graph[1] = {0, SGRAPH_SCATTER, 1, 2, 0, 1, 0};
    set.ext[1].style[SGRAPH_STYLE_LINK] = 0x11;
    set.graph[2] = {1, SGRAPH_SCATTER, 1, 2, 0, 1, 0};
    set.ext[2].style[SGRAPH_STYLE_LINK] = 0x10;
    ASSERT_EQ(sgraph_link_backup(set.ext, set.graph), 0);
    for (const int slot : {1, 2}) EXPECT_EQ(first_colour(sgraph_slot_list(slot, 7)), -1);
}

TEST_F(LinkBackup, BarSetColourForItsCaption) {
    coloured_list(1, {COLOR_RED, COLOR_RED, COLOR_RED});
    coloured_list(2, {COLOR_RED, COLOR_GREEN, COLOR_RED});
    StatGraphListExt linked{};
    linked.style[SGRAPH_STYLE_LINK] = 0x11;
    StatGraphListExt own{};
    own.style[6] = COLOR_MAGENTA << 4;  // data set 1: area magenta
    own.style[7] = COLOR_MAGENTA << 4;  // border magenta
    StatGraphListExt own_clear = own;
    own_clear.style[7] = COLOR_BLACK << 4;
    own_clear.style[8] = 0x01;  // border Clear
    StatGraphListExt own_border = own;
    own_border.style[7] = COLOR_BLACK << 4;  // a black border drawn round magenta bars
    struct Case {
        const char* what;
        int32_t list;
        const StatGraphListExt* ext;
        uint8_t expected;
    } cases[] = {
        {"linked, every datum red", 1, &linked, COLOR_RED},
        {"linked, one datum green", 2, &linked, COLOR_BLACK},
        {"own style, border of the area colour", 1, &own, COLOR_MAGENTA},
        {"own style, border Clear", 1, &own_clear, COLOR_MAGENTA},
        {"own style, a black border", 1, &own_border, COLOR_BLACK},
    };
    for (const Case& c : cases) {
        uint8_t colour = 99;
        EXPECT_EQ(sgraph_bar_set_colour(c.list, colour, 0, *c.ext), 0) << c.what;
        EXPECT_EQ(colour, c.expected) << c.what;
    }
    // With the set's own colour lists: one bar given another colour makes the caption black.
    ASSERT_EQ(sgraph_bar_colour_lists_ready(own, 1, 3), 0);
    uint8_t colour = 99;
    (void)sgraph_bar_set_colour(1, colour, 0, own);
    EXPECT_EQ(colour, COLOR_MAGENTA);
    ASSERT_EQ(item_dclist_attr_set(sgraph_bar_colour_list(1, SGRAPH_BAR_LIST_AREA), 2, COLOR_CYAN),
              0);
    (void)sgraph_bar_set_colour(1, colour, 0, own);
    EXPECT_EQ(colour, COLOR_BLACK);
}

}  // namespace
