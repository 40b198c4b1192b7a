// The state record's defaults and its five stored items: the first start, the byte images, a
// foreign version emptying only the application folder, a missing generator item, and damaged
// settings that take their defaults field by field.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "apps/probsim/model/probsim_random.h"
#include "apps/probsim/model/probsim_state.h"
#include "apps/probsim/screens/probsim_app.h"
#include "apps/probsim/screens/probsim_popups.h"
#include "base/key_queue.h"
#include "storage/app_folders.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "testsupport/calc_state.h"

namespace {

// Each test runs probsim_settings_load and probsim_settings_save against the items in folder
// storage and judges the result by the load's return code, this shared record and the global
// generator. PROB_LOAD_DEFAULTS stands for a folder set up afresh, PROB_LOAD_KEPT for stored
// values taken as they are, PROB_LOAD_DAMAGED for fields that fell back to their defaults. The
// usual path is a load that creates the items, a change through a save or straight into the stored
// bytes, and a second load to check. The last test leaves storage aside and follows the key mask
// through init and exit.
ProbSimState record;

class ProbStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        // The generator is a global outside the record, so it is cleared separately; the state and
        // last_seed a test then sees come from its own calls.
        probsim_generator = ProbGeneratorState{};
        // Fill with a value that is no default, so a field the first load leaves unset shows up in
        // the comparisons instead of passing as zero.
        std::memset(&record, 0xAB, sizeof record);
    }
};

// A failed find gives 0, so comparing with 0 checks that an item is gone.
uint32_t item_size(const char* name) {
    uint32_t size = 0;
    return mcs_find_in_folder(FOLDER_PROBSIM, name, size) == MCS_OK ? size : 0;
}

TEST_F(ProbStateTest, FirstStartWritesDefaults) {
    EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_DEFAULTS);
    EXPECT_EQ(record.seed, 1u);
    EXPECT_EQ(record.settings[PROB_DICE].size, 6);
    EXPECT_EQ(record.settings[PROB_RANDOM].range_end, 40);
    EXPECT_EQ(record.weights[PROB_MARBLE].w[4], 10);
    EXPECT_EQ(record.marbles_left[4], 10);
    EXPECT_EQ(record.list_of_column[3][7], 8);
    EXPECT_EQ(record.card_present[2][3][12], 1);
    EXPECT_EQ(item_size(PROB_ITEM_SEED), 4u);
    // 84 bytes are seven records of 12, and the 280 below are seven rows of 40 (twenty 16-bit
    // weights each). Offsets in the later tests are built from these two strides.
    EXPECT_EQ(item_size(PROB_ITEM_SET), 84u);
    EXPECT_EQ(item_size(PROB_ITEM_ADV), 280u);
    // Seven characters and the terminating zero.
    EXPECT_EQ(item_size(PROB_ITEM_VER), 8u);
    EXPECT_EQ(item_size(PROB_ITEM_RAND), 12u);
    EXPECT_EQ(probsim_generator.last_seed, 1u);

    // Big-endian images: Attempts of the coin record, the first dice weight, the version.
    uint8_t set[84] = {}, adv[280] = {};
    char version[8] = {};
    uint32_t size = 0;
    // mcs_read_current takes no name: it reads the item selected by the find before it, so each
    // find must stay directly ahead of its read.
    ASSERT_EQ(mcs_find_in_folder(FOLDER_PROBSIM, PROB_ITEM_SET, size), MCS_OK);
    ASSERT_EQ(mcs_read_current(1, 84, set), MCS_OK);
    ASSERT_EQ(mcs_find_in_folder(FOLDER_PROBSIM, PROB_ITEM_ADV, size), MCS_OK);
    ASSERT_EQ(mcs_read_current(1, 280, adv), MCS_OK);
    ASSERT_EQ(mcs_find_in_folder(FOLDER_PROBSIM, PROB_ITEM_VER, size), MCS_OK);
    ASSERT_EQ(mcs_read_current(1, 8, version), MCS_OK);
    // Byte by byte: attempts 1 in four bytes, high byte first, then count 1 at offset 4 and size 0
    // at 5; replacement 1 is at 8, refresh 1 at 9 and animation 1 at 11.
    const uint8_t coin[12] = {0, 0, 0, 1, 1, 0, 0, 0, 1, 1, 0, 1};
    EXPECT_EQ(std::memcmp(set + 12, coin, 12), 0);
    EXPECT_EQ(set[0], 0);
    // The dice row starts at 40 * 2 = 80; its first weight, 1, is stored as 00 01.
    EXPECT_EQ(adv[80], 0);
    EXPECT_EQ(adv[81], 1);
    EXPECT_STREQ(version, "01.0000");
}

TEST_F(ProbStateTest, SavedSettingsAndGeneratorComeBack) {
    (void)probsim_settings_load(record);
    record.seed = 77;
    record.settings[PROB_COIN].attempts = 500;
    record.weights[PROB_COIN].w[1] = 3;
    probsim_settings_save(record);
    // The generator has its own save: probsim_rand_save stores the state that the reseed produced,
    // apart from the settings saved above.
    probsim_reseed(77);
    probsim_rand_save();
    const BcdNumber state = probsim_generator.state;
    // Wipe the live generator after keeping a copy, so a match below can come only from what the
    // load puts back.
    probsim_generator = ProbGeneratorState{};
    EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_KEPT);
    EXPECT_EQ(record.seed, 77u);
    EXPECT_EQ(record.settings[PROB_COIN].attempts, 500u);
    EXPECT_EQ(record.weights[PROB_COIN].w[1], 3);
    EXPECT_EQ(std::memcmp(probsim_generator.state.bytes, state.bytes, 12), 0);
    EXPECT_EQ(probsim_generator.last_seed, 77u);
}

TEST_F(ProbStateTest, ForeignVersionEmptiesOnlyThisFolder) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create("OTHER", &index), 0);
    ASSERT_EQ(mcs_create_in_folder("OTHER", "KEEP", 4, "abc"), MCS_OK);
    (void)probsim_settings_load(record);
    // An item the application does not know, placed in its folder to show that the whole folder is
    // emptied and not just the five known items.
    ASSERT_EQ(mcs_create_in_folder(FOLDER_PROBSIM, "Stray", 4, "xyz"), MCS_OK);
    record.seed = 55;
    probsim_settings_save(record);
    // The same length as the real version, eight bytes from offset 0, so the text alone differs.
    ASSERT_TRUE(mcs_write_ok(mcs_write_in_folder(8, FOLDER_PROBSIM, PROB_ITEM_VER, "02.0000", 0)));
    EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_DEFAULTS);
    EXPECT_EQ(record.seed, 1u);
    EXPECT_EQ(item_size("Stray"), 0u);
    // The generator item is back at full size: after emptying the folder the same load writes the
    // defaults again.
    EXPECT_EQ(item_size(PROB_ITEM_RAND), 12u);
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_in_folder("OTHER", "KEEP", size), MCS_OK);
}

TEST_F(ProbStateTest, MissingGeneratorItemDiscardsTheSettings) {
    (void)probsim_settings_load(record);
    record.seed = 55;
    probsim_settings_save(record);
    // The version and the saved seed of 55 are still in place here; the absent generator item
    // alone makes the load start over.
    ASSERT_EQ(mcs_delete_in_folder(FOLDER_PROBSIM, PROB_ITEM_RAND), MCS_OK);
    EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_DEFAULTS);
    EXPECT_EQ(record.seed, 1u);
    EXPECT_EQ(item_size(PROB_ITEM_RAND), 12u);
}

// Settings out of range would let a draw index past the weights or loop for ever.
TEST_F(ProbStateTest, DamagedSettingsGiveDefaults) {
    // One byte written over an otherwise default settings item. The offset is 12 times the
    // experiment plus the field's place in its record: 12 * PROB_DICE + 5 is the dice size, and 12
    // * PROB_COIN + 3 the low byte of the coin's attempts, which turns 00 00 00 01 into 0.
    struct Case {
        int offset;
        uint8_t byte;
    } cases[] = {{12 * PROB_DICE + 5, 7},    {12 * PROB_SPINNER + 4, 9}, {12 * PROB_CARD + 4, 0},
                 {12 * PROB_RANDOM + 4, 60}, {12 * PROB_COIN + 3, 0},    {12 * PROB_MARBLE + 9, 3}};
    for (const Case& c : cases) {
        (void)probsim_settings_load(record);
        ASSERT_TRUE(mcs_write_ok(mcs_write_in_folder(1, FOLDER_PROBSIM, PROB_ITEM_SET, &c.byte,
                                                     static_cast<uint32_t>(c.offset))));
        EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_DAMAGED) << c.offset;
        // This second load also leaves the item whole for the next case, so damage does not pile
        // up over the loop.
        EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_KEPT)
            << c.offset;  // defaults written back
    }
}

// One damaged field of the stored settings comes back as its default (an experiment's count and
// sizes together); every other setting, the person's own included, stays as stored.
TEST_F(ProbStateTest, ADamagedFieldTakesItsDefaultAndTheRestStays) {
    // The bytes go to the offset in the named item; expect then edits a copy of the saved settings
    // into what the load should return. A field that expect leaves alone must come back as saved.
    struct Case {
        const char* what;
        const char* item;
        uint32_t offset;
        std::vector<uint8_t> bytes;
        void (*expect)(ProbSimState& want);  // from the person's settings
    };
    const Case cases[] = {
        {"a seed of 100000",
         PROB_ITEM_SEED,
         0,
         {0x00, 0x01, 0x86, 0xA0},
         [](ProbSimState& w) { w.seed = 1; }},
        {"no attempts",
         PROB_ITEM_SET,
         12 * PROB_COIN,
         {0, 0, 0, 0},
         [](ProbSimState& w) { w.settings[PROB_COIN].attempts = 1; }},
        {"1000 attempts",
         PROB_ITEM_SET,
         12 * PROB_DICE,
         {0, 0, 0x03, 0xE8},
         [](ProbSimState& w) { w.settings[PROB_DICE].attempts = 1; }},
        {"a die of 7 sides",
         PROB_ITEM_SET,
         12 * PROB_DICE + 5,
         {7},
         [](ProbSimState& w) {
             // Only the size byte is bad, yet the count goes back too: the saved 2 dice of 20
             // sides become 1 die of 6.
             w.settings[PROB_DICE].count = 1;
             w.settings[PROB_DICE].size = 6;
         }},
        {"a spinner of 9 sections",
         PROB_ITEM_SET,
         12 * PROB_SPINNER + 4,
         {9},
         [](ProbSimState& w) { w.settings[PROB_SPINNER].count = 4; }},
        {"numbers past 99",
         PROB_ITEM_SET,
         12 * PROB_RANDOM + 6,
         {100},
         [](ProbSimState& w) {
             // The range end of 100 takes the count and the size with it, so all three are set
             // although a single byte was damaged.
             w.settings[PROB_RANDOM].count = 6;
             w.settings[PROB_RANDOM].size = 1;
             w.settings[PROB_RANDOM].range_end = 40;
         }},
        {"a replacement switch of 2",
         PROB_ITEM_SET,
         12 * PROB_MARBLE + 8,
         {2},
         [](ProbSimState& w) { w.settings[PROB_MARBLE].replacement = 1; }},
        {"a refresh of 3",
         PROB_ITEM_SET,
         12 * PROB_CARD + 9,
         {3},
         [](ProbSimState& w) { w.settings[PROB_CARD].refresh = 1; }},
        {"an animation switch of 5",
         PROB_ITEM_SET,
         12 * PROB_COIN + 11,
         {5},
         [](ProbSimState& w) { w.settings[PROB_COIN].animation = 1; }},
        {"a weight of 1000",
         PROB_ITEM_ADV,
         40 * PROB_SPINNER + 2,
         {0x03, 0xE8},
         [](ProbSimState& w) { w.weights[PROB_SPINNER].w[1] = 1; }},
        {"coin weights adding up to nothing",
         PROB_ITEM_ADV,
         40 * PROB_COIN,
         {0, 0, 0, 0},
         [](ProbSimState& w) {
             // Each zero is a valid weight by itself; it is their sum of 0 that counts as damage,
             // so both return to 1 and the saved 7 is lost.
             w.weights[PROB_COIN].w[0] = 1;
             w.weights[PROB_COIN].w[1] = 1;
         }},
    };
    for (const Case& c : cases) {
        // The person's settings: other than the defaults in every experiment.
        (void)probsim_settings_load(record);
        record.seed = 4321;
        // Attempts run from 101 for the coin upwards, different in each experiment and below the
        // 1000 that counts as damage, so a mix-up between records would show.
        for (int e = PROB_COIN; e <= PROB_RANDOM; ++e) {
            record.settings[e].attempts = 100 + static_cast<uint32_t>(e);
            record.settings[e].max_scale = 1;
        }
        record.settings[PROB_DICE].count = 2;
        record.settings[PROB_DICE].size = 20;
        record.settings[PROB_SPINNER].count = 8;
        record.settings[PROB_RANDOM].range_end = 90;
        record.weights[PROB_COIN].w[1] = 7;
        record.weights[PROB_SPINNER].w[0] = 5;
        // Saving the full set in every round overwrites what the case before left behind.
        probsim_settings_save(record);
        // Static keeps the large copy off the stack; it is assigned anew for each case.
        static ProbSimState want;  // some 14 KB
        want = record;
        c.expect(want);
        ASSERT_TRUE(
            mcs_write_ok(mcs_write_in_folder(static_cast<uint32_t>(c.bytes.size()), FOLDER_PROBSIM,
                                             c.item, c.bytes.data(), c.offset)))
            << c.what;
        EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_DAMAGED) << c.what;
        EXPECT_EQ(record.seed, want.seed) << c.what;
        for (int e = PROB_COIN; e <= PROB_RANDOM; ++e) {
            // Comparing whole records catches a change in fields that the case does not name.
            EXPECT_EQ(std::memcmp(&record.settings[e], &want.settings[e], sizeof want.settings[e]),
                      0)
                << c.what << ", experiment " << e;
            EXPECT_EQ(std::memcmp(&record.weights[e], &want.weights[e], sizeof want.weights[e]), 0)
                << c.what << ", experiment " << e;
        }
        EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_KEPT) << c.what << ": written back";
    }
}

// A short item is read as far as it goes, the rest keeping the defaults; a weight above what
// the advanced screen takes, or a seed of 0, is damage.
TEST_F(ProbStateTest, ShortItemsKeepTheirDefaultsAndOverlargeValuesAreDamage) {
    (void)probsim_settings_load(record);
    ASSERT_EQ(mcs_delete_in_folder(FOLDER_PROBSIM, PROB_ITEM_SET), MCS_OK);
    // Sixteen bytes cover the unused record 0 and the first four of the coin record, its attempts.
    // The zeros of record 0 are not taken for damage, as the load below returns PROB_LOAD_KEPT.
    const uint8_t head[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0xF4};
    ASSERT_EQ(mcs_create_in_folder(FOLDER_PROBSIM, PROB_ITEM_SET, sizeof head, head), MCS_OK);
    EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_KEPT);
    EXPECT_EQ(record.settings[PROB_COIN].attempts, 500u);  // 00 00 01 F4
    EXPECT_EQ(record.settings[PROB_COIN].count, 1);        // the default beyond the item
    EXPECT_EQ(record.settings[PROB_RANDOM].range_end, 40);

    const uint8_t big[2] = {0x03, 0xE8};  // 1000
    // Byte 80 of the weights is the first dice weight.
    ASSERT_TRUE(mcs_write_ok(mcs_write_in_folder(2, FOLDER_PROBSIM, PROB_ITEM_ADV, big, 40 * 2)));
    EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_DAMAGED);
    const uint8_t zero[4] = {};
    // The load before has already repaired the weight, so the damage reported next is due to the
    // seed.
    ASSERT_TRUE(mcs_write_ok(mcs_write_in_folder(4, FOLDER_PROBSIM, PROB_ITEM_SEED, zero, 0)));
    EXPECT_EQ(probsim_settings_load(record), PROB_LOAD_DAMAGED);
    EXPECT_EQ(record.seed, 1u);
}

// The application's key mask while it runs, and the one before it when its exit routine runs.
TEST_F(ProbStateTest, TheExitRoutinePutsTheKeyMaskBack) {
    // Any value other than PROB_KEY_MASK would do: probsim_init must remember it before setting
    // its own mask, and the exit routine must return this one, not the mask in force when it runs.
    key_mask = 0x0005;
    probsim_init();
    EXPECT_EQ(key_mask, PROB_KEY_MASK);
    key_mask = 0x00F7;  // as a screen of it leaves it
    probsim_restore_key_mask();
    EXPECT_EQ(key_mask, 0x0005);
}

}  // namespace
