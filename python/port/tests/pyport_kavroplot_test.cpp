// The drawing module: pixels written and read back in the display memory, colour conversion and
// its refusals, the three text sizes (also on the area's last row), and show_screen's mark.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/display.h"
#include "base/heap.h"
#include "python/port/pyport_console.h"
#include "python/port/pyport_exec.h"
#include "python/port/pyport_kavroplot.h"

namespace {

class Kavroplot : public ::testing::Test {
  protected:
    void SetUp() override {
        heap_reset();
        pyport_shell_reset();
        int top = 0;
        ASSERT_TRUE(pyport_interp_init(&top));
        disp_fill_content(COLOR_WHITE);
        std::memset(pyport_dirty_rows, 0, sizeof pyport_dirty_rows);
        pyport_drawn_by_script = false;
    }
    void TearDown() override { pyport_interp_stop(); }
    static std::string run(const std::string& line) {
        pyport_shell_reset();
        (void)pyport_exec_line("from kavroplot import *; " + line);
        return pyport_history.count == 0 ? std::string()
                                         : pyport_history.lines[pyport_history.count - 1].text;
    }
};

TEST_F(Kavroplot, PixelsAndColours) {
    struct Case {
        std::string line;
        std::string last;
    };
    const Case cases[] = {
        {"set_pixel(383, 191, (255, 0, 0)); print(get_pixel(383, 191), get_pixel(384, 0))",
         "(248, 0, 0) None"},
        {"set_pixel(1, 1, [300, -5, 128]); print(get_pixel(1, 1))", "(248, 0, 128)"},
        {"set_pixel(2, 2); print(get_pixel(2, 2))", "(0, 0, 0)"},
        {"clear_screen(); print(get_pixel(2, 2))", "(255, 255, 255)"},
        {"set_pixel(-1, 0, (1, 2, 3)); set_pixel(0, 192, (1, 2, 3)); print(get_pixel(0, -1))",
         "None"},
        {"set_pixel(0, 0, 5)", "TypeError: object 'int' is not a tuple or list"},
        {"set_pixel(0, 0, (1, 2))", "TypeError: "},
        {"set_pixel(0, 0, (1, 2, 'x'))", "TypeError: can't convert str to int"},
        {"draw_string(0, 0, 'a', (0, 0, 0), 'huge')", "ValueError: "},
        {"draw_string(0, 0, 5)", "TypeError: can't convert 'int' object to str implicitly"},
        {"draw_string(0, 0, 'a', (0, 0, 0), 5)",
         "TypeError: can't convert 'int' object to str implicitly"},
        // Nothing to draw: the size is not looked at.
        {"print(draw_string(384, 0, 'a', (0, 0, 0), 'huge'), draw_string(0, -1, 'a', None, 'x'))",
         "None None"},
        {"print(draw_string(0, 0, '', (0, 0, 0), 'huge'))", "None"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.line), c.last) << c.line;
        // The area's last pixel is the display's last one.
        if (&c == &cases[0]) {
            EXPECT_EQ(disp_vram_get(383, 215), 0xF800);
        }
    }
    EXPECT_EQ(pyport_rgb565(300, -5, 128), (31 << 11) | 16);
}

TEST_F(Kavroplot, TextSizesStayInsideTheDisplay) {
    for (const char* size : {"small", "medium", "large"}) {
        const std::string sizes(size);
        // At the last row the glyphs would reach below the display: they are cut there.
        EXPECT_EQ(run("draw_string(370, 191, 'WW', (0, 0, 255), '" + sizes + "')"), "") << size;
        EXPECT_EQ(
            run("draw_string(0, 100, '" + std::string(150, 'M') + "', (0, 0, 0), '" + sizes + "')"),
            "")
            << size;
    }
    EXPECT_EQ(pyport_dirty_rows[191], 1);
    EXPECT_EQ(pyport_dirty_rows[190], 0);
    EXPECT_EQ(run("show_screen()"), "");
    EXPECT_TRUE(pyport_drawn_by_script);
    EXPECT_EQ(pyport_dirty_rows[191], 0);
}

}  // namespace
