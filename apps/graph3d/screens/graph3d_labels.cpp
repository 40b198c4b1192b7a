// The 3D graph's labels, titles, type icons and mode titles.
#include "apps/graph3d/screens/graph3d_labels.h"

#include <cstring>

#include "apps/graph3d/model/graph3d_message_tables.h"
#include "apps/graph3d/model/graph3d_raster.h"
#include "base/display.h"
#include "base/key_codes.h"
#include "sysui/fkey_menu.h"
#include "sysui/glyphs.h"
#include "sysui/message_screen.h"
#include "sysui/messages.h"
#include "sysui/popup.h"
#include "sysui/text.h"

namespace {

// Code page 936 is the simplified Chinese one, in which the escaped captions below are written.
// Latin captions are rendered with 0 instead.
constexpr uint32_t kCodePageGb = 936;

// A label picture: its Latin caption (calculator characters), its Chinese caption (GB bytes)
// and whether it is drawn as white text on a black tab.
struct LabelPicture {
    // The user label slot that the finished picture is stored under.
    int16_t slot;
    const char* latin;
    const char* chinese;
    bool tab;
};

constexpr LabelPicture kListLabels[] = {
    {G3D_LABEL_GMEM, "3D-GMEM", "\xCD\xBC\xB4\xE6\xB4\xA2", true},  // 图存储
    {G3D_LABEL_Z, "Z=", "Z=", false},
    {G3D_LABEL_PARAM, "Param", "\xB2\xCE\xCA\xFD", false},        // 参数
    {G3D_LABEL_TEMPLATE, "Template", "\xC4\xA3\xB0\xE5", false},  // 模板
    {G3D_LABEL_ROTATE, "Rotate", "\xD0\xFD\xD7\xAA", true},       // 旋转
    {G3D_LABEL_ROT_X, "RotX", "X\xD0\xFD\xD7\xAA", false},        // X旋转
    {G3D_LABEL_ROT_Y, "RotY", "Y\xD0\xFD\xD7\xAA", false},        // Y旋转
    {G3D_LABEL_X, "X", "X", true},
    {G3D_LABEL_Y, "Y", "Y", true},
    {G3D_LABEL_S, "S", "S", true},
    {G3D_LABEL_T, "T", "T", true},
};

// Slots 6 and 7 read the same in Latin, but the Chinese captions tell "points" from "three
// points", so the two entries cannot be merged.
constexpr LabelPicture kTemplateLabels[] = {
    {4, "EXPRESS", "\xB1\xED\xB4\xEF\xCA\xBD", false},  // 表达式
    {5, "VECTOR", "\xCF\xF2\xC1\xBF", false},           // 向量
    {6, "POINTS", "\xB5\xE3", false},                   // 点
    {7, "POINTS", "\xC8\xFD\xB5\xE3", false},           // 三点
    {8, "FACTOR", "\xD2\xF2\xCA\xBD", false},           // 因式
    {9, "P&V", "\xB5\xE3\xCF\xF2", false},              // 点向
    {10, "EXPAND", "\xD5\xB9\xBF\xAA", false},          // 展开
};

// The T to B caption is split into two literals because a hex escape takes in every hex digit that
// follows: "\x0EB" would be read as one character. R, L and T are not hex digits, so the other
// arrows need no split.
constexpr LabelPicture kViewLabels[] = {
    {G3D_LABEL_ZCAL, "Z-CAL", "Z\xBC\xC6\xCB\xE3", false},            // Z计算
    {G3D_LABEL_CROSS, "CROSS", "\xBD\xD8\xC3\xE6", true},             // 截面
    {G3D_LABEL_VIEW_X, "VIEW-X", "X\xCA\xD3\xCD\xBC", false},         // X视图
    {G3D_LABEL_VIEW_Y, "VIEW-Y", "Y\xCA\xD3\xCD\xBC", false},         // Y视图
    {G3D_LABEL_VIEW_Z, "VIEW-Z", "Z\xCA\xD3\xCD\xBC", false},         // Z视图
    {G3D_LABEL_ROTATE_VIEW, "ROTATE", "\xD0\xFD\xD7\xAA", true},      // 旋转
    {G3D_LABEL_L_TO_R, "L\x0ER", "\xD7\xF3\xA1\xFA\xD3\xD2", false},  // 左→右
    {G3D_LABEL_R_TO_L, "R\x0EL", "\xD3\xD2\xA1\xFA\xD7\xF3", false},  // 右→左
    {G3D_LABEL_T_TO_B,
     "T\x0E"
     "B",
     "\xC9\xCF\xA1\xFA\xCF\xC2", false},                              // 上→下
    {G3D_LABEL_B_TO_T, "B\x0ET", "\xCF\xC2\xA1\xFA\xC9\xCF", false},  // 下→上
    {G3D_LABEL_UP, "UP", "\xC9\xCF", false},                          // 上
    {G3D_LABEL_DOWN, "DOWN", "\xCF\xC2", false},                      // 下
    {G3D_LABEL_NEXT, "Next", "\xCF\xC2\xD2\xBB\xB8\xF6", false},      // 下一个
    {G3D_LABEL_BACK, "Back", "\xB7\xB5\xBB\xD8", false},              // 返回
    {G3D_LABEL_INTSECT, "INTSECT", "\xBD\xBB\xB5\xE3", false},        // 交点
    {G3D_LABEL_RELATION, "RELATION", "\xB9\xD8\xCF\xB5", false},      // 关系
    {G3D_LABEL_PICT_1_20, "1~20", "1~20", false},
};

constexpr LabelPicture kVwinLabels[] = {
    {G3D_LABEL_VMEM, "3D-VMEM", "\xCA\xD3\xB4\xB0\xB4\xE6", true},  // 视窗存
};

constexpr LabelPicture kSetupLabels[] = {
    {G3D_LABEL_BOX, "Box", "\xBF\xF2", false},  // 框
};

// The inside of the frame, reversed: white text on a black tab.
void make_tab(uint8_t* picture) {
    // Flips the pixels from 2 to 61 in each row below the top two, at 8 bytes a row. Pixel (10, 2)
    // is byte 2 * 8 + 1 = 17, mask 0x20. It has to run after the caption is rendered, and a second
    // run would undo the first.
    for (int32_t y = 2; y < FKEY_LABEL_HEIGHT; ++y) {
        for (int32_t x = 2; x <= 61; ++x)
            picture[y * 8 + x / 8] ^= static_cast<uint8_t>(0x80 >> (x % 8));
    }
}

template <size_t N>
void install(const LabelPicture (&set)[N]) {
    // The language is read once per call, and it picks the caption and its code page together; GB
    // bytes rendered with page 0 would come out as other characters.
    const bool chinese = graph3d_msg_table_index() == G3D_TABLE_CHINESE;
    for (const LabelPicture& l : set) {
        // A fresh zeroed picture for every label, so that nothing of the previous caption shows
        // through.
        uint8_t picture[FKEY_LABEL_BYTES] = {};
        fkey_label_render(chinese ? l.chinese : l.latin, picture, chinese ? kCodePageGb : 0);
        if (l.tab) make_tab(picture);
        fkey_set_user_label(l.slot, picture);
    }
}

// The type icons: 66 x 18 pixels, one bit a pixel (9 bytes a row), a square bracket on each side
// and the sample of a pen style between them.
constexpr int32_t kIconWidth = 66;
constexpr int32_t kIconHeight = 18;
// 66 pixels need 9 bytes, which hold 72 bits; the last 6 bits of each row stay unused.
constexpr int32_t kIconRowBytes = 9;

struct TypeIcon {
    int key;
    // Rows from top to bottom, with the leftmost pixel in the highest bit of a byte.
    uint8_t bits[kIconHeight * kIconRowBytes];
};

// Pixel (18, 8) is byte 8 * 9 + 2 = 74, mask 0x20. There is no clipping, so x has to stay below 66
// and y below 18.
void icon_set(TypeIcon& icon, int32_t x, int32_t y) {
    icon.bits[y * kIconRowBytes + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}
// Both corners are included: 5 to 6 by 1 to 16 fills 2 by 16 pixels.
void icon_rect(TypeIcon& icon, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    for (int32_t y = y1; y <= y2; ++y) {
        for (int32_t x = x1; x <= x2; ++x) icon_set(icon, x, y);
    }
}

TypeIcon make_icon(int key) {
    TypeIcon icon{key, {}};
    // The left bracket is a 2-pixel upright with two arms reaching right to x = 10; the right one,
    // at 59 to 60, has its arms reaching left to x = 55.
    icon_rect(icon, 5, 1, 6, 16);
    icon_rect(icon, 5, 1, 10, 2);
    icon_rect(icon, 5, 15, 10, 16);
    icon_rect(icon, 59, 1, 60, 16);
    icon_rect(icon, 55, 1, 60, 2);
    icon_rect(icon, 55, 15, 60, 16);
    // The solid samples differ only in height around row 8: one row for 18, three for 2 and five
    // for 3.
    switch (key) {
        case 18:
            icon_rect(icon, 18, 8, 47, 8);
            break;
        case 2:
            icon_rect(icon, 18, 7, 47, 9);
            break;
        case 3:
            icon_rect(icon, 18, 6, 47, 10);
            break;
        case 5:
            // Four dashes of 5, 6, 6 and 5 pixels, which cover the same 17 to 47 span between the
            // brackets.
            for (const auto& d :
                 {std::pair{17, 21}, std::pair{25, 30}, std::pair{34, 39}, std::pair{43, 47}})
                icon_rect(icon, d.first, 7, d.second, 9);
            break;
        case 8:
            // Five dots of 3 by 3 pixels, one every 6 pixels.
            for (const int32_t x : {19, 25, 31, 37, 43}) icon_rect(icon, x, 7, x + 2, 9);
            break;
        default:  // 1: a hollow rectangle with a 2-pixel border
            icon_rect(icon, 16, 5, 49, 6);
            icon_rect(icon, 16, 10, 49, 11);
            icon_rect(icon, 16, 5, 17, 11);
            icon_rect(icon, 48, 5, 49, 11);
            break;
    }
    return icon;
}

// In the order 2, 3, 5, 8, 18, 1; a key not in the table reads the first.
const TypeIcon& icon_of(int key) {
    // Built on the first call and kept from then on, so the returned reference and the bitmap data
    // behind it stay valid after the call.
    static const TypeIcon kIcons[] = {make_icon(2), make_icon(3),  make_icon(5),
                                      make_icon(8), make_icon(18), make_icon(1)};
    for (const TypeIcon& icon : kIcons) {
        if (icon.key == key) return icon;
    }
    return kIcons[0];
}

// Ties a mode's command code to its one or two title messages and the rows they go on.
struct ModeTitle {
    int32_t code;
    Graph3dMessageId first;
    int32_t first_y;
    Graph3dMessageId second;  // 0: none
    int32_t second_y;
};
constexpr ModeTitle kModeTitles[] = {
    {KEY_CMD_PLOT, 1964, 126, 0, 0},
    {KEY_CMD_TEXT, 1973, 126, 0, 0},
    {G3D_CMD_TRACE, G3D_MSG_TRACE, 126, 0, 0},
    {G3D_CMD_INTSECT, G3D_MSG_INTSECT, 126, G3D_MSG_INTSECT_BLANK, 144},
    {G3D_CMD_RELATION, G3D_MSG_RELATION, 126, 0, 0},
};
// Titles are right-aligned to this x: a text 100 pixels wide starts at 279.
constexpr int32_t kTitleRight = 379;
constexpr uint32_t kTitleStyle = 0x8011;

void title_line(Graph3dMessageId n, int32_t y) {
    MessageText record{};
    graph3d_msg_text(&record, n);
    // The page is selected before the width is measured, so that measuring and drawing read the
    // text in the same way.
    msg_select_codepage(record.code_page);
    const int32_t width = text_width(record.text, FONT_MINI);
    (void)text_draw_msg_record_font(kTitleStyle, y, &record, kTitleRight - width, COLOR_BLACK);
    msg_select_codepage(0);
}

}  // namespace

// This and the four functions after it install one table each, with captions in the language set
// at the time of the call.
void graph3d_list_labels() {
    install(kListLabels);
}
void graph3d_template_labels() {
    install(kTemplateLabels);
}
void graph3d_view_labels() {
    install(kViewLabels);
}
void graph3d_vwin_labels() {
    install(kVwinLabels);
}
void graph3d_setup_labels() {
    install(kSetupLabels);
}

namespace {

// A message on the top line through the message drawer, which reads a code-page text by its
// two-byte characters (the grid printer reads calculator codes and would split them), with the
// text cursor left after it.
void print_msg_on_top_line(Graph3dMessageId n, int code) {
    MessageText record{};
    graph3d_msg_text(&record, n);
    (void)text_print_msg_record(&record, 1, 1, code);
    // Moves the text cursor behind the message, so that a following print continues on the same
    // line.
    probsim_locate_after_text(record.text, 1, 1);
}

}  // namespace

void graph3d_list_title() {
    print_msg_on_top_line(G3D_MSG_TITLE, COLOR_BLACK);
}

void graph3d_print_msg_top(Graph3dMessageId n) {
    print_msg_on_top_line(n, COLOR_BLUE);
}

int graph3d_popup_open(int32_t size, const Graph3dMessageId* lines, int count) {
    // Answers whether the popup was pushed, and the caller must close it only then. Without a push
    // the frame is skipped, but the lines are still printed. The size indexes the row tables and
    // has to be valid for them.
    const int opened = popup_push(POPUP_X1, popup_top_row[size], POPUP_X2, popup_bottom_row[size]);
    if (opened != 0)
        popup_frame_draw(POPUP_X1, popup_top_row[size], POPUP_X2, popup_bottom_row[size]);
    for (int line = 0; line < count; ++line) {
        MessageText record{};
        graph3d_msg_text(&record, lines[line]);
        msg_select_codepage(record.code_page);
        (void)popup_print_msg_record(&record, size, 1, line + 1);
        msg_select_codepage(0);
    }
    return opened;
}

void graph3d_screen_restore(const uint8_t* saved) {
    if (saved == nullptr) return;
    // The saved picture holds only the area below the status rows, so the copy starts after them
    // and the status bar is left untouched. The same area is then marked dirty for the display to
    // be refreshed.
    std::memcpy(Vram + DISP_STATUS_ROWS * VRAM_ROW_BYTES, saved, G3D_FRAME_BYTES);
    disp_dirty_add(0, DISP_STATUS_ROWS, DISP_WIDTH, DISP_CONTENT_HEIGHT);
}

void graph3d_type_icon_draw(int key, int32_t x, int32_t y, int colour) {
    TextPrintState print{};
    // Printing the blanks moves the text cursor, so the state is saved first and restored before
    // the icon is drawn.
    text_state_save(&print);
    const int32_t from = text_cursor_column();
    // Up to three columns are blanked to clear what stood under the icon, fewer near the right end
    // of the line.
    const int32_t to = std::min(from + 3, TEXT_COLUMNS);
    static constexpr uint8_t kBlank[] = " ";
    for (int32_t c = from; c < to; ++c) {
        text_locate(c, text_cursor_row());
        text_print(kBlank, colour);
    }
    text_state_restore(&print);
    const TypeIcon& icon = icon_of(key);
    BitmapRecord r{};
    // The position is the caller's, shifted to fit the icon in its cell; y also gets the status
    // rows, because the bitmap is placed in whole-screen coordinates.
    r.x = x - 18;
    r.y = y + 3 + DISP_STATUS_ROWS;
    r.width = kIconWidth;
    r.height = kIconHeight;
    r.pixel_type = BITMAP_MONO;
    r.data = icon.bits;
    // The low byte is the pen colour, cut to 4 bits, and the high byte is the background. That is
    // the same white that is set as transparent, so only the icon's set pixels are drawn.
    r.colour_pair = static_cast<uint16_t>((colour & 0x0F) | (COLOR_KEY_WHITE << 8));
    r.transparent = COLOR_KEY_WHITE;
    r.effect = BITMAP_EFFECT_NONE;
    r.combine = COMBINE_SET;
    disp_bitmap_draw(&r, BITMAP_TO_VRAM);
}

int graph3d_draw_mode_title(int32_t code) {
    // The first entry with the code is drawn, with its second line if it has one. A code that is
    // not in the table draws nothing and answers 0.
    for (const ModeTitle& t : kModeTitles) {
        if (t.code != code) continue;
        title_line(t.first, t.first_y);
        if (t.second != 0) title_line(t.second, t.second_y);
        return 1;
    }
    return 0;
}
