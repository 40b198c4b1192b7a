// Set-up defaults and settings snapshots: the packed forms of the alpha variables and the setup
// bytes as bytes, their sizes and reserves, the round trip of every part, the older form of
// 100 setup bytes, bound user-interface rows, and the plus signs of imported texts.
#include "storage/memfile/setup_snapshot.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "storage/alpha.h"
#include "storage/tests/item_test_support.h"

using namespace item_test;

namespace {

class SetupSnapshotTest : public ItemFixture {
  protected:
    void TearDown() override {
        for (int row = 0; row < SNAPSHOT_UI_ROWS; ++row) memfile_snapshot_bind(row, nullptr);
        system_state_reset();
        ItemFixture::TearDown();
    }

    static Bytes save(SnapshotPartMask mask, int all_setup = 1) {
        Bytes b(memfile_snapshot_reserve(mask), 0xEE);
        const uint32_t n = memfile_snapshot(mask, b.data(), SNAPSHOT_SAVE, all_setup, nullptr);
        EXPECT_EQ(n, all_setup != 0 ? memfile_snapshot_size(mask) : n);
        b.resize(n);
        return b;
    }
};

}  // namespace

// Byte 92 depends on the regional model; past the 200 bytes every default is 0.
TEST_F(SetupSnapshotTest, DefaultOfOneByteFollowsTheRegionalModel) {
    const int32_t region = model_region.load();
    struct Case {
        int32_t model;
        int byte;
        uint8_t expected;
    };
    const Case cases[] = {
        {MODEL_FRANCE, 92, 1},  {MODEL_GENERAL, 92, 0}, {MODEL_CHINA, 92, 0},
        {MODEL_FRANCE, 200, 0}, {MODEL_FRANCE, 255, 0},
    };
    for (const Case& c : cases) {
        model_region.store(c.model);
        EXPECT_EQ(memfile_setup_default(c.byte), c.expected) << c.model << " " << c.byte;
    }
    model_region.store(region);
    EXPECT_EQ(memfile_setup_default(offsetof(SystemState, list_file)), 1);
}

TEST_F(SetupSnapshotTest, DefaultsOfAFreshMemoryAndTheBackgroundLink) {
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) system_state_byte(n) = 0x33;
    ASSERT_EQ(mcs_create_by_kind(MCS_KIND_TEXT, "BACKGROU", 4, nullptr), MCS_OK);
    memfile_setup_defaults();
    EXPECT_FALSE(item_exists("BACKGROU"));
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) {
        EXPECT_EQ(system_state_byte(n), system_state_setup_default(n)) << n;
    }
    EXPECT_EQ(system_state.list_file, 1);  // list file 1
    EXPECT_EQ(system_state_byte(198), 10);
    memfile_setup_defaults();  // no link: no error
}

TEST_F(SetupSnapshotTest, AlphaPartImage) {
    Bytes empty = save(SNAPSHOT_STRIP);
    // With no variable in use the alpha part is the mask 0 alone (then the setup part).
    EXPECT_EQ(slice_of(empty, 0, 4), Bytes({0, 0, 0, 0}));

    CalcValue list{};
    list.bytes[0] = 0x20;
    list.bytes[2] = 3;     // count 3, host order
    list.bytes[8] = 0x44;  // block position
    ASSERT_EQ(mcs_alpha_store(real(2), 'A'), MCS_OK);
    ASSERT_EQ(mcs_alpha_store(list, 0xC0), MCS_OK);  // Ans, slot 28
    const Bytes b = save(SNAPSHOT_STRIP);
    EXPECT_EQ(slice_of(b, 0, 4), Bytes({0x20, 0, 0, 0x02}));  // bits 29 (A) and 1 (Ans)
    EXPECT_EQ(slice_of(b, 4, 12), bytes_of(number(2)));
    EXPECT_EQ(b[28 + 2], 0);
    EXPECT_EQ(b[28 + 3], 3);  // the reference's count big-endian
    EXPECT_EQ(b[28 + 11], 0x44);

    mcs_alpha_reset();
    ASSERT_EQ(mcs_alpha_store(real(5), 'Z'), MCS_OK);
    EXPECT_EQ(memfile_snapshot(SNAPSHOT_STRIP, const_cast<uint8_t*>(b.data()), SNAPSHOT_RESTORE, 1,
                               nullptr),
              b.size());
    EXPECT_EQ(std::memcmp(mcs_alpha_slot_value(0).bytes, real(2).bytes, 24), 0);
    EXPECT_EQ(std::memcmp(mcs_alpha_slot_value(28).bytes, list.bytes, 24), 0);
    EXPECT_EQ(std::memcmp(mcs_alpha_slot_value(25).bytes, CalcValue{}.bytes, 24), 0);

    // Restoring the empty part clears every slot.
    ASSERT_EQ(memfile_snapshot(SNAPSHOT_STRIP, empty.data(), SNAPSHOT_RESTORE, 1, nullptr),
              empty.size());
    for (int slot = 0; slot < MCS_ALPHA_SLOTS; ++slot) {
        EXPECT_EQ(mcs_alpha_slot_value(slot).bytes[0], 0) << slot;
    }
}

TEST_F(SetupSnapshotTest, SetupPartImage) {
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) system_state_byte(n) = 0;
    system_state_byte(0) = 7;
    system_state_byte(9) = 8;
    system_state_byte(199) = 9;
    Bytes b = save(SNAPSHOT_STRIP);
    const size_t setup = 4;                    // behind the alpha mask
    ASSERT_EQ(b.size(), 4u + 28u + 4u + 16u);  // three packed bytes padded to 4; reserved rows
    EXPECT_EQ(slice_of(b, setup, 4), Bytes({0x80, 0x40, 0, 0}));
    EXPECT_EQ(b[setup + 24], 0x01);  // byte 199: word 6, bit 32 * 6 + 7 from the top
    EXPECT_EQ(slice_of(b, setup + 28, 4), Bytes({7, 8, 9, 0}));

    // A byte that was 0 comes back 0 even when its default differs.
    system_state_reset();
    ASSERT_EQ(memfile_snapshot(SNAPSHOT_STRIP, b.data(), SNAPSHOT_RESTORE, 1, nullptr), b.size());
    EXPECT_EQ(system_state.angle_unit, 0);
    EXPECT_EQ(system_state_byte(0), 7);
    EXPECT_EQ(system_state_byte(199), 9);
}

TEST_F(SetupSnapshotTest, OlderSnapshotsHoldTheFirstHundredBytes) {
    system_state_byte(5) = 1;
    system_state_byte(150) = 77;
    Bytes b = save(SNAPSHOT_NOTEBOOK_FILE, 0);
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) system_state_byte(n) = 0x55;
    ASSERT_EQ(memfile_snapshot(SNAPSHOT_NOTEBOOK_FILE, b.data(), SNAPSHOT_RESTORE, 0, nullptr),
              b.size());
    EXPECT_EQ(system_state_byte(5), 1);
    EXPECT_EQ(system_state.angle_unit, 1);
    for (int n = 100; n < SETUP_BYTE_COUNT; ++n) {
        EXPECT_EQ(system_state_byte(n), system_state_setup_default(n)) << n;
    }
}

TEST_F(SetupSnapshotTest, SizesAndReserves) {
    // Alpha and setup parts and the four reserved words; the user-interface rows only in 0x2000.
    EXPECT_EQ(memfile_snapshot_reserve(SNAPSHOT_MAIN_IMAGE), 700u + 228u + 16u);
    for (int slot = 0; slot < MCS_ALPHA_SLOTS; ++slot) mcs_alpha_slot_set(slot, real(1));
    for (int n = 0; n < SETUP_BYTE_COUNT; ++n) system_state_byte(n) = 1;
    EXPECT_EQ(memfile_snapshot_size(SNAPSHOT_MAIN_IMAGE),
              memfile_snapshot_reserve(SNAPSHOT_MAIN_IMAGE));
    uint32_t ui = 0;
    for (int row = 0; row < SNAPSHOT_UI_ROWS; ++row) {
        ui += (memfile_snapshot_row_size(row) + 3) & ~3u;
    }
    EXPECT_EQ(memfile_snapshot_size(SNAPSHOT_USER_INTERFACE), ui);
    EXPECT_EQ(memfile_snapshot_row_size(SNAPSHOT_UI_FKEY_USER_LABELS), 4608u);
    EXPECT_EQ(memfile_snapshot_row_size(SNAPSHOT_UI_ROWS), 0u);
}

TEST_F(SetupSnapshotTest, BoundUserInterfaceRows) {
    uint32_t level = 0x01020304;
    uint16_t mask = 0xA1B2;
    uint8_t folder[9] = "@RUNMAT";
    memfile_snapshot_bind(SNAPSHOT_UI_POPUP_LEVEL, &level);
    memfile_snapshot_bind(SNAPSHOT_UI_MASK_WORD0, &mask);
    memfile_snapshot_bind(SNAPSHOT_UI_FOLDER_NAME, folder);
    Bytes b = save(SNAPSHOT_USER_INTERFACE);
    EXPECT_EQ(slice_of(b, 0, 9), Bytes(folder, folder + 9));
    EXPECT_EQ(slice_of(b, 12 + 80, 4), Bytes({1, 2, 3, 4}));
    level = 0;
    mask = 0;
    folder[0] = 0;
    ASSERT_EQ(memfile_snapshot(SNAPSHOT_USER_INTERFACE, b.data(), SNAPSHOT_RESTORE, 1, nullptr),
              b.size());
    EXPECT_EQ(level, 0x01020304u);
    EXPECT_EQ(mask, 0xA1B2);
    EXPECT_EQ(folder[0], '@');
}

TEST(MemfilePlusToCalc, PlusSignsBecomeTheCalculatorsOwn) {
    uint8_t text[] = {'1', '+', '2', 0x7F, '+', '+', 0, '+'};
    memfile_plus_to_calc(text);
    EXPECT_EQ(text[1], 0x89);
    EXPECT_EQ(text[4], '+');  // the second byte of a two-byte code
    EXPECT_EQ(text[5], 0x89);
    EXPECT_EQ(text[7], '+');  // past the end byte
    uint8_t long_text[300];
    std::memset(long_text, '+', sizeof long_text);
    long_text[299] = 0;
    memfile_plus_to_calc(long_text);
    EXPECT_EQ(long_text[255], 0x89);
    EXPECT_EQ(long_text[256], '+');
}
