// The background picture of the graph screens: SETUP's Background item choosing a picture file in
// the file browser (the picture folder or anywhere in the storage memory), the question that
// takes the V-Window stored with it, the link's name on the SETUP line, and the V-Window screen's
// F6 taking that V-Window again. Picture files are written into a fresh flash folder; pictures of
// the screens go to the test output folder.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "number/number_dispatch.h"
#include "storage/background_link.h"
#include "storage/files/container_header.h"
#include "storage/files/fls_wpath.h"
#include "storage/files/picture_file.h"
#include "storage/mcs_items.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/capture.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/setup_screen.h"
#include "sysui/vwin_screen.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/screen.h"
#include "testsupport/test_output.h"
#include "value/value.h"
#include "value/value_convert.h"

namespace {

BcdNumber number(const char* text) {
    CalcValue v{};
    value_from_text(text, v);
    return value_real_part(v);
}

bool same(const BcdNumber& a, const BcdNumber& b) {
    return number_compare_tri(a, b) == 0;
}

VWindow stored_vwin() {
    VWindow r{};
    uint32_t size = 0;
    EXPECT_EQ(mcs_find_by_kind(MCS_KIND_LIST, "VWIN", size), MCS_OK);
    EXPECT_EQ(mcs_read_current(1, sizeof r, &r), MCS_OK);
    return r;
}

std::string background_link() {
    uint16_t path[ITEM_BACKGROUND_PATH_MAX + 1] = {};
    const uint32_t length = item_background_read(path);
    return std::string(path, path + length);
}

constexpr KeyCode F(int n) {
    return KEY_CTRL_F1 + n - 1;
}

// The key sink of the tests: before the key of index n of a run reaches the queue the screen is
// kept (and saved for review when a name is given), so a test sees what the user saw then.
std::map<size_t, std::string> g_named;
std::vector<Screen> g_shown;
int keeping_sink(int32_t column, int32_t row, int16_t code) {
    const auto named = g_named.find(g_shown.size());
    if (named != g_named.end()) {
        EXPECT_TRUE(save_display_picture(test_output_path(named->second)));
    }
    g_shown.push_back(snapshot());
    return key_queue_host_put(column, row, code);
}

// Which V-Window sections a test picture carries.
enum Sections { NO_VWINDOW = 0, VWINDOW = 1, VWINDOW_2 = 2 };

// The V-Window a test picture carries: X -2..6 scale 2, Y -1..3 scale 1; T/θ fields 91.
VWindow picture_vwin() {
    VWindow w{};
    const char* values[11] = {"-2", "6", "2", "0.5", "-1", "3", "1", "91", "91", "91", "91"};
    for (int i = 0; i < 11; ++i) w.value[i] = number(values[i]);
    return w;
}

class BackgroundPicture : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        FlashFolderTest::SetUp();
        msg_select_language(MSG_LANG_ENGLISH);
        host_->set_key_sink(keeping_sink);
        fkey_open_level(0);
        initial_vwin();
    }
    void TearDown() override {
        dump_display_for_review();
        exam_state.store(0);
        FlashFolderTest::TearDown();
        reset_calculator_state();
    }

    // A picture file with no image and the chosen V-Window section, written the way the
    // picture-file writers lay it out.
    void write_picture(const std::string& storage_path, Sections sections) {
        const FlsWidePath path(storage_path);
        ASSERT_EQ(fls_create(path.c_str(), nullptr, 0), 0) << storage_path;
        const FlsHandle handle = fls_open(path.c_str(), FLS_OPEN_WRITE);
        ASSERT_GE(handle, 0);
        PictureHeader header{};
        memfile_pict_header_init(&header);
        PictureVWindowSection window{};
        memfile_pict_vwin_init(&window);
        const VWindow w = picture_vwin();
        std::memcpy(window.numbers, w.value, sizeof window.numbers);
        if (sections == VWINDOW) {
            header.flags = PICTURE_SECTION_VWINDOW;
            header.sizes[3] = sizeof window;
        } else if (sections == VWINDOW_2) {
            header.flags = PICTURE_SECTION_VWINDOW2;
            header.sizes[4] = sizeof window;
        }
        header.total =
            static_cast<uint32_t>(PICTURE_HEADER_SIZE) + header.sizes[3] + header.sizes[4];
        ContainerHeader container{};
        memfile_pict_container_header(header.total + 32, container);
        EXPECT_EQ(memfile_container_header_write(handle, &container), 0);
        EXPECT_EQ(memfile_pict_header_write(&header, handle), 0);
        if (sections != NO_VWINDOW) {
            EXPECT_EQ(memfile_pict_vwin_write(handle, &window), 0);
        }
        EXPECT_EQ(fls_close(handle), 0);
    }
    void make_folder(const std::string& storage_path) {
        const FlsWidePath path(storage_path);
        ASSERT_EQ(fls_create(path.c_str(), nullptr, FLS_CREATE_FOLDER), 0);
    }

    // Runs SETUP of the graph application with the cursor moved to Background (line 8) first.
    int setup_background(const std::vector<int32_t>& keys, int* changed) {
        std::vector<int32_t> all(7, KEY_CTRL_DOWN);
        all.insert(all.end(), keys.begin(), keys.end());
        return run_keys(all, [changed] { return setup_app_screen("@GRAPH", changed); });
    }
    template <typename Run>
    int run_keys(const std::vector<int32_t>& keys, Run screen) {
        g_shown.clear();
        host_->script_keys(key_script(keys, 10));
        const int r = screen();
        EXPECT_EQ(host_->scripted_keys_left(), 0u);
        g_named.clear();
        return r;
    }
    // The V-Window record as the V-Window screen's INITIAL key leaves it.
    void initial_vwin() {
        (void)run_keys({F(1), KEY_CTRL_EXIT}, [] { return vwin_screen(VWIN_SCREEN_NORMAL); });
    }
    // Saves the screen shown before key n of the next run under name (".png" added).
    static void save_at(size_t n, const char* name) { g_named[n] = name; }
};

TEST_F(BackgroundPicture, PictureOfThePictureFolderWithItsVWindow) {
    make_folder("\\\\fls0\\Pict");
    write_picture("\\\\fls0\\Pict\\Pict03.jq3", VWINDOW);
    write_picture("\\\\fls0\\Pict\\Pict07.jq3", NO_VWINDOW);
    const VWindow before = stored_vwin();
    int changed = 0;
    // F2 opens the browser in the picture folder on Pict03; EXE chooses it; F1 takes its V-Window.
    save_at(8, "background_browser");
    save_at(9, "background_vwindow_question");
    EXPECT_EQ(setup_background({F(2), KEY_CTRL_EXE, F(1), KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(system_state_byte(44), 3);
    EXPECT_EQ(background_link(), "\\\\fls0\\Pict\\Pict03.jq3");
    const VWindow after = stored_vwin();
    const VWindow expected = picture_vwin();
    for (int f = VWIN_XMIN; f <= VWIN_YSCL; ++f) {
        EXPECT_TRUE(same(after.value[f], expected.value[f])) << "field " << f;
    }
    for (int f = VWIN_TMIN; f <= VWIN_XDOT_HALF; ++f) {
        EXPECT_TRUE(same(after.value[f], before.value[f])) << "field " << f;
    }
}

TEST_F(BackgroundPicture, EndingsOfTheChoice) {
    make_folder("\\\\fls0\\Pict");
    write_picture("\\\\fls0\\Pict\\Pict03.jq3", VWINDOW);
    write_picture("\\\\fls0\\Pict\\Pict07.jq3", NO_VWINDOW);
    write_picture("\\\\fls0\\Sunset.jq3", VWINDOW);
    const VWindow before = stored_vwin();
    struct Case {
        const char* what;
        std::vector<int32_t> keys;
        uint8_t setting;  // SETUP item 44 afterwards
        const char* link;
        int changed;
        bool vwin_taken;
    };
    const Case cases[] = {
        {"EXIT leaves the browser", {F(2), KEY_CTRL_EXIT, KEY_CTRL_EXIT}, 0, "", 0, false},
        {"F6 declines the V-Window",
         {F(2), KEY_CTRL_EXE, F(6), KEY_CTRL_EXIT},
         3,
         "\\\\fls0\\Pict\\Pict03.jq3",
         1,
         false},
        {"a picture without a V-Window asks nothing",
         {F(2), KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_EXIT},
         7,
         "\\\\fls0\\Pict\\Pict07.jq3",
         1,
         false},
        // The storage root lists the folder Pict first, then Sunset.jq3.
        {"any file of the storage memory is 21",
         {F(3), KEY_CTRL_DOWN, KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_EXIT},
         21,
         "\\\\fls0\\Sunset.jq3",
         1,
         false},
        // A numbered picture chosen from the root is still "any file".
        {"F3 on a numbered picture is 21",
         {F(3), KEY_CTRL_EXE, KEY_CTRL_EXE, F(6), KEY_CTRL_EXIT},
         21,
         "\\\\fls0\\Pict\\Pict03.jq3",
         1,
         false},
    };
    for (const Case& c : cases) {
        system_state_byte(44) = 0;
        (void)mcs_delete_by_kind(MCS_KIND_TEXT, "BACKGROU");
        int changed = 0;
        (void)setup_background(c.keys, &changed);
        EXPECT_EQ(system_state_byte(44), c.setting) << c.what;
        EXPECT_EQ(background_link(), c.link) << c.what;
        EXPECT_EQ(changed, c.changed) << c.what;
        EXPECT_TRUE(same(stored_vwin().value[VWIN_XMIN], before.value[VWIN_XMIN])) << c.what;
    }
}

TEST_F(BackgroundPicture, LineShowsTheLinkedNameAndNoneRemovesTheLink) {
    write_picture("\\\\fls0\\Sunset.jq3", NO_VWINDOW);
    int changed = 0;
    EXPECT_EQ(setup_background({F(3), KEY_CTRL_EXE, KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    ASSERT_EQ(system_state_byte(44), 21);
    // On the cursor line (line 7 after seven DOWNs) the name stands reversed in x 234..359: mostly
    // black, with white ink of the mini font.
    save_at(7, "background_name_line");
    EXPECT_EQ(setup_background({KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    ASSERT_EQ(g_shown.size(), 8u);
    int black = 0, white = 0;
    for (int32_t y = 144; y < 168; ++y) {
        for (int32_t x = 234; x <= 359; ++x) {
            const uint16_t p = screen_px(g_shown[7], x, y);
            black += p == RGB565_BLACK ? 1 : 0;
            white += p == RGB565_WHITE ? 1 : 0;
        }
    }
    EXPECT_GT(black, white);
    EXPECT_GT(white, 20) << "the name's ink";
    // F1 (None) drops the link item together with the setting.
    EXPECT_EQ(setup_background({F(1), KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(system_state_byte(44), 0);
    EXPECT_EQ(background_link(), "");
}

TEST_F(BackgroundPicture, RefusedInExaminationMode) {
    write_picture("\\\\fls0\\Sunset.jq3", VWINDOW);
    exam_state.store(1);
    int changed = 0;
    // The examination box is shown (the first EXIT closes it) and no browser opens.
    EXPECT_EQ(setup_background({F(3), KEY_CTRL_EXIT, KEY_CTRL_EXIT}, &changed), SETUP_EXIT);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(background_link(), "");
}

TEST_F(BackgroundPicture, VWindowFromAPictureFile) {
    make_folder("\\\\fls0\\Pict");
    write_picture("\\\\fls0\\Pict\\Pict01.jq3", VWINDOW);
    write_picture("\\\\fls0\\Pict\\Pict02.jq3", VWINDOW_2);
    write_picture("\\\\fls0\\Pict\\Pict04.jq3", NO_VWINDOW);
    const struct {
        const char* path;
        int result;
    } cases[] = {
        {"\\\\fls0\\Pict\\Pict01.jq3", 0},
        {"\\\\fls0\\Pict\\Pict02.jq3", 0},
        {"\\\\fls0\\Pict\\Pict04.jq3", -1},
        {"\\\\fls0\\Pict\\Pict05.jq3", -1},
    };
    const VWindow expected = picture_vwin();
    for (const auto& c : cases) {
        initial_vwin();
        VWindow record{};
        EXPECT_EQ(vwin_read_from_picture_file(FlsWidePath(c.path).c_str(), &record), c.result)
            << c.path;
        const VWindow stored = stored_vwin();
        EXPECT_EQ(same(stored.value[VWIN_YMAX], expected.value[VWIN_YMAX]), c.result == 0)
            << c.path;
        EXPECT_FALSE(same(stored.value[VWIN_TMIN], expected.value[VWIN_TMIN])) << c.path;
    }
}

TEST_F(BackgroundPicture, VWindowScreenTakesTheBackgroundsVWindow) {
    make_folder("\\\\fls0\\Pict");
    write_picture("\\\\fls0\\Pict\\Pict01.jq3", VWINDOW);
    // Without a background the F6 key has no command.
    EXPECT_EQ(run_keys({F(6), KEY_CTRL_EXIT}, [] { return vwin_screen(VWIN_SCREEN_NORMAL); }), 1);
    ASSERT_EQ(item_background_write(FlsWidePath("\\\\fls0\\Pict\\Pict01.jq3").c_str()), MCS_OK);
    system_state_byte(44) = 1;
    save_at(1, "vwin_background");
    EXPECT_EQ(run_keys({F(6), KEY_CTRL_EXIT}, [] { return vwin_screen(VWIN_SCREEN_NORMAL); }), 0);
    EXPECT_TRUE(same(stored_vwin().value[VWIN_XMAX], picture_vwin().value[VWIN_XMAX]));
}

}  // namespace
