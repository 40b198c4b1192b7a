// The graph screen driven by keys through the headless host, shared by the screen tests: the
// screen runs on a thread of its own (the calculator side) while the test types keys and reads
// the display between them; pictures of the screen go beside the test program.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/headless_host.h"
#include "engines/graph/engine/graph_coords.h"
#include "engines/graph/screen/graph_cursor_rules.h"
#include "engines/graph/screen/graph_screen.h"
#include "engines/graph/tests/graph_test_support.h"
#include "storage/alpha.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/key_script.h"
#include "testsupport/lcd_png.h"

// The number in the calculator variable of a letter code.
inline BcdNumber graph_variable(uint8_t code) {
    CalcValue v{};
    EXPECT_EQ(mcs_alpha_fetch(v, code), 0);
    BcdNumber out{};
    std::memcpy(out.bytes, v.bytes, sizeof out.bytes);
    return out;
}

// Its own host beside the graph-drawing fixture it derives from (a fixture has one base), not
// the screen tests' fixture (testsupport/screen_fixture.h).
class GraphScreen : public GraphDrawTest {
  protected:
    void SetUp() override {
        GraphDrawTest::SetUp();
        msg_select_language(MSG_LANG_ENGLISH);
        system_state.grid = 1;
        system_state.axes = 0;
        system_state.label = 1;
        host_.set_key_sink(key_queue_host_put);
        host_.attach();
        set_window("-6.3", "6.3", "-3.1", "3.1");  // INITIAL
        graph_planes_reset();
        graph_planes_reserved();
    }
    void TearDown() override {
        if (screen_.joinable()) {
            press({KEY_CTRL_QUIT});
            screen_.join();
        }
        host_.detach();
        key_queue_set_hooks(nullptr);
        graph_guide_switch = 1;
        GraphDrawTest::TearDown();
    }

    // The screen runs for the Graph application (its profile).
    static void run_in_graph() { graph_test_app = "@GRAPH"; }
    // Starts the screen in a mode and waits until it waits for a key.
    void open(int mode) {
        const uint64_t seen = host_.idle_count();
        done_ = false;
        screen_ = std::thread([this, mode] {
            int error = 0;
            result_ = graph_app_main(graph_test_profile(), mode, &error);
            done_ = true;
        });
        ASSERT_TRUE(host_.wait_idle_after(seen, 30000));
    }
    // Types keys one a key wait; waits until the screen waits again or has ended.
    void press(std::initializer_list<int32_t> keys) {
        const std::vector<ScriptedKey> script = key_script(keys);
        const uint64_t seen = host_.idle_count();
        host_.script_keys(std::vector<ScriptedKey>(script.begin() + 1, script.end()));
        EXPECT_EQ(
            key_queue_host_put(script.front().column, script.front().row, script.front().code), 1);
        for (int i = 0; i < 3000 && !done_; ++i) {
            if (host_.wait_idle_after(seen, 10) && host_.scripted_keys_left() == 0) return;
        }
    }
    // A control code below 30000 (the menu commands 350, 351 ...), which scripts take for a
    // character.
    void press_code(int16_t code) {
        const uint64_t seen = host_.idle_count();
        EXPECT_EQ(key_queue_host_put(KEY_INJECT_CODE, KEY_INJECT_CODE, code), 1);
        for (int i = 0; i < 3000 && !done_; ++i) {
            if (host_.wait_idle_after(seen, 10)) return;
        }
    }
    // Ends the screen with a key; answers its result.
    int close(int32_t key) {
        press({key});
        screen_.join();
        return result_;
    }
    void save(const std::string& name) {
        const std::filesystem::path dir(GRAPH_PNG_DIR);
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(lcd_buffer_save_png(host_.display(), dir / ("screen_" + name + ".png")));
    }
    // True when the display shows exactly the text's ink (black) in the box of a mini-font line
    // at content (x, y) as wide as the text, and nothing else black there.
    static bool shows_text(int32_t x, int32_t y, const char* text) {
        std::vector<uint8_t> saved(Vram, Vram + VRAM_BYTES);
        const auto* t = reinterpret_cast<const uint8_t*>(text);
        const int32_t width = text_width_mini(t);
        disp_fill_content_clipped(x, y, x + width + 3, y + 17, 7);
        int32_t px = x;
        int32_t py = y;
        (void)text_draw_mini(&px, &py, t, SMALL_TRANSPARENT, -1, RGB565_BLACK, RGB565_WHITE, 1,
                             nullptr);
        bool same = true;
        for (int32_t r = y; r < y + 18 && same; ++r) {
            for (int32_t c = x; c <= x + width + 3; ++c) {
                const size_t i = static_cast<size_t>(r + DISP_STATUS_ROWS) * VRAM_ROW_BYTES + 2 * c;
                const bool expected = disp_get_pixel(r, c) == RGB565_BLACK;
                const bool shown = (saved[i] << 8 | saved[i + 1]) == RGB565_BLACK;
                if (expected != shown) {
                    same = false;
                    break;
                }
            }
        }
        std::memcpy(Vram, saved.data(), saved.size());
        return same;
    }
    // Content pixels of the curve's colour (blue) in the graph area.
    static int blue_pixels() {
        return colour_pixels(COLOR_BLUE, GRAPH_FIRST_COLUMN, GRAPH_LAST_COLUMN);
    }
    // Pixels of a colour in columns first..last of the graph area.
    static int colour_pixels(int colour, int32_t first, int32_t last) {
        int n = 0;
        for (int32_t r = GRAPH_FIRST_ROW; r <= GRAPH_LAST_ROW; ++r) {
            for (int32_t c = first; c <= last; ++c) {
                if (disp_get_pixel(r, c) == disp_palette_color(colour)) ++n;
            }
        }
        return n;
    }
    int32_t row_of(const char* y) {
        GraphContext c{};
        graph_settings_load(c);
        EXPECT_EQ(graph_view_setup(c, 1), 0);
        int32_t r = 0;
        EXPECT_EQ(graph_y_to_row(c.view, r, gnum_text(y)), 0);
        return r;
    }

    HeadlessHost host_;
    std::thread screen_;
    std::atomic<bool> done_{false};
    std::atomic<int> result_{0};
};
