// Screen capture: the names of capture and picture files, the BMP and picture files of the
// display as byte images, the overwrite question, the examination state and the capture dialog.
#include "sysui/capture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/app_settings.h"
#include "base/display.h"
#include "base/key_queue.h"
#include "base/system_state.h"
#include "base/tests/display_dump.h"
#include "number/number_forms.h"
#include "storage/background_link.h"
#include "storage/files/picture_file.h"
#include "storage/files/zip.h"
#include "storage/tests/flash_folder_fixture.h"
#include "sysui/catalog.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/status_bar.h"
#include "sysui/sysui_hooks.h"
#include "sysui/text.h"
#include "testsupport/calc_state.h"
#include "testsupport/key_script.h"
#include "testsupport/test_output.h"

namespace {

std::string narrow(const FlsChar* path) {
    std::string text;
    for (const FlsChar* p = path; *p != 0; ++p) text.push_back(static_cast<char>(*p));
    return text;
}

uint32_t le32_at(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
uint32_t le16_at(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

void fill_screen(uint16_t colour) {
    for (int32_t y = 0; y < DISP_HEIGHT; ++y) {
        for (int32_t x = 0; x < DISP_WIDTH; ++x) disp_vram_put_raw(x, y, colour);
    }
}

class Capture : public FlashFolderTest {
  protected:
    void SetUp() override {
        reset_calculator_state();
        fkey_reset_state();
        key_queue_reset();
        key_wait_reset();
        disp_reset();
        popup_reset();
        text_reset();
        system_state_reset();
        status_reset();
        msg_reset();
        msg_select_language(MSG_LANG_ENGLISH);
        capture_reset();
        FlashFolderTest::SetUp();
        host_->set_key_sink(key_queue_host_put);
        app_settings.link_capture = 0;
        fill_screen(RGB565_WHITE);
    }
    void TearDown() override {
        dump_display_for_review();
        app_settings.link_capture = 0;
        exam_state.store(0);
        status_full_colour_mode = 0;
        FlashFolderTest::TearDown();
    }
    void script(const std::vector<int32_t>& keys) { host_->script_keys(key_script(keys)); }
};

TEST(CaptureNames, FilePathsOfCapturesAndPictures) {
    struct Case {
        int32_t n, kind;
        int picture_file;
        const char* path;
    };
    const Case cases[] = {
        {5, CAPTURE_KIND_PICTURE, 1, "\\\\fls0\\Pict\\Pict05.jq3"},
        {12, CAPTURE_KIND_PICTURE, 0, "\\\\fls0\\Pict\\Pict12.bmp"},
        {0, CAPTURE_KIND_PICTURE, 1, "\\\\fls0\\Pict\\Pict_0.jq3"},
        {-3, CAPTURE_KIND_PICTURE, 1, "\\\\fls0\\Pict\\Pict_3.jq3"},
        {7, CAPTURE_KIND_CAPTURE, 0, "\\\\fls0\\Capt\\Capt07.bmp"},
        {20, CAPTURE_KIND_CAPTURE, 1, "\\\\fls0\\Capt\\Capt20.jq3"},
    };
    for (const Case& c : cases) {
        FlsChar path[FLS_PATH_BUFFER];
        std::fill(std::begin(path), std::end(path), FlsChar{0x5555});
        capture_file_path(c.n, c.kind, path, c.picture_file);
        EXPECT_EQ(narrow(path), c.path);
    }
}

TEST(CaptureNames, PictureNumberFromName) {
    struct Case {
        const char* name;
        int32_t n;
    };
    const Case cases[] = {
        {"MyPict03.jq3", 3},
        {"Pict20.bmp", 20},
        {"\\\\fls0\\Pict\\Pict01.jq3", 1},
        {"Pict21.jq3", 0},
        {"Pict05", 0},
        {"pict05.jq3", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        const FlsWidePath name(c.name);
        EXPECT_EQ(capture_picture_number_from_name(name.c_str()), c.n) << c.name;
    }
    // The 0xFFFF end mark ends a name too.
    const FlsChar ended[] = {'P', 'i', 'c', 't', '0', '9', 0xFFFF, '.', 0};
    EXPECT_EQ(capture_picture_number_from_name(ended), 0);
}

TEST_F(Capture, FourBitBmpOfCapture7) {
    app_settings.link_capture = 1;
    disp_vram_put(0, 215, 0xF800);  // red: index 1
    disp_vram_put(1, 215, 0x001F);  // blue: index 4
    disp_vram_put(383, 0, 0x0000);  // black: index 0
    ASSERT_EQ(capture_save_numbered(7), 0);
    const std::vector<uint8_t> b = bytes("Capt/Capt07.bmp");
    ASSERT_EQ(b.size(), 41590u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le32_at(b, 2), 41590u);
    EXPECT_EQ(le32_at(b, 6), 0u);
    EXPECT_EQ(le32_at(b, 10), 118u);
    EXPECT_EQ(le32_at(b, 14), 40u);
    EXPECT_EQ(le32_at(b, 18), 384u);
    EXPECT_EQ(le32_at(b, 22), 216u);
    EXPECT_EQ(le16_at(b, 26), 1u);
    EXPECT_EQ(le16_at(b, 28), 4u);
    EXPECT_EQ(le32_at(b, 30), 0u);
    EXPECT_EQ(le32_at(b, 34), 41472u);
    EXPECT_EQ(le32_at(b, 38), 3780u);
    EXPECT_EQ(le32_at(b, 42), 3780u);
    EXPECT_EQ(le32_at(b, 46), 16u);
    EXPECT_EQ(le32_at(b, 50), 0u);
    // Black, red, green, yellow, blue, magenta, cyan, white as blue, green, red, 0; then zeros.
    const std::vector<uint8_t> palette = {0,   0, 0,   0,   0, 0,   255, 0,   0,   255, 0,
                                          0,   0, 255, 255, 0, 255, 0,   0,   0,   255, 0,
                                          255, 0, 255, 255, 0, 0,   255, 255, 255, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 86), palette);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 86, b.begin() + 118), std::vector<uint8_t>(32, 0));
    // The first row is display row 215; white is index 7.
    EXPECT_EQ(b[118], 0x14);
    EXPECT_EQ(b[119], 0x77);
    EXPECT_EQ(b[118 + 215 * 192 + 191], 0x70);  // row 0, pixels 382 and 383
}

TEST_F(Capture, FullColourBmp) {
    app_settings.link_capture = 1;
    status_full_colour_mode = 1;
    disp_vram_put(0, 215, 0xF800);
    disp_vram_put(1, 215, 0x07E0);
    ASSERT_EQ(capture_save_numbered(1), 0);
    const std::vector<uint8_t> b = bytes("Capt/Capt01.bmp");
    ASSERT_EQ(b.size(), 248886u);
    EXPECT_EQ(le32_at(b, 2), 248886u);
    EXPECT_EQ(le32_at(b, 10), 54u);
    EXPECT_EQ(le16_at(b, 28), 24u);
    EXPECT_EQ(le32_at(b, 34), 248832u);
    EXPECT_EQ(le32_at(b, 46), 0u);
    const std::vector<uint8_t> first = {0, 0, 248, 0, 252, 0};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.begin() + 60), first);
    // Everything else is the white screen.
    for (size_t i = 60; i < b.size(); ++i) ASSERT_EQ(b[i], 255) << i;
}

TEST_F(Capture, PictureFileLoadsBackOntoTheScreen) {
    sysui_install_hooks();
    disp_vram_put(0, 0, 0xF800);
    disp_vram_put(5, 100, 0x001F);
    disp_vram_put(383, 215, 0x0000);
    ASSERT_EQ(capture_save_numbered(3), 0);
    const std::vector<uint8_t> b = bytes("Capt/Capt03.jq3");
    ASSERT_GT(b.size(), 204u);
    // The container header's size and the picture header's total and section 0.
    fill_screen(0x07E0);
    ASSERT_EQ(memfile_pict_load_screen(3), 0);
    EXPECT_EQ(disp_vram_get(0, 0), 0xF800);
    EXPECT_EQ(disp_vram_get(5, 100), 0x001F);
    EXPECT_EQ(disp_vram_get(383, 215), 0x0000);
    EXPECT_EQ(disp_vram_get(200, 50), 0xFFFF);
    EXPECT_EQ(memfile_pict_load_screen(4), CALC_ERR_NO_FILE);
}

TEST_F(Capture, NumbersOutsideTheRangeWriteNothing) {
    for (const int32_t setting : {0, 1}) {
        app_settings.link_capture = setting;
        EXPECT_EQ(capture_save_numbered(0), CALC_ERR_DOMAIN);
        EXPECT_EQ(capture_save_numbered(21), CALC_ERR_DOMAIN);
    }
    EXPECT_FALSE(std::filesystem::exists(pc("Capt")));
}

TEST_F(Capture, OverwriteQuestion) {
    app_settings.link_capture = 1;
    put("Capt/Capt02.bmp", "old");
    script({KEY_CTRL_F6});  // No
    EXPECT_EQ(capture_save_numbered(2), 0);
    EXPECT_EQ(get("Capt/Capt02.bmp"), "old");
    script({KEY_CTRL_F1});  // Yes
    EXPECT_EQ(capture_save_numbered(2), 0);
    EXPECT_EQ(bytes("Capt/Capt02.bmp").size(), 41590u);
}

TEST_F(Capture, ExaminationStateRefusesTheTarget) {
    exam_state.store(1);
    int may_write = 1;
    const FlsWidePath path("\\\\fls0\\Capt\\Capt04.bmp");
    EXPECT_EQ(capture_prepare_target(&may_write, path.c_str(), 0, 0), 0);
    EXPECT_EQ(capture_save_numbered(4), 0);
    EXPECT_FALSE(std::filesystem::exists(pc("Capt/Capt04.bmp")));
    EXPECT_FALSE(std::filesystem::exists(pc("Capt/Capt04.jq3")));
    // The picture folder is left alone behind the examination box.
    script({KEY_CTRL_EXIT});
    EXPECT_EQ(capture_make_folder(CAPTURE_KIND_PICTURE), 1);
    EXPECT_FALSE(std::filesystem::exists(pc("Pict")));
}

TEST_F(Capture, DialogStoresTheTypedNumber) {
    app_settings.link_capture = 1;
    // 0 is refused with "Out of Domain" (EXIT closes it), then 9 is stored.
    script({'0', KEY_CTRL_EXE, KEY_CTRL_EXIT, KEY_CTRL_DEL, '9', KEY_CTRL_EXE});
    capture_on_key();
    EXPECT_EQ(capture_nesting, 0);
    EXPECT_EQ(bytes("Capt/Capt09.bmp").size(), 41590u);
    // EXIT stores nothing.
    script({'8', KEY_CTRL_EXIT});
    capture_on_key();
    EXPECT_FALSE(std::filesystem::exists(pc("Capt/Capt08.bmp")));
}

TEST_F(Capture, DialogClearsAndPutsBackTheShiftAlphaState) {
    // A pending SHIFT or ALPHA of the screen does not act on the dialog's keys: the 5 typed is
    // the digit, and capture 5 is stored. The screen gets its state back afterwards.
    app_settings.link_capture = 1;
    for (const uint8_t before : {uint8_t{KEY_STATE_SHIFT}, uint8_t{KEY_STATE_ALPHA}}) {
        std::filesystem::remove(pc("Capt/Capt05.bmp"));
        status_set_shift_state(before);
        script({'5', KEY_CTRL_EXE});
        capture_on_key();
        EXPECT_EQ(system_state.shift_state, before) << int{before};
        EXPECT_EQ(bytes("Capt/Capt05.bmp").size(), 41590u) << int{before};
        EXPECT_EQ(capture_nesting, 0);
    }
}

TEST_F(Capture, LastDialogResumesItsFunctionKeyBit) {
    // A nested dialog leaves the bit to the outer one; the last one to end clears it and no
    // other bit.
    fkey_suspend(CAPTURE_FKEY_SUSPEND | 0x100);
    capture_nesting = 1;
    script({KEY_CTRL_EXIT});
    capture_on_key();
    EXPECT_EQ(capture_nesting, 1);
    EXPECT_EQ(fkey_get_suspend_mask(), CAPTURE_FKEY_SUSPEND | 0x100);
    capture_nesting = 0;
    script({KEY_CTRL_EXIT});
    capture_on_key();
    EXPECT_EQ(host_->scripted_keys_left(), 0u);
    EXPECT_EQ(fkey_get_suspend_mask(), 0x100);
    fkey_clear_suspend_mask();
}

TEST_F(Capture, NestedDialogNeedsFewerThanThreePopupLevels) {
    // A nested press (the outer dialog counted) over two open popups opens and stores; over
    // three it opens nothing and takes no key.
    app_settings.link_capture = 1;
    for (const int open : {2, 3}) {
        SCOPED_TRACE(open);
        for (int i = 0; i < open; ++i) ASSERT_EQ(popup_open(1), 1);
        capture_nesting = 1;
        script({open == 2 ? '4' : '5', KEY_CTRL_EXE});
        capture_on_key();
        EXPECT_EQ(host_->scripted_keys_left(), open == 3 ? 2u : 0u);
        EXPECT_EQ(capture_nesting, 1);
        EXPECT_EQ(popup_stack.level, open - 1);
        for (int i = 0; i < open; ++i) (void)popup_close();
    }
    capture_nesting = 0;
    EXPECT_TRUE(std::filesystem::exists(pc("Capt/Capt04.bmp")));
    EXPECT_FALSE(std::filesystem::exists(pc("Capt/Capt05.bmp")));
}

TEST_F(Capture, NestedDialogsAndIgnoredPresses) {
    app_settings.link_capture = 1;
    // CAPTURE inside the dialog opens a second one over it; a third press is ignored. The inner
    // dialog stores 5, the outer one 6.
    script({KEY_CTRL_CAPTURE, KEY_CTRL_CAPTURE, '5', KEY_CTRL_EXE, '6', KEY_CTRL_EXE});
    capture_on_key();
    EXPECT_EQ(host_->scripted_keys_left(), 0u);
    EXPECT_EQ(capture_nesting, 0);
    EXPECT_TRUE(std::filesystem::exists(pc("Capt/Capt05.bmp")));
    EXPECT_TRUE(std::filesystem::exists(pc("Capt/Capt06.bmp")));

    // Over the main menu with a popup open no dialog opens (no key is taken).
    static int main_menu = 0;
    KeyWaitHooks hooks{};
    hooks.in_main_menu = [] { return main_menu; };
    key_queue_set_hooks(&hooks);
    main_menu = 1;
    ASSERT_GE(popup_open(4), 0);
    script({'7', KEY_CTRL_EXE});
    capture_on_key();
    EXPECT_EQ(host_->scripted_keys_left(), 2u);
    popup_close();
    // Without the popup it opens.
    capture_on_key();
    EXPECT_EQ(host_->scripted_keys_left(), 0u);
    EXPECT_TRUE(std::filesystem::exists(pc("Capt/Capt07.bmp")));
    key_queue_set_hooks(nullptr);

    // A second dialog over the catalogue opened on the notebook document is refused.
    catalog_over_notebook = 1;
    capture_nesting = 1;
    script({'8', KEY_CTRL_EXE});
    capture_on_key();
    EXPECT_EQ(host_->scripted_keys_left(), 2u);
    EXPECT_EQ(capture_nesting, 1);
    catalog_over_notebook = 0;
    capture_nesting = 0;
    capture_on_key();
    EXPECT_TRUE(std::filesystem::exists(pc("Capt/Capt08.bmp")));
}

TEST_F(Capture, DialogDrawnForReview) {
    fill_screen(RGB565_WHITE);
    ASSERT_EQ(popup_open(4), 1);
    capture_draw_number_dialog();
    // The prompt ends at x 288 on content row 96 (screen row 120): something dark left of it,
    // nothing right of it on that line.
    bool dark_left = false;
    bool dark_right = false;
    for (int32_t y = 120; y < 138; ++y) {
        for (int32_t x = 36; x < 288; ++x) dark_left |= disp_vram_get(x, y) == 0;
        for (int32_t x = 289; x < 340; ++x) dark_right |= disp_vram_get(x, y) == 0;
    }
    EXPECT_TRUE(dark_left);
    EXPECT_FALSE(dark_right);
    EXPECT_TRUE(save_display_picture(test_output_path("capture_dialog")));
    (void)popup_close();
}

}  // namespace

namespace {

// The stored-picture decoder: its refusals, copies and the zlib stream, against a target whose
// bytes show what was written.
TEST(CaptureDecode, RecordsOfEachKind) {
    std::vector<uint8_t> target(CAPTURE_DECODE_BYTES, 0x11);
    std::vector<uint8_t> pixels(CAPTURE_DECODE_BYTES);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);

    PictureRecord wide{385, 10, 16, 0, 16, pixels.data()};
    EXPECT_EQ(capture_decode_picture(&wide, target.data(), 1), CALC_ERR_RANGE);
    EXPECT_EQ(target[0], 0x11) << "target untouched";

    // 16 bits, 100 rows: copied; with fill_below the rows from 100 on become white.
    PictureRecord plain{384, 100, 16, 0, 100 * 768, pixels.data()};
    EXPECT_EQ(capture_decode_picture(&plain, target.data(), 1), 0);
    EXPECT_EQ(target[5], pixels[5]);
    EXPECT_EQ(target[100 * 768 - 1], pixels[100 * 768 - 1]);
    EXPECT_EQ(target[100 * 768], 0xFF);
    EXPECT_EQ(target.back(), 0xFF);

    // A compressed picture 384 wide is inflated.
    std::vector<uint8_t> packed(CAPTURE_DECODE_BYTES + 1024);
    uint32_t packed_length = static_cast<uint32_t>(packed.size());
    ASSERT_EQ(
        zip_compress_buffer(packed.data(), &packed_length, pixels.data(), CAPTURE_DECODE_BYTES),
        ZIP_OK);
    PictureRecord deflated{384, 192, 16, 1, packed_length, packed.data()};
    std::fill(target.begin(), target.end(), 0x11);
    EXPECT_EQ(capture_decode_picture(&deflated, target.data(), 0), 0);
    EXPECT_EQ(target, pixels);

    // 3 bits, a narrower compressed picture and a broken stream: white and "Data ERROR".
    PictureRecord three{384, 192, 3, 0, 41472, pixels.data()};
    PictureRecord narrow{200, 192, 16, 1, packed_length, packed.data()};
    PictureRecord broken{384, 192, 16, 1, 40, pixels.data()};
    for (const PictureRecord* r : {&three, &narrow, &broken}) {
        std::fill(target.begin(), target.end(), 0x11);
        EXPECT_EQ(capture_decode_picture(r, target.data(), 0), CALC_ERR_DATA) << r->bits;
        EXPECT_TRUE(std::all_of(target.begin(), target.end(), [](uint8_t b) { return b == 0xFF; }));
    }
}

TEST_F(Capture, ContentRowsCopiedAsVramHoldsThem) {
    disp_vram_put_raw(5, 24, 0x1234);
    disp_vram_put_raw(383, 215, 0xABCD);
    std::vector<uint8_t> rows(DISP_CONTENT_BYTES);
    disp_copy_content_rows(rows.data());
    EXPECT_EQ(rows[10], 0x12);
    EXPECT_EQ(rows[11], 0x34);
    EXPECT_EQ(rows[DISP_CONTENT_BYTES - 2], 0xAB);
    EXPECT_EQ(rows[DISP_CONTENT_BYTES - 1], 0xCD);
}

// The SETUP line of the background link: the name without its extension padded with blanks to
// 127 pixels of the mini font, or cut below 127 and ended by one blank.
TEST_F(Capture, BackgroundNameText) {
    auto link = [](const char* path) {
        std::vector<uint16_t> wide;
        for (const char* p = path; *p != 0; ++p) wide.push_back(static_cast<uint8_t>(*p));
        wide.push_back(0);
        ASSERT_EQ(item_background_write(wide.data()), 0);
    };
    uint8_t text[CAPTURE_BACKGROUND_TEXT_BYTES] = {};
    link("\\\\fls0\\Pict\\Pict03.jq3");
    int32_t n = capture_background_name_text(text);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 7), "Pict03 ");
    EXPECT_EQ(n, static_cast<int32_t>(std::strlen(reinterpret_cast<char*>(text))));
    EXPECT_GE(text_width_mini(text), 127);
    text[n - 1] = 0;
    EXPECT_LT(text_width_mini(text), 127) << "one blank fewer stays short";

    link("\\\\fls0\\Pict\\AVERYLONGPICTURENAMEWIDERTHANTHELINE.jq3");
    n = capture_background_name_text(text);
    EXPECT_EQ(text[n - 1], ' ');
    text[n - 1] = 0;
    EXPECT_LT(text_width_mini(text), 127);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text), 5), "AVERY");
}

// Built-in pictures drawn by their index into the content area.
TEST_F(Capture, BuiltInPictureByIndex) {
    std::vector<uint8_t> red(2 * 384 * 10);
    for (size_t i = 0; i < red.size(); i += 2) red[i] = 0xF8;
    static std::vector<PictureRecord> table;
    table = {{384, 10, 16, 0, static_cast<uint32_t>(red.size()), red.data()},
             {384, 192, 3, 0, 0, nullptr}};
    capture_set_builtin_pictures(nullptr, 0);  // the start-up's own table out of the way
    EXPECT_EQ(capture_draw_picture_by_index(0, 1), CALC_ERR_RANGE) << "no table";
    capture_set_builtin_pictures(table.data(), 2);
    status_display_mode = 0;
    EXPECT_EQ(capture_draw_picture_by_index(0, 1), 0);
    EXPECT_EQ(disp_vram_get(0, 24), 0xF800);
    EXPECT_EQ(disp_vram_get(383, 33), 0xF800);
    EXPECT_EQ(disp_vram_get(0, 34), RGB565_WHITE);
    EXPECT_EQ(status_display_mode, STATUS_DISPLAY_MODE_PENDING | STATUS_DISPLAY_MODE_FULL_COLOUR);
    EXPECT_EQ(capture_draw_picture_by_index(1, 0), CALC_ERR_DATA);
    EXPECT_EQ(disp_vram_get(0, 24), RGB565_WHITE);
    EXPECT_EQ(capture_draw_picture_by_index(2, 0), CALC_ERR_RANGE);
    capture_set_builtin_pictures(nullptr, 0);
}

// One rectangle of a built-in picture put back, the rest of the display left alone.
TEST_F(Capture, BuiltInPictureArea) {
    std::vector<uint8_t> blue(2 * 384 * 40);
    for (size_t i = 1; i < blue.size(); i += 2) blue[i] = 0x1F;
    static std::vector<PictureRecord> table;
    table = {{384, 40, 16, 0, static_cast<uint32_t>(blue.size()), blue.data()}};
    capture_set_builtin_pictures(table.data(), 1);
    disp_fill_content(COLOR_BLACK);
    status_display_mode = 0;
    EXPECT_EQ(capture_draw_picture_area(0, 10, 5, 20, 8), 0);
    // Content row y is display row y + 24; the corners are included.
    EXPECT_EQ(disp_vram_get(10, 29), 0x001F);
    EXPECT_EQ(disp_vram_get(20, 32), 0x001F);
    EXPECT_EQ(disp_vram_get(9, 29), 0x0000);
    EXPECT_EQ(disp_vram_get(21, 32), 0x0000);
    EXPECT_EQ(disp_vram_get(10, 28), 0x0000);
    EXPECT_EQ(disp_vram_get(10, 33), 0x0000);
    EXPECT_EQ(status_display_mode, 0) << "the colour mode is the full drawing's business";
    // Below the picture's rows: white; past the content area: clipped.
    EXPECT_EQ(capture_draw_picture_area(0, 370, 38, 500, 300), 0);
    EXPECT_EQ(disp_vram_get(383, 24 + 39), 0x001F);
    EXPECT_EQ(disp_vram_get(383, 24 + 40), RGB565_WHITE);
    EXPECT_EQ(disp_vram_get(383, 215), RGB565_WHITE);
    EXPECT_EQ(disp_vram_get(369, 24 + 39), 0x0000);
    EXPECT_EQ(capture_draw_picture_area(1, 0, 0, 10, 10), CALC_ERR_RANGE);
    capture_set_builtin_pictures(nullptr, 0);
}

}  // namespace
