/*
 * Checks the error, warning and text boxes by comparing whole screens. A test queues its keys,
 * calls the box, which takes them until one closes it, and then compares the content pixels with a
 * painted background or with a screen rebuilt from expected texts. A box normally puts back what
 * it covered, so its layout can be compared after the call only when it was drawn without a save
 * level or with the save stack full; the examination box is captured during its key waits instead.
 * The display, the key queue and the popup stack are shared by all these steps, so keys must be
 * queued before the call and pixels captured before the next drawing.
 */
#include "sysui/error_box.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "sysui/exam_mode.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/screen_fixture.h"

namespace {

// These are control key codes. An error box closes on EXIT, AC, LEFT, RIGHT and QUIT and ignores
// EXE, UP, F1 and F6; a WARNING question instead answers to F1, F6, EXIT and QUIT.
constexpr int16_t kExit = 30002;
constexpr int16_t kExe = 30004;
constexpr int16_t kF1 = 30009;
constexpr int16_t kF6 = 30014;
constexpr int16_t kAc = 30015;
constexpr int16_t kLeft = 30020;
constexpr int16_t kRight = 30021;
constexpr int16_t kQuit = KEY_CTRL_QUIT;
constexpr int16_t kUp = 30018;

// The texts of box lines 1..3 by code, as the calculator shows them; "" stands for a blank line.
struct TableCase {
    int32_t code;
    int32_t messages[3];
    // Compared exactly, so leading and trailing blanks matter in any line that has visible text.
    const char* lines[3];
};

// One row for each entry of the error table, so an entry added there needs a row here or the count
// check fails. Codes 31 and 32 share the messages of 2, and 33 those of 28. The gaps, such as 27
// and 45, are codes the lookup must not find.
const TableCase kTableCases[] = {
    {1, {56, 57, 58}, {"", "      Break      ", ""}},
    {2, {79, 80, 81}, {"", " Syntax ERROR    ", ""}},
    {3, {82, 83, 84}, {"", " Ma ERROR        ", ""}},
    {4, {76, 77, 78}, {"", " Memory ERROR    ", ""}},
    {5, {85, 86, 87}, {"", " Go ERROR        ", ""}},
    {6, {88, 89, 90}, {"", " Nesting ERROR   ", ""}},
    {7, {91, 92, 93}, {"", " Stack ERROR     ", ""}},
    {8, {94, 95, 96}, {"", " Argument ERROR  ", ""}},
    {9, {97, 98, 99}, {"", " Dimension ERROR ", ""}},
    {10, {100, 101, 102}, {"", " Com ERROR       ", ""}},
    {11, {103, 104, 105}, {"", " Transmit ERROR  ", ""}},
    {12, {106, 107, 108}, {"", " Receive ERROR   ", ""}},
    {13, {109, 110, 111}, {"", " Memory Full     ", ""}},
    {14, {112, 113, 114}, {"", " Undefined       ", ""}},
    {15, {115, 116, 117}, {"", " Overflow ERROR  ", ""}},
    {16, {1709, 1710, 1711}, {"", " Out of Domain", ""}},
    {17, {121, 122, 123}, {"", " Non-Real ERROR  ", ""}},
    {18, {124, 125, 126}, {"", " No Solution     ", ""}},
    {19, {127, 128, 129}, {"", " Mismatch        ", ""}},
    {20, {130, 131, 132}, {"", " No Variable     ", ""}},
    {21, {133, 134, 135}, {"", " Not Found       ", ""}},
    {22, {136, 137, 138}, {"", "Application ERROR", ""}},
    {23, {73, 74, 75}, {"", " System ERROR    ", ""}},
    {24, {139, 140, 141}, {"", " Already Exists  ", ""}},
    {25, {142, 143, 144}, {" Complex Number  ", "         In List ", ""}},
    {26, {145, 146, 147}, {" Complex Number  ", "       In Matrix ", ""}},
    {28, {152, 153, 154}, {"", " Range ERROR     ", ""}},
    {29, {70, 71, 72}, {"", " Time Out        ", ""}},
    {30, {67, 68, 69}, {"", " Condition ERROR ", ""}},
    {31, {79, 80, 81}, {"", " Syntax ERROR    ", ""}},
    {32, {79, 80, 81}, {"", " Syntax ERROR    ", ""}},
    {33, {152, 153, 154}, {"", " Range ERROR     ", ""}},
    {34, {698, 699, 700}, {"", " Circular ERROR  ", ""}},
    {35, {602, 603, 604}, {"", "No Real Roots    ", ""}},
    {36, {726, 727, 728}, {"", " Version ERROR   ", ""}},
    {37, {482, 483, 484}, {"", " Card ERROR      ", ""}},
    {38, {460, 461, 462}, {"", "Card is protected", ""}},
    {39, {425, 426, 427}, {"", "  Invalid Card   ", ""}},
    {40, {655, 656, 657}, {"", "     No Card     ", ""}},
    {41, {707, 708, 709}, {"", "SD Card Full     ", ""}},
    {42, {704, 705, 706}, {"Storage Memory   ", "            Full ", ""}},
    {43, {479, 480, 481}, {"", " Data ERROR      ", ""}},
    {44, {717, 718, 719}, {"Invalid file name", "or folder name.  ", ""}},
    {46, {667, 668, 669}, {"", "  Too Much Data", ""}},
    {48, {787, 788, 789}, {"", "Conversion ERROR", ""}},
    {49, {879, 880, 881}, {"", " Can't Simplify", ""}},
    {50, {873, 874, 875}, {"", "Invalid Data Size", ""}},
    {51, {876, 877, 878}, {" Invalid", "     Data Number", ""}},
    {52, {882, 883, 884}, {" Complex Number  ", "         In Data", ""}},
    {54, {904, 905, 906}, {"  Too Many", "     Variables", ""}},
    {55, {1573, 1574, 1575}, {" Expression", " in use", ""}},
    {57, {1567, 1568, 1569}, {"", "     No Memo", ""}},
    {58, {1727, 1728, 1729}, {" USB Connect", " ERROR", ""}},
    {59, {1754, 1755, 1756}, {" Only one memo", " allowed", " per line."}},
    {60, {1590, 1591, 1592}, {"CSV error", "in row   ", "or column"}},
    {62, {677, 678, 679}, {"", "  Invalid Type   ", ""}},
    {63, {1691, 1692, 1693}, {" Invalid list", " or matrix", ""}},
    {64, {1694, 1695, 1696}, {" Input value", " must be integer", ""}},
    {65, {1697, 1698, 1699}, {" Input value", " must be a matrix", ""}},
    {66, {1700, 1701, 1702}, {" Input value", " must be a list", ""}},
    {67, {1703, 1704, 1705}, {" Input value", " must be a", " real number"}},
    {68, {1706, 1707, 1708}, {" Invalid Polar", " Form", ""}},
    {69, {1712, 1713, 1714}, {"", " Invalid Setting", ""}},
    {70, {1718, 1719, 1720}, {" Infinitely", " Many Solutions", ""}},
    {71, {1724, 1725, 1726}, {" No item", " is selected", ""}},
    {72, {1730, 1731, 1732}, {"", " No File     ", ""}},
    {73, {1733, 1734, 1735}, {" Too many", " path levels", ""}},
    {74, {1617, 1618, 1619}, {"", "Finish plotting  ", ""}},
    {75, {1715, 1716, 1717}, {"", " Out of Range", ""}},
    {76, {1932, 1933, 1934}, {" Wrong", " argument size", " relationship."}},
    {77, {2007, 2008, 2009}, {"", " No Data", ""}},
    {78, {2010, 2011, 2012}, {" Improper Number ", " of Elements", ""}},
    {79, {2015, 2016, 2017}, {" Not Enough", " Elements", ""}},
    {80, {2024, 2025, 2026}, {"", " Underflow", ""}},
    {81, {1736, 1737, 1738}, {" Draw at least", " two points", ""}},
    {82, {1739, 1740, 1741}, {" Create filled-in", " figure", ""}},
    {83, {1984, 1985, 1986}, {"Requires", "one variable", "expression."}},
    {84, {1946, 1947, 1948}, {"Value outside of ", "V-Window range ", "can't be updated."}},
    {85, {2028, 2029, 2030}, {" Invalid ", " Graph Type", ""}},
    {86, {1955, 1956, 1957}, {"Too Many Sectors", "", ""}},
    {87, {2147, 2148, 2149}, {"", " Data is in use", ""}},
    {89, {2228, 2229, 2230}, {" Complex Number", "       In Vector ", ""}},
    {90, {2231, 2232, 2233}, {" Complex Number", "   In Matrix or", "          Vector"}},
    {91, {2234, 2235, 2236}, {" Invalid list,", " matrix or vector", ""}},
    {92, {2237, 2238, 2239}, {" Input value", " must be a vector", ""}},
    {93, {2240, 2241, 2242}, {" Input value", " must be a matrix", " or vector"}},
    {94, {2243, 2244, 2245}, {"", "", ""}},
};

// Only the pointer type changes and nothing is copied, so the string must outlive the call it is
// passed to.
const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

// The English text as the box shows it: a line of blanks or no text at all reads as blank.
std::string shown_text(int32_t message) {
    const uint8_t* t = msg_english_text(message);
    std::string s = t != nullptr ? reinterpret_cast<const char*>(t) : "";
    // Only a text made up entirely of blanks collapses to the empty string; " No Data" keeps its
    // leading blank and is compared with it.
    return s.find_first_not_of(' ') == std::string::npos ? std::string() : s;
}

// Copies rows 0 to 191 in row order, so pixel (y, x) sits at y * DISP_WIDTH + x. The result is a
// copy, so later drawing does not alter a captured screen.
std::vector<uint16_t> content_pixels() {
    std::vector<uint16_t> v;
    v.reserve(static_cast<size_t>(DISP_WIDTH) * 192);
    for (int32_t y = 0; y < 192; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) v.push_back(disp_get_pixel(y, x));
    }
    return v;
}

// A pattern of every colour so that a restore is visible pixel by pixel.
void paint_background() {
    // Bands of seven rows: rows 0 to 6 take colour 0, rows 7 to 13 colour 1, and row 56 starts
    // again at 0.
    for (int32_t y = 0; y < 192; ++y) {
        disp_fill_content_clipped(0, y, DISP_WIDTH - 1, y, (y / 7) % 8);
    }
}

// Its helpers queue keys and build the screen pairs that the suites compare. Both screens of a
// pair start from the same white fill, so a difference can only come from the box.
class ErrorBoxFixture : public ScreenKeyTest {
  protected:
    // Control codes the box will take, in order.
    static void keys(std::initializer_list<int16_t> codes) {
        // A failed assertion returns from this helper only: the test is marked as failed, but its
        // body goes on to call the box without the remaining keys.
        ASSERT_TRUE(queue_control_keys(codes));
    }
    static void char_key(int16_t c) { ASSERT_TRUE(queue_char_key(c)); }

    // The error box's screen, drawn without a save level so that it stays after the box ends.
    static std::vector<uint16_t> box_screen(int32_t code) {
        disp_fill_content(COLOR_WHITE);
        // The key has to be waiting before err_box is called, because the box returns only after a
        // key that closes it.
        keys({kExit});
        EXPECT_EQ(err_box(code, 0), 0);
        return content_pixels();
    }
    // The same screen built from the expected texts.
    static std::vector<uint16_t> expected_screen(int32_t size,
                                                 const std::vector<std::string>& lines) {
        disp_fill_content(COLOR_WHITE);
        // The size selects the frame's top and bottom rows and is also passed to the text printer,
        // so both must get the same value for the lines to fall inside the frame.
        popup_frame_draw(POPUP_X1, popup_top_row[size], POPUP_X2, popup_bottom_row[size]);
        for (size_t i = 0; i < lines.size(); ++i) {
            popup_print_text(size, u8(lines[i].c_str()), 1, static_cast<int32_t>(i) + 1, 0,
                             COLOR_BLACK, COLOR_WHITE);
        }
        popup_print_text(size, u8("   Press:[EXIT]  "), 1, static_cast<int32_t>(lines.size()) + 1,
                         0, COLOR_BLACK, COLOR_WHITE);
        return content_pixels();
    }
};

using ErrorBoxTable = ErrorBoxFixture;
using ErrorBoxRaise = ErrorBoxFixture;
using ErrorBoxWarning = ErrorBoxFixture;
using ErrorBoxText = ErrorBoxFixture;

// ---- The table ---------------------------------------------------------------------------------

TEST_F(ErrorBoxTable, EveryCodeHasItsMessagesAndTexts) {
    // Equal counts, distinct codes in the table and a successful lookup for every row below
    // together show that no table entry lacks a row here. The count alone would miss an entry that
    // appears twice.
    ASSERT_EQ(sizeof(kTableCases) / sizeof(kTableCases[0]), static_cast<size_t>(ERR_TABLE_COUNT));
    std::set<int32_t> codes;
    for (int i = 0; i < ERR_TABLE_COUNT; ++i) codes.insert(err_code_table()[i].code);
    EXPECT_EQ(codes.size(), static_cast<size_t>(ERR_TABLE_COUNT)) << "codes must be distinct";
    for (const TableCase& c : kTableCases) {
        SCOPED_TRACE(c.code);
        const ErrorCodeEntry* e = err_find_code(c.code);
        // This has to be an ASSERT, since the loop below reads through the pointer.
        ASSERT_NE(e, nullptr);
        for (int line = 0; line < 3; ++line) {
            EXPECT_EQ(e->messages[line], c.messages[line]) << "line " << line + 1;
            EXPECT_EQ(shown_text(c.messages[line]), c.lines[line]) << "line " << line + 1;
        }
    }
    EXPECT_EQ(shown_text(ERR_MSG_PRESS_EXIT), "   Press:[EXIT]  ");
}

TEST_F(ErrorBoxTable, MessagesOfTheBoxesThemselves) {
    struct Case {
        int32_t message;
        const char* text;
    };
    // These texts are not in the table above. Messages 148 to 151 hold the lines of the code 27
    // box, 807 and 808 those of the code 47 warning, and 894 to 896 those of the code 53 warning.
    const Case cases[] = {
        {2, "   Press:[EXIT]  "},
        {148, "Can't Solve!     "},
        {149, "Adjust initial   "},
        {150, " value or bounds."},
        {151, "Then try again.  "},
        {807, "More solutions "},
        {808, "may exist.           "},
        {894, "This Folvia file"},
        {895, "is for a different"},
        {896, "version."},
        {814, "      WARNING!      "},
        {2175, "Yes:[F1] No:[F6]"},
        {3151, "     ATTENTION"},
        {3152, "This Examination"},
        {3153, "Mode is not"},
        {3154, "allowed for IB."},
        {3155, "OK?"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_text(c.message), c.text) << c.message;
}

TEST_F(ErrorBoxTable, CodesWithoutAnEntry) {
    // A null result does not mean that a code has no box: 27 has lines of its own, 47 and 53 have
    // warning lines, and 56 falls back to its number. The list covers each gap in the table and
    // values beyond both ends.
    for (int32_t code : {0, 27, 45, 47, 53, 56, 61, 88, 95, 96, 1000, -1}) {
        EXPECT_EQ(err_find_code(code), nullptr) << code;
    }
}

TEST_F(ErrorBoxTable, EveryCodeShowsItsLinesOnScreen) {
    for (const TableCase& c : kTableCases) {
        SCOPED_TRACE(c.code);
        const auto shown = box_screen(c.code);
        const auto expected = expected_screen(4, {c.lines[0], c.lines[1], c.lines[2]});
        EXPECT_TRUE(shown == expected);
    }
}

TEST_F(ErrorBoxTable, SameBoxForSyntaxAndRangeCodes) {
    EXPECT_TRUE(box_screen(2) == box_screen(31));
    EXPECT_TRUE(box_screen(2) == box_screen(32));
    EXPECT_TRUE(box_screen(28) == box_screen(33));
    // Two different codes must give different screens; otherwise the equalities above would also
    // hold for boxes that show no text.
    EXPECT_FALSE(box_screen(2) == box_screen(28));
}

TEST_F(ErrorBoxTable, FallbackLines) {
    struct Case {
        int32_t code;
        const char* third;
    };
    // The fallback formats whatever code it is given: 47 yields its number here although the
    // warning box has its own lines for it, and a negative code keeps its sign.
    for (const Case c :
         {Case{56, "Error No[56]"}, Case{61, "Error No[61]"}, Case{88, "Error No[88]"},
          Case{47, "Error No[47]"}, Case{123456, "Error No[123456]"}, Case{-7, "Error No[-7]"}}) {
        // The caller supplies the buffer and the text is read through the returned pointer. The
        // longest result here, "Error No[123456]", needs 17 bytes with its terminator.
        uint8_t out[48];
        EXPECT_STREQ(reinterpret_cast<char*>(err_fallback_line(3, c.code, out)), c.third);
        EXPECT_STREQ(reinterpret_cast<char*>(err_fallback_line(1, c.code, out)),
                     "Undefinition    ");
        EXPECT_STREQ(reinterpret_cast<char*>(err_fallback_line(2, c.code, out)),
                     "         Error  ");
    }
}

// ---- err_raise and err_box
// -----------------------------------------------------------------------

TEST_F(ErrorBoxRaise, UnknownCodeShowsErrorNumber) {
    const auto shown = box_screen(56);
    EXPECT_TRUE(shown ==
                expected_screen(4, {"Undefinition    ", "         Error  ", "Error No[56]"}));
}

TEST_F(ErrorBoxRaise, CantSolveIsAFiveLineBox) {
    const auto shown = box_screen(27);
    EXPECT_TRUE(shown == expected_screen(5, {"Can't Solve!     ", "Adjust initial   ",
                                             " value or bounds.", "Then try again.  "}));
}

TEST_F(ErrorBoxRaise, ClosesOnlyOnItsKeysAndRestoresTheScreen) {
    struct Case {
        int16_t key;
        int answer;
    };
    // The answers belong to err_wait_exit_key alone; err_raise returns 0 whichever of these keys
    // closes its box.
    for (const Case c :
         {Case{kExit, 0}, Case{kAc, 13}, Case{kLeft, 18}, Case{kRight, 19}, Case{kQuit, 27}}) {
        SCOPED_TRACE(c.key);
        paint_background();
        const auto before = content_pixels();
        // Keys that must not close it come first; the closing key is the last one queued.
        keys({kExe, kUp, kF1, kF6});
        char_key('A');
        keys({c.key});
        EXPECT_EQ(err_raise(16), 0);
        // An empty queue shows that the box stayed open up to the last key. Had F1 closed it, F6,
        // the character and the closing key would still be waiting.
        EXPECT_EQ(key_queue_count(), 0);
        EXPECT_TRUE(content_pixels() == before);
        // The level is the index of the topmost open popup, so -1 means that none is open.
        EXPECT_EQ(popup_stack.level, -1);

        keys({kExe});
        char_key('1');
        keys({c.key});
        EXPECT_EQ(err_wait_exit_key(), c.answer);
        EXPECT_EQ(key_queue_count(), 0);
    }
}

TEST_F(ErrorBoxRaise, CodeZeroShowsNothing) {
    paint_background();
    const auto before = content_pixels();
    // No key is queued here, so code 0 has to return before any wait for one.
    EXPECT_EQ(err_box(0, 1), 0);
    EXPECT_EQ(err_raise(0), 0);
    EXPECT_TRUE(content_pixels() == before);
    EXPECT_EQ(popup_stack.level, -1);
}

TEST_F(ErrorBoxRaise, KeepsTextAndGraphCursors) {
    text_locate(5, 3);
    text_cursor_set_kind(5);
    const GraphCursorState shown_cursor{40, 50, 1, {}};
    graph_cursor_state_set(&shown_cursor);
    // Both records start zeroed, so a field that the save does not write cannot make the byte
    // comparison fail.
    TextPrintState before{};
    text_state_save_full(&before);
    keys({kExit});
    err_raise(3);
    TextPrintState after{};
    text_state_save_full(&after);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(graph_cursor_x, 40);
    EXPECT_EQ(graph_cursor_y, 50);
    EXPECT_EQ(graph_cursor_shown, 1);
}

// A full menu stack shows its overflow box in the error box's text box with nothing installed
// (a box that was registered at start-up once went missing in the window).
TEST_F(ErrorBoxRaise, TheOverflowTextBoxNeedsNoInstaller) {
    fkey_reset_state();
    // Two keys are queued and one must be left over, which shows that the box opened once and took
    // a single key. With only one queued, a second box would find nothing to close it.
    keys({kExit, kExit});
    // The bound is inclusive, so this pushes one menu more than there are slots and only the last
    // push overflows.
    for (int32_t i = 0; i <= FKEY_STACK_SLOTS; ++i) fkey_push_menu(i);
    EXPECT_EQ(key_queue_count(), 1) << "the overflow box waited for one EXIT";
    fkey_reset_state();
}

TEST_F(ErrorBoxRaise, FullSaveStackStillShowsTheLines) {
    // Takes every save level, so the box has none left in which to keep the screen it covers.
    for (int i = 0; i < POPUP_LEVELS; ++i) ASSERT_EQ(popup_open(1), 1);
    disp_fill_content(COLOR_WHITE);
    keys({kExit});
    EXPECT_EQ(err_raise(2), 0);
    // The level is unchanged, so the box must not close a popup that it did not open itself.
    EXPECT_EQ(popup_stack.level, POPUP_LEVELS - 1);
    // No frame, the lines stay on screen: compare line 2 with the text drawn alone.
    const auto shown = content_pixels();
    disp_fill_content(COLOR_WHITE);
    popup_print_text(4, u8(" Syntax ERROR    "), 1, 2, 0, COLOR_BLACK, COLOR_WHITE);
    popup_print_text(4, u8("   Press:[EXIT]  "), 1, 4, 0, COLOR_BLACK, COLOR_WHITE);
    EXPECT_TRUE(shown == content_pixels());
}

// Outside the main menu and unforced, the examination code shows the plain examination box:
// the display at its key waits is the one exam_mode_box draws, with no guarded box open; it
// waits for EXIT and puts the screen back.
TEST_F(ErrorBoxRaise, ExaminationCodeGoesToTheExamBox) {
    std::vector<std::vector<uint16_t>> shown;
    std::vector<uint32_t> guards;
    // Captures the screen and the guard bits whenever the key queue is reported empty, which
    // happens while the box waits. After err_raise returns, the background is back and there is no
    // box left to compare.
    host_.set_key_report_observer([&](const HostMessage& m) {
        if (m.id != HOST_MSG_KEY_QUEUE_EMPTY) return;
        shown.push_back(content_pixels());
        guards.push_back(exam_guard);
    });
    paint_background();
    const auto before = content_pixels();
    script({kExe, kExit});
    EXPECT_EQ(err_raise(CALC_ERR_EXAM_MODE), 0);
    EXPECT_EQ(key_queue_count(), 0);
    EXPECT_TRUE(content_pixels() == before);
    EXPECT_EQ(popup_stack.level, -1);
    // Copied because the second run reuses the vector. The guard list is not cleared, so its copy
    // is what limits the check at the end to the err_raise run.
    const auto raised = shown;
    const auto raised_guards = guards;
    shown.clear();
    script({kExit});
    EXPECT_EQ(exam_mode_box(1), 0);
    // The observer holds references to this test's local vectors and must be removed before they
    // go out of scope.
    host_.set_key_report_observer(nullptr);
    // One capture comes from the wait before EXE and another from the wait after it. The two
    // ASSERTs also protect the front() calls below.
    ASSERT_GE(raised.size(), 2u) << "EXE is ignored, EXIT closes";
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(raised.front() == shown.front());
    // Without this check, two runs that drew nothing at all would compare equal and pass.
    EXPECT_FALSE(raised.front() == before);
    for (const uint32_t g : raised_guards) EXPECT_EQ(g & EXAM_GUARD_MODE_BOX, 0u);
}

// ---- WARNING boxes -----------------------------------------------------------------------------

TEST_F(ErrorBoxWarning, FrameGeometry) {
    struct Case {
        int32_t size;
        int32_t top;
        int32_t bottom;
    };
    // Each line adds 24 rows: bottom minus top is 116, 140 and 164, which is 24 * size + 44. Sizes
    // 4 and 5 share the top row 13, while size 3 starts lower at 38.
    for (const Case c : {Case{3, 38, 154}, Case{4, 13, 153}, Case{5, 13, 177}}) {
        SCOPED_TRACE(c.size);
        int32_t top = 0;
        int32_t bottom = 0;
        ASSERT_TRUE(err_warning_rect(c.size, &top, &bottom));
        EXPECT_EQ(top, c.top);
        EXPECT_EQ(bottom, c.bottom);
        // Green appears nowhere in the frame, so the two outside checks can tell untouched
        // background from the white and black that the box draws.
        disp_fill_content(COLOR_GREEN);
        err_warning_frame_draw(top, bottom);
        // The checks step inwards along the diagonal from the corner (top, 11): outline, light
        // edge, then red band, one pixel each time.
        EXPECT_EQ(disp_get_pixel(top, 11), 0x0000);  // outline
        EXPECT_EQ(disp_get_pixel(bottom, 372), 0x0000);
        EXPECT_EQ(disp_get_pixel(top + 1, 12), 0xFFFF);  // light edge
        EXPECT_EQ(disp_get_pixel(top + 2, 13), 0xF800);  // red band
        EXPECT_EQ(disp_get_pixel(bottom - 2, 370), 0xF800);
        EXPECT_EQ(disp_get_pixel(top + 30, 17), 0x0000);                          // inner box
        EXPECT_EQ(disp_get_pixel(top + 40, 100), 0xFFFF);                         // white inside
        EXPECT_EQ(disp_get_pixel(top - 1, 11), disp_palette_color(COLOR_GREEN));  // outside
        EXPECT_EQ(disp_get_pixel(top, 10), disp_palette_color(COLOR_GREEN));
    }
}

TEST_F(ErrorBoxWarning, QuestionAnswersByKey) {
    struct Case {
        std::vector<int16_t> keys;
        int answer;
    };
    // Only F1 means yes. AC and LEFT, which close an error box, are ignored by a question, so the
    // last case stays open until its F1.
    const Case cases[] = {
        {{kF1}, 1}, {{kF6}, 0}, {{kExit}, 0}, {{kQuit}, 0}, {{kAc, kLeft, kExe, kF1}, 1},
    };
    for (const Case& c : cases) {
        paint_background();
        const auto before = content_pixels();
        for (int16_t k : c.keys) keys({k});
        // Message number 0 leaves its line blank, so only the first two lines carry text.
        EXPECT_EQ(err_warning_box_n(5, 807, 808, 0, 0), c.answer);
        EXPECT_EQ(key_queue_count(), 0);
        EXPECT_TRUE(content_pixels() == before);
    }
}

TEST_F(ErrorBoxWarning, RefusedSizesDrawNothing) {
    paint_background();
    const auto before = content_pixels();
    // Sizes 3 to 5 are the accepted ones, and 2 and 6 are their nearest neighbours. A refusal
    // returns 0 just as a "no" does, so the unchanged screen is what tells them apart. No key is
    // queued, so a refusal must not wait for one.
    for (int32_t size : {-1, 0, 1, 2, 6}) {
        EXPECT_EQ(err_warning_box_n(size, 807, 808, 0, 0), 0);
        EXPECT_EQ(err_warning_box(size, nullptr, ERR_LINES_MESSAGES, 1, nullptr, nullptr), 0);
    }
    EXPECT_EQ(exam_ib_attention_box(6), 0);
    EXPECT_TRUE(content_pixels() == before);
}

// Draws a size-4 WARNING in exit mode with a full save stack, so the box stays on screen.
class WarningOnScreen : public ErrorBoxFixture {
  protected:
    // With every level in use the box cannot save the screen, and its drawing remains after it
    // returns. The white fill matches the one with which expected_warning starts.
    void fill_stack() {
        for (int i = 0; i < POPUP_LEVELS; ++i) ASSERT_EQ(popup_open(1), 1);
        disp_fill_content(COLOR_WHITE);
    }
    static std::vector<uint16_t> expected_warning(int32_t size,
                                                  const std::vector<std::string>& lines,
                                                  const char* last) {
        disp_fill_content(COLOR_WHITE);
        int32_t top = 0;
        int32_t bottom = 0;
        EXPECT_TRUE(err_warning_rect(size, &top, &bottom));
        err_warning_frame_draw(top, bottom);
        for (size_t i = 0; i < lines.size(); ++i) {
            // Lines are 24 rows apart, starting 35 below the frame's top: a size 4 box with its
            // top at 13 has them at 48, 72 and 96.
            text_draw(21, top + 35 + 24 * static_cast<int32_t>(i), u8(lines[i].c_str()), 0, 359,
                      0x0000, 0xFFFF, 1);
        }
        // The prompt's row depends on the size and not on how many lines are passed, so a short
        // list still matches. For size 4 it is 13 + 96 + 11 = 120, one step below the third line;
        // a box of a given size thus has room for one message line fewer.
        text_draw(21, top + 24 * size + 11, u8(last), 0, 359, 0x0000, 0xFFFF, 1);
        return content_pixels();
    }
};
using ErrorBoxWarningLines = WarningOnScreen;

TEST_F(ErrorBoxWarningLines, Box4ShowsThreeMessagesOnly) {
    fill_stack();
    keys({kExit});
    // The fourth argument is the number of a message with visible text, so if it were printed the
    // screens would differ. The 0 before it leaves the third line blank.
    EXPECT_EQ(err_warning_box4(807, 808, 0, 814), 0);
    const auto shown = content_pixels();
    EXPECT_TRUE(shown == expected_warning(4, {"More solutions ", "may exist.           "},
                                          "   Press:[EXIT]  "));
}

TEST_F(ErrorBoxWarningLines, WarningCodes) {
    struct Case {
        int32_t code;
        std::vector<std::string> lines;
    };
    // The first two codes have no table entry but have warning lines of their own; the third has
    // neither and shows the fallback lines with its number.
    const Case cases[] = {
        {47, {"More solutions ", "may exist.           "}},
        {53, {"This Folvia file", "is for a different", "version."}},
        {56, {"Undefinition    ", "         Error  ", "Error No[56]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // The previous pass left every level in use, and fill_stack asserts that each of its opens
        // succeeds, so the stack has to be emptied first.
        popup_reset();
        fill_stack();
        keys({kAc});
        EXPECT_EQ(err_warning_box_code(c.code), 0);
        const auto shown = content_pixels();
        EXPECT_TRUE(shown == expected_warning(4, c.lines, "   Press:[EXIT]  "));
    }
}

TEST_F(ErrorBoxWarningLines, StringsAndNullEntries) {
    fill_stack();
    // 0xF9C9 moves one cell on, as in the menus' overflow texts.
    const uint8_t* strings[4] = {u8("AB"), nullptr,
                                 u8("\xF9\xC9"
                                    "C"),
                                 nullptr};
    keys({kF1});
    // Zero as the fourth argument makes the box a question with the yes/no prompt, and F1 returns
    // 1. The calls that pass 1 there get the EXIT prompt and return 0.
    EXPECT_EQ(err_warning_box(5, strings, ERR_LINES_STRINGS, 0, nullptr, nullptr), 1);
    const auto shown = content_pixels();
    EXPECT_TRUE(shown == expected_warning(5, {"AB", "", " C", ""}, "Yes:[F1] No:[F6]"));
}

TEST_F(ErrorBoxWarningLines, MessageRecords) {
    fill_stack();
    MessageText record{};
    msg_get_text(807, &record);
    // A size 4 box has three message lines and so takes three pointers. The array refers to the
    // local record, which must stay alive until the box returns.
    const MessageText* records[3] = {nullptr, &record, nullptr};
    keys({kLeft});
    EXPECT_EQ(err_warning_box(4, nullptr, ERR_LINES_RECORDS, 1, nullptr, records), 0);
    const auto shown = content_pixels();
    EXPECT_TRUE(shown == expected_warning(4, {"", "More solutions "}, "   Press:[EXIT]  "));
}

TEST_F(ErrorBoxWarning, AttentionQuestion) {
    struct Case {
        int16_t key;
        int answer;
    };
    for (const Case c : {Case{kF1, 1}, Case{kF6, 0}, Case{kExit, 0}}) {
        // Shift is set beforehand so that the check after the call shows the box cleared it,
        // whichever key gave the answer.
        status_set_shift_state(KEY_STATE_SHIFT);
        status_dirty = 0;
        disp_fill_content(COLOR_WHITE);
        keys({c.key});
        EXPECT_EQ(exam_ib_attention_box(5), c.answer);
        EXPECT_EQ(system_state.shift_state, 0);
        // Drawn without a save level: the box stays for the caller to redraw.
        EXPECT_EQ(disp_get_pixel(13 + 2, 13), 0xF800);
    }
}

// ---- Text box ----------------------------------------------------------------------------------

TEST_F(ErrorBoxText, MenuOverflowOpensIt) {
    fkey_reset_state();
    // These pushes fit without a box; keys are queued only later, for the one opened by the push
    // of 99.
    for (int32_t i = 0; i < 32; ++i) fkey_push_menu(i);
    paint_background();
    const auto before = content_pixels();
    // The box is up while the overflow is refused: it takes EXE (ignored) and RIGHT (closes).
    keys({kExe, kRight});
    fkey_push_menu(99);
    EXPECT_EQ(key_queue_count(), 0);
    // The depth is still 32, so the push that did not fit was dropped once the box closed.
    EXPECT_EQ(fkey_menu_stack_depth(), 32);
    EXPECT_TRUE(content_pixels() == before);
    EXPECT_EQ(popup_stack.level, -1);
}

TEST_F(ErrorBoxText, PrintsFromTheFirstTextLine) {
    // The full save stack keeps the text on screen after the box has closed, as in the warning
    // tests.
    for (int i = 0; i < POPUP_LEVELS; ++i) ASSERT_EQ(popup_open(1), 1);
    disp_fill_content(COLOR_WHITE);
    // Two cell-forward characters move the text inside the frame: x 36.
    const uint8_t text[] = {0xF9, 0xC9, 0xF9, 0xC9, 'H', 'i', 0};
    keys({kExit});
    EXPECT_EQ(err_text_box(4, text), 0);
    const auto shown = content_pixels();
    disp_fill_content(COLOR_WHITE);
    // Nothing but the text is expected, with neither a frame nor a prompt line: this box adds no
    // EXIT line of its own, although it still waits for a key.
    text_draw(36, 24, u8("Hi"), 0, -1, 0x0000, 0xFFFF, 1);
    EXPECT_TRUE(shown == content_pixels());
}

}  // namespace
