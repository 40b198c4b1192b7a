// The 3D graph through the headless calculator, from the main menu: the list, the type chooser
// and the equation editor, the graph screen with its view keys, SETUP, the V-Window, a sphere
// and the picture store. Every screen is saved as a PNG for review.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "apps/graph3d/model/graph3d_items_io.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_view_state.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "apps/graph3d/tests/graph3d_screen_fixture.h"
#include "base/display.h"
#include "base/system_state.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_folders.h"
#include "sysui/glyphs.h"
#include "sysui/messages.h"
#include "sysui/text.h"
#include "testsupport/file_size_limit.h"
#include "testsupport/headless_calc.h"
#include "testsupport/launcher_view.h"
#include "testsupport/test_output.h"
#include "testsupport/text_files.h"

namespace {

namespace fs = std::filesystem;
using graph3d_test::Graph3dScreen;

TEST_F(Graph3dScreen, SaddleFromTheMainMenu) {
    open();
    png("list_empty");
    type_saddle();
    png("list_saddle");
    uint8_t text[1100] = {};
    graph3d_expr_read(text, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "X\x8B\x99Y\x8B");
    EXPECT_EQ(graph3d_type_get(1), G3D_TYPE_Z);
    EXPECT_EQ(graph3d_select_get(1), 1);
    ASSERT_TRUE(calc->type("F6"));
    png("saddle");
    EXPECT_GT(coloured(60, 10, 320, 180), 3000);
    EXPECT_EQ(graph3d_view.theta, 20);
    EXPECT_EQ(graph3d_view.phi, 70);
    // A rotated view: left turns θ up by 10, down Φ down by 10.
    ASSERT_TRUE(calc->type("LEFT LEFT DOWN"));
    EXPECT_EQ(graph3d_view.theta, 40);
    EXPECT_EQ(graph3d_view.phi, 60);
    png("saddle_rotated");
    Graph3dVWindow w{};
    ASSERT_EQ(graph3d_vwin_load(w), 1);
    EXPECT_TRUE(gnum_eq(w.v[G3D_THETA], gnum_int(40)));
    // '.' four times comes back to Axes and Box on.
    // (1,1) -> (1,0) -> (0,1) -> (0,0) -> (1,1).
    const int expected[4][2] = {{1, 0}, {0, 1}, {0, 0}, {1, 1}};
    for (const auto& e : expected) {
        ASSERT_TRUE(calc->type("."));
        EXPECT_EQ(graph3d_view.setup.axes, e[0]);
        EXPECT_EQ(graph3d_view.setup.box, e[1]);
        if (e[0] == 0 && e[1] == 0) png("no_box_no_axes");
    }
    // Zoom: OUT at level 31 stays.
    graph3d_view.zoom = 31;
    ASSERT_TRUE(calc->type("-"));
    EXPECT_EQ(graph3d_view.zoom, 31);
    ASSERT_TRUE(calc->type("+"));
    EXPECT_EQ(graph3d_view.zoom, 30);
    // EXIT back to the list; a picture is held, so SHIFT shows G↔T.
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(graph3d_render_empty(), 0);
    text_audit_stop();
}

// The Chinese titles of the list and of the template chooser are GB2312 texts: each is drawn
// whole, by its two-byte characters with the GB glyphs, not byte by byte as calculator codes.
// A GB text drawn whole (one note of the text audit) with the GB glyphs, none blank.
void expect_drawn_whole_gb(const char* text) {
    int whole = 0;
    for (int32_t i = 0; i < text_audit_count(); ++i) {
        const TextAuditNote* n = text_audit_note(i);
        if (std::string(reinterpret_cast<const char*>(n->text)) != text) continue;
        EXPECT_EQ(n->set, FONT_SET_GB) << text;
        EXPECT_EQ(n->blank_codes, 0) << text;
        ++whole;
    }
    EXPECT_GE(whole, 1) << text << " drawn whole";
}

TEST_F(Graph3dScreen, ChineseTitlesAreDrawnAsWholeGbTexts) {
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    text_audit_start();
    open();
    expect_gb_title("3D\xCD\xBC\xD0\xCE", "list_zh");  // 3D图形
    text_audit_start();
    ASSERT_TRUE(calc->type("RIGHT"));                                   // the template chooser
    expect_gb_title("\xD1\xA1\xD4\xF1\xC4\xA3\xB0\xE5", "chooser_zh");  // 选择模板
    ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
}

// Every titled screen of the add-in in Chinese: the editors' titles join the system's "图形函数"
// (with its blanks), ":" and the type's name into one GB text.
TEST_F(Graph3dScreen, ChineseScreenTitlesAreDrawnAsWholeGbTexts) {
    struct Screen {
        const char* way;   // from the list, before the texts are noted
        const char* keys;  // the key that opens the screen
        const char* title;
        const char* picture;
        const char* back;  // keys back to the list
    };
#define G3D_FUNC "\xCD\xBC\xD0\xCE\xBA\xAF\xCA\xFD      :"  // 图形函数      :
    const Screen screens[] = {
        {"RIGHT", "F2", G3D_FUNC "Z=", "editor_z_zh", "EXIT EXIT"},
        {"RIGHT", "F3", G3D_FUNC "\xB2\xCE\xCA\xFD", "editor_param_zh", "EXIT EXIT"},      // 参数
        {"RIGHT F4", "F1", G3D_FUNC "\xC8\xC6X\xD6\xE1", "editor_rot_x_zh", "EXIT EXIT"},  // 绕X轴
        {"RIGHT F4", "F2", G3D_FUNC "\xC8\xC6Y\xD6\xE1", "editor_rot_y_zh", "EXIT EXIT"},  // 绕Y轴
        {"RIGHT DOWN DOWN DOWN", "EXE", "\xD4\xB2\xD6\xF9", "cylinder_zh", "EXIT EXIT"},   // 圆柱
        {"RIGHT DOWN DOWN DOWN DOWN", "EXE", "\xD4\xB2\xD7\xB6", "cone_zh", "EXIT EXIT"},  // 圆锥
        {"SHIFT", "F3", "\xCA\xD3\xB4\xB0                  ", "vwin_zh", "EXIT"},          // 视窗
    };
#undef G3D_FUNC
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    open();
    for (const Screen& s : screens) {
        ASSERT_TRUE(calc->type(s.way)) << s.picture;
        text_audit_start();
        ASSERT_TRUE(calc->type(s.keys)) << s.picture;
        expect_gb_title(s.title, s.picture);
        ASSERT_TRUE(calc->type(s.back)) << s.picture;
    }
    // The headers of the line and plane forms.
    const struct {
        const char* keys;
        std::initializer_list<const char*> texts;
        const char* picture;
    } forms[] = {
        {"RIGHT EXE F4",
         {"\xB9\xFD"
          "2\xB5\xE3\xB5\xC4\xD6\xB1\xCF\xDF"},
         "line_points_zh"},
        {"F3", {"\xB9\xFD\xB5\xE3", "\xB7\xBD\xCF\xF2\xCF\xF2\xC1\xBF[a,b,c]"}, "line_pv_zh"},
        {"EXIT EXIT RIGHT DOWN EXE F3",
         {"\xB9\xFD"
          "3\xB5\xE3\xB5\xC4\xC6\xBD\xC3\xE6"},
         "plane_points_zh"},
    };
    for (const auto& f : forms) {
        text_audit_start();
        ASSERT_TRUE(calc->type(f.keys)) << f.picture;
        text_audit_stop();
        png(f.picture);
        for (const char* text : f.texts) expect_drawn_whole_gb(text);
    }
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    // The graph screen's mode title, right-aligned above the read-out: "跟踪" drawn whole, and
    // ending where the English "TRACE" ends.
    const auto trace_title_end = [&](const char* title, const char* picture) {
        text_audit_start();
        EXPECT_TRUE(calc->type("F1"));
        text_audit_stop();
        png(picture);
        int32_t end = -1;
        for (int32_t i = 0; i < text_audit_count(); ++i) {
            const TextAuditNote* n = text_audit_note(i);
            if (std::string(reinterpret_cast<const char*>(n->text)) != title) continue;
            EXPECT_EQ(n->blank_codes, 0) << picture;
            end = n->end_x;
        }
        EXPECT_TRUE(calc->type("EXIT"));
        return end;
    };
    type_saddle();
    ASSERT_TRUE(calc->type("F6"));
    const int32_t chinese_end = trace_title_end("\xB8\xFA\xD7\xD9", "trace_zh");
    ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
    const int32_t english_end = trace_title_end("TRACE", "trace_en");
    EXPECT_GT(chinese_end, 300);
    EXPECT_EQ(chinese_end, english_end);
    // CROSS X: its name on the value line and its hint in the status bar, each drawn whole.
    ASSERT_EQ(msg_select_language(MSG_LANG_CHINESE), 1);
    text_audit_start();
    ASSERT_TRUE(calc->type("F5 F1 F1"));
    text_audit_stop();
    png("cross_zh");
    expect_drawn_whole_gb("\xBD\xD8\xC3\xE6 X");                          // 截面 X
    expect_drawn_whole_gb("[F1]/[F2]:\xD2\xC6\xB6\xAF\xBD\xD8\xC3\xE6");  // 移动截面
    ASSERT_TRUE(calc->type("EXIT"));
    ASSERT_EQ(msg_select_language(MSG_LANG_ENGLISH), 1);
}

TEST_F(Graph3dScreen, EditorRefusesEmptyLinesAndKeepsTheXtTVariable) {
    open();
    text_audit_start();
    // Parametric: X,θ,T gives T; EXE with an empty line is a Syntax ERROR.
    ASSERT_TRUE(calc->type("RIGHT F3 XTT EXE"));
    png("param_one_line");
    ASSERT_TRUE(calc->type("EXE"));
    EXPECT_TRUE(drawn_text("Syntax ERROR"));
    png("param_syntax_error");
    ASSERT_TRUE(calc->type("EXIT"));
    EXPECT_EQ(graph3d_type_get(1), 0);
    // "," is not taken.
    ASSERT_TRUE(calc->type("XTT , EXE"));
    // The Z line: T taken back, S from the variable keys.
    ASSERT_TRUE(calc->type("XTT DEL F1 EXE EXE"));
    png("param_stored");
    uint8_t text[1100] = {};
    graph3d_expr_read(text, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(text), "T\xF6T\xF6S");
    EXPECT_EQ(graph3d_type_get(1), G3D_TYPE_PARAM);
    text_audit_stop();
}

TEST_F(Graph3dScreen, SphereTemplateIsDrawn) {
    open();
    // A sphere of radius 2 about the origin, stored as the template editors store it.
    Graph3dTemplate t{};
    graph3d_template_init(TEMPLATE_SPHERE_FACTORED, t);
    t.slots[3].re = gnum_int(2);
    Graph3dRecord r{};
    graph3d_record_load(r, 1);
    uint8_t text[G3D_TEXT_ROOM] = {};
    ASSERT_EQ(graph3d_template_apply(t, text, r), 0);
    ASSERT_EQ(graph3d_template_write(1, t), 0);
    ASSERT_EQ(graph3d_type_set(1, 1), 0);
    ASSERT_EQ(graph3d_expr_store_select(text, 1), 0);
    ASSERT_TRUE(calc->type("UP"));  // the list again with the new graph
    png("list_sphere");
    ASSERT_TRUE(calc->type("F6"));
    png("sphere");
    EXPECT_GT(coloured(100, 20, 290, 175), 3000);
    // ZOOM, VIEW-X: the view along the X axis.
    ASSERT_TRUE(calc->type("F2 F3"));
    EXPECT_EQ(graph3d_view.theta, 0);
    EXPECT_EQ(graph3d_view.phi, 90);
    png("sphere_view_x");
}

TEST_F(Graph3dScreen, SetupAndVWindowScreens) {
    open();
    // SETUP: down to Axes (row 5), Off.
    ASSERT_TRUE(calc->type("SHIFT MENU"));
    png("setup");
    ASSERT_TRUE(calc->type("DOWN DOWN DOWN DOWN F2"));
    EXPECT_EQ(graph3d_view.setup.axes, 0);
    // Up from the first row: row 8 with rows 2..8 shown.
    ASSERT_TRUE(calc->type("UP UP UP UP UP"));
    png("setup_last_row");
    ASSERT_TRUE(calc->type("EXIT"));
    uint32_t size = 0;
    const uint8_t* setup = g3d_item_data(G3D_ITEM_SETUP, size);
    ASSERT_NE(setup, nullptr);
    EXPECT_EQ(setup[1], 0);
    // The V-Window: X grid 60 stores 50, 2.6 stores 3; Xmin = Xmax is refused.
    ASSERT_TRUE(calc->type("SHIFT F3"));
    png("vwin");
    ASSERT_TRUE(calc->type("DOWN DOWN 6 0 EXE"));
    Graph3dVWindow w{};
    ASSERT_EQ(graph3d_vwin_load(w), 1);
    EXPECT_TRUE(gnum_eq(w.v[G3D_XGRID], gnum_int(50)));
    ASSERT_TRUE(calc->type("UP 2 . 6 EXE"));
    ASSERT_EQ(graph3d_vwin_load(w), 1);
    EXPECT_TRUE(gnum_eq(w.v[G3D_XGRID], gnum_int(3)));
    text_audit_start();
    ASSERT_TRUE(calc->type("UP UP UP 3 EXE"));
    EXPECT_TRUE(drawn_text("Invalid Setting"));
    png("vwin_invalid");
    ASSERT_TRUE(calc->type("EXIT EXIT"));
    ASSERT_EQ(graph3d_vwin_load(w), 1);
    EXPECT_TRUE(gnum_eq(w.v[G3D_XMIN], gnum_int(-3)));
    text_audit_stop();
}

// The rows a function key's caption inks: black on a framed label, white on a tab (the inside
// of the frame black), between the frame's sides below its top.
struct InkRows {
    int top = -1;
    int bottom = -1;
};
InkRows caption_rows(const HeadlessCalculator& calc, int key, bool tab) {
    constexpr int kBarTop = 192;
    InkRows rows;
    for (int y = kBarTop + 3; y < kBarTop + 24; ++y) {
        for (int x = 64 * key + 3; x <= 64 * key + 60; ++x) {
            if (calc.pixel(x, y) != (tab ? 0xFFFF : 0x0000)) continue;
            if (rows.top < 0) rows.top = y;
            rows.bottom = y;
        }
    }
    return rows;
}

// The memory menus' tabs, 3D-GMEM on the list and 3D-VMEM on the V-Window, are written in the
// letters of the labels beside them (they used to drop to the smallest font, being a few columns
// too wide).
TEST_F(Graph3dScreen, MemoryTabsShareTheLettersOfTheOtherLabels) {
    open();
    const InkRows select = caption_rows(*calc, 0, false);
    ASSERT_GE(select.top, 0) << "SELECT";
    const InkRows gmem = caption_rows(*calc, 3, true);
    EXPECT_EQ(gmem.top, select.top) << "3D-GMEM";
    EXPECT_EQ(gmem.bottom, select.bottom) << "3D-GMEM";
    png("list_bar");
    ASSERT_TRUE(calc->type("SHIFT F3"));
    const InkRows vmem = caption_rows(*calc, 3, true);
    EXPECT_EQ(vmem.top, select.top) << "3D-VMEM";
    EXPECT_EQ(vmem.bottom, select.bottom) << "3D-VMEM";
    png("vwin_bar");
}

TEST_F(Graph3dScreen, PictureMemoryAndRotation) {
    open();
    type_saddle();
    ASSERT_TRUE(calc->type("F6"));
    ASSERT_GT(coloured(60, 10, 320, 180), 3000);
    // OPTN, PICTURE, STORE, 1~20: 21 is refused, 3 is stored.
    text_audit_start();
    ASSERT_TRUE(calc->type("OPTN F1 F1 F1 2 1 EXE"));
    EXPECT_TRUE(drawn_text("Out of Domain"));
    ASSERT_TRUE(calc->type("EXIT DEL DEL 3 EXE"));
    png("picture_stored");
    const fs::path pict = user_ / "FLASH_Folder" / "Pict" / "Pict03.jq3";
    ASSERT_TRUE(fs::exists(pict));
    text_audit_stop();
    // ROTATE L→R: 72 steps from θ 20 end at 20, Φ unchanged.
    ASSERT_TRUE(calc->type("OPTN F2 F1"));
    EXPECT_EQ(graph3d_view.theta, 20);
    EXPECT_EQ(graph3d_view.phi, 70);
    png("after_rotation");
}

// A picture stored over an old one on a storage that refuses the write: after "Overwrite OK?"
// and Yes the error box tells of the full storage, and the old file is kept byte for byte.
TEST_F(Graph3dScreen, PictureStoredOnAFullStorageKeepsTheOldOne) {
    const fs::path pict = user_ / "FLASH_Folder" / "Pict" / "Pict04.jq3";
    const std::string old_picture(3000, '\x5A');
    write_file(pict, old_picture);
    open();
    type_saddle();
    ASSERT_TRUE(calc->type("F6"));
    text_audit_start();
    {
        const FileSizeLimit full(1024);  // the new picture is several times larger
        ASSERT_TRUE(full.ok());
        ASSERT_TRUE(calc->type("OPTN F1 F1 F1 4 EXE"));
        EXPECT_TRUE(drawn_text("Overwrite"));  // no PNG here: the limit would refuse it too
        ASSERT_TRUE(calc->type("F1"));
    }
    EXPECT_TRUE(drawn_text("Storage Memory"));
    png("full_storage_box");
    text_audit_stop();
    EXPECT_EQ(read_file(pict), old_picture);
    ASSERT_TRUE(calc->type("EXIT"));
}

}  // namespace
