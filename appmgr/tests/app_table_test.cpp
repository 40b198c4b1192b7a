// The application table per model and switches, the examination refusal, and selection and
// launch up to the point where the launcher takes over.
#include "appmgr/app_table.h"
#include "testsupport/headless_calc.h"
#include "testsupport/stand_in_app.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "appmgr/app_entries.h"
#include "appmgr/app_icons.h"
#include "appmgr/tests/launcher_fixture.h"
#include "base/display.h"
#include "base/headless_host.h"
#include "base/key_queue.h"
#include "base/running_app.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "engines/graph/graph_cursor.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "sysui/error_box.h"
#include "sysui/exam_mode.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/text.h"
#include "testsupport/key_script.h"

namespace {

// The bools are filled by position in the order Python, distribution, conversion, 3D graph,
// Elemora, Prob Sim. Swapped values still compile, so check the order when adding a case.
struct Switches {
    int32_t model;
    bool python, distribution, conversion, graph3d, elemora, probsim;
};

// Only stores the model and the switches; the table follows when app_table_build is called, as
// CountStaysWithTheBuildUntilTheNextOne checks.
void set_switches(const Switches& s) {
    model_region.store(s.model);
    app_switch_python.store(s.python ? 1 : 0);
    app_switch_distribution.store(s.distribution ? 1 : 0);
    app_switch_conversion.store(s.conversion ? 1 : 0);
    app_switch_3dgraph.store(s.graph3d ? 1 : 0);
    app_switch_elemora.store(s.elemora ? 1 : 0);
    app_switch_probsim.store(s.probsim ? 1 : 0);
}

std::vector<std::string> built_names() {
    std::vector<std::string> names;
    for (int i = 0; i < app_count(); ++i) names.emplace_back(app_table[i].folder_name);
    return names;
}

// Gives the position in the table last built, so it must be asked again after a build with other
// switches. The tests cast the answer straight to uint16_t, so the name must be in that table: -1
// would become 65535.
int index_of(const char* name) {
    for (int i = 0; i < app_count(); ++i) {
        if (std::strcmp(app_table[i].folder_name, name) == 0) return i;
    }
    return -1;
}

// The fifteen names that follow the first entry in every layout tested here, at positions 1 to 15.
// This is why the tests look at position 16 for the first entry that depends on the model or the
// switches.
const std::vector<std::string> kFixed = {
    "@STAT", "@FOLV", "@SSHEET",  "@GRAPH",  "@DYNA", "@TABLE",  "@RECUR",  "@CONICS",
    "@EQUA", "@PROG", "@FINANCE", "@T-RAX4", "@LINK", "@MEMORY", "@SYSTEM",
};

std::vector<std::string> with_fixed(const char* first, const std::vector<std::string>& tail) {
    std::vector<std::string> v{first};
    v.insert(v.end(), kFixed.begin(), kFixed.end());
    v.insert(v.end(), tail.begin(), tail.end());
    return v;
}

class AppTableFixture : public LauncherKeyTest {
  protected:
    // Keys are queued before the call under test, since that call does not return until it has
    // read its closing key. A failing ASSERT here leaves only this helper, and the test itself
    // goes on.
    static void control_key(int16_t code) { ASSERT_TRUE(queue_control_keys({code})); }
};

using AppTable = AppTableFixture;

// ---- Layout ------------------------------------------------------------------------------------

TEST_F(AppTable, LayoutByModelAndSwitches) {
    struct Case {
        const char* what;
        Switches switches;
        std::vector<std::string> names;
        // Compared with app_table_size, which follows the model and not the switches: 24 in the
        // general layout even when only 18 entries are built, and 25 for France, which has
        // @SIMCALC in addition.
        int size;
    };
    // In the France cases @SIMCALC takes the first place and @RUNMAT moves behind the fixed names,
    // after @PYTHON when that is on. China and North America keep the general order.
    const std::vector<Case> cases = {
        {"general, all on",
         {MODEL_GENERAL, true, true, true, true, true, true},
         with_fixed("@RUNMAT", {"@PYTHON", "@DIST", "@GEOM", "@PICTPLT", "@CONV", "@3DGRAPH",
                                "@ELEMORA", "@PROBSIM"}),
         24},
        {"general, all off",
         {MODEL_GENERAL, false, false, false, false, false, false},
         with_fixed("@RUNMAT", {"@GEOM", "@PICTPLT"}),
         24},
        {"France, all on",
         {MODEL_FRANCE, true, true, true, true, true, true},
         with_fixed("@SIMCALC", {"@PYTHON", "@RUNMAT", "@DIST", "@GEOM", "@PICTPLT", "@CONV",
                                 "@3DGRAPH", "@ELEMORA", "@PROBSIM"}),
         25},
        {"France, Python off",
         {MODEL_FRANCE, false, true, true, true, true, true},
         with_fixed("@SIMCALC", {"@RUNMAT", "@DIST", "@GEOM", "@PICTPLT", "@CONV", "@3DGRAPH",
                                 "@ELEMORA", "@PROBSIM"}),
         25},
        {"shell start-up values",
         {MODEL_FRANCE, true, true, false, true, true, true},
         with_fixed("@SIMCALC", {"@PYTHON", "@RUNMAT", "@DIST", "@GEOM", "@PICTPLT", "@3DGRAPH",
                                 "@ELEMORA", "@PROBSIM"}),
         25},
        {"China is laid out as general",
         {MODEL_CHINA, true, false, false, true, false, true},
         with_fixed("@RUNMAT", {"@PYTHON", "@GEOM", "@PICTPLT", "@3DGRAPH", "@PROBSIM"}),
         24},
        {"North America, 3D graph only",
         {MODEL_NORTH_AMERICA, false, false, false, true, false, false},
         with_fixed("@RUNMAT", {"@GEOM", "@PICTPLT", "@3DGRAPH"}),
         24},
    };
    // The cases share one global table, so each build must also replace what the case before it
    // left; the second case puts a short table after a full one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_switches(c.switches);
        app_table_build();
        EXPECT_EQ(built_names(), c.names);
        EXPECT_EQ(app_count(), static_cast<int>(c.names.size()));
        EXPECT_EQ(app_table_size, c.size);
    }
}

// Checks by position where the tail starts: 1 + 15 + 2 = 18 entries with all switches off, and 1 +
// 15 + 8 = 24 for France without Python, where @RUNMAT moves up into position 16.
TEST_F(AppTable, EdgeCasesOfTheText) {
    set_switches({MODEL_GENERAL, false, false, false, false, false, false});
    app_table_build();
    ASSERT_EQ(app_count(), 18);
    EXPECT_STREQ(app_table[16].folder_name, "@GEOM");
    EXPECT_STREQ(app_table[17].folder_name, "@PICTPLT");

    set_switches({MODEL_FRANCE, false, true, true, true, true, true});
    app_table_build();
    ASSERT_EQ(app_count(), 24);
    EXPECT_STREQ(app_table[16].folder_name, "@RUNMAT");
    EXPECT_STREQ(app_table[17].folder_name, "@DIST");
    EXPECT_STREQ(app_table[18].folder_name, "@GEOM");
    EXPECT_STREQ(app_table[19].folder_name, "@PICTPLT");
}

TEST_F(AppTable, MessagesNameEveryEntry) {
    struct Expect {
        const char* name;
        int32_t message;
        const char* english;
    };
    // The rows are matched to the table by index, so they must stand in the table's order for
    // France with everything on, the layout that has all 25 entries.
    const Expect expected[] = {
        {"@SIMCALC", 3460, "Calcul"},       {"@STAT", 1671, "Statistics"},
        {"@FOLV", 1672, "Folvia"},          {"@SSHEET", 1673, "Spreadsheet"},
        {"@GRAPH", 1674, "Graph"},          {"@DYNA", 1675, "Vave Durar"},
        {"@TABLE", 1676, "Table"},          {"@RECUR", 1677, "Recursion"},
        {"@CONICS", 1678, "Conic Graphs"},  {"@EQUA", 1679, "Equation"},
        {"@PROG", 1680, "Program"},         {"@FINANCE", 1681, "Financial"},
        {"@T-RAX4", 3077, "T-RAX4"},        {"@LINK", 1683, "Link"},
        {"@MEMORY", 1684, "Memory"},        {"@SYSTEM", 1685, "System"},
        {"@PYTHON", 3136, "Python"},        {"@RUNMAT", 1670, "Vod-Uvevar"},
        {"@DIST", 3256, "Distribution"},    {"@GEOM", 1687, "Geometry"},
        {"@PICTPLT", 1689, "Zurevoz Azod"}, {"@CONV", 1688, "Conversion"},
        {"@3DGRAPH", 3083, "3D Graph"},     {"@ELEMORA", 1686, "Elemora"},
        {"@PROBSIM", 3150, "Prob Sim"},
    };
    set_switches({MODEL_FRANCE, true, true, true, true, true, true});
    app_table_build();
    ASSERT_EQ(app_count(), 25);
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_STREQ(app_table[i].folder_name, expected[i].name);
        EXPECT_EQ(app_table_message[i], expected[i].message);
        MessageText text{};
        ASSERT_NE(msg_get_text(app_table_message[i], &text), nullptr);
        EXPECT_STREQ(reinterpret_cast<const char*>(text.text), expected[i].english);
    }
}

TEST_F(AppTable, EveryEntryHasAnEntryFunctionAndItsOwnIcons) {
    set_switches({MODEL_FRANCE, true, true, true, true, true, true});
    app_table_build();
    std::set<const uint8_t*> icons;
    for (int i = 0; i < app_count(); ++i) {
        SCOPED_TRACE(app_table[i].folder_name);
        EXPECT_NE(app_table[i].entry, nullptr);
        ASSERT_NE(app_table[i].normal_icon, nullptr);
        ASSERT_NE(app_table[i].selected_icon, nullptr);
        // The two icons of a pair must differ in their bytes, not just in their address; the set
        // below compares addresses only.
        EXPECT_NE(std::memcmp(app_table[i].normal_icon, app_table[i].selected_icon, APP_ICON_BYTES),
                  0);
        icons.insert(app_table[i].normal_icon);
        icons.insert(app_table[i].selected_icon);
    }
    // 25 entries with two icons each give 50 different addresses; an icon shared between two
    // entries would make the set smaller.
    EXPECT_EQ(icons.size(), 50u) << "the France \"@SIMCALC\" entry has a pair of its own";
    EXPECT_EQ(app_icon_pair_count, 25);
    EXPECT_EQ(app_entry_for("@NOSUCH"), nullptr);
}

// Switching Python off alone changes nothing in the built table. After the next build the entries
// behind it move up one place, so position 16 goes from @PYTHON to @DIST and the count from 24 to
// 23.
TEST_F(AppTable, CountStaysWithTheBuildUntilTheNextOne) {
    set_switches({MODEL_GENERAL, true, true, true, true, true, true});
    app_table_build();
    ASSERT_EQ(app_count(), 24);
    // The window thread switches an application off while the menu shows.
    app_switch_python.store(0);
    EXPECT_EQ(app_count(), 24);
    EXPECT_STREQ(app_table[16].folder_name, "@PYTHON");
    app_table_build();
    EXPECT_EQ(app_count(), 23);
    EXPECT_STREQ(app_table[16].folder_name, "@DIST");
}

TEST_F(AppTable, StandInEntryShowsTheNameUntilExit) {
    // STAT has its own entry now; the stand-in is put in its place for this test.
    struct StandIn {
        // The destructor takes the override back even when an ASSERT ends the test early, so later
        // tests get the application's own entry.
        StandIn() { app_entry_override("@STAT", stand_in_app_entry); }
        ~StandIn() { app_entry_override("@STAT", nullptr); }
    } stand_in;
    set_switches({MODEL_GENERAL, true, true, true, true, true, true});
    app_table_build();
    const auto stat = static_cast<uint16_t>(index_of("@STAT"));
    launcher_state.current = AppPosition{stat, 0};
    disp_fill_content(COLOR_RED);
    control_key(KEY_CTRL_EXE);
    control_key(KEY_CTRL_AC);
    control_key(KEY_CTRL_EXIT);
    app_table[stat].entry(1, 0);
    EXPECT_EQ(key_queue_count(), 0) << "only EXIT ends it";

    // The same screen drawn from the texts: the name as a banner, the line centred below it.
    std::vector<uint16_t> shown;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) shown.push_back(disp_get_pixel(y, x));
    }
    disp_fill_content(COLOR_WHITE);
    const DispArea banner{0, 0, DISP_WIDTH - 1, 23};
    text_draw_title_banner(&banner, 0, reinterpret_cast<const uint8_t*>("Statistics"));
    const auto* line = reinterpret_cast<const uint8_t*>("Not available yet");
    text_draw_at((DISP_WIDTH - text_width_normal(line)) / 2, line, COLOR_BLACK, 84, 0);
    std::vector<uint16_t> expected;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) expected.push_back(disp_get_pixel(y, x));
    }
    EXPECT_TRUE(shown == expected);
}

// ---- Examination refusal -----------------------------------------------------------------------

TEST_F(AppTable, ExaminationRefusalByName) {
    struct Case {
        int32_t model;
        uint32_t variant;
        std::set<std::string> refused;
    };
    // Refused in each of the five cases below; plus adds to a copy, so this set itself stays the
    // same.
    const std::set<std::string> always = {"@FOLV",    "@T-RAX4", "@MEMORY", "@GEOM",
                                          "@PICTPLT", "@CONV",   "@ELEMORA"};
    auto plus = [&](std::initializer_list<const char*> more) {
        std::set<std::string> s = always;
        for (const char* m : more) s.insert(m);
        return s;
    };
    // Of the three names that vary, @3DGRAPH is let through by variant 1 in both models tried with
    // it, and France lets @PROG and @PYTHON through with either variant.
    const Case cases[] = {
        {MODEL_GENERAL, 0, plus({"@PROG", "@PYTHON", "@3DGRAPH"})},
        {MODEL_GENERAL, 1, plus({"@PROG", "@PYTHON"})},
        {MODEL_CHINA, 2, plus({"@PROG", "@PYTHON", "@3DGRAPH"})},
        {MODEL_FRANCE, 0, plus({"@3DGRAPH"})},
        {MODEL_FRANCE, 1, plus({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "model " << c.model << " variant " << c.variant);
        // All applications are switched on, since a name missing from the table could not turn up
        // among the refused.
        set_switches({c.model, true, true, true, true, true, true});
        exam_variant.store(c.variant);
        app_table_build();
        std::set<std::string> refused;
        for (int i = 0; i < app_count(); ++i) {
            if (app_exam_blocked(static_cast<uint16_t>(i)) != 0) {
                refused.insert(app_table[i].folder_name);
            }
        }
        EXPECT_EQ(refused, c.refused);
        EXPECT_EQ(app_exam_blocked(APP_TABLE_CAPACITY), 0);
    }
}

TEST_F(AppTable, RefusedLaunchShowsTheExaminationBoxAndStays) {
    // What the launcher's state and the examination's guard were at each key wait of the box.
    std::vector<uint8_t> menu_states;
    std::vector<uint32_t> guards;
    // Notes the state at the moment the host reports an empty key queue, that is while the box
    // waits, because it may have changed again once app_launch returns. The observer holds
    // references to two vectors of this test and must not outlive them.
    host_.set_key_report_observer([&](const HostMessage& m) {
        if (m.id != HOST_MSG_KEY_QUEUE_EMPTY) return;
        menu_states.push_back(launcher_state.menu_state);
        guards.push_back(exam_guard);
    });
    set_switches({MODEL_GENERAL, true, true, true, true, true, true});
    app_table_build();
    exam_state.store(1);
    launcher_state.return_state = 0;
    launcher_state.menu_state = 0;  // as the menu leaves it just before a launch
    const auto prog = static_cast<uint16_t>(index_of("@PROG"));
    host_.script_keys(key_script({KEY_CTRL_EXIT}));
    EXPECT_EQ(app_launch(prog), APP_EXAM_REFUSED);
    // The forced box (the guarded one that keeps the screen beneath), closed by EXIT.
    ASSERT_EQ(guards.size(), 1u);
    EXPECT_NE(guards[0] & EXAM_GUARD_MODE_BOX, 0u);
    EXPECT_EQ(launcher_state.in_menu, 1);
    // menu_state was 0 before the launch, so the 3 seen here was set before the box began to wait.
    EXPECT_EQ(menu_states[0], 3) << "the box's key wait must not renew a key-wait point";
    EXPECT_NE(launcher_state.selection.index, prog) << "nothing was selected";

    // Outside the examination the same application is selected (and would start).
    guards.clear();
    exam_state.store(0);
    // With the application already current, app_launch gets past the examination test but answers
    // APP_ALREADY_CURRENT instead of starting it, which keeps the test in control.
    launcher_state.current = AppPosition{prog, 0};
    EXPECT_EQ(app_launch(prog), APP_ALREADY_CURRENT);
    host_.set_key_report_observer(nullptr);
    EXPECT_TRUE(guards.empty()) << "no box waited for a key";
}

TEST_F(AppTable, ExaminationBoxPutsTheScreenBeneathBack) {
    set_switches({MODEL_GENERAL, true, true, true, true, true, true});
    app_table_build();
    exam_state.store(1);
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        // Stripes of five rows in colours 0 to 7, repeating after 40 rows, so that a region put
        // back a few rows off, or not at all, shows in the comparison.
        disp_fill_content_clipped(0, y, DISP_WIDTH - 1, y, (y / 5) % 8);
    }
    std::vector<uint16_t> before;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) before.push_back(disp_get_pixel(y, x));
    }
    // Keys that do not close the box, then EXIT.
    control_key(KEY_CTRL_EXE);
    control_key(KEY_CTRL_LEFT);
    control_key(KEY_CTRL_EXIT);
    EXPECT_EQ(app_launch(static_cast<uint16_t>(index_of("@FOLV"))), APP_EXAM_REFUSED);
    EXPECT_EQ(key_queue_count(), 0);
    EXPECT_EQ(popup_stack.level, -1);
    std::vector<uint16_t> after;
    for (int32_t y = 0; y < DISP_CONTENT_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) after.push_back(disp_get_pixel(y, x));
    }
    EXPECT_TRUE(after == before) << "the screen beneath the box comes back";
}

// ---- Selection ----------------------------------------------------------------------------------

TEST_F(AppTable, SelectMakesTheFolderAndNamesTheApplication) {
    set_switches({MODEL_FRANCE, true, true, false, true, true, true});
    app_table_build();
    ASSERT_EQ(mcs_folder_find("@RUNMAT", nullptr, nullptr), 0) << "made by the reset";
    // The arguments are sub-index, index and force. Position 0 is @SIMCALC in the France layout.
    EXPECT_EQ(app_select(0, 0, 0), APP_SELECTED);
    EXPECT_EQ(mcs_folder_find("@SIMCALC", nullptr, nullptr), MCS_CODE_FOLDER_NOT_FOUND)
        << "@SIMCALC works in @RUNMAT";
    EXPECT_STREQ(running_app_folder, "@SIMCALC");
    EXPECT_EQ(launcher_state.selection.index, 0);
    EXPECT_EQ(launcher_state.selection.sub_index, 0);
    EXPECT_EQ(launcher_state.entry, app_table[0].entry);

    // A later application's folder is made by its selection; selecting again is fine (66
    // counts as success).
    const auto geom = static_cast<uint16_t>(index_of("@GEOM"));
    ASSERT_NE(mcs_folder_find("@GEOM", nullptr, nullptr), 0);
    EXPECT_EQ(app_select(0, geom, 0), APP_SELECTED);
    EXPECT_EQ(mcs_folder_find("@GEOM", nullptr, nullptr), 0);
    // This would answer APP_ALREADY_CURRENT if the first selection had also moved
    // launcher_state.current; selecting leaves that as it was.
    EXPECT_EQ(app_select(0, geom, 0), APP_SELECTED);
    EXPECT_STREQ(running_app_folder, "@GEOM");
}

TEST_F(AppTable, SelectAnswersByIndexCurrentAndForce) {
    set_switches({MODEL_GENERAL, false, false, false, false, false, false});
    app_table_build();
    // With all switches off there are 18 entries, 0 to 17, so 18 is the first index outside.
    // During the examination the same index is refused with the box instead, hence the EXIT queued
    // before the second call.
    EXPECT_EQ(app_select(0, 18, 0), APP_UNAVAILABLE) << "past the count";
    exam_state.store(1);
    launcher_state.in_menu = 0;
    control_key(KEY_CTRL_EXIT);
    EXPECT_EQ(app_select(0, 18, 0), APP_EXAM_REFUSED);
    EXPECT_EQ(launcher_state.in_menu, 1);
    exam_state.store(0);

    // Index and sub-index must both match the current position for APP_ALREADY_CURRENT, and force
    // overrides the match.
    launcher_state.current = AppPosition{4, 0};
    EXPECT_EQ(app_select(0, 4, 0), APP_ALREADY_CURRENT);
    EXPECT_EQ(app_select(0, 4, 1), APP_SELECTED);
    EXPECT_EQ(app_select(7, 4, 0), APP_SELECTED) << "another sub-index is another start";
}

TEST_F(AppTable, FullFolderTableMakesTheLaunchFail) {
    set_switches({MODEL_GENERAL, true, true, true, true, true, true});
    app_table_build();
    int made = 0;
    // Fills the folder table to its end. The limit of 200 only keeps the loop finite and must stay
    // above the number of free slots, or the launch below would still find room.
    for (int i = 0; i < 200; ++i) {
        const std::string name = "F" + std::to_string(i);
        const int r = mcs_folder_create(name.c_str(), nullptr);
        if (r == MCS_CODE_FOLDER_TABLE_FULL) break;
        ASSERT_EQ(r, 0);
        ++made;
    }
    ASSERT_GT(made, 0);
    // The two values differ, so that a menu_state of 0 at the end shows that return_state was
    // copied into it.
    launcher_state.return_state = 0;
    launcher_state.menu_state = 3;
    // The reset made the application folders; one made later has no slot left.
    EXPECT_EQ(app_launch(static_cast<uint16_t>(index_of("@GEOM"))), APP_UNAVAILABLE);
    EXPECT_EQ(launcher_state.menu_state, 0) << "the return state is put back";
}

TEST_F(AppTable, SwitchesResetToTheShellStartValues) {
    // Each value is the opposite of what the reset must give, or another model, so one that the
    // reset skipped would show. The expected values are those of the "shell start-up values" case
    // in the layout test.
    set_switches({MODEL_GENERAL, false, false, true, false, false, false});
    app_switches_reset();
    EXPECT_EQ(model_region.load(), MODEL_FRANCE);
    EXPECT_EQ(app_switch_python.load(), 1);
    EXPECT_EQ(app_switch_distribution.load(), 1);
    EXPECT_EQ(app_switch_conversion.load(), 0);
    EXPECT_EQ(app_switch_3dgraph.load(), 1);
    EXPECT_EQ(app_switch_elemora.load(), 1);
    EXPECT_EQ(app_switch_probsim.load(), 1);
}

}  // namespace
