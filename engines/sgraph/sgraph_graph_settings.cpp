// The settings screen of one StatGraph (see sgraph_settings.h): lines by the graph's layout,
// each with its own function-key menu, every change written into "G_CND" and "G_CNDEX" (or
// "@SG_CND" and "@SG_CDX"). The cell-range form runs on list-form copies of its records (draw,
// type, mark, colour word and the style bytes), copied back before every write, so that one
// code path serves both forms; only the data lines read the ranges themselves.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "base/display.h"
#include "base/key_codes.h"
#include "engines/sgraph/sgraph_cell_input.h"
#include "engines/sgraph/sgraph_settings.h"
#include "storage/stat_conditions.h"
#include "sysui/color_popup.h"
#include "sysui/fkey_menu.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"
#include "sysui/style_popup.h"
#include "sysui/text.h"

namespace {

constexpr KeyMask kSettingsKeyMask = 0xE7;
// Number of menus in kMenus, whose ids are 0 to 46. The screen-keep object and the registration
// loop in settings_run must cover the same ids, so this changes together with the size of that
// array.
constexpr int32_t kMenusSaved = 47;
constexpr int32_t kVisibleLines = 7;
constexpr int32_t kValueColumn = 13;
constexpr int32_t kCellValueColumn = 11;
// The longest layout is the bar graph in the cell-range form: graph and type (2), category (1),
// three data lines (3), stick (1), link (1), and area and border for three data sets (6), which
// makes 14. The lines_of function fills the array without a bounds check, so a longer layout must
// raise this first.
constexpr int32_t kMaxLines = 14;

// The values index kLineInfo, so a new line needs its row at the same position there; the
// static_assert catches a wrong count but not a wrong order. LINE_BAR1 to LINE_BAR3 must stay
// consecutive, because value_text subtracts LINE_BAR1 to index bar_data.
enum Line : int {
    LINE_NONE,
    LINE_GRAPH,
    LINE_TYPE,
    LINE_X,
    LINE_Y,
    LINE_FREQUENCY,
    LINE_MARK,
    LINE_LINK_XY,
    LINE_LINK_X_FREQ,
    LINE_LINK_ON_OFF,
    LINE_COLOUR_AUTO,
    LINE_COLOUR,
    LINE_OUTLIERS,
    LINE_BOX,
    LINE_WHISKER,
    LINE_OUTLIER_COLOUR,
    LINE_BOX_INSIDE,
    LINE_HIST_AREA,
    LINE_HIST_BORDER,
    LINE_PIE_DATA,
    LINE_PIE_DISPLAY,
    LINE_PIE_STORE,
    LINE_PIE_AREA,
    LINE_PIE_BORDER,
    LINE_BAR1,
    LINE_BAR2,
    LINE_BAR3,
    LINE_STICK,
    LINE_D1_AREA,
    LINE_D1_BORDER,
    LINE_D2_AREA,
    LINE_D2_BORDER,
    LINE_D3_AREA,
    LINE_D3_BORDER,
    LINE_CATEGORY,    // cell-range form only
    LINE_LINK_CELLS,  // the cell-range form's pie and bar: Off, Category, Data
};

// Label message and menu of each line kind, in the list form and in the cell-range form.
struct LineInfo {
    int32_t label;
    // A menu number is an index into kMenus, which is also the id the menu is registered under.
    // Number 21 is the empty menu.
    int32_t menu;
    int32_t cell_label;
    int32_t cell_menu;
};
constexpr LineInfo kLineInfo[] = {
    {0, 21, 0, 21},       {1478, 0, 1478, 0},   {1484, 1, 1483, 1},   {1486, 6, 1485, 38},
    {1490, 7, 1489, 39},  {1492, 8, 1491, 40},  {1488, 9, 1487, 9},   {1494, 18, 1493, 18},
    {1494, 19, 1493, 19}, {1494, 20, 1493, 20}, {1501, 22, 1500, 22}, {1501, 23, 1500, 23},
    {1499, 10, 1498, 10}, {1508, 26, 1507, 26}, {1513, 27, 1512, 27}, {3457, 28, 1514, 28},
    {1517, 29, 1516, 29}, {1505, 24, 1504, 24}, {1510, 25, 1509, 25}, {1519, 13, 1520, 41},
    {1521, 11, 1522, 11}, {1525, 12, 1526, 42}, {1527, 30, 1528, 30}, {1529, 31, 1530, 31},
    {1531, 14, 1532, 44}, {1533, 15, 1534, 45}, {1535, 16, 1536, 45}, {1537, 17, 1538, 17},
    {1541, 32, 1542, 32}, {1543, 33, 1544, 33}, {1545, 34, 1546, 34}, {1547, 35, 1548, 35},
    {1549, 36, 1550, 36}, {1551, 37, 1552, 37}, {1518, 43, 1518, 43}, {1493, 46, 1493, 46},
};
static_assert(std::size(kLineInfo) == LINE_LINK_CELLS + 1);

// The graph types with their names and line layouts.
struct TypeRow {
    uint16_t type;
    int32_t name;
    // Selects the case in lines_of. A type without a row here gets layout 0, which shows the
    // graph, type and X lines, and the name kMsgNoType.
    int layout;
};
constexpr TypeRow stat_graph_type_table[] = {
    {1, 2199, 1},  {2, 2201, 1},  {3, 2200, 2},  {4, 2202, 8},  {5, 2203, 5},  {6, 2203, 5},
    {7, 2205, 3},  {8, 2206, 3},  {9, 2207, 4},  {10, 2208, 4}, {11, 2209, 4}, {12, 2210, 4},
    {13, 2211, 4}, {14, 2212, 4}, {15, 2213, 4}, {16, 2214, 4}, {17, 2215, 3}, {18, 2216, 3},
    {26, 2217, 4}, {30, 2218, 6}, {31, 2219, 7},
};
constexpr int32_t kMsgNoType = 2220;

// Type commands of the Graph Type menus and the types they set.
struct TypeCommand {
    // The code a function key delivers through key_wait. The command function searches this table
    // before kAreas and its own switch, so a number used here must not appear in either of them,
    // nor among the graph keys 1 to 3 or the codes of is_cell_command.
    int32_t command;
    uint16_t type;
};
constexpr TypeCommand stat_graph_type_commands[] = {
    {4, 1},   {5, 2},   {6, 3},   {60, 30}, {8, 4},   {9, 5},   {61, 31},
    {11, 7},  {12, 8},  {14, 9},  {15, 10}, {16, 11}, {17, 12}, {18, 13},
    {20, 14}, {21, 15}, {67, 26}, {22, 16}, {23, 17}, {24, 18},
};

// Value messages.
constexpr int32_t kMsgOn = 1480;
constexpr int32_t kMsgOff = 1481;
constexpr int32_t kMsgNone = 1400;
constexpr int32_t kMsgLink = 1502;
constexpr int32_t kMsgAuto = 1503;
constexpr int32_t kMsgClear = 2184;
constexpr int32_t kMsgData = 1523;
constexpr int32_t kMsgPercent = 1524;
constexpr int32_t kMsgLength = 1539;
constexpr int32_t kMsgHoriz = 1540;
constexpr int32_t kMsgXY = 1495;
constexpr int32_t kMsgOnlyX = 1496;
constexpr int32_t kMsgOnlyY = 1497;
constexpr int32_t kMsgFrequency = 1492;
constexpr int32_t kMsgCategory = 1518;
constexpr int32_t kMsgDataLink = 1519;
// Colour names by colour code (the graph settings' own names).
constexpr int32_t kColourNames[8] = {2161, 2160, 2157, 2156, 2159, 2158, 2155, 2154};

// Style bytes (StatGraphListExt::style).
constexpr int kLink = 0;
// The colour code sits in the low nibble, with kAutoBit above it in the same byte. A byte of 0x23
// therefore means Auto, with colour 3 kept underneath.
constexpr int kGraphColour = 1;
constexpr int kBox = 2;      // box colour low, whisker colour high
constexpr int kOutlier = 3;  // outlier colour low, box-inside area high
constexpr uint8_t kAutoBit = 0x20;
constexpr uint8_t kPaintLighter = 0x01;
constexpr uint8_t kPaintAuto = 0x02;
// Mask bits for the colour popups, naming the choices a popup leaves out. White is masked in the
// list form, Clear where an Auto choice is wanted, and Auto for borders.
constexpr uint32_t kMaskWhite = 0x80;
constexpr uint32_t kMaskAuto = 0x8000;
constexpr uint32_t kMaskClear = 0x4000;

// An area colour: its colour in the high nibble of byte at, its paint flags in the low bits of
// the byte after it. A border colour: the high nibble of byte at, its clear flag the low nibble
// of the byte after it.
struct Colour {
    int32_t command;
    // Index into StatGraphListExt::style. The byte after it is used too, so at + 1 must also lie
    // inside the array.
    int at;
    bool area;
};
// Neighbouring entries share bytes. Byte 6 holds the colour of the first data area in its high
// nibble and the clear flag of the pie border (at 5) in its low nibble; byte 7 holds that area's
// paint flags low and its border colour high. Writers must therefore change one nibble and keep
// the other. The positions are repeated in area_at and border_at and have to agree with them.
constexpr Colour kAreas[] = {{75, 12, true}, {83, 3, true},  {86, 4, true},   {90, 6, true},
                             {95, 8, true},  {99, 10, true}, {78, 13, false}, {89, 5, false},
                             {93, 7, false}, {97, 9, false}, {101, 11, false}};

// Label codes of the line menus (sysui/label_captions.cpp).
enum Label : int16_t {
    LB_PAGE = 6,
    LB_GRAPH1 = 12,
    LB_GRAPH2 = 13,
    LB_GRAPH3 = 14,
    LB_ON = 17,
    LB_OFF = 18,
    LB_MED = 32,
    LB_X2 = 33,
    LB_X3 = 34,
    LB_X4 = 35,
    LB_LOG = 36,
    LB_SIN = 39,
    LB_LOGISTIC = 40,
    LB_AE_BX = 1074,
    LB_AB_X = 1075,
    LB_POWER = 38,
    LB_ONE = 103,
    LB_SCATTER = 104,
    LB_XYLINE = 37,
    LB_NPPLOT = 111,
    LB_PIE = 121,
    LB_HIST = 122,
    LB_MEDBOX = 41,
    LB_BAR = 43,
    LB_NDIST = 47,
    LB_DATA = 48,
    LB_LENGTH = 49,
    LB_HORZ = 64,
    LB_X_AND_Y = 72,
    LB_ONLY_X = 73,
    LB_ONLY_Y = 74,
    LB_X_AND_FREQ = 123,
    LB_COLOUR = 76,
    LB_SQUARE = 100,
    LB_CROSS = 101,
    LB_PERCENT = 176,
    LB_LIST = 178,
    LB_DOT = 281,
    LB_NONE = 362,
    LB_X = 580,
    LB_BROKEN = 1103,
    LB_EXP = 1064,
    LB_CELL = 124,
    LB_CAT = 131,
};

// The command number comes back from key_wait as an ordinary key code, and settings_run tells it
// from the control keys by its being below KEY_CTRL_FIRST.
constexpr FkeyMenuItem cmd(int16_t label, int32_t command) {
    return {label, FKEY_KIND_CONTROL, command};
}
constexpr FkeyMenuItem open(int16_t label, int32_t menu) {
    return {label, FKEY_KIND_OPEN_MENU, menu};
}
// Puts the page key on a menu. The type menus form a ring with it: 1 to 2, 2 to 3, 3 to 4, and 4
// back to 1.
constexpr FkeyMenuItem page(int32_t menu) {
    return {LB_PAGE, FKEY_KIND_NEXT_PAGE, menu};
}
constexpr FkeyMenuItem none() {
    return {FKEY_LABEL_EMPTY, FKEY_KIND_CONTROL, 0};
}
// Fills the first four of the six keys and leaves the last two empty. Menus that need the fifth or
// sixth key are written out in full in kMenus.
constexpr FkeyMenu one(FkeyMenuItem a, FkeyMenuItem b = none(), FkeyMenuItem c = none(),
                       FkeyMenuItem d = none()) {
    return {{a, b, c, d, none(), none()}};
}

// The position is the menu id used by kLineInfo, open() and page(), so inserting a menu in the
// middle shifts the numbers of those that follow. Ids 0 to 20 and 22 to 37 serve the list form,
// many of them both forms, and 38 to 46 hold the cell-range form's own menus. Menu 5 is reached
// from the Exp key of menu 4, not from a line.
constexpr FkeyMenu kMenus[47] = {
    one(cmd(LB_GRAPH1, 1), cmd(LB_GRAPH2, 2), cmd(LB_GRAPH3, 3)),
    {{cmd(LB_SCATTER, 4), cmd(LB_XYLINE, 5), cmd(LB_NPPLOT, 6), cmd(LB_PIE, 60), none(), page(2)}},
    {{cmd(LB_HIST, 8), cmd(LB_MEDBOX, 9), cmd(LB_BAR, 61), cmd(LB_NDIST, 11), cmd(LB_BROKEN, 12),
      page(3)}},
    {{cmd(LB_X, 14), cmd(LB_MED, 15), cmd(LB_X2, 16), cmd(LB_X3, 17), cmd(LB_X4, 18), page(4)}},
    {{cmd(LB_LOG, 20), open(LB_EXP, 5), cmd(LB_POWER, 22), cmd(LB_SIN, 23), cmd(LB_LOGISTIC, 24),
      page(1)}},
    one(cmd(LB_AE_BX, 21), cmd(LB_AB_X, 67)),
    one(cmd(LB_LIST, 26)),
    one(cmd(LB_LIST, 27)),
    one(cmd(LB_ONE, 28), cmd(LB_LIST, 29)),
    one(cmd(LB_SQUARE, 30), cmd(LB_CROSS, 31), cmd(LB_DOT, 32)),
    one(cmd(LB_ON, 43), cmd(LB_OFF, 44)),
    one(cmd(LB_PERCENT, 45), cmd(LB_DATA, 46)),
    one(cmd(LB_NONE, 47), cmd(LB_LIST, 48)),
    one(cmd(LB_LIST, 49)),
    one(cmd(LB_LIST, 53)),
    one(cmd(LB_NONE, 54), cmd(LB_LIST, 55)),
    one(cmd(LB_NONE, 56), cmd(LB_LIST, 57)),
    one(cmd(LB_LENGTH, 58), cmd(LB_HORZ, 59)),
    one(cmd(LB_X_AND_Y, 68), cmd(LB_ONLY_X, 69), cmd(LB_ONLY_Y, 70), cmd(LB_OFF, 71)),
    one(cmd(LB_X_AND_FREQ, 68), cmd(LB_ONLY_X, 69), cmd(LB_OFF, 71)),
    one(cmd(LB_ON, 72), cmd(LB_OFF, 71)),
    one(none()),
    one(cmd(LB_COLOUR, 73)),
    one(cmd(LB_COLOUR, 74)),
    one(cmd(LB_COLOUR, 75)),
    one(cmd(LB_COLOUR, 78)),
    one(cmd(LB_COLOUR, 80)),
    one(cmd(LB_COLOUR, 81)),
    one(cmd(LB_COLOUR, 82)),
    one(cmd(LB_COLOUR, 83)),
    one(cmd(LB_COLOUR, 86)),
    one(cmd(LB_COLOUR, 89)),
    one(cmd(LB_COLOUR, 90)),
    one(cmd(LB_COLOUR, 93)),
    one(cmd(LB_COLOUR, 95)),
    one(cmd(LB_COLOUR, 97)),
    one(cmd(LB_COLOUR, 99)),
    one(cmd(LB_COLOUR, 101)),
    // The cell-range form's data lines.
    one(cmd(LB_CELL, 40)),
    one(cmd(LB_CELL, 41)),
    one(cmd(LB_ONE, 28), cmd(LB_CELL, 42)),
    one(cmd(LB_CELL, 51)),
    one(cmd(LB_NONE, 47), cmd(LB_CELL, 52)),
    one(cmd(LB_CELL, 50)),
    one(cmd(LB_CELL, 65)),
    one(cmd(LB_NONE, 66), cmd(LB_CELL, 65)),
    one(cmd(LB_CAT, 69), cmd(LB_DATA, 70), cmd(LB_OFF, 71)),
};
// Must be the position of the menu made of none() in kMenus. The line_menu function answers it for
// a colour line that the link has taken over.
constexpr int32_t kEmptyMenu = 21;

// A linear search that answers nullptr for an unknown type, which can stand in a stored record;
// lines_of and value_text both handle that case.
const TypeRow* type_row(uint16_t type) {
    for (const TypeRow& row : stat_graph_type_table) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// The records the screen edits: list-form records always (in the cell-range form copies of the
// caller's records), and the caller's cell-range records in that form.
struct Form {
    // Arrays of SGRAPH_SLOTS records, indexed directly by the graph number 1 to 3. Slot 0 is
    // copied and written along with the others but is not shown on the screen.
    StatGraphListRecord* graph;
    StatGraphListExt* ext;
    // Set together with cell_ext, or both null. The sheet() test looks at this pointer alone, and
    // code behind it uses cell_ext without a further check.
    StatGraphRecord* cells;
    StatGraphExt* cell_ext;
    bool sheet() const { return cells != nullptr; }
};

bool link_on(const StatGraphListExt& ext) {
    // The low nibble alone decides. A mode left in the high nibble has no effect while the low one
    // is zero.
    return (ext.style[kLink] & 0x0F) != 0;
}

// The lines of a graph of the type, into lines (room for kMaxLines); answers their number.
int lines_of(uint16_t type, bool sheet, Line* lines) {
    const TypeRow* row = type_row(type);
    // Layout 0 stands for a type not in the table and falls to the default case, so the screen
    // still has a type line on which a valid type can be chosen.
    const int layout = row != nullptr ? row->layout : 0;
    int n = 0;
    auto add = [&](std::initializer_list<Line> more) {
        for (Line l : more) lines[n++] = l;
    };
    add({LINE_GRAPH, LINE_TYPE});
    switch (layout) {
        case 1:
            add({LINE_X, LINE_Y, LINE_FREQUENCY, LINE_MARK, LINE_LINK_XY, LINE_COLOUR_AUTO});
            break;
        case 2:
            add({LINE_X, LINE_MARK, LINE_LINK_ON_OFF, LINE_COLOUR_AUTO});
            break;
        case 3:
            // Layout 3 covers types that share a function-key page style but not their data:
            // Broken takes a frequency and a colour link, NDist a frequency and a plain colour,
            // and the remaining types of this layout take X and Y without a frequency.
            if (type == SGRAPH_BROKEN) {
                add({LINE_X, LINE_FREQUENCY, LINE_LINK_X_FREQ, LINE_COLOUR_AUTO});
            } else if (type == SGRAPH_NDIST) {
                add({LINE_X, LINE_FREQUENCY, LINE_COLOUR});
            } else {
                add({LINE_X, LINE_Y, LINE_COLOUR});
            }
            break;
        case 4:
            add({LINE_X, LINE_Y, LINE_FREQUENCY, LINE_COLOUR});
            break;
        case 5:
            add({LINE_X, LINE_FREQUENCY, LINE_OUTLIERS, LINE_BOX, LINE_WHISKER, LINE_OUTLIER_COLOUR,
                 LINE_BOX_INSIDE});
            break;
        case 6:
            if (sheet) add({LINE_CATEGORY});
            // Both forms list the same pie lines except for the link: the list form has a plain
            // On/Off, while the cell-range form also chooses between category and data, and so
            // needs a line kind with its own menu.
            add({LINE_PIE_DATA, LINE_PIE_DISPLAY, LINE_PIE_STORE,
                 sheet ? LINE_LINK_CELLS : LINE_LINK_ON_OFF, LINE_PIE_AREA, LINE_PIE_BORDER});
            break;
        case 7:
            if (sheet) add({LINE_CATEGORY});
            add({LINE_BAR1, LINE_BAR2, LINE_BAR3, LINE_STICK,
                 sheet ? LINE_LINK_CELLS : LINE_LINK_ON_OFF, LINE_D1_AREA, LINE_D1_BORDER,
                 LINE_D2_AREA, LINE_D2_BORDER, LINE_D3_AREA, LINE_D3_BORDER});
            break;
        case 8:
            add({LINE_X, LINE_FREQUENCY, LINE_LINK_X_FREQ, LINE_HIST_AREA, LINE_HIST_BORDER});
            break;
        default:
            add({LINE_X});
            break;
    }
    return n;
}

void msg_text(int32_t message, char* out, size_t size) {
    MessageText text{};
    msg_get_text(message, &text);
    // Cuts a longer text to size - 1 bytes and ends it with a zero, so callers may pass buffers
    // smaller than a full message.
    std::snprintf(out, size, "%s", reinterpret_cast<const char*>(text.text));
}

void colour_name(uint8_t code, char* out, size_t size) {
    // The mask keeps the index inside the eight names even when a stored nibble holds 8 to 15; a
    // nibble of 0x0F, for example, reads as colour 7.
    msg_text(kColourNames[code & 7], out, size);
}

// Style byte of the line's area colour, or -1 when the line is not an area line. The answer serves
// both as a position and as a test, in value_text and in line_menu.
int area_at(Line line) {
    switch (line) {
        case LINE_HIST_AREA:
            return 12;
        case LINE_BOX_INSIDE:
            return 3;
        case LINE_PIE_AREA:
            return 4;
        case LINE_D1_AREA:
            return 6;
        case LINE_D2_AREA:
            return 8;
        case LINE_D3_AREA:
            return 10;
        default:
            return -1;
    }
}

// The border counterpart of area_at, with -1 for other lines. Each position is one above that of
// its area, because the border colour shares a byte with the area's paint flags.
int border_at(Line line) {
    switch (line) {
        case LINE_HIST_BORDER:
            return 13;
        case LINE_PIE_BORDER:
            return 5;
        case LINE_D1_BORDER:
            return 7;
        case LINE_D2_BORDER:
            return 9;
        case LINE_D3_BORDER:
            return 11;
        default:
            return -1;
    }
}

void area_text(const StatGraphListExt& ext, int at, char* out, size_t size) {
    // The paint flags use the two low bits; the high nibble of this byte is the border colour for
    // areas that have one. With byte 12 at 0x30 and byte 13 at 0x51, the histogram area shows
    // colour 3 and "/L", and the 5 belongs to its border.
    const uint8_t flags = ext.style[at + 1];
    char name[MSG_TEXT_SIZE];
    // Auto hides the stored colour without erasing it, so it is tested first.
    if ((flags & kPaintAuto) != 0) {
        msg_text(kMsgAuto, name, sizeof name);
    } else {
        colour_name(static_cast<uint8_t>(ext.style[at] >> 4), name, sizeof name);
    }
    std::snprintf(out, size, "%s/%c", name, (flags & kPaintLighter) != 0 ? 'L' : 'N');
}

void link_text(const StatGraphListExt& ext, Line line, char* out, size_t size) {
    // Off is settled before the mode is read, since the mode nibble means something only while the
    // link is on.
    if (!link_on(ext)) {
        msg_text(kMsgOff, out, size);
        return;
    }
    if (line == LINE_LINK_ON_OFF) {
        msg_text(kMsgOn, out, size);
        return;
    }
    if (line == LINE_LINK_CELLS) {
        // The cell-range form's menu stores mode 2 for the category and mode 3 for the data. Other
        // modes read as data here.
        msg_text((ext.style[kLink] >> 4) == 2 ? kMsgCategory : kMsgDataLink, out, size);
        return;
    }
    switch (ext.style[kLink] >> 4) {
        case 2:
            msg_text(kMsgOnlyX, out, size);
            break;
        case 3:
            msg_text(kMsgOnlyY, out, size);
            break;
        // Mode 1 means both sources. Which pair that is depends on the line: X with frequency for
        // histogram and broken graphs, X with Y for scatter and line graphs. The frequency word is
        // cut to four bytes to keep the value short.
        default:
            if (line == LINE_LINK_X_FREQ) {
                char x[4] = "X&";
                char f[MSG_TEXT_SIZE];
                msg_text(kMsgFrequency, f, sizeof f);
                std::snprintf(out, size, "%s%.4s", x, f);
            } else {
                msg_text(kMsgXY, out, size);
            }
            break;
    }
}

void list_or_none(uint16_t list, char* out, size_t size) {
    // List number 0 means that no list is chosen. The commands for None store exactly this value.
    if (list == 0) {
        msg_text(kMsgNone, out, size);
        return;
    }
    char name[16];
    sgraph_list_name_text(name, list);
    std::snprintf(out, size, "%s", name);
}

// The value text of a line.
// The number of that range for sgraph_range_line_input.
int line_range_number(Line line) {
    // Answers 0 for a line without a range of its own. The settings loop uses that to ignore typed
    // characters and range keys there.
    switch (line) {
        case LINE_X:
            return SGRAPH_RANGE_X;
        case LINE_Y:
            return SGRAPH_RANGE_Y;
        case LINE_FREQUENCY:
            return SGRAPH_RANGE_FREQUENCY;
        case LINE_CATEGORY:
            return SGRAPH_RANGE_CATEGORY;
        case LINE_PIE_DATA:
            return SGRAPH_RANGE_PIE_DATA;
        case LINE_PIE_STORE:
            return SGRAPH_RANGE_PIE_STORE;
        case LINE_BAR1:
            return SGRAPH_RANGE_BAR1;
        case LINE_BAR2:
            return SGRAPH_RANGE_BAR2;
        case LINE_BAR3:
            return SGRAPH_RANGE_BAR3;
        default:
            return 0;
    }
}

void value_text(Line line, int graph_no, const StatGraphListRecord& g, const StatGraphListExt& ext,
                char* out, size_t size) {
    out[0] = 0;
    // Area and border lines are answered before the switch, because they follow one rule for the
    // whole group: the link hides the colour. These lines therefore need no cases below.
    const int area = area_at(line);
    const int border = border_at(line);
    if (area >= 0) {
        if (link_on(ext)) {
            msg_text(kMsgLink, out, size);
        } else {
            area_text(ext, area, out, size);
        }
        return;
    }
    if (border >= 0) {
        // The link colours the sectors of a pie but not its border, so that border keeps showing
        // its own colour or Clear. The same exception stands in line_menu, and the two must stay
        // in step.
        if (link_on(ext) && line != LINE_PIE_BORDER) {
            msg_text(kMsgLink, out, size);
        } else if ((ext.style[border + 1] & 0x0F) == 1) {
            msg_text(kMsgClear, out, size);
        } else {
            colour_name(static_cast<uint8_t>(ext.style[border] >> 4), out, size);
        }
        return;
    }
    char list[16];
    switch (line) {
        case LINE_GRAPH:
            std::snprintf(out, size, "%d", graph_no);
            break;
        case LINE_TYPE: {
            const TypeRow* row = type_row(g.type);
            msg_text(row != nullptr ? row->name : kMsgNoType, out, size);
            break;
        }
        case LINE_X:
            sgraph_list_name_text(list, g.x_list);
            std::snprintf(out, size, "%s", list);
            break;
        case LINE_Y:
            sgraph_list_name_text(list, g.y_list);
            std::snprintf(out, size, "%s", list);
            break;
        case LINE_FREQUENCY:
            sgraph_list_name_text(list, g.frequency_list);
            std::snprintf(out, size, "%s", list);
            break;
        case LINE_MARK:
            sgraph_mark_text(out, g.mark);
            break;
        case LINE_LINK_XY:
        case LINE_LINK_X_FREQ:
        case LINE_LINK_ON_OFF:
            link_text(ext, line, out, size);
            break;
        case LINE_COLOUR_AUTO:
        case LINE_COLOUR:
            // Link wins over Auto and Auto over the stored colour, and both apply to
            // LINE_COLOUR_AUTO alone. Graph types with LINE_COLOUR have no link line, so their
            // colour is shown by its name whatever those bits hold.
            if (line == LINE_COLOUR_AUTO && link_on(ext)) {
                msg_text(kMsgLink, out, size);
            } else if (line == LINE_COLOUR_AUTO && (ext.style[kGraphColour] & kAutoBit) != 0) {
                msg_text(kMsgAuto, out, size);
            } else {
                colour_name(ext.style[kGraphColour] & 0x0F, out, size);
            }
            break;
        case LINE_OUTLIERS:
            // There is no separate outlier flag: the setting is the graph type itself, and
            // commands 43 and 44 switch between the two box types.
            msg_text(g.type == SGRAPH_MODBOX ? kMsgOn : kMsgOff, out, size);
            break;
        case LINE_BOX:
            colour_name(ext.style[kBox] & 0x0F, out, size);
            break;
        case LINE_WHISKER:
            colour_name(static_cast<uint8_t>(ext.style[kBox] >> 4), out, size);
            break;
        case LINE_OUTLIER_COLOUR:
            colour_name(ext.style[kOutlier] & 0x0F, out, size);
            break;
        case LINE_PIE_DATA:
            list_or_none(ext.pie_data, out, size);
            break;
        case LINE_PIE_DISPLAY:
            msg_text(ext.pie_display == 1 ? kMsgData : kMsgPercent, out, size);
            break;
        case LINE_PIE_STORE:
            list_or_none(ext.pie_store, out, size);
            break;
        case LINE_BAR1:
        case LINE_BAR2:
        case LINE_BAR3:
            list_or_none(ext.bar_data[line - LINE_BAR1], out, size);
            break;
        case LINE_STICK:
            msg_text(ext.stick_style == 0 ? kMsgLength : kMsgHoriz, out, size);
            break;
        default:
            break;
    }
}

// The colour link follows a new type: a mode that the new type has no use for changes. The
// cell-range form also moves NPPlot and Hist to Pie onto the category link.
void link_follow_type(StatGraphListExt& ext, uint16_t from, uint16_t to, bool sheet) {
    // With the link off, the byte stays as it is, including any mode in its high nibble.
    if (!link_on(ext)) return;
    const auto is = [](uint16_t t, std::initializer_list<uint16_t> set) {
        for (uint16_t s : set) {
            if (s == t) return true;
        }
        return false;
    };
    // For example, a scatter graph linked to Y alone (0x31) that becomes a histogram, which has no
    // Y, goes to mode 1 and 0x11. The same graph turned into a pie goes to mode 2 and 0x21, and a
    // pie turned back into a scatter graph returns to 0x11. Pairs not named below keep their mode.
    int mode = ext.style[kLink] >> 4;
    if (is(from, {SGRAPH_SCATTER, SGRAPH_XYLINE})) {
        if (is(to, {SGRAPH_NPPLOT, SGRAPH_HIST, SGRAPH_BROKEN}) && mode == 3) mode = 1;
        if (is(to, {SGRAPH_PIE, SGRAPH_BAR})) mode = 2;
    } else if (is(from, {SGRAPH_PIE, SGRAPH_BAR}) &&
               is(to, {SGRAPH_SCATTER, SGRAPH_XYLINE, SGRAPH_HIST, SGRAPH_BROKEN})) {
        mode = 1;
    } else if (sheet && is(from, {SGRAPH_NPPLOT, SGRAPH_HIST}) && to == SGRAPH_PIE) {
        mode = 2;
    }
    // Puts the mode back without touching the on nibble, so a type change does not switch the link
    // on or off.
    ext.style[kLink] = static_cast<uint8_t>((mode << 4) | (ext.style[kLink] & 0x0F));
}

// Colour popups. Each answers false when cancelled. The list form never offers White.
bool choose(uint8_t current, int kind, uint32_t mask, uint8_t& chosen) {
    // The popup takes the current choice and gives its answer through the same variable. Its
    // return value is not needed, because a cancelled popup is known by COLOR_CHOICE_NONE; chosen
    // is then left alone.
    uint8_t code = current;
    (void)popup_choose_color(0, &code, kind, mask, 1);
    if (code == COLOR_CHOICE_NONE) return false;
    chosen = code;
    return true;
}

void graph_colour(StatGraphListExt& ext, bool with_auto, uint32_t white) {
    uint8_t& byte = ext.style[kGraphColour];
    // The popup opens on Auto when the flag is set, not on the colour kept beneath it.
    const uint8_t current = with_auto && (byte & kAutoBit) != 0 ? COLOR_CHOICE_AUTO : byte & 0x0F;
    uint8_t chosen = 0;
    const bool ok = with_auto ? choose(current, COLOR_LIST_10, white | kMaskClear, chosen)
                              : choose(current, COLOR_LIST_8, white, chosen);
    if (!ok) return;
    if (chosen == COLOR_CHOICE_AUTO) {
        // Sets the flag and leaves the colour nibble, so 0x03 becomes 0x23.
        byte = static_cast<uint8_t>(byte | kAutoBit);
    } else {
        // The mask 0xD0 clears the Auto bit and the old colour and keeps the other high bits. With
        // 0x23 stored, choosing colour 5 gives 0x05; without clearing the bit, the new colour
        // would stay hidden behind Auto.
        byte = static_cast<uint8_t>((byte & 0xD0) | (chosen & 0x0F));
    }
}

void nibble_colour(uint8_t& byte, bool high, uint32_t white) {
    const uint8_t current = high ? static_cast<uint8_t>(byte >> 4) : byte & 0x0F;
    uint8_t chosen = 0;
    if (!choose(current, COLOR_LIST_8, white, chosen)) return;
    // Two settings share the byte, so the other nibble is carried over. If the box byte is 0x41
    // (whisker 4, box 1), choosing colour 6 for the whisker gives 0x61.
    byte = high ? static_cast<uint8_t>((byte & 0x0F) | (chosen << 4))
                : static_cast<uint8_t>((byte & 0xF0) | chosen);
}

void area_colour(StatGraphListExt& ext, int at, uint32_t white) {
    uint8_t& flags = ext.style[at + 1];
    // The popup edits these two items in place: colour first, paint style second. The results are
    // read back by the same positions.
    StyleItem items[2] = {
        {STYLE_ITEM_AREA_COLOR + 2,
         static_cast<uint16_t>((flags & kPaintAuto) != 0 ? COLOR_CHOICE_AUTO : ext.style[at] >> 4),
         static_cast<uint16_t>(white | kMaskClear)},
        {STYLE_ITEM_PAINT_STYLE,
         static_cast<uint16_t>((flags & kPaintLighter) != 0 ? PAINT_STYLE_LIGHTER
                                                            : PAINT_STYLE_NORMAL),
         0},
    };
    // An answer of 0 means the popup was left without a completed choice, and neither the colour
    // nor the paint style is changed.
    if (popup_style_settings(items, 2) == 0) return;
    const uint8_t colour = static_cast<uint8_t>(items[0].value & 0xFF);
    if (colour == COLOR_CHOICE_AUTO) {
        // Auto is a flag beside the colour, not a colour code. With flags at 0x51 the result is
        // 0x53: the border colour 5 and the lighter paint bit both survive.
        flags = static_cast<uint8_t>(flags | kPaintAuto);
    } else if (colour < 8) {
        ext.style[at] = static_cast<uint8_t>((ext.style[at] & 0x0F) | (colour << 4));
        flags = static_cast<uint8_t>(flags & ~kPaintAuto);
    }
    const int paint = items[1].value & 0xFF;
    // The paint style is independent of the colour, so it is applied after either branch. A value
    // that is neither of the two styles leaves the bit as it was.
    if (paint == PAINT_STYLE_LIGHTER) flags = static_cast<uint8_t>(flags | kPaintLighter);
    if (paint == PAINT_STYLE_NORMAL) flags = static_cast<uint8_t>(flags & ~kPaintLighter);
}

void border_colour(StatGraphListExt& ext, int at, uint32_t white) {
    uint8_t& clear = ext.style[at + 1];
    const uint8_t current =
        (clear & 0x0F) == 1 ? COLOR_CHOICE_CLEAR : static_cast<uint8_t>(ext.style[at] >> 4);
    uint8_t chosen = 0;
    if (!choose(current, COLOR_LIST_10, white | kMaskAuto, chosen)) return;
    if (chosen == COLOR_CHOICE_CLEAR) {
        // Clear is stored beside the colour, in the low nibble of the following byte. For the pie
        // border at 5 and a byte 6 of 0x40, this gives 0x41: the 4 is the first data area's colour
        // and must stay. The border's old colour also remains in byte 5.
        clear = static_cast<uint8_t>((clear & 0xF0) | 1);
    } else if (chosen < 8) {
        ext.style[at] = static_cast<uint8_t>((ext.style[at] & 0x0F) | (chosen << 4));
        // Choosing a colour has to drop the clear flag as well, because value_text tests that flag
        // before the colour.
        clear = static_cast<uint8_t>(clear & 0xF0);
    }
}

void list_from_popup(uint16_t& field) {
    int32_t n = 0;
    // The field changes only when the popup answers 0, so leaving it keeps the old list.
    if (sgraph_list_number_popup(n) == 0) field = static_cast<uint16_t>(n);
}

// A line command on the selected graph. In the cell-range form the CELL commands are the range
// input (range_input_due); the commands that set none also clear their range.
void command(int32_t code, bool sheet, Line line, StatGraphListRecord& g, StatGraphListExt& ext,
             StatGraphRecord* c, StatGraphExt* ce) {
    // The cell-range form masks no colour here; the list form masks White. The value is handed on
    // to whichever popup the command opens.
    const uint32_t white = sheet ? 0 : kMaskWhite;
    for (const TypeCommand& row : stat_graph_type_commands) {
        if (row.command == code) {
            // Must run before g.type is overwritten, since the adjustment depends on the old type
            // as well as the new one.
            link_follow_type(ext, g.type, row.type, sheet);
            g.type = row.type;
            return;
        }
    }
    for (const Colour& colour : kAreas) {
        if (colour.command != code) continue;
        if (colour.area) {
            area_colour(ext, colour.at, white);
        } else {
            border_colour(ext, colour.at, white);
        }
        return;
    }
    switch (code) {
        case 26:
            list_from_popup(g.x_list);
            break;
        case 27:
            list_from_popup(g.y_list);
            break;
        case 28:
            g.frequency_list = 0;
            // The pointers c and ce are null in the list form, so the sheet test has to guard
            // their use in this switch.
            if (sheet) c->freq_range = CellRange{};
            break;
        case 29:
            list_from_popup(g.frequency_list);
            break;
        case 30:
        case 31:
        case 32:
            // The mark numbers run against the command order: 30 stores 2, 31 stores 1 and 32
            // stores 0.
            g.mark = static_cast<uint16_t>(32 - code);
            break;
        case 43:
            g.type = SGRAPH_MODBOX;
            break;
        case 44:
            g.type = SGRAPH_MEDBOX;
            break;
        case 45:
        case 46:
            // Command 45 stores 0 for percent and 46 stores 1 for data, the value that value_text
            // tests for.
            ext.pie_display = static_cast<uint16_t>(code - 45);
            break;
        case 47:
            ext.pie_store = 0;
            if (sheet) ce->pie_percent_range = CellRange{};
            break;
        case 48:
            list_from_popup(ext.pie_store);
            break;
        case 49:
            list_from_popup(ext.pie_data);
            break;
        case 53:
            list_from_popup(ext.bar_data[0]);
            break;
        case 54:
            ext.bar_data[1] = 0;
            break;
        case 55:
            list_from_popup(ext.bar_data[1]);
            break;
        case 56:
            ext.bar_data[2] = 0;
            break;
        case 57:
            list_from_popup(ext.bar_data[2]);
            break;
        case 58:
        case 59:
            ext.stick_style = static_cast<uint8_t>(code - 58);
            break;
        case 66:
            // The second and third data lines share one menu and so one None command; the cursor
            // line tells which range to clear.
            if (sheet && line == LINE_BAR2) ce->data2_range = CellRange{};
            if (sheet && line == LINE_BAR3) ce->data3_range = CellRange{};
            break;
        case 68:
        case 69:
        case 70:
            // Builds the on nibble and the mode together: 68 gives 0x11, 69 gives 0x21 and 70
            // gives 0x31. The choice of a mode thus switches the link on by itself.
            ext.style[kLink] = static_cast<uint8_t>(0x11 + 0x10 * (code - 68));
            break;
        case 71:
            ext.style[kLink] = 0;
            break;
        case 72:
            // The plain On of the On/Off menu is mode 1, the same value as command 68.
            ext.style[kLink] = 0x11;
            break;
        case 73:
        case 74:
            graph_colour(ext, code == 73, white);
            break;
        case 80:
            nibble_colour(ext.style[kBox], false, white);
            break;
        case 81:
            nibble_colour(ext.style[kBox], true, white);
            break;
        case 82:
            nibble_colour(ext.style[kOutlier], false, white);
            break;
        default:
            break;
    }
}

// The CELL commands of the cell-range form and the line each one types into.
bool is_cell_command(int32_t code) {
    // These codes must be caught in settings_run before command() sees them, as its switch has no
    // case for them. The None commands 28, 47 and 66 are not included, since they clear a range
    // without any typing.
    return (code >= 40 && code <= 42) || (code >= 50 && code <= 52) || code == 65;
}

// The list-form fields of a cell-range record and back.
void to_list_form(const StatGraphRecord& c, const StatGraphExt& ce, StatGraphListRecord& g,
                  StatGraphListExt& e) {
    g.draw = c.draw;
    g.type = c.graph_type;
    g.mark = c.mark;
    g.colour = c.colour;
    e.stick_style = ce.stick_style;
    e.pie_display = ce.pie_display;
    // The style array must be at least one byte longer than colours, as its next byte takes
    // hist_border_clear. The histogram border at 13 keeps its clear flag in byte 14, so the two
    // forms agree when colours holds 14 bytes.
    std::memcpy(e.style, ce.colours, sizeof ce.colours);
    e.style[sizeof ce.colours] = ce.hist_border_clear;
}

void from_list_form(const StatGraphListRecord& g, const StatGraphListExt& e, StatGraphRecord& c,
                    StatGraphExt& ce) {
    // Copies back just the fields that to_list_form took over. The ranges are edited directly in
    // the caller's records, so a write does not replace them with older values.
    c.draw = g.draw;
    c.graph_type = g.type;
    c.mark = g.mark;
    c.colour = g.colour;
    ce.stick_style = e.stick_style;
    ce.pie_display = e.pie_display;
    std::memcpy(ce.colours, e.style, sizeof ce.colours);
    ce.hist_border_clear = e.style[sizeof ce.colours];
}

void write_both(const Form& form) {
    if (form.sheet()) {
        for (int slot = 0; slot < SGRAPH_SLOTS; ++slot) {
            // The edits were made on the list-form copies, so they have to reach the caller's
            // records before those are stored. All slots are copied, whichever graph is selected.
            from_list_form(form.graph[slot], form.ext[slot], form.cells[slot], form.cell_ext[slot]);
        }
        (void)sheet_sg_cnd_write_all(form.cells, form.cell_ext);
        return;
    }
    (void)item_statgraph_cond_write_both(reinterpret_cast<const uint8_t*>(form.graph),
                                         reinterpret_cast<const uint8_t*>(form.ext));
}

// The menu of the cursor line: empty for a colour line while the link gives the colours. The
// link colours a pie's sectors, not its border.
int32_t line_menu(Line line, const StatGraphListExt& ext, bool sheet) {
    const bool linked_colour = area_at(line) >= 0 ||
                               (border_at(line) >= 0 && line != LINE_PIE_BORDER) ||
                               line == LINE_COLOUR_AUTO;
    // An empty menu is what keeps a linked colour from being edited, as the command function
    // itself does not test the link.
    if (linked_colour && link_on(ext)) return kEmptyMenu;
    return sheet ? kLineInfo[line].cell_menu : kLineInfo[line].menu;
}

void draw(const Line* lines, int count, int first, int cursor, int graph_no, const Form& form) {
    const StatGraphListRecord& g = form.graph[graph_no];
    const StatGraphListExt& ext = form.ext[graph_no];
    disp_fill_content_clipped(0, 0, DISP_WIDTH - 1, FKEY_BAR_CONTENT_Y - 1, COLOR_WHITE);
    for (int row = 1; row <= kVisibleLines; ++row) {
        const int index = first + row - 1;
        if (index > count) break;
        const Line line = lines[index - 1];
        char value[MSG_TEXT_SIZE + 8];
        const CellRange* range =
            form.sheet() ? sgraph_range_by_number(form.cells[graph_no], form.cell_ext[graph_no],
                                                  line_range_number(line))
                         : nullptr;
        // A null range means the list form or a line without a range, such as the type or a
        // colour; value_text then supplies the text.
        if (range != nullptr) {
            // Frequencies read "1" when unset, the other ranges "None".
            (void)sgraph_cell_range_text(*range, value, line == LINE_FREQUENCY ? 0 : 1);
        } else {
            value_text(line, graph_no, g, ext, value, sizeof value);
        }
        const int32_t label = form.sheet() ? kLineInfo[line].cell_label : kLineInfo[line].label;
        const int32_t column = line == LINE_GRAPH ? 0
                               : form.sheet()     ? kCellValueColumn
                                                  : kValueColumn;
        // Values are message texts, but for ranges and the mark's calculator character.
        const uint16_t page =
            range != nullptr || line == LINE_MARK ? uint16_t{0} : sgraph_message_code_page();
        sgraph_setting_value_draw(label, value, row, column, index == cursor ? 1 : 0, page);
    }
    static constexpr uint8_t kUp[] = {0xE6, 0x92, 0};
    static constexpr uint8_t kDown[] = {0xE6, 0x93, 0};
    const int32_t arrow_x = TEXT_CELL_WIDTH * (TEXT_COLUMNS - 1);
    if (first > 1) (void)text_draw_at(arrow_x, kUp, COLOR_BLACK, 0, 0);
    // With 14 lines and first at 8, the last visible line is 8 + 7 - 1 = 14, and the down arrow is
    // no longer drawn.
    if (first + kVisibleLines - 1 < count) {
        (void)text_draw_at(arrow_x, kDown, COLOR_BLACK, TEXT_CELL_HEIGHT * (kVisibleLines - 1), 0);
    }
}

// The screen over one form (see sgraph_settings_screen).
int settings_run(const Form& form) {
    const FkeyScreenKeep screen_keep(0, kMenusSaved - 1);
    key_mask = kSettingsKeyMask;
    for (int32_t id = 0; id < static_cast<int32_t>(std::size(kMenus)); ++id) {
        fkey_register_menu(id, &kMenus[id]);
    }
    // Paired with fkey_close_level after the loop. The ways out of the loop are breaks, so that
    // call and the final write are reached; a return from inside would skip both.
    fkey_open_level(0);
    int graph_no = 1;
    int cursor = 1;
    int first = 1;
    bool menu_due = true;
    int result = SGRAPH_SETTINGS_EXIT;
    for (;;) {
        StatGraphListRecord& g = form.graph[graph_no];
        StatGraphListExt& e = form.ext[graph_no];
        Line lines[kMaxLines] = {};
        // Built again on each pass, because a command may have changed the type or another graph
        // may have been selected, and with it the number and meaning of the lines.
        const int count = lines_of(g.type, form.sheet(), lines);
        if (cursor > count) cursor = count;
        if (cursor < first) first = cursor;
        if (cursor > first + kVisibleLines - 1) first = cursor - kVisibleLines + 1;
        // Stores before drawing and before waiting for a key, so a change from the previous pass
        // is kept whatever key follows. EXIT and QUIT therefore undo nothing; they differ from EXE
        // in the result.
        write_both(form);
        draw(lines, count, first, cursor, graph_no, form);
        // The menu is reset when the screen opens and after a cursor key, not on each pass.
        // Otherwise a command on a later page of the type menus would throw the user back to the
        // first page.
        if (menu_due) {
            fkey_back_to_level_root();
            fkey_set_level_menu(line_menu(lines[cursor - 1], e, form.sheet()), 0);
            menu_due = false;
        }
        fkey_draw_bar();
        KeyCode key = 0;
        const bool is_char = key_wait(&key) != 0;
        const Line line = lines[cursor - 1];
        // Range entry comes ahead of the general key handling, because the cell commands have
        // numbers that would otherwise pass as ordinary line commands.
        if (form.sheet() &&
            (is_char || key == KEY_CTRL_XTT || key == KEY_CTRL_RIGHT || is_cell_command(key))) {
            // The range under the cursor; other lines take none of these keys.
            const int range = line_range_number(line);
            if (range == 0) continue;
            const int by_char = is_char || key == KEY_CTRL_XTT ? 1 : 0;
            const KeyCode r =
                sgraph_range_line_input(key, &form.cell_ext[graph_no], cursor - first + 1,
                                        &form.cells[graph_no], range, by_char);
            // QUIT leaves the whole settings screen. Other answers go back to the loop, which
            // stores and redraws the records.
            if (r == KEY_CTRL_QUIT) {
                result = SGRAPH_SETTINGS_QUIT;
                break;
            }
            continue;
        }
        // Typed characters have no use in the list form, where lists are chosen through popups.
        // This test also keeps a character code from being taken for a command below.
        if (is_char) continue;
        if (key == KEY_CTRL_UP || key == KEY_CTRL_DOWN) {
            const int moved = cursor + (key == KEY_CTRL_DOWN ? 1 : -1);
            if (moved >= 1 && moved <= count) cursor = moved;
            // Set even when the cursor is already at the first or last line, which brings the menu
            // back from a later page or submenu.
            menu_due = true;
            continue;
        }
        if (key == KEY_CTRL_EXE || key == KEY_CTRL_EXIT || key == KEY_CTRL_QUIT) {
            result = key == KEY_CTRL_EXE    ? SGRAPH_SETTINGS_DONE
                     : key == KEY_CTRL_EXIT ? SGRAPH_SETTINGS_EXIT
                                            : SGRAPH_SETTINGS_QUIT;
            break;
        }
        // The commands of menu 0 are the graph numbers themselves. The cursor stays where it is,
        // and the next pass builds the lines for the chosen graph.
        if (key >= 1 && key <= 3) {
            graph_no = static_cast<int>(key);
            continue;
        }
        if (key >= 4 && key < KEY_CTRL_FIRST) {
            StatGraphRecord* c = form.sheet() ? &form.cells[graph_no] : nullptr;
            StatGraphExt* ce = form.sheet() ? &form.cell_ext[graph_no] : nullptr;
            // The cursor line keeps its menu on the page it stands at (a new type is chosen on
            // the type line, a link mode on the link line).
            command(key, form.sheet(), line, g, e, c, ce);
        }
    }
    fkey_close_level();
    // Needed besides the write in the loop, since a range input ended by QUIT leaves without
    // another pass.
    write_both(form);
    return result;
}

}  // namespace

int sgraph_settings_screen(StatGraphListExt* ext, StatGraphExt* cell_ext,
                           StatGraphListRecord* graph, StatGraphRecord* cells) {
    // The list form edits the caller's records in place. In the cell-range form the ext and graph
    // arguments are not used, and cell_ext must be given along with cells.
    if (cells == nullptr) return settings_run(Form{graph, ext, nullptr, nullptr});
    StatGraphListRecord copies[SGRAPH_SLOTS] = {};
    StatGraphListExt ext_copies[SGRAPH_SLOTS] = {};
    for (int slot = 0; slot < SGRAPH_SLOTS; ++slot) {
        // Every slot has to be filled, because write_both copies them all back; a slot left at
        // zero would overwrite that graph's settings.
        to_list_form(cells[slot], cell_ext[slot], copies[slot], ext_copies[slot]);
    }
    return settings_run(Form{copies, ext_copies, cells, cell_ext});
}
