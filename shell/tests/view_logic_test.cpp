// The view's pure decisions: fitting the window, the command line, the model and application
// switches, and the context menu's texts and marks.
#include <gtest/gtest.h>

#include "appmgr/app_table.h"
#include "shell/command_line.h"
#include "shell/face_fit.h"
#include "shell/view_commands.h"
#include "shell/view_menu.h"

namespace {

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
    EXPECT_EQ(shell_fit_face({0, 100}, {996, 2046}).scale, 0.0);
}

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
}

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
    EXPECT_NE(app_switch_python.load() != 0, before != 0);
}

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
    ASSERT_NE(find_item(english, CMD_EXIT), nullptr);
    EXPECT_EQ(find_item(english, CMD_EXIT)->text, "Exit (&X)");
    EXPECT_TRUE(find_item(english, CMD_CAPTURE_ZOOM2)->checked);
    EXPECT_FALSE(find_item(english, CMD_CAPTURE_ZOOM1)->checked);
    EXPECT_TRUE(find_item(english, CMD_LANGUAGE_ENGLISH)->checked);
    EXPECT_FALSE(find_item(english, CMD_MANUAL_SIMULATOR)->enabled);

    state.language = 1;
    state.manual_file_present = true;
    const auto french = shell_view_menu(state);
    EXPECT_EQ(find_item(french, CMD_EXIT)->text, "Quitter (&Q)");
    EXPECT_EQ(find_item(french, CMD_ABOUT)->text, "\xC3\x80 propos (&P)...");
    EXPECT_TRUE(find_item(french, CMD_LANGUAGE_FRENCH)->checked);
    EXPECT_TRUE(find_item(french, CMD_MANUAL_SIMULATOR)->enabled);
}

}  // namespace
