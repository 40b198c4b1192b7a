// The file screens: the current item name, Save as with its name entry and the overwrite
// question, Open with the list of stored documents (scroll marks, wrapping, deletion), New with
// its question, and opening a stored document into the work item.
#include <cstring>
#include <string>

#include "apps/geometry/model/gobject.h"
#include "apps/geometry/screens/geo_file_screens.h"
#include "apps/geometry/screens/tests/geo_screen_fixture.h"
#include "storage/geometry/geom_stream_format.h"

namespace geoscreen {
namespace {

TEST(GeoItemName, OnlyTheWorkItemBeginsWithAnAt) {
    ASSERT_EQ(geo_app_set_item("FIRST"), 1);
    EXPECT_EQ(geo_app_set_item("@OTHER"), 0);
    EXPECT_STREQ(geo_current_item, "FIRST") << "unchanged";
    EXPECT_EQ(geo_app_set_item("@IMAGE"), 1);
    EXPECT_STREQ(geo_current_item, "@IMAGE");
    EXPECT_EQ(geo_app_set_item("NINECHARS"), 1);
    EXPECT_STREQ(geo_current_item, "NINECHAR");
}

class GeoFiles : public GeoScreen {
  protected:
    // Stored documents as copies of the work item.
    void store_copies(int n) {
        ASSERT_TRUE(type("F3 EXE 5 EXE"));  // a point, so that the work item is written
        uint32_t size = 0;
        uint32_t data = 0;
        ASSERT_EQ(mcs_item_find(FOLDER_GEOM, "@IMAGE", &size, nullptr, nullptr, &data), 0);
        const std::vector<uint8_t> bytes(mcs_at(data), mcs_at(data) + size);
        for (int i = 0; i < n; ++i) {
            const std::string name = "DOC" + std::to_string(i + 1);
            if (item_exists(name.c_str())) continue;
            ASSERT_EQ(mcs_item_write(FOLDER_GEOM, name.c_str(), GEOM_ITEM_TYPE, size, bytes.data()),
                      0);
        }
    }
    // The texts drawn since the audit began that contain the bytes.
    int drawn(const std::string& bytes) const {
        int n = 0;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const std::string text(reinterpret_cast<const char*>(text_audit_note(i)->text));
            if (text.find(bytes) != std::string::npos) ++n;
        }
        return n;
    }
};

const std::string kDown = "\xE6\x93";

TEST_F(GeoFiles, SaveAsMakesACopyUnderTheName) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE"));
    ASSERT_TRUE(type("F1 3"));  // Save as
    png("name_entry");
    // In ALPHA lock the keys sin, 9 and ln give D, O and C; a function key is no character.
    ASSERT_TRUE(type("SIN F2 9 LN EXE"));
    EXPECT_STREQ(geo_current_item, "@IMAGE") << "the work item again";
    EXPECT_EQ(geo_stored_count(), 1);
    EXPECT_TRUE(item_exists("DOC"));
    // Later edits do not change the copy.
    ASSERT_TRUE(type("F3 EXE 5 EXE"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 3);
}

// Save as writes a copy and leaves the edit open: undo still takes the last point back.
TEST_F(GeoFiles, SaveAsKeepsTheLastEditUndoable) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE"));
    ASSERT_EQ(count_of(GEO_CLASS_POINT), 2);
    ASSERT_TRUE(type("F1 3 SIN F2 9 LN EXE"));
    ASSERT_TRUE(item_exists("DOC"));
    ASSERT_TRUE(type("*"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 1);
}

// A row of the list is 20 columns; the scroll mark stands in the column after it.
TEST_F(GeoFiles, TheScrollMarkStandsBesideTheRow) {
    open();
    store_copies(7);
    text_audit_start();
    ASSERT_TRUE(type("F1 2"));
    int16_t row_end = -1;
    int16_t mark_x = -1;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const std::string text(reinterpret_cast<const char*>(text_audit_note(i)->text));
        if (text.find("DOC6") != std::string::npos) row_end = text_audit_note(i)->end_x;
        if (text == kDown) mark_x = text_audit_note(i)->x;
    }
    text_audit_stop();
    ASSERT_GE(row_end, 0);
    ASSERT_GE(mark_x, 0);
    EXPECT_EQ(row_end, 20 * 18);
    EXPECT_GE(mark_x, row_end);
    ASSERT_TRUE(type("EXIT"));
}

TEST_F(GeoFiles, TheListHidesTheWorkItemAndScrollsWithSeven) {
    open();
    store_copies(6);
    text_audit_start();
    ASSERT_TRUE(type("F1 2"));  // Open
    png("list_six");
    EXPECT_EQ(drawn("@IMAGE"), 0);
    EXPECT_EQ(drawn("DOC6"), 1);
    EXPECT_EQ(drawn(kDown), 0) << "six rows, no mark";
    ASSERT_TRUE(type("EXIT"));
    text_audit_stop();
    store_copies(7);
    text_audit_start();
    ASSERT_TRUE(type("F1 2"));
    png("list_seven");
    EXPECT_GE(drawn(kDown), 1);
    EXPECT_EQ(drawn("DOC7"), 0) << "below the sixth row";
    text_audit_stop();
    text_audit_start();
    ASSERT_TRUE(type("UP"));  // from the first row to the last: the last six shown
    png("list_last");
    EXPECT_GE(drawn("DOC7"), 1);
    text_audit_stop();
    ASSERT_TRUE(type("EXIT"));
}

TEST_F(GeoFiles, OpeningAStoredDocumentPutsItIntoTheWorkItem) {
    open();
    store_copies(1);  // DOC1 holds one point
    ASSERT_TRUE(type("F3 EXE 7 EXE 3 EXE"));
    ASSERT_EQ(count_of(GEO_CLASS_POINT), 3);
    ASSERT_TRUE(type("F1 2 EXE"));
    png("open_question");
    ASSERT_TRUE(type("F1"));  // clear the current image
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 1);
    EXPECT_STREQ(geo_current_item, "@IMAGE");
    EXPECT_EQ(geo_mode_state.mode, GEO_MODE_SELECT);
    EXPECT_EQ(geo_cursor.x, 191);
    // The work item now holds the opened document: a restart of the application shows it.
    ASSERT_TRUE(type("MENU LEFT EXE MENU RIGHT EXE"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 1);
}

TEST_F(GeoFiles, DeletingARowOfTheList) {
    open();
    store_copies(2);
    ASSERT_TRUE(type("F1 2 DOWN F1"));
    png("delete_question");
    ASSERT_TRUE(type("F1"));
    EXPECT_FALSE(item_exists("DOC2"));
    EXPECT_TRUE(item_exists("DOC1"));
    ASSERT_TRUE(type("DEL F6"));  // asked again, refused
    EXPECT_TRUE(item_exists("DOC1"));
    ASSERT_TRUE(type("EXIT"));
}

TEST_F(GeoFiles, NewAsksBeforeItClearsTheFigure) {
    open();
    ASSERT_TRUE(type("F3 EXE 7 EXE"));
    ASSERT_EQ(count_of(GEO_CLASS_POINT), 1);
    ASSERT_TRUE(type("F1 1"));
    png("new_question");
    ASSERT_TRUE(type("F6"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 1);
    ASSERT_TRUE(type("F1 1 F1"));
    EXPECT_EQ(count_of(GEO_CLASS_POINT), 0);
    EXPECT_EQ(geo_mode_state.tool, GEO_TOOL_POINT);
}

TEST_F(GeoFiles, SavingOverAnExistingNameIsAskedAndRefusedKeepsTheEntry) {
    open();
    store_copies(1);
    ASSERT_TRUE(type("F1 3"));
    // "DOC1": the letters in ALPHA lock, then the digit after the lock is left.
    ASSERT_TRUE(type("SIN 9 LN ALPHA 1"));
    png("name_typed");
    ASSERT_TRUE(type("EXE"));
    png("overwrite_question");
    ASSERT_TRUE(type("F6"));
    EXPECT_EQ(geo_screen_ready, 0) << "the entry stays";
    ASSERT_TRUE(type("EXIT"));
    EXPECT_EQ(geo_screen_ready, 1);
}

}  // namespace
}  // namespace geoscreen
