// The list model's text of the cursor row: the whole text, or the Xt or Yt part of a parametric
// text, for stored, empty and separator-only texts.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "apps/graph/graph_app_profiles.h"
#include "apps/graph/graph_table_entry.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/png_write.h"
#include "engines/flist/gfunc_list.h"
#include "engines/flist/gfunc_list_draw.h"
#include "engines/sgraph/gfunc_stat_overlay.h"
#include "eval/clip_text.h"
#include "storage/clip.h"
#include "storage/graph/graph_funcs.h"
#include "sysui/key_names.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/app_profiles.h"
#include "testsupport/calc_state.h"
#include "testsupport/test_output.h"

namespace {

class GfuncList : public ::testing::Test {
  protected:
    void SetUp() override { reset_calculator_state(); }
    void TearDown() override { reset_calculator_state(); }
};

struct RowCase {
    const char* stored;  // nullptr: the function has no item
    int parametric;
    int first_part;
    const char* expected;
};

TEST_F(GfuncList, CursorTextTakesThePartOfTheRow) {
    const std::string sep(1, static_cast<char>(GFUNC_PARAM_SEPARATOR));
    const std::string both = "T+1" + sep + "T-2";
    const std::string only_yt = sep + "T";
    const std::string only_xt = "3T" + sep;
    const RowCase cases[] = {
        {nullptr, 0, 1, ""},
        {nullptr, 1, 1, ""},  // an empty parametric row: nothing stands before the text
        {nullptr, 1, 0, ""},
        {"X+1", 0, 1, "X+1"},
        {both.c_str(), 1, 1, "T+1"},
        {both.c_str(), 1, 0, "T-2"},
        {only_yt.c_str(), 1, 1, ""},
        {only_yt.c_str(), 1, 0, "T"},
        {only_xt.c_str(), 1, 1, "3T"},
        {only_xt.c_str(), 1, 0, ""},
        {"T+1", 1, 1, "T+1"},  // no separator: all of it is the Xt part
        {"T+1", 1, 0, ""},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(std::string(c.stored != nullptr ? c.stored : "(none)") + " part " +
                     std::to_string(c.first_part));
        reset_calculator_state();
        if (c.stored != nullptr) {
            std::vector<uint8_t> text(c.stored, c.stored + std::string(c.stored).size() + 1);
            ASSERT_EQ(gfunc_expr_write(text.data(), 3), 0);
        }
        const GfuncListCursor cursor{3, c.parametric, c.first_part, 24};
        // A buffer of its own, so that a read before its first byte is caught.
        uint8_t out[GFUNC_TEXT_MAX];
        const int has = gfunc_cursor_text(cursor, out);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), c.expected);
        EXPECT_EQ(has, c.expected[0] != 0 ? 1 : 0);
    }
}

// The root menu of the list over the statistical graphs by the application's profile: the data
// logger's has a character key on F3 and no STYLE.
TEST_F(GfuncList, StatOverlayRootMenuByProfile) {
    struct Key {
        int16_t label;
        int32_t kind;
        int32_t value;
    };
    const Key plain[6] = {{55, FKEY_KIND_CONTROL, 1},
                          {56, FKEY_KIND_CONTROL, 2},
                          {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                          {305, FKEY_KIND_OPEN_MENU, 1},
                          {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                          {19, FKEY_KIND_CONTROL, 4}};
    const Key logger[6] = {{55, FKEY_KIND_CONTROL, 1},
                           {56, FKEY_KIND_CONTROL, 2},
                           {622, FKEY_KIND_CHAR, 0x7FF0},
                           {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                           {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0},
                           {19, FKEY_KIND_CONTROL, 4}};
    constexpr GraphProfile kLogger{.data_logger = true};
    const struct {
        const char* name;
        const GraphProfile& profile;
        const Key* keys;
    } cases[] = {{"STAT", test_app_profile("@STAT"), plain},
                 {"Spreadsheet", test_app_profile("@SSHEET"), plain},
                 {"data logger", kLogger, logger},
                 {"none", kGraphProfileNone, plain}};
    for (const auto& c : cases) {
        const FkeyMenu& menu = gfunc_stat_overlay_root(c.profile);
        for (int f = 0; f < 6; ++f) {
            EXPECT_EQ(menu.items[f].label, c.keys[f].label) << c.name << " F" << f + 1;
            EXPECT_EQ(static_cast<int32_t>(menu.items[f].kind), c.keys[f].kind)
                << c.name << " F" << f + 1;
            EXPECT_EQ(static_cast<int32_t>(menu.items[f].value), c.keys[f].value)
                << c.name << " F" << f + 1;
        }
    }
}

// Keeping the editing cursor in view, area top 24: each rule with the list top it leaves.
TEST(GfuncListKeepCursor, MovesTheListByTheRules) {
    struct Case {
        int32_t cursor_y, top, height, expected_top;
    };
    const Case cases[] = {
        {10, 0, 50, 14},       // above the area: down by the missing rows
        {150, 30, 200, 24},    // below row 144: up by the excess
        {30, -100, 300, -75},  // near the top with much hidden above: down by 25
        {30, 10, 100, 24},     // near the top with a little hidden: down to the area top
        {120, 24, 160, 8},     // low, the row 16 rows past the list bottom: up by 16
        {120, 24, 300, -2},    // low, far past the bottom: up by 26
        {100, 24, 100, 24},    // in view: no move
    };
    for (const Case& c : cases) {
        int32_t top = c.top;
        const int moved = gfunc_scroll_keep_cursor(24, top, c.height, c.cursor_y);
        EXPECT_EQ(top, c.expected_top) << "cursor y " << c.cursor_y << ", top " << c.top;
        EXPECT_EQ(moved, c.expected_top != c.top ? 1 : 0);
    }
}

// The last page of the linear list: six rows ending with function 20, a parametric function
// taking two rows.
// Past the last function the cursor wraps to the first (and before the first to the last), the
// list or the page following it; with the no-wrap flag nothing moves. Natural display: an empty
// list is twenty rows of 24 pixels, so function 20 stands at 168 - 24 = 144.
TEST_F(GfuncList, CursorWrapsAtTheEndsUnlessHeld) {
    ASSERT_EQ(gfunc_row_height(20, 1), 24);
    struct Case {
        int key;
        int no_wrap;
        GfuncListCursor from;
        GfuncListCursor to;
    };
    const Case natural[] = {
        {30023, 0, {20, 0, 1, 144}, {1, 0, 1, 24}}, {30023, 1, {20, 0, 1, 144}, {20, 0, 1, 144}},
        {30018, 0, {1, 0, 1, 24}, {20, 0, 1, 144}}, {30018, 1, {1, 0, 1, 24}, {1, 0, 1, 24}},
        {30023, 0, {5, 0, 1, 24}, {6, 0, 1, 48}},
    };
    for (const Case& c : natural) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from.function) +
                     " no-wrap " + std::to_string(c.no_wrap));
        GfuncListCursor cursor = c.from;
        gfunc_list_scroll_key(cursor, c.key, c.no_wrap);
        EXPECT_EQ(cursor.function, c.to.function);
        EXPECT_EQ(cursor.top, c.to.top);
    }
    // Linear display: six rows a page, the bottom page starting at function 15.
    struct PageCase {
        int key;
        int no_wrap;
        int from;
        GfuncLinearPage from_page;
        int to;
        GfuncLinearPage to_page;
    };
    const PageCase linear[] = {
        {30023, 0, 20, {15, 1}, 1, {1, 1}},
        {30023, 1, 20, {15, 1}, 20, {15, 1}},
        {30018, 0, 1, {1, 1}, 20, {15, 1}},
        {30018, 1, 1, {1, 1}, 1, {1, 1}},
    };
    for (const PageCase& c : linear) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from) + " no-wrap " +
                     std::to_string(c.no_wrap));
        GfuncListCursor cursor{c.from, 0, 1, 24};
        GfuncLinearPage page = c.from_page;
        gfunc_list_move_cursor(cursor, page, c.key, c.no_wrap);
        EXPECT_EQ(cursor.function, c.to);
        EXPECT_EQ(page.function, c.to_page.function);
        EXPECT_EQ(page.first_part, c.to_page.first_part);
    }
}

// Page down takes the cursor to the first row below the list's bottom, which then stands at the
// top; page up to the row that runs into the top, which then ends at the bottom. An empty list
// has rows of 24 pixels, the list area is 24..168.
TEST_F(GfuncList, PageKeysTurnTheListOverByTheRowsShown) {
    struct Case {
        int key;
        GfuncListCursor from;
        int function;
        int32_t top;
    };
    const Case cases[] = {
        {30053, {1, 0, 1, 24}, 7, 24},
        {30053, {4, 0, 1, 96}, 7, 24},
        {30053, {6, 0, 1, 144}, 7, 24},
        {30053, {18, 0, 1, 24}, 20, 144},  // function 20 reached; the list fills the area
        {30052, {10, 0, 1, 96}, 6, 144},
        {30052, {2, 0, 1, 48}, 1, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " from " + std::to_string(c.from.function) + " at " +
                     std::to_string(c.from.top));
        GfuncListCursor cursor = c.from;
        gfunc_list_scroll_key(cursor, c.key, 0);
        EXPECT_EQ(cursor.function, c.function);
        EXPECT_EQ(cursor.top, c.top);
    }
}

TEST_F(GfuncList, BottomPageEndsWithFunction20) {
    struct Case {
        std::vector<int> parametric;
        GfuncLinearPage expected;
        int part;
    };
    const std::string both = "T" + std::string(1, static_cast<char>(GFUNC_PARAM_SEPARATOR)) + "T";
    const Case cases[] = {
        {{}, {15, 1}, 1},
        {{20}, {16, 1}, 0},
        {{19, 20}, {17, 1}, 0},
        {{17, 18, 19}, {17, 0}, 1},  // the page starts on function 17's Yt row
    };
    for (const Case& c : cases) {
        reset_calculator_state();
        for (const int n : c.parametric) {
            ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>(both.c_str()), n), 0);
            ASSERT_EQ(gfunc_type_write(n, GFUNC_TYPE_PARAM), 0);
        }
        GfuncLinearPage page{1, 1};
        EXPECT_EQ(gfunc_list_bottom_page(page), c.part);
        EXPECT_EQ(page.function, c.expected.function);
        EXPECT_EQ(page.first_part, c.expected.first_part);
    }
}

}  // namespace

namespace {

// The list screens below run as in the Graph application: they pass its profile.
class GfuncListDrawing : public GfuncList {
  protected:
    void SetUp() override {
        GfuncList::SetUp();
        msg_init_default_language();
    }
    static void store(int n, const std::string& text, uint16_t type = GFUNC_TYPE_Y) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        ASSERT_EQ(gfunc_expr_write(bytes.data(), n), 0);
        ASSERT_EQ(gfunc_type_write(n, type), 0);
    }
    // Dark (not white) pixels of the content rectangle [x1, x2] x [y1, y2].
    static int dark(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        int n = 0;
        for (int32_t y = y1; y <= y2; ++y) {
            for (int32_t x = x1; x <= x2; ++x) n += disp_get_pixel(y, x) != 0xFFFF ? 1 : 0;
        }
        return n;
    }
    static void save_png(const char* name) {
        const std::vector<uint8_t> rgb = png_rgb_of(DISP_WIDTH, DISP_HEIGHT, disp_vram_get);
        EXPECT_TRUE(png_save_rgb(test_output_path(name), rgb.data(), DISP_WIDTH, DISP_HEIGHT));
    }
};

// Sizes of laid-out texts: an empty text is one empty cell; a longer text is wider; the label
// of a row follows its top.
TEST_F(GfuncListDrawing, LayoutSizesWidthsAndLabelTops) {
    int32_t height = 0;
    int32_t width = 0;
    gfunc_expr_layout_size(&height, nullptr, &width);
    EXPECT_EQ(height, 24);
    EXPECT_EQ(width, 18);
    gfunc_expr_layout_size(&height, reinterpret_cast<const uint8_t*>(""), &width);
    EXPECT_EQ(height, 24);
    int32_t one_height = 0;
    int32_t one_width = 0;
    gfunc_expr_layout_size(&one_height, reinterpret_cast<const uint8_t*>("X"), &one_width);
    int32_t three_width = 0;
    gfunc_expr_layout_size(nullptr,
                           reinterpret_cast<const uint8_t*>("X\x89"
                                                            "1"),
                           &three_width);
    EXPECT_GT(one_height, 0);
    EXPECT_EQ(three_width, 3 * one_width) << "three characters of one width";
    const auto* x = reinterpret_cast<const uint8_t*>("X");
    EXPECT_EQ(gfunc_expr_layout_top(x, 1, 100) - gfunc_expr_layout_top(x, 1, 40), 60);
    EXPECT_EQ(gfunc_expr_layout_top(reinterpret_cast<const uint8_t*>(""), 1, 77), 77);
    store(2,
          "X\x89"
          "1");
    EXPECT_EQ(gfunc_row_width(2, 1), three_width);
    EXPECT_EQ(gfunc_row_width(3, 1), 18);  // an empty row
}

// COPY takes the cursor row's own text: a parametric row gives its part.
TEST_F(GfuncListDrawing, CopyPutsTheRowTextOnTheClipboard) {
    const std::string sep(1, static_cast<char>(GFUNC_PARAM_SEPARATOR));
    store(1,
          "X\x89"
          "1");
    store(4, "T" + sep + "2T", GFUNC_TYPE_PARAM);
    const struct {
        GfuncListCursor cursor;
        const char* text;
    } cases[] = {{{1, 0, 1, 24},
                  "X\x89"
                  "1"},
                 {{4, 1, 1, 24}, "T"},
                 {{4, 1, 0, 24}, "2T"},
                 {{5, 0, 1, 24}, ""}};
    for (const auto& c : cases) {
        ASSERT_EQ(gfunc_cursor_copy(c.cursor), 1);
        ASSERT_NE(item_clip_text(), nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(item_clip_text())), c.text)
            << c.cursor.function;
    }
}

// The style glyphs: the natural list's glyph stands at x 288; a code that is no line style
// leaves the place blank; a highlighted glyph shows in reverse.
TEST_F(GfuncListDrawing, StyleGlyphsByCodeAndHighlight) {
    disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE);
    gfunc_draw_style_glyph_math(kGraphAppProfile, 3, 24, COLOR_BLUE);
    const int thick = dark(288, 27, 353, 44);
    EXPECT_GT(thick, 0);
    gfunc_draw_style_glyph_math(kGraphAppProfile, 18, 24, COLOR_BLUE);
    EXPECT_LT(dark(288, 27, 353, 44), thick) << "Thin has fewer pixels than Thick";
    gfunc_draw_style_glyph_math(kGraphAppProfile, 0, 24, COLOR_BLUE);
    const int normal = dark(288, 27, 353, 44);
    EXPECT_GT(normal, 0);
    gfunc_draw_style_glyph_math(kGraphAppProfile, 77, 24, COLOR_BLUE);
    EXPECT_EQ(dark(288, 27, 353, 44), 0) << "no such style: blank";
    gfunc_draw_style_glyph(77, 1, 10, 100, 0, COLOR_BLUE);
    EXPECT_EQ(dark(10, 100, 75, 117), normal) << "an unknown code draws Normal";
    gfunc_draw_style_glyph(2, 1, 10, 100, 1, COLOR_BLUE);
    // Highlighted: the area in reverse, so the glyph's own pixels are the white ones.
    EXPECT_EQ(dark(10, 100, 75, 132), 66 * 33 - normal);
    // The linear lists' placement: the line padded three columns past the text cursor (in
    // reverse when highlighted), the glyph 18 pixels left of x and 3 below y.
    disp_fill_content_clipped(0, 0, 383, 191, COLOR_WHITE);
    text_locate(10, 2);
    gfunc_draw_style_glyph(2, 0, 216, 48, 1, COLOR_BLUE);
    EXPECT_EQ(disp_get_pixel(60, 10 * 18 + 2), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(disp_get_pixel(60, 10 * 18 + 15), disp_palette_color(COLOR_BLUE));
    EXPECT_EQ(disp_get_pixel(55, 230), disp_palette_color(COLOR_BLUE));  // the glyph's area
    EXPECT_EQ(disp_get_pixel(60, 300), RGB565_WHITE);
}

// The list in both forms, with a parametric function, a selected one and line styles, and the
// cursor row redrawn alone.
TEST_F(GfuncListDrawing, ListPagesInBothFormsWithPictures) {
    const std::string sep(1, static_cast<char>(GFUNC_PARAM_SEPARATOR));
    store(1,
          "X\x89"
          "1");
    ASSERT_EQ(gfunc_flag_set(1, 1, 0x80), 0);  // selected in Graph
    store(2, "T" + sep + "2T", GFUNC_TYPE_PARAM);
    ASSERT_EQ(gfunc_style_write(2, 3, 1), 0);
    store(3,
          "X\xA8"
          "2",
          GFUNC_TYPE_Y_GT);
    gfunc_list_draw(kGraphAppProfile, 1, 0, 2, 1);  // linear, the cursor on Yt2
    save_png("gfunc_list_linear.png");
    // The cursor row in reverse in its colour through column 15, and the four blanks of the
    // style column beside it; column 20 stays white.
    const uint16_t red = disp_palette_color(graph_func_colour(2));
    for (const int32_t column : {12, 15, 16, 19}) {
        EXPECT_EQ(disp_get_pixel(3 * 24 + 12, column * 18 + 9), red) << "column " << column;
    }
    EXPECT_EQ(disp_get_pixel(3 * 24 + 12, 20 * 18 + 9), RGB565_WHITE);
    EXPECT_GT(dark(0, 0, 383, 23), 0) << "the title";
    EXPECT_GT(dark(0, 96, 377, 119), 0) << "text row 4: function 3";
    GfuncListCursor cursor{2, 1, 1, 48};
    gfunc_list_layout(kGraphAppProfile, cursor);
    save_png("gfunc_list_natural.png");
    const int row_before = dark(0, 48, 377, 71);
    EXPECT_GT(row_before, 0);
    disp_fill_content_clipped(0, 48, 377, 71, COLOR_WHITE);
    gfunc_list_draw_cursor_line(kGraphAppProfile, cursor);
    EXPECT_EQ(dark(0, 48, 377, 71), row_before) << "the cursor row alone, as before";
    EXPECT_EQ(gfunc_list_draw_row(kGraphAppProfile, 5, 1, 150, 0), 24) << "an empty row is 24 high";
}

}  // namespace

namespace {

// The graph-memory popup with its number typed: the functions go into the memory and come back
// from it; EXIT leaves without doing anything.
TEST_F(GfuncListDrawing, GraphMemoryPopupStoresAndRecalls) {
    // A host for this test alone, on the drawing fixture whose other tests need none; the screen
    // tests' fixture would attach one to all of them.
    HeadlessHost host;
    host.set_key_sink(key_queue_host_put);
    host.attach();
    const auto keys = [](std::initializer_list<const char*> names) {
        std::vector<ScriptedKey> script;
        for (const char* name : names) {
            const auto at = key_position_by_name(name);
            EXPECT_TRUE(at.has_value()) << name;
            if (at) script.push_back({at->column, at->row, 0});
        }
        return script;
    };
    store(1,
          "X\x89"
          "1");
    host.script_keys(keys({"7", "EXE"}));
    EXPECT_EQ(graph_memory_popup(1), 0);
    ASSERT_EQ(gfunc_expr_write(reinterpret_cast<const uint8_t*>("X"), 1), 0);
    host.script_keys(keys({"EXIT"}));
    EXPECT_EQ(graph_memory_popup(0), -1);
    uint8_t text[GFUNC_TEXT_MAX] = {};
    ASSERT_EQ(gfunc_expr_copy(1, text), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "X") << "EXIT recalls nothing";
    // The recall on a thread of its own, so that the popup's picture is taken while it waits
    // with the number typed.
    host.script_keys(keys({"7"}));
    const uint64_t seen = host.idle_count();
    auto recall = std::async(std::launch::async, [] { return graph_memory_popup(0); });
    ASSERT_TRUE(host.wait_idle_after(seen, 10000));
    save_png("graph_memory_popup_recall.png");
    const auto exe = key_position_by_name("EXE");
    ASSERT_TRUE(exe.has_value());
    EXPECT_EQ(key_queue_host_put(exe->column, exe->row, 0), 1);
    ASSERT_EQ(recall.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(recall.get(), 0);
    ASSERT_EQ(gfunc_expr_copy(1, text), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(text),
                 "X\x89"
                 "1");
    host.detach();
}

}  // namespace
