// The temporary lists of the statistics graphs: which names each deletion takes, that a lone
// member of a family (a list, a companion whose list is gone, one colour list) is still found
// and deleted, that the neighbours of the families stay, and that a clear with nothing to
// delete leaves main memory and the current item as the deletes that find nothing leave them.
#include "storage/stat_temps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "storage/list_attrs.h"
#include "storage/list_items.h"
#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

class StatTempsTest : public ItemFixture {
  protected:
    void SetUp() override {
        ItemFixture::SetUp();
        system_state.list_file = 1;
    }

    static void make(const char* name) {
        ASSERT_EQ(mcs_create_by_kind(MCS_KIND_LIST, name, 16, nullptr), MCS_OK) << name;
    }

    static std::vector<std::string> missing(const std::vector<std::string>& names) {
        std::vector<std::string> gone;
        for (const std::string& name : names) {
            if (!item_exists(name.c_str())) gone.push_back(name);
        }
        return gone;
    }
};

// Each member alone: a clear that skipped the deletes for a family it believed absent would
// leave the member, and a graph would then be drawn from data of lists that have changed since.
TEST_F(StatTempsTest, ClearAllTakesEachMemberEvenAlone) {
    for (const char* name : {"STAT0", "STAT2", "STAT16", "STAT31", "STAT36", "STAT37", "STAT39",
                             "CSTAT0", "CSTAT15", "CSTAT39", "DCLIST0", "DCLIST5", "DCLIST77"}) {
        make(name);
        sgraph_temp_clear_all();
        EXPECT_FALSE(item_exists(name)) << name;
    }
}

TEST_F(StatTempsTest, EachDeletionTakesItsNamesAndLeavesTheNeighbours) {
    const std::vector<std::string> slot1 = {"STAT10", "STAT11",  "STAT12", "STAT15",
                                            "STAT16", "CSTAT10", "CSTAT16"};
    const std::vector<std::string> common = {"STAT2", "STAT7", "STAT18", "STAT39", "CSTAT29"};
    const std::vector<std::string> colours = {"DCLIST0", "DCLIST40", "DCLIST77"};
    // Not statistics-graph lists: other numbers, other families, the list files.
    const std::vector<std::string> others = {"STAT3",  "STAT13",  "STAT40",   "STAT99",
                                             "STATV0", "CSTATV",  "DCLIST78", "APST0",
                                             "1LIST1", "C1LIST1", "STAT",     "DCLIST"};
    for (const auto* names : {&slot1, &common, &colours, &others}) {
        for (const std::string& name : *names) make(name.c_str());
    }
    sgraph_slot_temps_delete(1);
    EXPECT_EQ(missing(slot1), slot1);
    EXPECT_TRUE(missing(common).empty());
    sgraph_common_temps_delete();
    EXPECT_EQ(missing(common), common);
    EXPECT_TRUE(missing(colours).empty());
    item_dclist_delete_all();
    EXPECT_EQ(missing(colours), colours);
    for (const auto* names : {&slot1, &common, &colours}) {
        for (const std::string& name : *names) make(name.c_str());
    }
    sgraph_temp_clear_all();
    EXPECT_EQ(missing(slot1), slot1);
    EXPECT_EQ(missing(common), common);
    EXPECT_EQ(missing(colours), colours);
    EXPECT_TRUE(missing(others).empty());
}

// With nothing to delete, main memory stays as it was and no item is current, as after the
// deletes that find nothing; an item of another kind with a family name is deleted by none.
TEST_F(StatTempsTest, NothingToDeleteLeavesNoCurrentItem) {
    make("1LIST1");
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_MATRIX, "STAT5", 16, nullptr), MCS_OK);
    const auto check_clear = [](void (*clear)(), const char* what) {
        uint32_t size = 0;
        ASSERT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "1LIST1", size), MCS_OK);
        clear();
        EXPECT_EQ(mcs_current.name[0], '\0') << what;
        EXPECT_EQ(mcs_current.kind, MCS_KIND_NONE) << what;
        EXPECT_EQ(mcs_current.last_core_code, 0) << what;
        EXPECT_TRUE(item_exists("1LIST1")) << what;
        EXPECT_TRUE(item_exists("STAT5")) << what;
    };
    check_clear(sgraph_temp_clear_all, "clear all");
    check_clear(sgraph_common_temps_delete, "common");
    check_clear(item_dclist_delete_all, "colour lists");
    check_clear([] { sgraph_slot_temps_delete(0); }, "slot 0");
    // The same state as a delete that finds nothing.
    uint32_t size = 0;
    ASSERT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "1LIST1", size), MCS_OK);
    EXPECT_EQ(mcs_delete_by_kind(MCS_KIND_LIST, "DCLIST77"), MCS_NOT_FOUND);
    EXPECT_EQ(mcs_current.name[0], '\0');
    EXPECT_EQ(mcs_current.last_core_code, 0);
}

}  // namespace
