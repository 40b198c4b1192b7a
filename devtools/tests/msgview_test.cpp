// The message-in-context viewer: the dispatcher's rules (the number shown last, groups shown
// once, numbers outside every range), the shared screen builders and the rows of the painters,
// through the fed headless host with the applications' own builders, with PNGs of the screens.
#include "devtools/msgview/msgview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/app_settings.h"
#include "base/display.h"
#include "devtools/msgview/msgview_keep.h"
#include "devtools/tests/msgview_fixture.h"
#include "storage/app_folders.h"
#include "storage/fin_mem.h"
#include "storage/mcs_items.h"
#include "storage/stat_conditions.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"

namespace {

class MsgView : public FedScreenTest {
  protected:
    // Shows n and keeps a PNG of the screen at its first key wait.
    int32_t show(int32_t n, const std::string& png_name = "") {
        if (!png_name.empty()) {
            on_wait([this, png_name](int key) {
                if (key == 1) (void)png("msgview_" + png_name);
            });
        }
        name_screen("message " + std::to_string(n));
        const int32_t result = msgchk_show_message(n, apps_);
        on_wait(nullptr);
        return result;
    }
};

// Every screen a row names is the application's own: none is left empty.
TEST_F(MsgView, TheApplicationManagerFillsEveryBuilder) {
    const MsgViewApps apps = test_msgview_apps();
    for (int i = 0; i < MSGAPP_COUNT; ++i) EXPECT_NE(apps.screens[i], nullptr) << "builder " << i;
}

TEST_F(MsgView, RemembersTheNumberShownLast) {
    // At start the remembered number is 0: showing 0 draws nothing.
    EXPECT_EQ(msgchk_last_shown, 0);
    EXPECT_EQ(show(0), 0);
    EXPECT_EQ(fed(), 0);
    EXPECT_EQ(show(12), 1);
    EXPECT_EQ(fed(), 1);
    // The same number again: nothing cleared, nothing drawn.
    clear_fed();
    EXPECT_EQ(show(12), 0);
    EXPECT_EQ(fed(), 0);
    EXPECT_EQ(msgchk_last_shown, 12);
}

TEST_F(MsgView, AGroupIsShownForItsFirstNumberOnly) {
    EXPECT_EQ(show(36, "36_main_memory_cleared"), 1);
    EXPECT_EQ(fed(), 1);
    clear_fed();
    EXPECT_EQ(show(37), 0);
    EXPECT_EQ(fed(), 0);
    EXPECT_EQ(content_ink(), 0) << "the skipped number leaves a white content area";
    // 37 after 35, which is not of the group, draws the popup of 36..39.
    EXPECT_EQ(show(35), 1);
    clear_fed();
    int ink = 0;
    on_wait([&](int) { ink = content_ink(); });
    EXPECT_EQ(show(37), 1);
    EXPECT_EQ(fed(), 1);
    EXPECT_GT(ink, 0);
}

TEST_F(MsgView, NumbersOutsideEveryRangeLeaveAWhiteArea) {
    for (const int32_t n : {2401, 3150, 3000, -5}) {
        EXPECT_EQ(show(12), 1);
        clear_fed();
        EXPECT_EQ(show(n), 0) << n;
        EXPECT_EQ(fed(), 0) << n;
        EXPECT_EQ(content_ink(), 0) << n;
    }
    // The Python painter's range holds 3141 and 3149 without a screen of their own.
    for (const int32_t n : {3141, 3149}) {
        clear_fed();
        EXPECT_EQ(show(n), 1) << n;
        EXPECT_EQ(fed(), 0) << n;
        EXPECT_EQ(content_ink(), 0) << n;
    }
}

TEST_F(MsgView, EveryShowLeavesTheStatusBarInItsDefaultState) {
    const uint8_t text[] = "left by an application";
    for (const int32_t n : {36, 71, 1779, 2053}) {
        StatusTextAttr attributes{};
        (void)status_area_state(2, text, &attributes);
        (void)status_flags_op(0x13, nullptr, nullptr, 3);
        (void)show(n);
        EXPECT_EQ(status_area_state(1, nullptr, &attributes)[0], 0) << n;
        EXPECT_EQ(status_flags_op(0, nullptr, nullptr, 2), STATUS_FLAGS_DEFAULT) << n;
    }
}

TEST_F(MsgView, RunsTakeAKeyForEachPageOfSeven) {
    // 35 messages on the screen: five pages, five keys.
    EXPECT_EQ(msgchk_show_run(821, 855, 0, 0, 1), 1);
    EXPECT_EQ(fed(), 5);
    // The previous number inside the run: nothing.
    clear_fed();
    EXPECT_EQ(msgchk_show_run(821, 855, 830, 0, 1), 0);
    EXPECT_EQ(fed(), 0);
    // The 52 key names of 821..872 in eight pages.
    EXPECT_EQ(show(821, "821_key_names"), 1);
    EXPECT_EQ(fed(), 8);
}

}  // namespace

namespace {

// An item kept aside comes back as it was; one that did not exist is gone again.
TEST(MsgViewKeep, PutsItemsBackAsTheyWere) {
    ASSERT_EQ(fin_mem_init(), 0);
    FinMem before{};
    ASSERT_EQ(fin_mem_read(before), 0);
    const MsgKeptItem kept = msgview_keep(FOLDER_FINANCE, FIN_MEM_NAME, "msgvfin");
    EXPECT_TRUE(kept.existed);
    FinMem changed = before;
    changed.d1_day = static_cast<int16_t>(changed.d1_day + 4);
    ASSERT_TRUE(mcs_write_ok(fin_mem_write(changed)));
    msgview_put_back(kept);
    FinMem after{};
    ASSERT_EQ(fin_mem_read(after), 0);
    EXPECT_EQ(after.d1_day, before.d1_day);

    const MsgKeptItem absent = msgview_keep(FOLDER_STAT, "G_CND", "msgvgcnd");
    EXPECT_FALSE(absent.existed);
    EXPECT_EQ(item_statgraph_cond_default(), 0);
    msgview_put_back(absent);
    uint32_t size = 0;
    EXPECT_NE(mcs_find_in_folder(FOLDER_STAT, "G_CND", size), 0);
}

// Which STAT result screens show a result line: the screen kinds of the layouts holding its
// code, each once, in the order of the layouts.
TEST_F(MsgView, StatResultLinesAreShownOnEveryKindOfScreenThatHoldsThem) {
    const struct {
        int32_t n;
        std::vector<int32_t> kinds;
    } cases[] = {
        {1378, {1, 0, 3, 2, 4}},  // p: tests, intervals' neighbours, distributions
        {2090, {0, 1}},           // xInv: Inverse Student-t first, then the other inverses
        {1374, {1}},              // the mean's hypothesis line
        {1373, {0}},              // the first mean's hypothesis line
        {1344, {1, 0}},           // n
        {1376, {3}},              // p1 of the 2-Prop Z test
        {1386, {3}},              // CNTRB of the goodness-of-fit test
        {2086, {0}},              // t:Up
        {1330, {}},               // no result line
    };
    for (const auto& c : cases) {
        int32_t kinds[5] = {};
        const int32_t count = msgchk_stat_screen_kinds(c.n, kinds);
        EXPECT_EQ(std::vector<int32_t>(kinds, kinds + count), c.kinds) << c.n;
    }
    // Each screen starts its labels in the column of its kind: p at columns 1, 0, 3, 2, 4.
    text_audit_start();
    msgchk_stat_result(1378, apps_);
    text_audit_stop();
    std::vector<int32_t> columns;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* note = text_audit_note(i);
        if (std::string(reinterpret_cast<const char*>(note->text)) == "p") {
            columns.push_back(note->x / TEXT_CELL_WIDTH);
        }
    }
    EXPECT_EQ(columns, (std::vector<int32_t>{1, 0, 3, 2, 4}));
    EXPECT_EQ(fed(), 5);
}

}  // namespace

namespace {

class MsgViewRows : public FedScreenTest {
  protected:
    int32_t show(int32_t n) {
        name_screen("message " + std::to_string(n));
        return msgchk_show_message(n, apps_);
    }
    // The bytes of an item of a folder, empty when it is missing.
    static std::vector<uint8_t> item_bytes(const char* folder, const char* name) {
        uint32_t size = 0;
        if (mcs_find_in_folder(folder, name, size) != 0) return {};
        std::vector<uint8_t> bytes(size);
        if (mcs_read_current(1, size, bytes.data()) != 0) return {};
        return bytes;
    }
};

// The group tests of the rows: a number right after a member of its tested group draws nothing;
// separate groups, and groups without a test, draw again.
TEST_F(MsgViewRows, GroupTestsOfTheRows) {
    const struct {
        int32_t previous;
        int32_t n;
        bool drawn;
    } cases[] = {
        {71, 72, false},     {444, 445, false},   {443, 445, true},    {630, 631, false},
        {1068, 1067, false}, {1066, 1068, true},  {972, 973, true},    {1226, 1227, false},
        {1387, 1388, true},  {1742, 1743, false}, {2007, 2008, false}, {342, 345, true},
        {3132, 3133, true},  {1587, 1588, true},  {1588, 1589, true},  {1594, 1595, true},
        {1607, 1608, true},
    };
    for (const auto& c : cases) {
        (void)show(c.previous);
        clear_fed();
        const int32_t result = show(c.n);
        EXPECT_EQ(result, c.drawn ? 1 : 0) << c.previous << " then " << c.n;
        EXPECT_EQ(fed() > 0, c.drawn) << c.previous << " then " << c.n;
        if (!c.drawn) {
            EXPECT_EQ(content_ink(), 0) << c.previous << " then " << c.n;
        }
    }
}

// The texts the rows of the statistical graphs' readouts, the one-variable results and the CSV
// format screen draw.
TEST_F(MsgViewRows, ReadoutResultAndCsvRowsDrawTheirTexts) {
    const auto text_of = [](int32_t message) {
        MessageText text{};
        (void)msg_get_text(message, &text);
        return std::string(reinterpret_cast<const char*>(text.text));
    };
    const struct {
        int32_t n;
        std::vector<int32_t> drawn;
        std::vector<int32_t> not_drawn;
    } cases[] = {
        // The trace value line: "X=" and "f=", not the distribution graphs' "P=".
        {1418, {1418, 1428}, {1419}},
        {1428, {1418, 1428}, {1419}},
        // The one-variable results from line 14: "Mod:n" and "Mod:F" alone.
        {1443, {225, 1444, 1443}, {1442, 1440}},
        // The CSV screen of the current setting (comma and period) on its second choice list.
        {1589, {1588, 1587}, {1589}},
    };
    for (const auto& c : cases) {
        (void)show(1);
        text_audit_start();
        EXPECT_EQ(show(c.n), 1) << c.n;
        text_audit_stop();
        std::vector<std::string> notes;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            notes.emplace_back(reinterpret_cast<const char*>(text_audit_note(i)->text));
        }
        const auto has = [&](int32_t m) {
            return std::find(notes.begin(), notes.end(), text_of(m)) != notes.end();
        };
        for (const int32_t m : c.drawn) EXPECT_TRUE(has(m)) << c.n << " draws " << text_of(m);
        for (const int32_t m : c.not_drawn) EXPECT_FALSE(has(m)) << c.n << " not " << text_of(m);
    }
}

// The main menu's banner shows its badge picture at the top left, as the main menu does.
TEST_F(MsgViewRows, MainMenuBannerShowsTheBadge) {
    // The status bar off, so that the key wait does not draw it over the picture.
    AppStatusBarSwitch = 0;
    std::vector<uint16_t> shown;
    on_wait([&](int key) {
        if (key != 1) return;
        for (int32_t y = 0; y < 22; ++y) {
            for (int32_t x = 0; x < 16; ++x) shown.push_back(vram(x, y));
        }
    });
    EXPECT_EQ(show(3148), 1);
    on_wait(nullptr);
    disp_vram_fill(0, RGB565_WHITE);
    const int32_t none[MSGAPP_ARGS] = {};
    (void)apps_.screens[MSGAPP_APP_MENU_BADGE_DRAW](none);
    std::vector<uint16_t> badge;
    for (int32_t y = 0; y < 22; ++y) {
        for (int32_t x = 0; x < 16; ++x) badge.push_back(vram(x, y));
    }
    EXPECT_EQ(shown, badge);
}

// The rows that show a screen in another state than the stored one put the stored values back.
TEST_F(MsgViewRows, StoredSettingsAreUnchangedAfterTheRowsThatShowOthers) {
    ASSERT_EQ(fin_mem_init(), 0);
    ASSERT_EQ(item_statgraph_cond_default(), 0);
    app_settings.power_off_time = 3600;
    app_settings.link_capture = 0;
    test_battery_type() = 1;
    const std::vector<uint8_t> fin = item_bytes(FOLDER_FINANCE, FIN_MEM_NAME);
    const std::vector<uint8_t> graph = item_bytes(FOLDER_STAT, "G_CND");
    const std::vector<uint8_t> extended = item_bytes(FOLDER_STAT, "G_CNDEX");
    ASSERT_FALSE(fin.empty());
    ASSERT_FALSE(graph.empty());
    for (const int32_t n : {1219, 1221, 1291, 1292, 1879, 1880, 2140, 2141, 2199, 2216, 2223}) {
        EXPECT_EQ(show(n), 1) << n;
        EXPECT_EQ(item_bytes(FOLDER_FINANCE, FIN_MEM_NAME), fin) << n;
        EXPECT_EQ(item_bytes(FOLDER_STAT, "G_CND"), graph) << n;
        EXPECT_EQ(item_bytes(FOLDER_STAT, "G_CNDEX"), extended) << n;
        EXPECT_EQ(app_settings.power_off_time, 3600) << n;
        EXPECT_EQ(app_settings.link_capture, 0) << n;
        EXPECT_EQ(test_battery_type(), 1) << n;
    }
}

// 2259..2400 have no row: the red line of stars and one key.
TEST_F(MsgViewRows, NumbersWithoutARowShowTheRedStars) {
    for (const int32_t n : {2259, 2300, 2400}) {
        clear_fed();
        int red = 0;
        on_wait([&](int) {
            for (int32_t x = 0; x < 18 * 15; ++x) {
                for (int32_t y = 24; y < 48; ++y)
                    red += vram(x, y) == disp_palette_color(COLOR_RED);
            }
        });
        EXPECT_EQ(show(n), 1) << n;
        EXPECT_EQ(fed(), 1) << n;
        EXPECT_GT(red, 100) << n;
    }
}

// Screens for review, each at its first key wait: each row waits for a key over a drawn screen
// that holds texts.
TEST_F(MsgViewRows, ScreensForReview) {
    for (const int32_t n : {10, 71, 148, 185, 284, 501, 821, 1140, 1213, 1426, 1690, 2216, 3148}) {
        clear_fed();
        int ink = 0;
        int32_t texts = 0;
        on_wait([&, this, n](int key) {
            if (key != 1) return;
            ink = content_ink();
            texts = text_audit_count();
            (void)png("msgview_" + std::to_string(n));
        });
        text_audit_start();
        EXPECT_EQ(show(n), 1) << n;
        text_audit_stop();
        EXPECT_GE(fed(), 1) << n;
        EXPECT_GT(ink, 0) << n;
        EXPECT_GT(texts, 0) << n;
    }
}

}  // namespace
