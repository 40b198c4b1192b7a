// The user-interface part of the settings snapshot with the strip host's rows bound: the live
// state goes into the snapshot big-endian at the place the row table gives it, and comes back
// from it when restored.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "appmgr/launcher.h"
#include "appmgr/strip_snapshot.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/memfile/setup_snapshot.h"
#include "sysui/catalog.h"
#include "sysui/fkey_menu.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "testsupport/calc_state.h"

namespace {

// The sizes of the user-interface rows in table order, from the row table of the snapshot
// format (each takes its size rounded up to 4 bytes).
constexpr uint32_t kUiRowSizes[SNAPSHOT_UI_ROWS] = {
    9, 80,  4,  1,                    // folder, popup rectangles and level, full colour
    4, 4,   4,  4,  4,   4,           // line-document editor
    4, 4,   2,  1,  4,                // text cursor
    4, 4,   1,  1,  1,                // display state, editor modes
    4, 136, 84, 4,  516, 4608, 1,     // catalogue, function-key menus
    2, 2,   2,  2,  2,   2,    2, 2,  // mask words
    1, 4,   2,  4,  4,   4,    4, 4,  // math editor, pixel cursor
    4, 1,   1,  85, 12,  60,   4,     // application manager
};

// Adds up the slots of the rows before this one, so row 1 starts at 12 (the 9 bytes of row 0 take
// 12), row 2 at 92 and row 3 at 96. Passing SNAPSHOT_UI_ROWS gives the size of the whole part.
uint32_t offset_of(int row) {
    uint32_t at = 0;
    for (int r = 0; r < row; ++r) at += (kUiRowSizes[r] + 3u) & ~3u;
    return at;
}

// Each byte is widened to uint32_t before its shift, because a byte of 0x80 or more moved up 24
// places would not fit a signed int. There is no bounds check: at + 3 must lie inside the buffer.
uint32_t be32(const std::vector<uint8_t>& b, uint32_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

uint16_t be16(const std::vector<uint8_t>& b, uint32_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}

class StripSnapshot : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        app_strip_bind_snapshot_rows();
    }
    void TearDown() override {
        // The bindings are global and outlast the fixture, so every row is unbound here, or later
        // tests in the same program would still save and restore through them.
        for (int row = 0; row < SNAPSHOT_UI_ROWS; ++row) memfile_snapshot_bind(row, nullptr);
        reset_calculator_state();
    }
};

// Every field depends on base, so bases 0 and 1 differ in each of them and a field that a restore
// skips keeps a visibly wrong value.
void set_state(int32_t base) {
    // Only seven bytes are copied below, and "@RUNMAT" fills them without its terminator, so the
    // zeros that end the name come from this clearing.
    std::memset(running_app_folder, 0, sizeof running_app_folder);
    std::memcpy(running_app_folder, base == 0 ? "@RUNMAT" : "@GRAPH", 7);
    popup_stack.level = base % 5;
    popup_stack.rects[1] = {base + 1, base + 2, base + 3, base + 4};
    status_full_colour_mode = static_cast<uint8_t>(base + 1);
    linedoc_state.line_count = base + 10;
    linedoc_state.ans_prefix = base + 15;
    catalog_position.top = base + 77;
    fkey_menu_stack.menus[0] = base + 288;
    fkey_menu_stack.base[20] = base + 5;
    fkey_menu_stack.base_count = base + 3;
    fkey_menu_stack.user_labels[23][191] = static_cast<uint8_t>(base + 0x5A);
    fkey_menu_stack.bar_enabled = static_cast<uint8_t>(base + 1);
    fkey_suspend_mask = static_cast<uint16_t>(base + 0x1234);
    key_mask = static_cast<KeyMask>(base + 0x44);
    // The suspend mask and the key mask are expected in mask words 0 and 1, which puts the last of
    // these six words in mask word 7.
    fkey_family_words.words[5] = static_cast<int16_t>(base + 2);
}

TEST_F(StripSnapshot, BoundRowsAreSavedBigEndianAndRestored) {
    const uint32_t size = memfile_snapshot_size(SNAPSHOT_USER_INTERFACE);
    ASSERT_EQ(size, offset_of(SNAPSHOT_UI_ROWS));
    set_state(0);
    // The filler is not zero, so a row that the save leaves unwritten cannot pass for one saved as
    // zero.
    std::vector<uint8_t> buffer(size, 0xCC);
    ASSERT_EQ(memfile_snapshot(SNAPSHOT_USER_INTERFACE, buffer.data(), SNAPSHOT_SAVE, 1, nullptr),
              size);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&buffer[offset_of(SNAPSHOT_UI_FOLDER_NAME)])),
              "@RUNMAT");
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_POPUP_LEVEL)), 0u);
    // A rectangle is four 32-bit coordinates, 16 bytes, so rects[1] has x1 at +16 and y2 at +28.
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_POPUP_RECTS) + 16), 1u);
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_POPUP_RECTS) + 28), 4u);
    EXPECT_EQ(buffer[offset_of(SNAPSHOT_UI_FULL_COLOUR)], 1);
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_LINEDOC_WORD0)), 10u);
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_LINEDOC_WORD5)), 15u);
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_CATALOG_POSITION)), 77u);
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_FKEY_STACK)), 288u);
    // Word 20 sits at 20 * 4 = 80, the last word of the 84-byte row.
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_FKEY_BASE) + 80), 5u);
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_FKEY_BASE_COUNT)), 3u);
    // 23 * 192 + 191 = 4607 is the last byte of the 4608-byte row, so a copy that stops short is
    // noticed.
    EXPECT_EQ(buffer[offset_of(SNAPSHOT_UI_FKEY_USER_LABELS) + 23 * 192 + 191], 0x5A);
    EXPECT_EQ(buffer[offset_of(SNAPSHOT_UI_FKEY_BAR_FLAG)], 1);
    EXPECT_EQ(be16(buffer, offset_of(SNAPSHOT_UI_MASK_WORD0)), 0x1234);
    // Each mask word is a row of its own, so word 1 lies 4 bytes after word 0, not 2.
    EXPECT_EQ(be16(buffer, offset_of(SNAPSHOT_UI_MASK_WORD0 + 1)), 0x44);
    EXPECT_EQ(be16(buffer, offset_of(SNAPSHOT_UI_MASK_WORD7)), 2);
    // Unbound rows are zeros.
    EXPECT_EQ(be32(buffer, offset_of(SNAPSHOT_UI_FKEY_APP_MENUS)), 0u);

    // Overwrites the live state with other values, so the checks below pass only if the restore
    // brings those of base 0 back from the buffer.
    set_state(1);
    ASSERT_EQ(
        memfile_snapshot(SNAPSHOT_USER_INTERFACE, buffer.data(), SNAPSHOT_RESTORE, 1, nullptr),
        size);
    EXPECT_STREQ(running_app_folder, "@RUNMAT");
    EXPECT_EQ(popup_stack.level, 0);
    EXPECT_EQ(popup_stack.rects[1].x1, 1);
    EXPECT_EQ(popup_stack.rects[1].y2, 4);
    EXPECT_EQ(status_full_colour_mode, 1);
    EXPECT_EQ(linedoc_state.line_count, 10);
    EXPECT_EQ(linedoc_state.ans_prefix, 15);
    EXPECT_EQ(catalog_position.top, 77);
    EXPECT_EQ(fkey_menu_stack.menus[0], 288);
    EXPECT_EQ(fkey_menu_stack.base[20], 5);
    EXPECT_EQ(fkey_menu_stack.base_count, 3);
    EXPECT_EQ(fkey_menu_stack.user_labels[23][191], 0x5A);
    EXPECT_EQ(fkey_menu_stack.bar_enabled, 1);
    EXPECT_EQ(fkey_suspend_mask, 0x1234);
    EXPECT_EQ(key_mask, 0x44);
    EXPECT_EQ(fkey_family_words.words[5], 2);
}

}  // namespace
