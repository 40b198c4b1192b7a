// TEST MODE's message tests: the Old Type page of one message in every language, the Geometry
// and periodic-table pages, the Python messages and the error check in their screens, and the
// lists of messages to check last in each language (see testmode.h).
#include <array>
#include <cstring>

#include "base/display.h"
#include "base/running_app.h"
#include "devtools/msgview/msgview.h"
#include "devtools/msgview/msgview_rows.h"
#include "devtools/testmode/testmode.h"
#include "devtools/testmode/testmode_screen.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"
#include "sysui/input_line.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

// Pixel height of one text row; multiplied by a row number counted from 0 it gives that row's y.
constexpr int32_t kLine = TEXT_CELL_HEIGHT;
constexpr char kLangNoItem[] = "LangNo";
constexpr char kMainFolder[] = "main";
// The largest signed 16-bit number, matching the two bytes in which the number is stored.
constexpr int32_t kLastLangNo = 32767;
constexpr int32_t kRightEdge = 377;
constexpr int32_t kMsgPressExit = 2;

// ---- The lists of messages to check last --------------------------------------------------------

constexpr int32_t kEnglish[] = {499, 622, 625, 626, 668, 1358};
constexpr int32_t kSpanish[] = {37,   38,   149,  150,  173,  272,  273,  342,  430,
                                434,  435,  460,  461,  464,  498,  500,  720,  721,
                                729,  730,  820,  876,  877,  940,  942,  945,  1584,
                                1592, 1649, 1671, 1689, 1878, 1911, 1972, 2037, 2144};
// 1767 and 1768 stand in this list twice, so each is shown twice in a row; the count of 57 below
// includes the repeats.
constexpr int32_t kGerman[] = {
    10,   193,  194,  237,  303,  330,  336,  339,  341,  346,  353,  363,  379,  463,  464,
    483,  499,  500,  511,  512,  515,  523,  528,  546,  547,  574,  642,  651,  656,  670,
    691,  692,  695,  717,  742,  900,  1092, 1232, 1568, 1592, 1617, 1618, 1655, 1681, 1766,
    1767, 1767, 1768, 1768, 1905, 1937, 1941, 1942, 1972, 1983, 2048, 2145};
constexpr int32_t kFrench[] = {37,   38,   71,   206,  272,  273,  289,  297,  337,  342,
                               345,  346,  379,  430,  479,  483,  498,  500,  603,  617,
                               619,  694,  820,  876,  877,  883,  920,  1097, 1574, 1584,
                               1618, 1691, 1719, 1727, 1728, 1905, 1918, 1919, 1920, 1921,
                               1923, 1924, 1925, 1959, 1964, 1965, 1966, 1967, 2169};
constexpr int32_t kPortuguese[] = {6,   17,  21,  36,   37,   62,   63,   64,   65,  66,  71,
                                   72,  104, 148, 173,  244,  304,  339,  345,  366, 375, 391,
                                   465, 468, 498, 499,  500,  593,  639,  640,  641, 746, 747,
                                   820, 879, 898, 1766, 2182, 2185, 2186, 2187, 2188};
constexpr int32_t kChinese[] = {19,   62,   63,   64,   65,   66,   304, 820,
                                1021, 1113, 1116, 1578, 1591, 1592, 1658};
constexpr int32_t kRussian[] = {
    25,  26,  27,  28,  29,  30,  31,  32,  46,  62,  63,  64,  65,  82,  101, 122,
    123, 149, 150, 151, 177, 182, 183, 185, 209, 223, 261, 264, 265, 266, 268, 271,
    288, 296, 297, 298, 306, 336, 338, 341, 348, 357, 463, 464, 465, 466, 467, 468,
    469, 509, 514, 519, 520, 521, 522, 526, 537, 566, 567, 615, 617, 647, 648, 651,
    652, 665, 675, 694, 698, 699, 700, 708, 717, 742, 746, 809, 820, 897, 898};
// Ties each table to its length, so a number dropped or added by accident stops the build. A
// deliberate change to a list needs its count changed here as well.
static_assert(std::size(kEnglish) == 6 && std::size(kSpanish) == 36 && std::size(kGerman) == 57 &&
              std::size(kFrench) == 49 && std::size(kPortuguese) == 42 &&
              std::size(kChinese) == 15 && std::size(kRussian) == 79);

// Taking the array by reference keeps its length in the type, so the lists need no end marker. The
// messages run in table order, and since the result of each is dropped, no result ends the list
// early.
template <size_t N>
void run_list(const int32_t (&numbers)[N], const MsgViewApps& apps) {
    for (const int32_t n : numbers) (void)msgchk_show_message(n, apps);
}

// ---- The Python messages ------------------------------------------------------------------------

constexpr int32_t kPythonMessages[] = {3131, 3132, 3134, 3136, 3137, 3138, 3142, 3145, 3148};

// ---- Menus
// ----------------------------------------------------------------------------------------

constexpr std::array<const char*, 7> kTestMenu = {
    "--- Message TEST ---", "[1]:Old Type",        "[2]:Real Type", "[3]:Real Type GEO",
    "[4]:Real Type PHY",    "[5]:NRW LastMessage", "[6]:EXAM MODE"};
constexpr std::array<const char*, 3> kCheckMenu = {"--- MessageCheck ---", "[1]:Error",
                                                   "[2]:Python"};
// The digits must stay in step with kLastLanguages and with the function table in
// testmode_last_message_test, both of which are indexed by the key minus '1'.
constexpr std::array<const char*, 8> kLastMenu = {
    "-- NRW LastMessTEST --", "[1]:English",   "[2]:Espanol", "[3]:Deutsch",
    "[4]:Francais",           "[5]:Portugues", "[6]:Chinese", "[7]:Pycknn"};
// The Russian list runs in the language that is current (no table of its own here).
constexpr int32_t kRussianIndex = 7;
// The last element is a marker and not a language to select; testmode_last_message_test compares
// with it and then skips the selection.
constexpr std::array<int32_t, 7> kLastLanguages = {0, 1, 2, 3, 4, 5, kRussianIndex};

// Runs a menu of lines until EXIT or QUIT, handing the other character keys to choose.
template <size_t N, typename Choose>
void run_menu(const std::array<const char*, N>& lines, Choose choose) {
    // The screen is cleared only here, while the rows are printed again on every pass. A choose
    // function that paints over the menu therefore has to clear the screen itself before it
    // returns.
    tm_clear_display();
    for (;;) {
        tm_print_rows(lines.data(), static_cast<int32_t>(N));
        KeyCode key = 0;
        const int kind = tm_key(&key);
        if (kind == 0 && (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT)) return;
        // Keys of another kind are ignored, apart from the two that leave the menu; the loop just
        // prints the rows again.
        if (kind == 1) choose(key);
    }
}

// ---- The Old Type page
// ----------------------------------------------------------------------------

constexpr std::array<int32_t, 7> kOldTypeLanguages = {0, 3, 1, 4, 2, 5, 6};

// Load and store both get the folder here, so the number is kept separately for each application
// folder, and under "main" when the running application's folder name is empty.
const char* langno_folder() {
    return running_app_folder[0] != 0 ? running_app_folder : kMainFolder;
}

// ---- The Geometry and periodic-table pages ------------------------------------------------------

// The Geometry box: line count, the kinds (bit i set: line i a Geometry message) and up to six
// messages, and its key option.
void geometry_box(const MsgViewApps& apps, int32_t count, int32_t kinds,
                  std::array<int32_t, 6> messages, int32_t option) {
    disp_vram_fill(0, RGB565_WHITE);
    // The second argument packs two values: the kinds in the low byte and the option from bit 8
    // up. Kinds 0b111111 with option 4 give 63 | 1024 = 1087. Messages a caller leaves out of its
    // array arrive as 0.
    const int32_t args[MSGAPP_ARGS] = {count,       kinds | option << 8, messages[0], messages[1],
                                       messages[2], messages[3],         messages[4], messages[5]};
    const MsgCall call{0, 0, 0, 0, &apps};
    (void)msgw_call_app(call, MSGAPP_GEO_MESSAGE_BOX, args);
}

// A message of an application's own table at a pixel position (the Geometry or the periodic
// table's), cut at x 377.
void own_message(const MsgViewApps& apps, int32_t app, int32_t message, int32_t x, int32_t y) {
    // The call record holds only the address of apps, so it is built anew for each call and not
    // kept.
    const MsgCall call{0, 0, 0, 0, &apps};
    (void)msgw_call_app_with(call, app, message, x, y);
}

// Holds a screen until a key arrives. Which key it was does not matter, so EXIT also just moves on
// to the next step.
void wait_key() {
    KeyCode key = 0;
    (void)tm_key(&key);
}

}  // namespace

// Returns the stored message number, or 0 when the item is missing, is shorter than two bytes or
// cannot be read.
int32_t testmode_langno_load() {
    uint32_t size = 0;
    uint8_t bytes[2] = {};
    if (mcs_find_in_folder(langno_folder(), kLangNoItem, size) != 0 || size < 2) return 0;
    // The read names no item: it works on the one that the search above has just made current, so
    // the two calls must stay in this order.
    if (mcs_read_current(1, 2, bytes) != 0) return 0;
    // The high byte comes first: 0x01 0xF3 gives 499. The cast restores the sign, so 0xFF 0xFF
    // gives -1 and not 65535.
    return static_cast<int16_t>(bytes[0] << 8 | bytes[1]);
}

// Keeps the low 16 bits of the number, high byte first, as testmode_langno_load expects them: 499
// becomes 01 F3 00 00.
void testmode_langno_store(int32_t number) {
    const uint8_t bytes[4] = {static_cast<uint8_t>(number >> 8), static_cast<uint8_t>(number), 0,
                              0};
    const char* folder = langno_folder();
    uint32_t size = 0;
    // An existing item gets just the two number bytes rewritten. The folder and the four-byte item
    // are created only when the search fails.
    if (mcs_find_in_folder(folder, kLangNoItem, size) == 0) {
        (void)mcs_write_current(2, bytes, 0);
        return;
    }
    // The result of creating the folder is not looked at, so the item is attempted either way; the
    // index is needed only as an argument.
    int index = 0;
    (void)mcs_folder_create(folder, &index);
    (void)mcs_create_in_folder(folder, kLangNoItem, sizeof bytes, bytes);
}

void testmode_show_language_line(int32_t language, int32_t line, int32_t message) {
    text_locate(0, line - 1);
    // Printed ahead of the language check, so it happens even when the language turns out not to
    // be available.
    text_print_line_reverse(tm_text(""));
    const int32_t current = msg_current_language();
    LanguageInfo info{};
    // The selection is tried only if the language's information was found, and the message is
    // drawn only if both succeed. The restoring call below runs in either case.
    if (msg_language_info(0, &info, language) == 1 && msg_select_language(language) == 1) {
        (void)text_draw_msg(-1, message, 0, kLine * (line - 1), 0, COLOR_BLACK);
    }
    (void)msg_select_language(current);
}

void testmode_language_message_page() {
    // The page resumes at the number that was last stored for this folder.
    int32_t n = testmode_langno_load();
    for (;;) {
        for (int32_t i = 0; i < 7; ++i) {
            testmode_show_language_line(kOldTypeLanguages[static_cast<size_t>(i)], i + 1, n);
        }
        char number[12] = {};
        testmode_format_int(number, n);
        tm_print_at(0, 7, "LangNo>");
        tm_print_at(7, 7, number, TEXT_COLUMNS);
        // Stored on every pass before waiting for a key, so whichever way the page is left, the
        // number last shown is the one kept.
        testmode_langno_store(n);
        KeyCode key = 0;
        const int kind = tm_key(&key);
        if (kind == 1 && key >= '0' && key <= '9') {
            uint8_t digits[6] = {static_cast<uint8_t>(key), 0};
            // An entry that is not accepted leaves the page; the number stored above stays as it
            // was.
            if (input_digits_line(8, digits, 8, 5, 1) != INPUT_ACCEPTED) return;
            // Five digits can exceed 16 bits, and then the number wraps: 40000 becomes -25536. The
            // stored two bytes give back the same value.
            n = static_cast<int16_t>(
                input_digits_value(digits));  // the page keeps a signed 16-bit number
            continue;
        }
        if (kind == 1) continue;
        if (key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) return;
        // UP stops at 0 and DOWN at 32767; there is no wrapping round as in the label test.
        if (key == KEY_CTRL_UP && n != 0) --n;
        if (key == KEY_CTRL_DOWN && n != kLastLangNo) ++n;
    }
}

// Runs through a fixed series of screens with no way to skip ahead. Each popup is closed before
// the next screen is painted, and the caller has to repaint its menu afterwards.
void testmode_geometry_message_page(const MsgViewApps& apps) {
    // 1: three Geometry lines and "Press:[EXIT]".
    geometry_box(apps, 4, 0b0111, {267, 268, 269, kMsgPressExit}, 0);
    // 2: "Store In" with three Geometry lines and an empty name field.
    disp_vram_fill(0, RGB565_WHITE);
    // Opening the popup and working out text positions inside it must use the same size, so both
    // take it from this constant.
    constexpr int32_t kSize5 = 5;
    // Remembered so that popup_close runs only for a popup that really opened; the texts are drawn
    // in either case.
    bool opened = popup_open(kSize5) != 0;
    (void)popup_print_msg(5, kSize5, 1, 1);
    for (int32_t i = 0; i < 3; ++i) {
        own_message(apps, MSGAPP_GEO_MESSAGE_TEXT, 223 + i, popup_text_x(1),
                    popup_text_y(kSize5, i + 2));
    }
    (void)popup_print_text(kSize5, tm_text("[        ]"), 1, 5, 0, COLOR_BLACK, COLOR_WHITE);
    // Placed after the printing is done, so the cursor position set here is the one in force while
    // waiting.
    text_cursor_goto(3, 5);
    wait_key();
    if (opened) (void)popup_close();
    // 3: the picture-memory "Store In".
    disp_vram_fill(0, RGB565_WHITE);
    constexpr int32_t kSize4 = 4;
    opened = popup_open(kSize4) != 0;
    const int32_t picture[4] = {5, 19, 20, 1116};
    for (int32_t i = 0; i < 4; ++i) popup_print_msg_field(picture[i], kSize4, 1, i + 1);
    wait_key();
    if (opened) (void)popup_close();
    // 4: three Geometry boxes.
    geometry_box(apps, 6, 0b111111, {255, 256, 257, 258, 259, 260}, 4);
    // Bit 3 of the kinds is clear because the fourth line, "Press:[EXIT]", is a system message and
    // not one of Geometry's.
    geometry_box(apps, 4, 0b0111, {276, 277, 278, kMsgPressExit}, 0);
    geometry_box(apps, 5, 0b11111, {281, 282, 283, 284, 285}, 4);
    // 5: five Geometry lines and "Press:[EXIT]" in a popup of size 6.
    disp_vram_fill(0, RGB565_WHITE);
    constexpr int32_t kSize6 = 6;
    opened = popup_open(kSize6) != 0;
    for (int32_t i = 0; i < 5; ++i) {
        own_message(apps, MSGAPP_GEO_MESSAGE_TEXT, 329 + i, popup_text_x(1),
                    popup_text_y(kSize6, i + 1));
    }
    (void)popup_print_msg(kMsgPressExit, kSize6, 1, 6);
    wait_key();
    if (opened) (void)popup_close();
    // 6: the application's title and five Geometry lines, full colour off.
    disp_vram_fill(0, RGB565_WHITE);
    status_display_mode = STATUS_DISPLAY_MODE_PENDING;
    // The title is fetched through the system's own message call, whereas the five lines below it
    // come from the Geometry application.
    MessageText title{};
    (void)msg_get_text(1687, &title);
    (void)text_draw_msg_record_field(0, 0, kRightEdge, &title, 0, COLOR_BLACK, 1);
    // The first line starts at 2 * kLine, which leaves one text row free under the title.
    for (int32_t i = 0; i < 5; ++i) {
        own_message(apps, MSGAPP_GEO_MESSAGE_TEXT, 374 + i, 0, kLine * (i + 2));
    }
    wait_key();
    disp_vram_fill(0, RGB565_WHITE);
}

// Draws a single screen, waits for one key and leaves the display white; the menu that called it
// clears and prints itself again.
void testmode_periodic_message_page(const MsgViewApps& apps) {
    disp_vram_fill(0, RGB565_WHITE);
    // The add-in's title (its message 649) as a highlighted line, and its messages 6..10.
    const int32_t bar[MSGAPP_ARGS] = {649, 0, 0, 1};
    const MsgCall call{0, 0, 0, 0, &apps};
    (void)msgw_call_app(call, MSGAPP_ELEM_MESSAGE_TEXT, bar);
    // Messages 6 to 10 go on text rows 2 to 6, the same layout as the last Geometry screen.
    for (int32_t i = 0; i < 5; ++i) {
        own_message(apps, MSGAPP_ELEM_MESSAGE_TEXT, 6 + i, 0, kLine * (i + 2));
    }
    wait_key();
    disp_vram_fill(0, RGB565_WHITE);
}

// Neither this function nor the six like it below selects a language: the messages appear in
// whichever one is current, so a caller has to select it first.
void msgchk_last_messages_english(const MsgViewApps& apps) {
    run_list(kEnglish, apps);
}
void msgchk_last_messages_spanish(const MsgViewApps& apps) {
    run_list(kSpanish, apps);
}
void msgchk_last_messages_german(const MsgViewApps& apps) {
    run_list(kGerman, apps);
}
void msgchk_last_messages_french(const MsgViewApps& apps) {
    run_list(kFrench, apps);
}
void msgchk_last_messages_portuguese(const MsgViewApps& apps) {
    run_list(kPortuguese, apps);
}
void msgchk_last_messages_chinese(const MsgViewApps& apps) {
    run_list(kChinese, apps);
}
// Called without a selection before it, even from the menu, so the result depends on the language
// that happens to be current.
void msgchk_last_messages_russian(const MsgViewApps& apps) {
    run_list(kRussian, apps);
}

void testmode_last_message_test(const MsgViewApps& apps) {
    using ListRun = void (*)(const MsgViewApps&);
    // The order must match kLastLanguages and the rows of kLastMenu, since one index serves all
    // three.
    static constexpr std::array<ListRun, 7> kLists = {
        msgchk_last_messages_english, msgchk_last_messages_spanish,    msgchk_last_messages_german,
        msgchk_last_messages_french,  msgchk_last_messages_portuguese, msgchk_last_messages_chinese,
        msgchk_last_messages_russian};
    // Key '3' gives k = 2, which selects language 2 and runs the German list.
    run_menu(kLastMenu, [&](KeyCode key) {
        // Must come before the subtraction below: it keeps k within 0..6 for both tables.
        if (key < '1' || key > '7') return;
        const size_t k = static_cast<size_t>(key - '1');
        // The selection is not undone here, so it outlasts the list. Key '7' after key '1'
        // therefore starts the Russian numbers with whatever language the English run left
        // current.
        if (kLastLanguages[k] != kRussianIndex) (void)msg_select_language(kLastLanguages[k]);
        kLists[k](apps);
        // The messages have painted over the menu, and run_menu prints only its own rows again.
        tm_clear_display();
    });
}

void testmode_message_check_menu(const MsgViewApps& apps) {
    run_menu(kCheckMenu, [&](KeyCode key) {
        if (key == '1') {
            msgchk_error_messages(apps);
        } else if (key == '2') {
            // The nine messages are painted one after the other, each on a cleared screen so that
            // nothing of the one before shows through.
            for (const int32_t n : kPythonMessages) {
                tm_clear_display();
                (void)msgchk_paint_3131_3149(n, 0, apps);
            }
        } else {
            // Nothing was painted for such a key, so the clearing below is skipped and the menu
            // stays as it is.
            return;
        }
        tm_clear_display();
    });
}

void testmode_message_test_menu(const MsgViewApps& apps) {
    // A case that ends in break has used the screen and goes on to the clearing at the end; the
    // default returns and leaves the menu standing.
    run_menu(kTestMenu, [&](KeyCode key) {
        switch (key) {
            case '1':
                testmode_language_message_page();
                break;
            case '2':
                // Opens a second run_menu inside this one. EXIT there ends only the inner menu,
                // and this one is then printed again.
                testmode_message_check_menu(apps);
                break;
            case '3':
                testmode_geometry_message_page(apps);
                break;
            case '4':
                testmode_periodic_message_page(apps);
                break;
            case '5':
                testmode_last_message_test(apps);
                break;
            default:  // '6' and the rest: nothing
                return;
        }
        tm_clear_display();
    });
}
