// The strip host's screen store behind a settings snapshot of a strip's user interface: with
// keep_screen 0 a new strip (first data word 0) copies the screen and the popup save areas into
// the store, any other strip exchanges them with it; keep_screen 1 and restoring leave both
// alone.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "appmgr/strip_screen_store.h"
#include "apps/runmat/tests/linedoc_test_support.h"
#include "base/display.h"
#include "engines/linedoc/linedoc_item.h"
#include "storage/mcs_area.h"
#include "storage/memfile/setup_snapshot.h"
#include "storage/notebook/nbpack_folders.h"
#include "sysui/popup.h"
#include "testsupport/calc_state.h"

using linedoc_test::text_record;

namespace {

size_t area_size(int level) {
    return static_cast<size_t>(level == 0 ? POPUP_SAVE_FULL_BYTES : POPUP_SAVE_PACKED_BYTES);
}

// Fills the screen and the five save areas with bytes that tell each place and the fill apart.
void fill_live(uint8_t seed) {
    for (size_t i = 0; i < VRAM_BYTES; ++i) Vram[i] = static_cast<uint8_t>(seed + i * 7);
    for (int level = 0; level < POPUP_LEVELS; ++level) {
        for (size_t i = 0; i < area_size(level); ++i) {
            popup_save_buffers[level][i] = static_cast<uint8_t>(seed + level * 31 + i * 3);
        }
    }
}

// The screen and the five areas, live or stored, as one byte string.
std::vector<uint8_t> live_bytes() {
    std::vector<uint8_t> out(Vram, Vram + VRAM_BYTES);
    for (int level = 0; level < POPUP_LEVELS; ++level) {
        out.insert(out.end(), popup_save_buffers[level],
                   popup_save_buffers[level] + area_size(level));
    }
    return out;
}

std::vector<uint8_t> stored_bytes() {
    const uint8_t* screen = app_strip_kept_screen();
    std::vector<uint8_t> out(screen, screen + VRAM_BYTES);
    for (int level = 0; level < POPUP_LEVELS; ++level) {
        const uint8_t* area = app_strip_kept_popup_area(level);
        out.insert(out.end(), area, area + area_size(level));
    }
    return out;
}

class StripScreenStore : public ::testing::Test {
  protected:
    void SetUp() override {
        reset_calculator_state();
        nbpack_create_app_folders();
        ASSERT_EQ(linedoc_open("FOLV1"), LINEDOC_OPEN_CREATED);
        LineHeader strip{line_type_word(LINE_STRIP), 378, 33};
        MathEditRecord title = text_record("GRAPHS");
        ASSERT_EQ(linedoc_line_insert(&strip, nullptr, &title, nullptr, 1, 0), 1);
        linedoc_state.strip_line = 1;
        buffer.resize(memfile_snapshot_reserve(SNAPSHOT_USER_INTERFACE));
    }
    void TearDown() override { reset_calculator_state(); }

    void snapshot(int direction, int keep_screen) {
        // keep_screen 0 asks for the strip host's keeping of the screen, 1 leaves it out.
        (void)memfile_snapshot(SNAPSHOT_USER_INTERFACE, buffer.data(), direction, 1,
                               keep_screen == 0 ? app_strip_screen_keep : nullptr);
    }
    void set_strip_word(uint32_t word) {
        const int32_t offset = notebook_strip_data_offset();
        ASSERT_GE(offset, 0);
        ASSERT_EQ(
            mcs_item_overwrite_bytes("@FOLV", "FOLV1", static_cast<uint32_t>(offset), 4, &word), 0);
    }

    std::vector<uint8_t> buffer;
};

}  // namespace

TEST_F(StripScreenStore, NewStripCopiesOtherStripsExchange) {
    // A new strip's data word is 0: the store takes a copy, the screen stays.
    fill_live(1);
    const std::vector<uint8_t> first = live_bytes();
    snapshot(SNAPSHOT_SAVE, 0);
    EXPECT_EQ(live_bytes(), first);
    EXPECT_EQ(stored_bytes(), first);

    // Neither keep_screen 1 nor a restore touches the store or the screen.
    fill_live(2);
    const std::vector<uint8_t> second = live_bytes();
    snapshot(SNAPSHOT_SAVE, 1);
    snapshot(SNAPSHOT_RESTORE, 0);
    EXPECT_EQ(stored_bytes(), first);
    EXPECT_EQ(live_bytes(), second);

    // A strip whose word is not 0, and a current line that is no strip (its word counts as 1):
    // the screen and the store change places each time.
    struct Case {
        int32_t strip_line;
        uint32_t word;
    };
    const Case cases[] = {{1, 5}, {0, 0}};
    std::vector<uint8_t> live = live_bytes();
    std::vector<uint8_t> stored = first;
    for (const Case& c : cases) {
        linedoc_state.strip_line = 1;
        set_strip_word(c.word);
        linedoc_state.strip_line = c.strip_line;
        snapshot(SNAPSHOT_SAVE, 0);
        EXPECT_EQ(live_bytes(), stored) << c.strip_line;
        EXPECT_EQ(stored_bytes(), live) << c.strip_line;
        std::swap(live, stored);
    }
    EXPECT_NE(live, stored);
}
