// The records of the applications kept through storage: the input history with its dropping of
// old lines, the statistics conditions with their defaults and repairs, the statistics result
// lists with the lookup of result variables, and the default table range.
#include <gtest/gtest.h>

#include <string>

#include "base/running_app.h"
#include "number/number_dispatch.h"
#include "storage/graph/graph_vwin.h"
#include "storage/graph_items.h"
#include "storage/list_items.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "storage/replay_history.h"
#include "storage/stat_conditions.h"
#include "storage/stat_results.h"
#include "storage/storage_hooks.h"
#include "storage/table_range.h"
#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

// Runs the record functions against a main memory prepared by ItemFixture, with @RUNMAT as the
// running application and no V-Window stored. The tests write through the typed functions and then
// check two sides: what the matching read returns, and the raw bytes of the item. That separation
// matters for the statistics conditions, where a read may correct a value that stays damaged in
// storage. Tests that depend on a known Xmin call store_window before the graph conditions are
// first created.
class AppRecordsTest : public ItemFixture {
  protected:
    void SetUp() override {
        ItemFixture::SetUp();
        // A reset main memory already holds the application folders these records live in.
        for (const char* folder : {"@RUNMAT", "@STAT", "@GRAPH"}) {
            // A fatal failure in SetUp keeps GoogleTest from running the test body, so a missing
            // folder is reported here by name.
            ASSERT_EQ(mcs_folder_find(folder, nullptr, nullptr), 0) << folder;
        }
        std::strcpy(running_app_folder, "@RUNMAT");
        // No V-Window yet.
        (void)mcs_delete_by_kind(MCS_KIND_LIST, "VWIN");
    }
    void TearDown() override {
        // The folder name is a global, so it is emptied to keep it from reaching the next test.
        running_app_folder[0] = 0;
        ItemFixture::TearDown();
    }

    // Stores "VWIN" with Xmin 7.
    static void store_window() {
        // The other window values stay zero; the tests look for the 7, which differs from the
        // initial window's -6.3.
        VWindow window{};
        window.value[VWIN_XMIN] = number(7);
        ASSERT_EQ(graph_vwin_write(window), 0);
    }

    static std::string line(int32_t n) {
        // One byte longer than the largest history and zeroed, so the text is terminated when it
        // becomes a string.
        uint8_t text[ITEM_REPLAY_BYTES + 1] = {};
        if (!item_replay_line_get(n, text)) return "(none)";
        return reinterpret_cast<const char*>(text);
    }
    static const uint8_t* text(const std::string& s) {
        // Points into the string's own buffer. A temporary argument therefore lasts just until the
        // end of the full expression that contains the call.
        return reinterpret_cast<const uint8_t*>(s.c_str());
    }
};

}  // namespace

TEST_F(AppRecordsTest, HistoryLinesOldestFirst) {
    EXPECT_EQ(item_replay_count(), 0);
    EXPECT_EQ(item_replay_line_length(0), -1);
    // Set before the first add, because the byte is taken when the history is created.
    system_state.base_n_mode = 15;
    ASSERT_EQ(item_replay_add(text("1+2")), 0);
    EXPECT_EQ(system_state.history_base_n, 15);  // a new history takes the Base-N byte
    EXPECT_EQ(item_bytes("REPLAY", "@RUNMAT"), Bytes({'1', '+', '2', 0}));
    ASSERT_EQ(item_replay_add(text("sin\x7F\x01")), 0);
    ASSERT_EQ(item_replay_add(text("X")), 0);
    EXPECT_EQ(item_replay_count(), 3);
    EXPECT_EQ(line(1), "1+2");
    EXPECT_EQ(line(0), "X");
    EXPECT_EQ(item_replay_line_length(2), 5);
    EXPECT_EQ(item_bytes("REPLAY", "@RUNMAT").size(), 12u);  // 4 + 6 + 2 bytes
    // Three lines are stored, so number 4 finds nothing.
    EXPECT_EQ(line(4), "(none)");
}

TEST_F(AppRecordsTest, HistoryDropsItsOldestLinesBeyond256Bytes) {
    // Each line takes 99 bytes and a closing zero. Two fill 200 of the 256 bytes, and the third
    // would make 300.
    const std::string a(99, 'a');
    const std::string b(99, 'b');
    const std::string c(99, 'c');
    ASSERT_EQ(item_replay_add(text(a)), 0);
    ASSERT_EQ(item_replay_add(text(b)), 0);
    ASSERT_EQ(item_replay_add(text(c)), 0);  // 300 bytes: the first goes
    EXPECT_EQ(item_replay_count(), 2);
    EXPECT_EQ(line(1), b);
    EXPECT_EQ(line(0), c);
    EXPECT_EQ(item_bytes("REPLAY", "@RUNMAT").size(), 200u);
    // 256 characters and the zero need 257 bytes, so dropping old lines could not make room.
    EXPECT_EQ(item_replay_add(text(std::string(256, 'd'))), ITEM_REPLAY_NO_ROOM);
    // 255 characters and the zero fill the 256 bytes exactly, so both older lines must go and one
    // line remains.
    ASSERT_EQ(item_replay_add(text(std::string(255, 'e'))), 0);
    EXPECT_EQ(item_replay_count(), 1);
}

TEST_F(AppRecordsTest, HistoryFolderFollowsTheRunningApplication) {
    std::strcpy(running_app_folder, "@SIMCALC");
    char folder[9];
    item_replay_folder(folder);
    // This application keeps no history folder of its own here: its lines go to @RUNMAT.
    EXPECT_STREQ(folder, "@RUNMAT");
    ASSERT_EQ(item_replay_add(text("1")), 0);
    EXPECT_TRUE(item_exists("REPLAY", "@RUNMAT"));
    std::strcpy(running_app_folder, "@STAT");
    // @STAT has a separate history, so the line just stored in @RUNMAT is not counted.
    EXPECT_EQ(item_replay_count(), 0);
    ASSERT_EQ(item_replay_add(text("2")), 0);
    EXPECT_TRUE(item_exists("REPLAY", "@STAT"));
    running_app_folder[0] = 0;  // no application runs
    EXPECT_EQ(item_replay_add(text("3")), ITEM_REPLAY_NO_ROOM);
}

TEST_F(AppRecordsTest, GraphConditionsAreMadeWithTheirDefaults) {
    uint8_t records[STATGRAPH_BYTES];
    ASSERT_EQ(item_statgraph_cond_read(records), ITEM_STAT_COND_OK);
    VWindow window{};
    ASSERT_EQ(graph_vwin_read(window), 0);  // no VWIN yet: the initial window was stored first
    const Bytes g = item_bytes("G_CND", "@STAT");
    // Two 12-byte head numbers and five 14-byte records make 94 bytes; the item takes 96.
    ASSERT_EQ(g.size(), 96u);
    EXPECT_EQ(at(g, 0), bytes_of(number_stored_from_text("-6.3")));
    EXPECT_EQ(at(g, 0), bytes_of(window.value[VWIN_XMIN]));
    EXPECT_EQ(at(g, 12), bytes_of(number(0)));
    // One row for each record, seven 16-bit values each. The first value is the draw switch, which
    // is on in record 1 alone.
    const uint16_t expected[5][7] = {{0, 1, 1, 2, 0, 2, 0},
                                     {1, 1, 1, 2, 0, 2, 0},
                                     {0, 1, 1, 2, 0, 2, 0},
                                     {0, 1, 1, 2, 0, 2, 0},
                                     {0, 1, 1, 2, 0, 2, 0}};
    EXPECT_EQ(std::memcmp(records, expected, sizeof expected), 0);

    uint8_t ext[STATGRAPH_EXT_BYTES];
    ASSERT_EQ(item_statgraph_condex_read(nullptr, ext), ITEM_STAT_COND_OK);
    const Bytes x = item_bytes("G_CNDEX", "@STAT");
    ASSERT_EQ(x.size(), 448u);
    EXPECT_EQ(u16_at(x, 24 + 2), 1);
    // The records start at byte 24 and are 84 bytes long, so this slice begins at byte 376, inside
    // the fifth.
    EXPECT_EQ(slice_of(x, 24 + 84 * 4 + 16, 14), Bytes({0x00, 0x01, 0x00, 0x14, 0x41, 0x03, 0x10,
                                                        0x01, 0x40, 0x01, 0x20, 0x01, 0x10, 0x01}));
    // 24 + 5 × 84 = 444, the first byte after the fifth record.
    EXPECT_EQ(u16_at(x, 444), 32);
}

TEST_F(AppRecordsTest, GraphTypesAndCalculationKindsAreRepairedWhenRead) {
    uint8_t records[STATGRAPH_BYTES];
    ASSERT_EQ(item_statgraph_cond_read(records), ITEM_STAT_COND_OK);
    const uint16_t nineteen = 19;
    // Record 2 starts at byte 28, and its graph type is the second 16-bit value, at byte 30.
    std::memcpy(records + 14 * 2 + 2, &nineteen, 2);
    ASSERT_EQ(item_statgraph_cond_write(records, nullptr), ITEM_STAT_COND_OK);
    ASSERT_EQ(item_statgraph_cond_read(records), ITEM_STAT_COND_OK);
    uint16_t type = 0;
    std::memcpy(&type, records + 14 * 2 + 2, 2);
    EXPECT_EQ(type, 1);
    // The item has the 24-byte head in front of the records, so the same value stands at byte 54.
    EXPECT_EQ(u16_at(item_bytes("G_CND", "@STAT"), 24 + 14 * 2 + 2), 19);  // stored as written

    uint8_t calc[CALC_COND_BYTES] = {22, 0, 5};
    // Unlike the graph conditions, a missing calculation condition is reported and not created
    // with defaults.
    EXPECT_EQ(item_calc_cond_read(calc), ITEM_STAT_COND_ABSENT);
    ASSERT_EQ(item_calc_cond_write(calc), ITEM_STAT_COND_OK);
    uint8_t back[CALC_COND_BYTES] = {};
    ASSERT_EQ(item_calc_cond_read(back), ITEM_STAT_COND_OK);
    // The kind 22 reads back as 20, while the byte after the 16-bit kind is returned unchanged.
    EXPECT_EQ(back[0], 20);
    EXPECT_EQ(back[2], 5);
    calc[0] = 0xFE;  // -2 is kept
    calc[1] = 0xFF;
    ASSERT_EQ(item_calc_cond_write(calc), ITEM_STAT_COND_OK);
    ASSERT_EQ(item_calc_cond_read(back), ITEM_STAT_COND_OK);
    EXPECT_EQ(back[0], 0xFE);
}

// A damaged field of the graph records or of the head reads as its default; the other fields,
// and the item's bytes, stay as stored.
TEST_F(AppRecordsTest, DamagedGraphConditionsReadAsTheirDefaults) {
    // Must come before the first read, which creates the graph conditions and needs a window for
    // their head.
    store_window();
    uint8_t person[STATGRAPH_BYTES];
    ASSERT_EQ(item_statgraph_cond_read(person), ITEM_STAT_COND_OK);
    // The person's graphs: StatGraph2 drawn with lists 3 and 4, crosses.
    const uint16_t mine[7] = {1, 2, 3, 4, 5, 1, 0};
    std::memcpy(person + 14 * 2, mine, sizeof mine);
    const struct {
        const char* what;
        int record;
        int value;  // index of the 16-bit value
        uint16_t damaged;
        uint16_t read;
    } cases[] = {
        {"a draw switch of 2", 2, 0, 2, 0},
        {"StatGraph1's draw switch of 7", 1, 0, 7, 1},
        {"a mark of 3", 2, 5, 3, 2},
        {"a graph type of 19", 2, 1, 19, 1},
    };
    for (const auto& c : cases) {
        uint8_t records[STATGRAPH_BYTES];
        // Each case starts from the undamaged records, so one field is wrong at a time.
        std::memcpy(records, person, sizeof records);
        std::memcpy(records + 14 * c.record + 2 * c.value, &c.damaged, 2);
        ASSERT_EQ(item_statgraph_cond_write(records, nullptr), ITEM_STAT_COND_OK);
        uint8_t got[STATGRAPH_BYTES];
        ASSERT_EQ(item_statgraph_cond_read(got), ITEM_STAT_COND_OK);
        // The expected records differ from the written ones in the repaired value alone, so the
        // comparison also proves that the neighbouring fields were not touched.
        std::memcpy(records + 14 * c.record + 2 * c.value, &c.read, 2);
        EXPECT_EQ(std::memcmp(got, records, sizeof got), 0) << c.what;
        EXPECT_EQ(u16_at(item_bytes("G_CND", "@STAT"), 24 + 14 * c.record + 2 * c.value), c.damaged)
            << c.what << ": stored as written";
    }
    // The head: a start beyond the range reads as the V-Window's Xmin, a negative width as 0.
    BcdWorkNumber w{};
    number_from_text("1E99", w);
    BcdNumber beyond{};
    number_from_work(w, beyond);
    const BcdNumber minus_one = number(-1);
    const struct {
        uint32_t at;
        // Refers to the locals above, which outlive the table.
        const BcdNumber& damaged;
        const BcdNumber first;
        const BcdNumber second;
    } heads[] = {{0, beyond, number(7), number(2)}, {12, minus_one, number(5), number(0)}};
    for (const auto& h : heads) {
        // Puts a valid 5 and 2 back before each case, so the second case does not inherit the
        // first one's damage.
        ASSERT_EQ(item_statgraph_cond_repair(number(5), number(2), 0), ITEM_STAT_COND_OK);
        // Writes the bytes directly, because item_statgraph_cond_repair checks the range and could
        // refuse the number. Byte 0 holds the first head number and byte 12 the second.
        ASSERT_EQ(mcs_item_overwrite_bytes("@STAT", "G_CND", h.at, 12, h.damaged.bytes), 0);
        BcdNumber first{};
        BcdNumber second{};
        ASSERT_EQ(item_statgraph_cond_head_read(first, second), ITEM_STAT_COND_OK);
        EXPECT_EQ(bytes_of(first), bytes_of(h.first)) << h.at;
        EXPECT_EQ(bytes_of(second), bytes_of(h.second)) << h.at;
    }
}

TEST_F(AppRecordsTest, HeadNumbersOutOfRangeAreNotStored) {
    store_window();
    BcdNumber first{};
    BcdNumber second{};
    // The first read creates the item, which gives the head its 7 from the stored window.
    ASSERT_EQ(item_statgraph_cond_head_read(first, second), ITEM_STAT_COND_OK);
    BcdWorkNumber w{};
    number_from_text("1E98", w);
    BcdNumber big{};
    number_from_work(w, big);
    // The refusal concerns just the number out of range: the first stays 7, while the valid 3 is
    // stored as the second, as the next read shows.
    EXPECT_EQ(item_statgraph_cond_repair(big, number(3), 0), ITEM_STAT_COND_HEAD_RANGE);
    ASSERT_EQ(item_statgraph_cond_head_read(first, second), ITEM_STAT_COND_OK);
    EXPECT_EQ(bytes_of(first), bytes_of(number(7)));
    EXPECT_EQ(bytes_of(second), bytes_of(number(3)));
    EXPECT_EQ(item_statgraph_cond_repair(number(2), number(4), 0), ITEM_STAT_COND_OK);
    ASSERT_EQ(item_statgraph_cond_head_read(first, second), ITEM_STAT_COND_OK);
    EXPECT_EQ(bytes_of(first), bytes_of(number(2)));

    // A V-Window that can neither be read nor stored (no room for it): a new item cannot be given
    // its head.
    ASSERT_EQ(mcs_delete_by_kind(MCS_KIND_LIST, "VWIN"), MCS_OK);
    // With the item gone as well, the read has to create it and needs a window for the head.
    ASSERT_EQ(mcs_delete_in_folder("@STAT", "G_CND"), MCS_OK);
    leave_free_room(40);
    EXPECT_EQ(item_statgraph_cond_head_read(first, second), ITEM_STAT_COND_NO_WINDOW);
}

TEST_F(AppRecordsTest, ResultVariablesByKindAndParameters) {
    // One-variable results (kind 20): element k holds the result of code k - 1 here.
    ASSERT_EQ(item_stat_result_store(0, 20, 0, 0, 12), ITEM_STAT_RESULT_OK);
    // The values run from 1 to 10, then 0 and 1, so element 9 holds 9 and is told apart from its
    // neighbours.
    for (uint16_t k = 1; k <= 12; ++k) ASSERT_EQ(item_statv0_write(real(k % 11), k), 0);
    int32_t kind = 0;
    uint8_t first = 9;
    uint8_t second = 9;
    EXPECT_EQ(item_stat_results_kind(kind, first, second), 12);
    EXPECT_EQ(kind, 20);
    CalcValue v{};
    // A successful lookup returns the kept kind, here 20, and not a zero code.
    EXPECT_EQ(item_stat_result_get(24, v), 20);  // position 9
    EXPECT_EQ(std::memcmp(v.bytes, real(9).bytes, 24), 0);
    EXPECT_EQ(item_stat_result_get(0, v), ITEM_STAT_RESULT_NONE);
    EXPECT_EQ(item_stat_result_get(40, v), ITEM_STAT_RESULT_NONE);

    // Kind 52 chooses its entry by the special rule.
    EXPECT_EQ(item_stat_result_index(0, 49, 0, 52), 7u);  // parameter 2 with second 0
    EXPECT_EQ(item_stat_result_index(1, 49, 0, 52), 7u);  // parameter 3 with second 1
    EXPECT_EQ(item_stat_result_index(0, 52, 1, 52), 0u);  // parameter 1: no code 52
    EXPECT_EQ(item_stat_result_index(1, 43, 0, 58), 7u);  // second parameter 1
    EXPECT_EQ(item_stat_result_index(0, 43, 0, 58), 0u);
    // The same code 55 is the first result of kind 97 but is absent from kind 99.
    EXPECT_EQ(item_stat_result_index(0, 55, 0, 97), 1u);
    EXPECT_EQ(item_stat_result_index(0, 55, 0, 99), 0u);
    EXPECT_EQ(item_stat_result_kind(20, first, second), 1);
    EXPECT_EQ(first, 0);
    // Set to 1 to show that kind 53 keeps the parameter it is given.
    first = 1;
    EXPECT_EQ(item_stat_result_kind(53, first, second), 1);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(item_stat_result_kind(60, first, second), 0);

    // The head numbers of the graph conditions answer with the kept kind.
    store_window();
    // The graph conditions do not exist yet, so this lookup creates them and takes the 7 from the
    // window.
    EXPECT_EQ(item_stat_result_get(STAT_VAR_HEAD_FIRST, v), 20);
    EXPECT_EQ(std::memcmp(v.bytes, real(7).bytes, 24), 0);

    // A kind that is not kept: STATV0 goes.
    ASSERT_EQ(item_stat_result_store(0, 60, 0, 0, 3), ITEM_STAT_RESULT_OK);
    EXPECT_EQ(item_stat_results_kind(kind, first, second), 0);
    EXPECT_EQ(kind, -2);
    EXPECT_FALSE(item_exists("STATV0"));
    // Even a head number needs a kept kind, so it is refused once STATV0 is gone.
    EXPECT_EQ(item_stat_result_get(STAT_VAR_HEAD_SECOND, v), ITEM_STAT_RESULT_NO_KIND);
}

TEST_F(AppRecordsTest, StatisticsListsAndTheTwoVariableCopy) {
    ASSERT_EQ(item_stat_list_create(2, 7, 4), ITEM_STAT_RESULT_OK);
    const Bytes s = item_bytes("STAT2");
    // A 16-byte header and four elements of 12 bytes.
    ASSERT_EQ(s.size(), 16u + 48u);
    EXPECT_EQ(s[0], 7);
    EXPECT_EQ(item_statv1_rebuild(), ITEM_STAT_RESULT_NO_ITEM);  // no 0LIST0
    system_state.list_file = 1;
    ASSERT_EQ(item_list_create_filled(real(3), 0, 0, 2), ITEM_LIST_OK);
    ASSERT_EQ(item_statv1_rebuild(), ITEM_STAT_RESULT_OK);
    const Bytes v1 = item_bytes("STATV1");
    EXPECT_EQ(v1[0], 19);
    // The copy equals its source from byte 8 on; the bytes before it are left out because the copy
    // carries its own 19 in byte 0.
    EXPECT_EQ(slice_of(v1, 8, v1.size() - 8), slice_of(item_bytes("0LIST0"), 8, v1.size() - 8));
    item_stat_temp_delete();
    EXPECT_FALSE(item_exists("STATV1"));
}

TEST_F(AppRecordsTest, DefaultTableRange) {
    (void)mcs_delete_in_folder("@TABLE", "RANGE");
    BcdNumber pitch{};
    EXPECT_EQ(item_table_range_value(2, pitch), 0);  // the default range is stored first
    EXPECT_EQ(bytes_of(pitch), bytes_of(number(1)));
    GtableRange range{};
    ASSERT_EQ(gtable_range_read(range), 0);
    EXPECT_EQ(bytes_of(range.start), bytes_of(number(1)));
    EXPECT_EQ(bytes_of(range.end), bytes_of(number(5)));
    EXPECT_EQ(bytes_of(range.step), bytes_of(number(1)));
    // Moves Start away from its default, so that the next call must visibly replace an existing
    // range and bring back the 1.
    ASSERT_EQ(gtable_range_set(number(3), 1), 0);
    EXPECT_EQ(item_table_range_default(), 0);
    ASSERT_EQ(gtable_range_read(range), 0);
    EXPECT_EQ(bytes_of(range.start), bytes_of(number(1)));
}
