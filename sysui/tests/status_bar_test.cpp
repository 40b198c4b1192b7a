// The status bar: the background checker and separator, the place of every indicator, the text
// start, the text line's alignments and orders, the application icons, the dirty mark and the
// small setting helpers. Drawings are checked in display memory.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "sysui/glyphs.h"
#include "sysui/key_wait.h"
#include "sysui/menu_state_icon.h"
#include "sysui/messages.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Colours are compared as RGB565 words, with red in the top five bits and green in the middle six.
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;

// Takes x first and hands the row first to the display call. Row 0 is the top row of the status
// bar, because screen coordinates count the status rows too.
uint16_t px(int32_t x, int32_t y) {
    return disp_get_pixel_screen(y, x);
}

// Operation 3 stores the flag word together with the two checker colours. They go by address
// because operation 2 writes the stored colours back through the same parameters, as
// SetBackgroundKeepsTheFlagWord shows.
void set_flags(uint32_t flags, uint8_t first = COLOR_WHITE, uint8_t second = COLOR_WHITE) {
    status_flags_op(flags, &first, &second, 3);
}

// Pixels of the band rows 0..21 in x0..x1 that differ from the plain checker of one colour.
int changed(int32_t x0, int32_t x1, int32_t y0, int32_t y1, uint16_t band) {
    // All four bounds are inclusive. The band must be drawn with both checker colours equal to the
    // given one, otherwise half of the untouched pixels would count as changed.
    int n = 0;
    for (int32_t y = y0; y <= y1; ++y) {
        for (int32_t x = x0; x <= x1; ++x) n += px(x, y) != band;
    }
    return n;
}

// The status rows as a copy, to compare two drawings.
struct Rows {
    // Raw display memory, two bytes for a pixel with the high byte first.
    std::vector<uint8_t> bytes;
    // Compares the bytes of the two copies. EXPECT_NE works through it as well, since C++20
    // derives the unequal operator from this one.
    bool operator==(const Rows&) const = default;
};
// Copies the rows rather than pointing at them, so a picture taken earlier stays as it was while
// the next one is drawn over the same memory.
Rows status_rows() {
    return Rows{std::vector<uint8_t>(Vram, Vram + VRAM_ROW_BYTES * DISP_STATUS_ROWS)};
}
// Names the first pixel where two drawings differ.
std::ostream& operator<<(std::ostream& os, const Rows& r) {
    // gtest prints each side of a failed comparison through this operator, so it sees one drawing
    // at a time and reports that drawing's first byte other than 0xFF. For wholly white rows the
    // loop runs to the end and the printed row is DISP_STATUS_ROWS.
    size_t n = 0;
    while (n < r.bytes.size() && r.bytes[n] == 0xFF) ++n;
    return os << "first non-white pixel at (" << (n % VRAM_ROW_BYTES) / 2 << ", "
              << n / VRAM_ROW_BYTES << ")";
}

// The status bar works on global state, so the fixture resets it both before and after a test.
// Display memory, flag word, examination state, language and font slots then do not carry over
// into the next test.
class StatusFixture : public ::testing::Test {
  protected:
    void SetUp() override { reset(); }
    void TearDown() override {
        // The dump must come before the reset, which wipes the picture the test has drawn.
        dump_display_for_review();
        reset();
    }
    static void reset() {
        disp_reset();
        status_reset();
        system_state_reset();
        exam_state_reset();
        msg_reset();
        font_clear_slots();
    }
};

using StatusBarLayout = StatusFixture;
using StatusBarIndicators = StatusFixture;
using StatusBarText = StatusFixture;
using StatusBarIcons = StatusFixture;
using StatusBarState = StatusFixture;

// ---- Background and layout -------------------------------------------------------------------

TEST_F(StatusBarLayout, BackgroundCheckerAndSeparator) {
    // The colour called even belongs to the pixels whose x and y have the same parity, the one
    // called odd to the rest.
    struct Case {
        int first, second;
        uint16_t even, odd;
    } cases[] = {
        {COLOR_RED, COLOR_WHITE, kRed, RGB565_WHITE},
        {COLOR_WHITE, COLOR_WHITE, RGB565_WHITE, RGB565_WHITE},
        {COLOR_GREEN, COLOR_BLACK, kGreen, RGB565_BLACK},
    };
    for (const Case& c : cases) {
        // Back to black rows, so the black found at row 24 below shows that the fill stopped above
        // the content.
        disp_reset();
        status_fill_background(c.first, c.second);
        EXPECT_EQ(px(0, 0), c.even);
        EXPECT_EQ(px(1, 0), c.odd);
        EXPECT_EQ(px(1, 1), c.even);
        // The last pixel of the band: 383 and 21 are both odd, so it has the same parity as (0, 0)
        // and takes the first colour.
        EXPECT_EQ(px(383, 21), c.even);
        EXPECT_EQ(px(382, 21), c.odd);
        // Mismatches are counted and reported once, since an expectation per pixel would flood the
        // log when the pattern is off.
        int wrong = 0;
        for (int32_t y = 0; y < STATUS_BAND_ROWS; ++y) {
            for (int32_t x = 0; x < DISP_WIDTH; ++x) {
                if (px(x, y) != (((x ^ y) & 1) == 0 ? c.even : c.odd)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of the checker band off the pattern";
        for (int32_t x : {0, 1, 200, 383}) {
            // The separator does not follow the case's colours: row 22 is black and row 23 white
            // under the red, white and green bands alike.
            EXPECT_EQ(px(x, 22), RGB565_BLACK);
            EXPECT_EQ(px(x, 23), RGB565_WHITE);
            EXPECT_EQ(px(x, 24), RGB565_BLACK);  // the content below is not touched
        }
    }
    // The changed area must cover the separator rows too, 22 band rows and 2 more, or the host
    // would not refresh them.
    const DispDirtyRect r = disp_dirty_rect();
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.height, 24);
}

TEST_F(StatusBarLayout, TextStartFollowsTheIndicatorsShown) {
    // The start follows the rightmost group that is switched on, leaving one free column after it.
    // SHIFT fills 18..37, so 0x0002 gives 39; the last indicator fills 197..226, so a single bit
    // from 0x0004 to 0x0040 already gives 228. The bits of 0x0300 and 0x0C00 take no room here:
    // 0x0C01 gives the same 18 as 0x0001.
    struct Case {
        uint32_t flags;
        int32_t x;
    } cases[] = {
        {0x0003, 39},  {0x0010, 228}, {0x0001, 18},  {0x0000, 0}, {0x0002, 39}, {0x0004, 228},
        {0x0008, 228}, {0x0020, 228}, {0x0040, 228}, {0x0300, 0}, {0x0C01, 18},
    };
    for (const Case& c : cases) {
        // Nothing is drawn before the question is asked, so the answer comes from the flag word
        // and not from what is on the display.
        set_flags(c.flags);
        EXPECT_EQ(status_text_start_x(), c.x) << std::hex << c.flags;
    }
}

TEST_F(StatusBarLayout, RedrawUsesTheFlagWordColoursAndClearsTheMark) {
    set_flags(0x0003, COLOR_RED, COLOR_WHITE);
    // State 0 has no picture, so without this value the SHIFT plate probed below would be missing.
    system_state.shift_state = 1;
    // Set by hand, so that the 0 read after the redraw shows that the redraw cleared it.
    status_dirty = 1;
    status_redraw();
    EXPECT_EQ(status_dirty, 0);
    EXPECT_EQ(px(200, 0), kRed);
    EXPECT_EQ(px(201, 0), RGB565_WHITE);
    EXPECT_EQ(px(200, 22), RGB565_BLACK);
    // The leading icon at x 2 (14 x 19 from row 1) and the SHIFT icon at x 18.
    EXPECT_EQ(px(2 + 1, 1 + 1), RGB565_BLACK);    // the leading icon's frame
    EXPECT_EQ(px(18 + 10, 2 + 1), RGB565_BLACK);  // the SHIFT plate is dark
    // The leading icon ends at column 15 and SHIFT begins at 18, so the checker shows in columns
    // 16 and 17: 16 + 10 is even and gives red, 17 + 10 is odd and gives white.
    EXPECT_EQ(px(16, 10), kRed);                  // the band between them
    EXPECT_EQ(px(17, 10), RGB565_WHITE);
}

TEST_F(StatusBarLayout, SwitchedOffOnlyTheMenuStateIconIsDrawn) {
    set_flags(0x0003);
    system_state.shift_state = KEY_STATE_SHIFT;
    status_dirty = 1;
    // With the switch at 0 a redraw still clears the dirty mark but leaves the status rows alone,
    // unless the menu state icon has been asked for.
    AppStatusBarSwitch = 0;
    status_redraw();
    EXPECT_EQ(status_dirty, 0);
    EXPECT_EQ(changed(0, 383, 0, 23, RGB565_BLACK), 0);  // Vram untouched

    // Asked for, the SHIFT picture and nothing else.
    status_show_menu_state_icon(true);
    status_redraw();
    // The first column to the right of the icon. The three checks that follow cover the area left
    // of, right of and below the icon, which starts at row 0.
    constexpr int32_t kRight = MENU_STATE_ICON_X + MENU_STATE_ICON_SIZE;
    EXPECT_EQ(changed(0, MENU_STATE_ICON_X - 1, 0, 23, RGB565_BLACK), 0);
    EXPECT_EQ(changed(kRight, 383, 0, 23, RGB565_BLACK), 0);
    EXPECT_EQ(changed(0, 383, MENU_STATE_ICON_SIZE, 23, RGB565_BLACK), 0);
    const uint8_t* picture = menu_state_pictures[MENU_STATE_SHIFT];
    int differing = 0;
    for (int32_t y = 0; y < MENU_STATE_ICON_SIZE; ++y) {
        for (int32_t x = 0; x < MENU_STATE_ICON_SIZE; ++x) {
            // The picture is stored row by row with two bytes for a pixel, high byte first, hence
            // the factor 2 and the shift by 8 in the comparison.
            const uint8_t* p = picture + 2 * (y * MENU_STATE_ICON_SIZE + x);
            differing += px(MENU_STATE_ICON_X + x, y) != ((p[0] << 8) | p[1]);
        }
    }
    EXPECT_EQ(differing, 0);

    // Switched on again before the test ends. The white pixel in row 23 shows that the redraw
    // brings back the whole bar with its separator.
    AppStatusBarSwitch = 1;
    status_redraw();
    EXPECT_EQ(px(100, 23), RGB565_WHITE);
}

TEST_F(StatusBarLayout, EveryIndicatorAndATextForReview) {
    system_state.shift_state = 0x84;
    system_state.display_format = 0x23;
    system_state.complex_mode = 1;
    status_set_text_style(0, 1, COLOR_WHITE, 0);
    status_show_text_coloured(reinterpret_cast<const uint8_t*>("Vod-Uvevar"), COLOR_WHITE);
    // 0x0100 switches the text line on and 0x007F the leading icon, SHIFT and the five indicators
    // after it. Both band colours are equal, so a difference between neighbouring pixels below
    // cannot come from the checker.
    set_flags(0x017F, COLOR_LIGHT_BLUE, COLOR_LIGHT_BLUE);
    status_redraw();
    // For the left edge of each box, a pixel three columns inside is compared with the one just
    // outside, for example column 21 with column 17 for SHIFT.
    for (int32_t x : {2, 18, 39, 76, 105, 164, 197}) EXPECT_NE(px(x + 3, 10), px(x - 1, 10)) << x;
    // With this many indicators the text starts at 228. The band colour is sampled near the right
    // edge, beyond the end of the short text.
    EXPECT_GT(changed(228, 383, 3, 20, px(380, 3)) + changed(228, 383, 3, 20, px(381, 3)), 0);
}

// ---- Indicators ------------------------------------------------------------------------------

struct Indicator {
    const char* name;
    uint32_t flag;
    // A pointer to member names the byte of system_state that the indicator shows, so one loop can
    // set a different field for each entry.
    uint8_t SystemState::*field;
    uint8_t value;
    // The box on the screen: left, top, width and height. The width can depend on the value: the
    // display format needs from 33 to 57 columns, and the widest one, 105..161, still ends before
    // the next box at 164.
    int32_t x, y, w, h;
};

// The geometry of the indicators, each with a value that shows it.
const Indicator kIndicators[] = {
    {"shift", STATUS_SHIFT_ICON, &SystemState::shift_state, 0x84, 18, 2, 20, 18},
    {"io", STATUS_MODE83, &SystemState::linear_input, 0, 39, 2, 35, 18},
    {"io-linear", STATUS_MODE83, &SystemState::linear_input, 1, 39, 2, 35, 18},
    {"angle", STATUS_ANGLE, &SystemState::angle_unit, 2, 76, 2, 27, 18},
    {"norm", STATUS_DISPLAY, &SystemState::display_format, 0x00, 105, 2, 43, 18},
    {"norm-eng", STATUS_DISPLAY, &SystemState::display_format, 0x91, 105, 2, 57, 18},
    {"fix", STATUS_DISPLAY, &SystemState::display_format, 0x23, 105, 2, 33, 18},
    {"sci-eng", STATUS_DISPLAY, &SystemState::display_format, 0xBF, 105, 2, 47, 18},
    {"frac", STATUS_MODE87, &SystemState::fraction_result, 1, 164, 2, 31, 18},
    {"complex", STATUS_COMPLEX, &SystemState::complex_mode, 2, 197, 2, 30, 18},
};

TEST_F(StatusBarIndicators, EachIndicatorFillsItsOwnBox) {
    for (const Indicator& ind : kIndicators) {
        // A fresh display and state for each entry, or the plate drawn before would count as a
        // change outside the present box.
        disp_reset();
        system_state_reset();
        system_state.*ind.field = ind.value;
        set_flags(ind.flag, COLOR_GREEN, COLOR_GREEN);
        status_redraw();
        // Inside the box the plate covers the band (its corners are cut); outside nothing moved.
        EXPECT_NE(px(ind.x + 1, ind.y + 1), kGreen) << ind.name;
        // One pixel in from the lower right corner; for SHIFT that is (36, 18) in the box 18..37
        // by 2..19.
        EXPECT_NE(px(ind.x + ind.w - 2, ind.y + ind.h - 2), kGreen) << ind.name;
        // Four strips surround the box: left, right, above and below. For SHIFT they are columns
        // 0..17 and 38..383, and rows 0..1 and 20..21.
        EXPECT_EQ(changed(0, ind.x - 1, 0, 21, kGreen), 0) << ind.name;
        EXPECT_EQ(changed(ind.x + ind.w, 383, 0, 21, kGreen), 0) << ind.name;
        EXPECT_EQ(changed(0, 383, 0, ind.y - 1, kGreen), 0) << ind.name;
        EXPECT_EQ(changed(0, 383, ind.y + ind.h, 21, kGreen), 0) << ind.name;
    }
}

TEST_F(StatusBarIndicators, ValuesOutsideTheTableDrawNothing) {
    // The flag bit is set in each case, so the value alone must keep the indicator from being
    // drawn.
    struct Case {
        uint32_t flag;
        uint8_t SystemState::*field;
        uint8_t value;
    } cases[] = {
        {STATUS_SHIFT_ICON, &SystemState::shift_state, 0},
        {STATUS_SHIFT_ICON, &SystemState::shift_state, 3},
        {STATUS_MODE83, &SystemState::linear_input, 2},
        {STATUS_ANGLE, &SystemState::angle_unit, 3},
        {STATUS_DISPLAY, &SystemState::display_format, 0x45},
        {STATUS_DISPLAY, &SystemState::display_format, 0xF0},
        {STATUS_MODE87, &SystemState::fraction_result, 2},
        {STATUS_COMPLEX, &SystemState::complex_mode, 3},
        {STATUS_LOGGER_A, nullptr, 0},
        {STATUS_LOGGER_B, nullptr, 0},
    };
    for (const Case& c : cases) {
        disp_reset();
        system_state_reset();
        // The logger entries have no field here because their icon depends on
        // status_logger_device, which is not part of system_state.
        if (c.field != nullptr) system_state.*c.field = c.value;
        set_flags(c.flag, COLOR_GREEN, COLOR_GREEN);
        status_redraw();
        // The unary plus turns the byte into an int, so the message shows a number and not a
        // character.
        EXPECT_EQ(changed(0, 383, 0, 21, kGreen), 0) << std::hex << c.flag << " " << +c.value;
    }
}

TEST_F(StatusBarIndicators, IndicatorsNeedTheirFlagBit) {
    // This value would show the SHIFT icon if its flag bit were set, so a clean band proves that
    // the bit is looked at.
    system_state.shift_state = 1;
    set_flags(0x0100, COLOR_GREEN, COLOR_GREEN);  // the text line only, and no text
    status_redraw();
    EXPECT_EQ(changed(0, 383, 0, 21, kGreen), 0);
}

TEST_F(StatusBarIndicators, LoggerAndExaminationIcons) {
    struct Case {
        uint8_t device;
        bool shown;
    } cases[] = {{1, true}, {3, true}, {8, true}, {4, true}, {7, true}, {0, false}, {9, false}};
    for (const Case& c : cases) {
        disp_reset();
        status_logger_device = c.device;
        set_flags(STATUS_LOGGER_B, COLOR_GREEN, COLOR_GREEN);
        status_redraw();
        // The count is turned into a yes or no and compared with the expected visibility. Device
        // numbers 0 and 9 must leave the columns of the icon as plain band.
        EXPECT_EQ(changed(39, 90, 0, 21, kGreen) > 0, c.shown) << +c.device;
        EXPECT_EQ(changed(91, 383, 0, 21, kGreen) + changed(0, 38, 0, 21, kGreen), 0);
    }
    // Pictures A and B differ.
    status_logger_device = 1;
    disp_reset();
    status_draw_logger_icon(1);
    const auto a = status_rows();
    // Devices 1 and 5 have different pictures. The icon is drawn directly with the same argument
    // on a freshly reset display, so the two copies can differ only through the device number.
    status_logger_device = 5;
    disp_reset();
    status_draw_logger_icon(1);
    EXPECT_NE(status_rows(), a);

    disp_reset();
    status_draw_exam_icon();
    EXPECT_EQ(changed(0, 383, 0, 23, RGB565_BLACK), 0);  // not in examination mode
    // From here on the examination mode is active, and the variant selects the picture.
    exam_state = 1;
    std::vector<Rows> pictures;
    for (uint32_t type : {2u, 3u, 1u}) {
        exam_variant = type;
        disp_reset();
        status_draw_exam_icon();
        // The icon lies within columns 343..358; the next check wants the rest of the status rows
        // black.
        EXPECT_GT(changed(343, 358, 0, 21, RGB565_BLACK), 0);
        EXPECT_EQ(changed(0, 342, 0, 23, RGB565_BLACK) + changed(359, 383, 0, 23, RGB565_BLACK), 0);
        pictures.push_back(status_rows());
    }
    // The pictures are stored in the order of the loop: index 0 is variant 2, index 1 is variant 3
    // and index 2 is variant 1.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
}

TEST_F(StatusBarIndicators, ChoicesByLanguageAndExamination) {
    // Each pair must give two different pictures.
    auto picture = [](auto setup) {
        // The resets come before the setup, so a picture shows the effect of its own setup and
        // nothing left by the one before.
        disp_reset();
        system_state_reset();
        exam_state_reset();
        msg_reset();
        setup();
        set_flags(STATUS_MODE83 | STATUS_COMPLEX);
        status_redraw();
        return status_rows();
    };
    const auto linear = picture([] { system_state.linear_input = 1; });
    const auto linear_fr = picture([] {
        system_state.linear_input = 1;
        msg_select_language(MSG_LANG_FRENCH);
    });
    EXPECT_NE(linear, linear_fr);
    const auto math = picture([] {});
    const auto math_exam = picture([] {
        exam_state = 1;
        exam_variant = 2;
    });
    const auto math_exam3 = picture([] {
        exam_state = 1;
        exam_variant = 3;
    });
    EXPECT_NE(math, math_exam);
    // Variant 3 must look like normal operation while variant 2 does not. ExamCommandsUnrestricted
    // has the same split: 3 is unrestricted, 2 is restricted.
    EXPECT_EQ(math, math_exam3);
}

// ---- Text line ---------------------------------------------------------------------------------

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The band with only one text drawn at x by status_draw_text_at.
Rows reference(uint32_t flags, int32_t x, const uint8_t* text) {
    // Builds the expected rows from the single drawing steps, without the stored text style, so a
    // mistake in the placement cannot hide on both sides. The background comes first because it
    // paints over the whole band.
    set_flags(flags);
    status_fill_background(COLOR_WHITE, COLOR_WHITE);
    if (flags & STATUS_LEADING_ICON) status_draw_leading_icon();
    // The state is fixed at 1, so a test that sets the SHIFT flag must hold shift_state at 1 as
    // well to get the same icon.
    if (flags & STATUS_SHIFT_ICON) status_draw_shift_icon(1);
    status_draw_text_at(x, text);
    return status_rows();
}

// Redraws over whatever the rows held (resetting the display would clear the status text too).
Rows redrawn(uint32_t flags) {
    // The result is a copy and the redraw repaints the background, so it does not matter whether
    // the compiler evaluates this side of an EXPECT_EQ before or after reference().
    set_flags(flags);
    status_redraw();
    return status_rows();
}

TEST_F(StatusBarText, AlignmentsPlaceTheText) {
    const uint8_t* text = u8("Ab12");
    const int32_t t = text_width(text, FONT_MINI);
    ASSERT_GT(t, 0);
    struct Case {
        // Alignment 2 ends the text at 383 plus x, 3 takes x as it stands, 1 adds x to the text
        // start (39 + 5 = 44), and 4 centres in the room after the indicators. With SHIFT shown
        // that room is 384 - 39 = 345 columns, so the middle is 39 + 172 = 211.
        int32_t alignment, x;
        uint32_t flags;
        int32_t at;
    } cases[] = {
        {2, 0, 0x0100, 383 - t},
        {2, -10, 0x0100, 373 - t},
        {3, 100, 0x0103, 100},
        {1, 5, 0x0103, 44},
        {1, 0, 0x0101, 18},
        {4, 0, 0x0100, 192 - t / 2},
        {4, 0, 0x0102, 39 + 345 / 2 - t / 2},
        {7, 2, 0x0100, 2},  // an unknown alignment counts as "after the indicators"
    };
    for (const Case& c : cases) {
        system_state.shift_state = 1;
        status_set_text_style(0, c.alignment, COLOR_WHITE, c.x);
        status_show_text_coloured(text, COLOR_WHITE);
        // show_text_coloured resets alignment 1 and x 0; put the case's style back.
        StatusTextAttr attr{};
        status_area_state(1, nullptr, &attr);
        // Word 0 holds the alignment in the low half and x in the high half as a 16-bit signed
        // value: alignment 2 with x -10 becomes 0xFFF60002.
        attr.words[0] = static_cast<uint32_t>(c.alignment & 0xFFFF) | static_cast<uint32_t>(c.x)
                                                                          << 16;
        status_area_state(2, text, &attr);
        EXPECT_EQ(redrawn(c.flags), reference(c.flags, c.at, text)) << c.alignment << " " << c.x;
    }
}

TEST_F(StatusBarText, RightAlignedFiftyPixelTextStartsAt333) {
    // Find a text of exactly 50 pixels from repeated characters of the mini font.
    std::string s;
    // Repeating one character reaches 50 only if its width divides 50; five characters of 10
    // pixels do. The search stops at the first unit that fits.
    for (const char* unit : {"M", "W", "0", "A", "e", "i", "1"}) {
        for (std::string cand; text_width(u8(cand.c_str()), FONT_MINI) <= 50; cand += unit) {
            if (text_width(u8(cand.c_str()), FONT_MINI) == 50) s = cand;
        }
        if (!s.empty()) break;
    }
    // Skips instead of failing, because whether such a text exists depends on the font data and
    // not on the status bar.
    if (s.empty()) GTEST_SKIP() << "no 50-pixel text in this mini font";
    status_set_text_style(0, 2, COLOR_WHITE, 0);
    StatusTextAttr attr{};
    // Operation 1 reads back the style just set, and operation 2 stores the text with it. The
    // right edge rule then gives 383 - 50 = 333.
    status_area_state(1, nullptr, &attr);
    status_area_state(2, u8(s.c_str()), &attr);
    EXPECT_EQ(redrawn(0x0100), reference(0x0100, 333, u8(s.c_str())));
}

TEST_F(StatusBarText, OrdersOfTextAndMessage) {
    msg_select_language(MSG_LANG_ENGLISH);
    MessageText m2{};
    ASSERT_NE(msg_get_text(2, &m2), nullptr);
    const uint8_t* a = u8("A");

    // Fills the three style words by hand: alignment 1 with x 0, the message number, and black on
    // white with the order in the upper half, so order 2 gives 0x00020700.
    auto with_style = [](const uint8_t* text, int32_t message, int16_t order) {
        StatusTextAttr attr{};
        attr.words[0] = 1;
        attr.words[1] = static_cast<uint32_t>(message);
        attr.words[2] = 0x0700u | static_cast<uint32_t>(order) << 16;
        status_area_state(2, text, &attr);
        return redrawn(0x0100);
    };
    // The second part starts where status_draw_text_at says the first one ended, so no gap is
    // expected between text and message.
    auto both = [](int32_t x, const uint8_t* first, const uint8_t* second) {
        set_flags(0x0100);
        status_fill_background(COLOR_WHITE, COLOR_WHITE);
        const int32_t end = status_draw_text_at(x, first);
        status_draw_text_at(end, second);
        return status_rows();
    };
    // Order 0: the message alone when the text is empty, else the text alone.
    EXPECT_EQ(with_style(u8(""), 2, 0), reference(0x0100, 0, m2.text));
    EXPECT_EQ(with_style(a, 2, 0), reference(0x0100, 0, a));
    // Guards the two checks above: if the text and the message looked alike, they would prove
    // nothing.
    EXPECT_NE(with_style(a, 2, 0), reference(0x0100, 0, m2.text));
    // Orders 1 and 2: both, one after the other.
    EXPECT_EQ(with_style(a, 2, 1), both(0, a, m2.text));
    EXPECT_EQ(with_style(a, 2, 2), both(0, m2.text, a));
    // A message number without text shows no message.
    EXPECT_EQ(with_style(a, 3469 + 1000, 2), reference(0x0100, 0, a));
}

TEST_F(StatusBarText, StyleWordsOfTheSetters) {
    status_set_text_style(12, 4, COLOR_RED, 30);
    uint32_t style[3] = {};
    uint8_t buffer[STATUS_TEXT_BYTES];
    EXPECT_EQ(status_get_text(buffer, style), 0);
    EXPECT_EQ(buffer[0], 0);
    // Alignment 4 and x 30 pack into 0x001E0004. Word 1 is the message number, and word 2 carries
    // the band colour in bits 8 to 15, red being code 4.
    EXPECT_EQ(style[0], 4u | 30u << 16);
    EXPECT_EQ(style[1], 12u);
    EXPECT_EQ(style[2], 0x0400u);

    // Keep the message and order; alignment 1, x 0, black on the colour.
    StatusTextAttr attr{{1, 12, 0x00020700}};
    status_area_state(2, nullptr, &attr);
    const uint8_t* stored = status_show_text_coloured(u8("Hello"), COLOR_GREEN);
    EXPECT_STREQ(reinterpret_cast<const char*>(stored), "Hello");
    EXPECT_EQ(status_get_text(buffer, style), 5);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer), "Hello");
    EXPECT_EQ(style[0], 1u);
    EXPECT_EQ(style[1], 12u);
    // The order 2 in the upper half has survived, the colour byte is now green, code 2, and the
    // ink in the low byte is black, code 0.
    EXPECT_EQ(style[2], 0x00020200u);
    // Null pointers are allowed for both outputs; the length is still answered.
    EXPECT_EQ(status_get_text(nullptr, nullptr), 5);

    // The picture merely has to be non-null here, since nothing is drawn before the clear removes
    // it.
    status_user_icons[2].picture = u8("x");
    // The argument decides about the redraw: after 0 the dirty mark reads 0, after 1 it reads 1.
    // In both cases the text and the style go back to their defaults.
    status_clear_text(0);
    EXPECT_EQ(status_dirty, 0);
    EXPECT_EQ(status_get_text(buffer, style), 0);
    EXPECT_EQ(style[0], 1u);
    EXPECT_EQ(style[1], 0u);
    EXPECT_EQ(style[2], 0x0700u);
    EXPECT_EQ(status_user_icons[2].picture, nullptr);
    status_clear_text(1);
    EXPECT_EQ(status_dirty, 1);
}

// ---- Application icons
// ---------------------------------------------------------------------------

TEST_F(StatusBarIcons, HeightIsLimitedAndCentred) {
    // Two pixels share a byte as 4-bit palette codes, so 8 x 30 pixels take 120 bytes, and 0x44 is
    // a pair of red ones. Static, because the icon table still points at it after the test body
    // has returned.
    static uint8_t red[8 * 30 / 2];
    std::memset(red, 0x44, sizeof red);
    struct Case {
        int16_t height, mode, x;
        // The top is half of the free band rows, rounded down: (22 - 10) / 2 = 6 and (22 - 9) / 2
        // = 6. A height of 30 is cut to 22 rows. Mode 3 takes x as it stands, and mode 2 counts
        // from the right edge: 384 - 10 - 8 = 366.
        int32_t left, top, rows;
    } cases[] = {
        {30, 3, 100, 100, 0, 22},
        {10, 3, 100, 100, 6, 10},
        {10, 2, 10, 366, 6, 10},  // ends 10 pixels left of the right edge
        {9, 1, 4, 43, 6, 9},      // after the SHIFT icon's text start 39
    };
    for (const Case& c : cases) {
        status_clear_text(0);
        status_user_icons[1] = StatusUserIcon{8, c.height, red, c.mode, c.x};
        disp_reset();
        // State 0 draws no SHIFT icon while its flag still moves the text start to 39, so the
        // pixel count below covers the application icon alone.
        system_state.shift_state = 0;
        set_flags(0x0202, COLOR_WHITE, COLOR_WHITE);
        status_redraw();
        EXPECT_EQ(changed(c.left, c.left + 7, c.top, c.top + c.rows - 1, kRed), 0) << c.height;
        // The check before showed the box to be filled; the total of exactly 8 columns times the
        // rows shows that nothing else was painted.
        EXPECT_EQ(changed(0, 383, 0, 21, RGB565_WHITE), 8 * c.rows) << c.height;
    }
    // Another mode or no picture: not drawn.
    for (const StatusUserIcon& icon :
         {StatusUserIcon{8, 10, red, 4, 0}, StatusUserIcon{8, 10, nullptr, 3, 0}}) {
        status_user_icons[1] = icon;
        disp_reset();
        set_flags(0x0200);
        status_redraw();
        EXPECT_EQ(changed(0, 383, 0, 21, RGB565_WHITE), 0);
    }
}

// ---- State words
// ---------------------------------------------------------------------------------

TEST_F(StatusBarState, ShiftStateMarksOnlyChanges) {
    system_state.shift_state = 4;
    // Setting the state it already has answers that state and must not ask for a redraw.
    EXPECT_EQ(status_set_shift_state(4), 4);
    EXPECT_EQ(status_dirty, 0);
    EXPECT_EQ(status_set_shift_state(0x84), 0x84);
    EXPECT_EQ(status_dirty, 1);
    EXPECT_EQ(system_state.shift_state, 0x84);
}

TEST_F(StatusBarState, SetBackgroundKeepsTheFlagWord) {
    set_flags(0x0303, COLOR_GREEN, COLOR_GREEN);
    // Only the flag word and the first colour could be taken for granted from the call: the second
    // checker colour becomes white, although it was green before.
    status_set_background(COLOR_RED);
    uint8_t first = 0, second = 0;
    // Operation 2 reads: it answers the stored flag word, not the 0 passed in, and fills in both
    // colours.
    EXPECT_EQ(status_flags_op(0, &first, &second, 2), 0x0303u);
    EXPECT_EQ(first, COLOR_RED);
    EXPECT_EQ(second, COLOR_WHITE);
}

TEST_F(StatusBarState, ExamCommandsUnrestricted) {
    // Restricted means state 1 with variant 2 or 4. In states 0 and 2 the listed variants make no
    // difference.
    struct Case {
        uint32_t state, type;
        int unrestricted;
    } cases[] = {
        {0, 2, 1}, {0, 9, 1}, {2, 2, 1}, {1, 0, 1}, {1, 1, 1}, {1, 3, 1}, {1, 2, 0}, {1, 4, 0},
    };
    for (const Case& c : cases) {
        exam_state = c.state;
        exam_variant = c.type;
        EXPECT_EQ(exam_commands_unrestricted(), c.unrestricted) << c.state << " " << c.type;
    }
}

TEST_F(StatusBarState, KeepFlag98) {
    // While the flag is kept, exact_results is 1 if linear_input is 0 and the commands are
    // unrestricted, and 0 otherwise.
    struct Case {
        uint8_t byte83;
        uint32_t state, type;
        uint8_t during;
    } cases[] = {
        {0, 0, 0, 1}, {1, 0, 0, 0}, {0, 1, 2, 0}, {0, 1, 3, 1}, {0, 2, 2, 1},
    };
    for (const Case& c : cases) {
        // 7 is a value that the call does not write itself, so finding it again after the closing
        // call proves that the old value was saved and put back.
        system_state.exact_results = 7;
        system_state.linear_input = c.byte83;
        exam_state = c.state;
        exam_variant = c.type;
        status_keep_flag98(1);
        EXPECT_EQ(system_state.exact_results, c.during);
        status_keep_flag98(0);
        EXPECT_EQ(system_state.exact_results, 7);
    }
}

}  // namespace
