// The view's pure decisions: fitting the window and its first size, the command line and its
// options, the start languages, the model and application switches, the keyboard shortcuts,
// and the context menu's texts and marks.
#include <gtest/gtest.h>

#include "appmgr/app_table.h"
#include "shell/command_line.h"
#include "shell/face_fit.h"
#include "shell/locale_language.h"
#include "shell/shell_texts.h"
#include "shell/view_commands.h"
#include "shell/view_menu.h"
#include "sysui/messages.h"

namespace {

// One scale serves both directions, so the face keeps its proportions: the smaller of view width /
// 996 and view height / 2046. For a 600 x 600 view these are about 0.602 and 0.293; the height
// wins, and 996 * 600 / 2046 = 292.08 gives a fitted width of 292.
TEST(FaceFit, SmallerRatioWins) {
    struct Case {
        PlatformSize view;
        PlatformSize fitted;
        double scale;
    };
    const Case cases[] = {
        {{600, 600}, {292, 600}, 600.0 / 2046},
        {{498, 2000}, {498, 1023}, 0.5},
        {{996, 2046}, {996, 2046}, 1.0},
    };
    for (const Case& c : cases) {
        const FaceFit fit = shell_fit_face(c.view, PlatformSize{996, 2046});
        EXPECT_EQ(fit.view.width, c.fitted.width);
        EXPECT_EQ(fit.view.height, c.fitted.height);
        EXPECT_DOUBLE_EQ(fit.scale, c.scale);
    }
    // A view with no width yields scale 0, so code that divides by the scale must check for it
    // first.
    EXPECT_EQ(shell_fit_face({0, 100}, {996, 2046}).scale, 0.0);
}

// The decorations come off the work area before the ratios are taken, and from 0.5 up the result
// drops to a whole step. With 1400 high and 40 of decorations, 1360 / 2046 is about 0.66 and
// becomes 0.5; with 2160 high, 2120 / 2046 is about 1.04 and becomes 1.0. Below 0.5 the exact
// ratio stays, as 710 / 2046 does. The case of height 1063 sits right on the step: 1063 - 40 =
// 1023, which is half of 2046.
TEST(FaceFit, FirstScaleShowsTheDisplayWholeWhereTheScreenAllows) {
    struct Case {
        PlatformSize work_area;
        PlatformSize decorations;
        double scale;
    };
    const Case cases[] = {
        // 1366 x 768 with a panel and a title bar: the face must shrink below 1:1.
        {{1366, 740}, {0, 30}, 710.0 / 2046},
        {{1366, 768}, {0, 0}, 768.0 / 2046},
        // Room for the face at 1:1 but not 2:1.
        {{1920, 1400}, {10, 40}, 0.5},
        {{1920, 1063}, {0, 40}, 0.5},
        // 4K: 2:1, each LCD pixel a 2 x 2 block.
        {{3840, 2160}, {0, 40}, 1.0},
        // A narrow screen limits by width.
        {{400, 2000}, {0, 0}, 400.0 / 996},
        // Unknown work area: 1:1; a tiny one: the smallest face.
        {{0, 0}, {0, 0}, 0.5},
        {{200, 200}, {0, 40}, FACE_SCALE_MIN},
    };
    for (const Case& c : cases) {
        const double k = shell_first_face_scale(c.work_area, c.decorations, {996, 2046});
        EXPECT_DOUBLE_EQ(k, c.scale) << c.work_area.width << "x" << c.work_area.height;
        // The fit can't be asked of two cases: an unknown work area has no size to fit into, and
        // at the smallest scale the face may be larger than the screen. In the 1063 case the sum
        // is 1023 + 40, equal to the work area, so rounding the scaled length up by a single pixel
        // would fail here.
        if (c.work_area.width > 0 && k > FACE_SCALE_MIN) {
            // The window fits the work area.
            EXPECT_LE(shell_face_scale(k, 2046) + c.decorations.height, c.work_area.height);
            EXPECT_LE(shell_face_scale(k, 996) + c.decorations.width, c.work_area.width);
        }
    }
}

// Both languages come from the same code, but each has its own numbering, so they are checked
// apart. A code outside the seven, such as "ja", and an empty code give English for both.
TEST(StartLanguages, FollowTheLocaleWhereTheyCan) {
    struct Case {
        const char* code;
        int32_t shell;
        int32_t message;
    };
    // The shell and the calculator speak the same seven languages.
    const Case cases[] = {
        {"fr", SHELL_LANG_FRENCH, MSG_LANG_FRENCH},
        {"de", SHELL_LANG_GERMAN, MSG_LANG_GERMAN},
        {"es", SHELL_LANG_SPANISH, MSG_LANG_SPANISH},
        {"pt", SHELL_LANG_PORTUGUESE, MSG_LANG_PORTUGUESE},
        {"it", SHELL_LANG_ITALIAN, MSG_LANG_ITALIAN},
        {"zh", SHELL_LANG_CHINESE, MSG_LANG_CHINESE},
        {"en", SHELL_LANG_ENGLISH, MSG_LANG_ENGLISH},
        {"ja", SHELL_LANG_ENGLISH, MSG_LANG_ENGLISH},
        {"", SHELL_LANG_ENGLISH, MSG_LANG_ENGLISH},
    };
    for (const Case& c : cases) {
        const ShellLanguages languages = shell_languages_for(c.code);
        EXPECT_EQ(languages.shell, c.shell) << c.code;
        EXPECT_EQ(languages.message, c.message) << c.code;
    }
}

// One leading slash or dash makes an argument a switch, and the mark is stripped before it is
// stored; an argument without a mark is kept as a parameter. Code that looks for a switch must
// therefore compare with "exam_ib", not "/exam_ib".
TEST(CommandLine, SwitchesAndParameters) {
    CCommandLineInfoEx none;
    none.Parse({});
    EXPECT_TRUE(none.switches().empty());

    CCommandLineInfoEx line;
    line.Parse({"/exam_ib", "file.txt", "-x"});
    ASSERT_EQ(line.switches().size(), 2u);
    EXPECT_EQ(line.switches()[0], "exam_ib");
    EXPECT_EQ(line.switches()[1], "x");
    ASSERT_EQ(line.params().size(), 1u);
    EXPECT_EQ(line.params()[0], "file.txt");
    EXPECT_TRUE(line.options().error.empty());
}

// Arguments with two dashes go to the options and leave the switch list empty. That matters
// because a switch turns Python and Distribution off, which choosing a model must not do.
TEST(CommandLine, OptionsAreNoSwitches) {
    CCommandLineInfoEx line;
    line.Parse({"--model=china", "--enable=conversion,python", "--disable=3d-graph", "--squeezed",
                "--display-off", "--always-upper-case", "--no-direct-input"});
    const ShellOptions& o = line.options();
    EXPECT_TRUE(line.switches().empty());
    EXPECT_TRUE(o.error.empty());
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.model, MODEL_CHINA);
    // A list is unfolded into one entry per application, in the order written: two names after
    // --enable and one after --disable make three pairs of command and wanted state.
    ASSERT_EQ(o.app_switches.size(), 3u);
    EXPECT_EQ(o.app_switches[0], std::make_pair(int32_t{CMD_SWITCH_CONVERSION}, true));
    EXPECT_EQ(o.app_switches[1], std::make_pair(int32_t{CMD_SWITCH_PYTHON}, true));
    EXPECT_EQ(o.app_switches[2], std::make_pair(int32_t{CMD_SWITCH_3DGRAPH}, false));
    EXPECT_TRUE(o.squeezed && o.display_off && o.always_upper);
    EXPECT_FALSE(o.direct_input);
    // The arguments are also kept as they were typed, one entry each, so the list with two
    // applications counts once here: seven arguments, seven entries.
    EXPECT_EQ(o.given.size(), 7u);
    EXPECT_EQ(o.given[0], "--model=china");

    CCommandLineInfoEx help;
    // Asking for help does not stop the parse or drop the switches beside it.
    help.Parse({"/exam_ib", "--help"});
    EXPECT_TRUE(help.options().help);
    EXPECT_EQ(help.switches().size(), 1u);
}

TEST(CommandLine, ShortHelpIsHelpAndNoSwitch) {
    CCommandLineInfoEx line;
    line.Parse({"-h"});
    EXPECT_TRUE(line.options().help);
    EXPECT_TRUE(line.options().error.empty());
    EXPECT_TRUE(line.switches().empty());
    EXPECT_EQ(shell_switches_notice(line), "");
    // Other short arguments stay switches.
    CCommandLineInfoEx other;
    other.Parse({"-x"});
    EXPECT_FALSE(other.options().help);
    EXPECT_EQ(other.switches().size(), 1u);
    EXPECT_NE(shell_usage_text("qel").find("-h, --help"), std::string::npos);
}

// The notice is worked out from the switches and the application options together. Options are
// taken in order and the last one for an application decides: in the last case Python is enabled
// and then disabled, so it is named as off again. The parameter file.txt is never listed as a
// cause, and a second switch turns "argument" into "arguments".
TEST(CommandLine, SwitchesThatLeaveApplicationsOffAreTold) {
    struct Case {
        std::vector<std::string> args;
        const char* notice;
    };
    const Case cases[] = {
        {{}, ""},
        {{"file.txt", "--model=china"}, ""},
        {{"-x"}, "Python and Distribution are off: argument -x"},
        {{"/exam_ib"}, "Python and Distribution are off: argument /exam_ib"},
        {{"-x", "file.txt", "/y"}, "Python and Distribution are off: arguments -x, /y"},
        // What an option switches on again is not said to be off.
        {{"-x", "--enable=python"}, "Distribution is off: argument -x"},
        {{"-x", "--enable=distribution"}, "Python is off: argument -x"},
        {{"-x", "--enable=python,distribution"}, ""},
        {{"-x", "--enable=python", "--disable=python"},
         "Python and Distribution are off: argument -x"},
    };
    for (const Case& c : cases) {
        CCommandLineInfoEx line;
        line.Parse(c.args);
        // The first case has no arguments at all, so args[0] may be read for the failure message
        // only after the check for empty.
        EXPECT_EQ(shell_switches_notice(line), c.notice) << (c.args.empty() ? "" : c.args[0]);
    }
}

// An option without "=" is treated like one with an empty value, hence the empty name for a bare
// --model. An empty list is refused as a whole, while a comma at the end of a list leaves an empty
// last name, which is refused as an unknown application.
TEST(CommandLine, RefusalsNameTheFault) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--model=mars"}, "unknown model 'mars'"},
        {{"--model"}, "unknown model ''"},
        {{"--enable=python,chess"}, "unknown application 'chess'"},
        {{"--disable="}, "option '--disable' needs a list"},
        {{"--enable=python,"}, "unknown application ''"},
        {{"--squeezed=yes"}, "option '--squeezed' takes no value"},
        {{"--"}, "unknown option '--'"},
        // The first fault is the one told.
        {{"--model=x", "--bogus"}, "unknown model 'x'"},
    };
    for (const Case& c : cases) {
        CCommandLineInfoEx line;
        line.Parse(c.args);
        EXPECT_EQ(line.options().error, c.error) << c.args[0];
    }
    EXPECT_NE(shell_usage_text("qel").find("--model=NAME"), std::string::npos);
}

// The switches are process-wide words, so the start values must be set first and the options
// applied after them; the other way round the start values would overwrite the options.
TEST(ViewCommands, OptionsApplyOverTheStartValues) {
    CCommandLineInfoEx line;
    line.Parse({"--model=north-america", "--disable=periodic-table", "--enable=3d-graph,conversion",
                "--disable=python"});
    shell_view_shared_words_init(false);
    shell_view_apply_options(line.options());
    EXPECT_EQ(model_region.load(), MODEL_NORTH_AMERICA);
    // 3D graph was already on: enabling it leaves the periodic table off.
    EXPECT_EQ(app_switch_elemora.load(), 0);
    EXPECT_NE(app_switch_3dgraph.load(), 0);
    EXPECT_NE(app_switch_conversion.load(), 0);
    EXPECT_EQ(app_switch_python.load(), 0);
    EXPECT_NE(app_switch_distribution.load(), 0);

    // Switched on after being off, the companions follow, as for the menu's command.
    CCommandLineInfoEx again;
    again.Parse({"--disable=3d-graph,periodic-table", "--enable=3d-graph", "--enable=python"});
    // Starting again clears what the first half left behind. The start value true has Python and
    // Distribution off, and with no --model given the region stays at France.
    shell_view_shared_words_init(true);
    shell_view_apply_options(again.options());
    EXPECT_EQ(model_region.load(), MODEL_FRANCE);
    EXPECT_NE(app_switch_3dgraph.load(), 0);
    EXPECT_NE(app_switch_elemora.load(), 0);
    EXPECT_NE(app_switch_python.load(), 0);
    // Python has no companion: enabling it leaves Distribution as the start value set it.
    EXPECT_EQ(app_switch_distribution.load(), 0);
}

// The modifiers must match exactly, not merely include the needed one: Ctrl+Q exits, but
// Ctrl+Shift+Q does nothing, and the menu key with Alt held is ignored too.
TEST(ViewCommands, KeyboardShortcuts) {
    struct Case {
        PlatformKeyEvent key;
        ViewShortcut shortcut;
    };
    const Case cases[] = {
        {{PlatformKey::CONTEXT_MENU, PLATFORM_MOD_NONE, 0}, ViewShortcut::CONTEXT_MENU},
        {{PlatformKey::F10, PLATFORM_MOD_SHIFT, 0}, ViewShortcut::CONTEXT_MENU},
        {{PlatformKey::LETTER, PLATFORM_MOD_CTRL, 'Q'}, ViewShortcut::EXIT},
        {{PlatformKey::F10, PLATFORM_MOD_NONE, 0}, ViewShortcut::NONE},
        {{PlatformKey::F10, PLATFORM_MOD_SHIFT | PLATFORM_MOD_CTRL, 0}, ViewShortcut::NONE},
        {{PlatformKey::LETTER, PLATFORM_MOD_NONE, 'Q'}, ViewShortcut::NONE},
        {{PlatformKey::LETTER, PLATFORM_MOD_CTRL | PLATFORM_MOD_SHIFT, 'Q'}, ViewShortcut::NONE},
        {{PlatformKey::LETTER, PLATFORM_MOD_CTRL, 'W'}, ViewShortcut::NONE},
        {{PlatformKey::CONTEXT_MENU, PLATFORM_MOD_ALT, 0}, ViewShortcut::NONE},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shell_view_shortcut(c.key), c.shortcut)
            << static_cast<int>(c.key.key) << " " << c.key.modifiers;
    }
}

// The argument tells whether the command line held switches. It costs Python and Distribution
// their start value, while the 3D graph stays on.
TEST(ViewCommands, StartValuesFollowTheCommandLine) {
    shell_view_shared_words_init(false);
    EXPECT_EQ(model_region.load(), MODEL_FRANCE);
    EXPECT_NE(app_switch_python.load(), 0);
    EXPECT_NE(app_switch_distribution.load(), 0);
    EXPECT_EQ(app_switch_conversion.load(), 0);
    shell_view_shared_words_init(true);
    EXPECT_EQ(app_switch_python.load(), 0);
    EXPECT_EQ(app_switch_distribution.load(), 0);
    EXPECT_NE(app_switch_3dgraph.load(), 0);
}

// The name may stand anywhere in the list and other names are passed over. State 3 means the
// entering dialogue is still to run; setting the start values again returns the state to 0.
TEST(ViewCommands, ExamSwitchAsksForTheEnteringDialogue) {
    shell_view_shared_words_init(true);
    shell_view_exam_switch({"other"});
    EXPECT_EQ(exam_state.load(), 0u);
    shell_view_exam_switch({"other", "exam_ib"});
    EXPECT_EQ(exam_state.load(), 3u);
    EXPECT_EQ(exam_variant.load(), 0u);
    shell_view_shared_words_init(false);
    EXPECT_EQ(exam_state.load(), 0u);
}

// Where no program shows folders, the box says so and names the folder to go to by hand.
TEST(ViewCommands, OpenFolderFailureNamesTheFolder) {
    const std::string folder = "/home/user/.local/share/Qel/FLASH_Folder";
    for (int32_t language : {0, 1}) {
        const std::string text = shell_open_folder_failure_text(folder, language);
        EXPECT_NE(text.find(folder), std::string::npos) << language;
        EXPECT_NE(text.find(language == 1 ? "dossier" : "folder"), std::string::npos);
    }
}

// Outside the exam (0) the restart adds the switch in front of the options; from within it (1) the
// switch is left out, which leads back to normal running. The options pass through unchanged, so
// the chosen model and applications survive the restart.
TEST(ViewCommands, ExamRestartCommandLine) {
    using Args = std::vector<std::string>;
    const Args options = {"--model=china", "--disable=python"};
    EXPECT_EQ(shell_view_exam_restart_args(0, options),
              (Args{"/exam_ib", "--model=china", "--disable=python"}));
    EXPECT_EQ(shell_view_exam_restart_args(1, options), options);
    EXPECT_EQ(shell_view_exam_restart_args(0, {}), Args{"/exam_ib"});
    // An entering dialogue still to run (3): no restart.
    EXPECT_FALSE(shell_view_exam_restart_args(3, options).has_value());
}

// Choosing the model already in force falls back to General, as France does here because it is the
// start value. Any other choice replaces the model directly, as China to North America shows. The
// result false tells the caller that the command was not one of these.
TEST(ViewCommands, ModelTogglesWithGeneral) {
    shell_view_shared_words_init(false);
    EXPECT_TRUE(shell_view_model_command(CMD_MODEL_FRANCE));
    EXPECT_EQ(model_region.load(), MODEL_GENERAL);
    EXPECT_TRUE(shell_view_model_command(CMD_MODEL_CHINA));
    EXPECT_EQ(model_region.load(), MODEL_CHINA);
    EXPECT_TRUE(shell_view_model_checked(CMD_MODEL_CHINA));
    EXPECT_FALSE(shell_view_model_checked(CMD_MODEL_GENERAL));
    EXPECT_TRUE(shell_view_model_command(CMD_MODEL_NORTH_AMERICA));
    EXPECT_EQ(model_region.load(), MODEL_NORTH_AMERICA);
    EXPECT_TRUE(shell_view_model_command(CMD_MODEL_GENERAL));
    EXPECT_EQ(model_region.load(), MODEL_GENERAL);
    EXPECT_FALSE(shell_view_model_command(CMD_ABOUT));
}

// Companions follow only when a switch goes on. Turning the 3D graph off leaves the periodic table
// on, and turning on probsim brings both of the others with it. The words are cleared by hand
// first, since the start values already have the 3D graph on.
TEST(ViewCommands, DependentSwitches) {
    shell_view_shared_words_init(false);
    app_switch_3dgraph.store(0);
    app_switch_elemora.store(0);
    shell_view_model_command(CMD_SWITCH_3DGRAPH);
    EXPECT_NE(app_switch_3dgraph.load(), 0);
    EXPECT_NE(app_switch_elemora.load(), 0);
    shell_view_model_command(CMD_SWITCH_3DGRAPH);
    EXPECT_EQ(app_switch_3dgraph.load(), 0);
    EXPECT_NE(app_switch_elemora.load(), 0);

    app_switch_probsim.store(0);
    app_switch_elemora.store(0);
    shell_view_model_command(CMD_SWITCH_PROBSIM);
    EXPECT_NE(app_switch_probsim.load(), 0);
    EXPECT_NE(app_switch_3dgraph.load(), 0);
    EXPECT_NE(app_switch_elemora.load(), 0);

    const int32_t before = app_switch_python.load();
    shell_view_model_command(CMD_SWITCH_PYTHON);
    // The words are compared as on or off, because a switch that is on is promised only to be
    // nonzero.
    EXPECT_NE(app_switch_python.load() != 0, before != 0);
}

// Searches depth first and passes over entries that open a submenu, so an id shared with a heading
// can't match it. The pointer leads into the caller's vector and is valid only while that menu
// lives, so keep the menu in a variable before searching it.
const PlatformMenuItem* find_item(const std::vector<PlatformMenuItem>& items, int32_t id) {
    for (const PlatformMenuItem& item : items) {
        if (item.id == id && item.submenu.empty()) return &item;
        if (const PlatformMenuItem* found = find_item(item.submenu, id)) return found;
    }
    return nullptr;
}

TEST(ViewMenu, LanguageTextsAndMarks) {
    ViewMenuState state{};
    state.language = 0;
    state.capture_zoom = 2;
    const auto english = shell_view_menu(state);
    // The next line reads through the pointer, so a missing item must end the test here.
    ASSERT_NE(find_item(english, CMD_EXIT), nullptr);
    EXPECT_EQ(find_item(english, CMD_EXIT)->text, "Exit (&X)");
    EXPECT_TRUE(find_item(english, CMD_CAPTURE_ZOOM2)->checked);
    EXPECT_FALSE(find_item(english, CMD_CAPTURE_ZOOM1)->checked);
    EXPECT_TRUE(find_item(english, CMD_LANGUAGE_ENGLISH)->checked);
    EXPECT_FALSE(find_item(english, CMD_MANUAL_SIMULATOR)->enabled);
    ASSERT_NE(find_item(english, CMD_KEYBOARD), nullptr) << "the PC keys are one click away";
    EXPECT_EQ(find_item(english, CMD_KEYBOARD)->text, "Keyboard (&K)...");

    // The English menu was built as a copy of its own, so changing the state does not touch it,
    // and both menus can still be searched at the end.
    state.language = 1;
    state.manual_file_present = true;
    const auto french = shell_view_menu(state);
    EXPECT_EQ(find_item(french, CMD_EXIT)->text, "Quitter (&Q)");
    EXPECT_EQ(find_item(french, CMD_ABOUT)->text, "\xC3\x80 propos (&P)...");
    EXPECT_TRUE(find_item(french, CMD_LANGUAGE_FRENCH)->checked);
    EXPECT_TRUE(find_item(french, CMD_MANUAL_SIMULATOR)->enabled);
    EXPECT_EQ(find_item(french, CMD_KEYBOARD)->text, "Clavier (&K)...");

    // The settings no menu offers stay on the command line.
    for (const int32_t id : {CMD_SQUEEZE, CMD_DISPLAY_OFF, CMD_MODEL_CHINA, CMD_SWITCH_PYTHON,
                             CMD_ALWAYS_UPPER, CMD_DIRECT_INPUT}) {
        EXPECT_EQ(find_item(english, id), nullptr) << id;
        EXPECT_EQ(find_item(french, id), nullptr) << id;
    }
}

}  // namespace
