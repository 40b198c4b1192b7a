// The stored items of the 3D graph, folder "@3DGRAPH": their names, record layouts and the
// conversion between the item form and the records the application works on.
//
// These items are kept in main memory exactly as memory files carry them (their conversion kind
// stores them unchanged), so their 16-bit words are big-endian inside the items; numbers are the
// 12-byte stored form, which has no byte order (memfile_number_swap leaves a plain number as it
// is). The conversion is done here, item by item, when the application reads or writes them.
//
// What the application does with the items (defaults, repairs, the graph memories' procedure)
// is its own (apps/graph3d). Pure data and byte shuffling; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "number/number_forms.h"
#include "storage/app_folders.h"

// ---- Item names --------------------------------------------------------------------------------

inline constexpr char G3D_ITEM_SETUP[] = "SETUP";
inline constexpr char G3D_ITEM_TYPE[] = "TYPE";
inline constexpr char G3D_ITEM_SELECT[] = "SELECT";
inline constexpr char G3D_ITEM_AREACOL[] = "AREACOL";
inline constexpr char G3D_ITEM_LINECOL[] = "LINECOL";
inline constexpr char G3D_ITEM_TEMPLATE[] = "TEMPLATE";
inline constexpr char G3D_ITEM_VWIN[] = "VWIN2";
inline constexpr char G3D_ITEM_VWIN_OLD[] = "VWIN";  // the older name, converted at start-up

constexpr int G3D_GRAPHS = 3;            // Z1..Z3
constexpr int G3D_WORD_SLOTS = 20;       // slots of the per-graph word items
constexpr int G3D_VWIN_MEMORIES = 6;     // 3DVWIN_1..3DVWIN_6
constexpr int G3D_GRAPH_MEMORIES = 20;   // 3DGMEM1..3DGMEM20
constexpr uint32_t G3D_EXPR_MAX = 1024;  // readers take at most this many bytes of Z<n>

// "Z" + n, "3DVWIN_" + m, "3DVWIN" + m (older), "3DGMEM" + m; out holds at least 9 bytes.
void g3d_expr_item_name(char* out, int n);
void g3d_vwin_memory_name(char* out, int m);
void g3d_vwin_memory_old_name(char* out, int m);
void graph3d_gmem_name(char* out, int m);

// ---- Big-endian words inside items -------------------------------------------------------------

inline uint16_t g3d_get_be16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}
inline void g3d_put_be16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline uint32_t g3d_get_be32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}
inline void g3d_put_be32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// ---- SETUP -------------------------------------------------------------------------------------

// The six display settings, as the application keeps them in memory.
struct Graph3dSetup {
    uint8_t label;       // 0 Off, 1 On
    uint8_t axes;        // 0 Off, 1 On, 2 (shown as "Box")
    uint8_t coord;       // 0 Off, 1 Rect, 2 Polar
    uint8_t graph_func;  // 0 Off, 1 On
    uint8_t background;  // 0 None, 1..20 picture memory
    uint8_t box;         // 0 Off, 1 On
};
static_assert(sizeof(Graph3dSetup) == 6);

constexpr uint8_t G3D_BACKGROUND_PICTURES = 20;  // Pict 1..20
constexpr uint32_t G3D_SETUP_SIZE = 24;
constexpr uint8_t G3D_FORMAT = 2;      // written by this application
constexpr uint8_t G3D_FORMAT_OLD = 1;  // accepted on reading
constexpr Graph3dSetup G3D_SETUP_DEFAULTS = {1, 1, 1, 1, 0, 1};

// The item's 24 bytes of the settings (format byte 2, the rest zero).
void g3d_setup_to_item(const Graph3dSetup& setup, uint8_t* item);
// The settings of an item of size bytes: false (out untouched) when it is shorter than 24
// bytes or its format byte is neither 1 nor 2. Format 1 keeps Axes and Box in byte 1 (0: both
// off; 1: Axes on; 2: Box on; other values both off) and ignores byte 6.
[[nodiscard]] bool g3d_setup_from_item(const uint8_t* item, uint32_t size, Graph3dSetup& out);
// The older three-way Axes/Box value split as above.
void g3d_setup_split_old(uint8_t value, uint8_t& axes, uint8_t& box);

// ---- Per-graph words (TYPE, SELECT, AREACOL, LINECOL) ------------------------------------------

constexpr uint32_t G3D_WORDS_SIZE = 2 * G3D_WORD_SLOTS;  // 40 bytes

// ---- TEMPLATE ----------------------------------------------------------------------------------

constexpr int G3D_TEMPLATE_SLOTS = 16;

// One template record (436 bytes), in memory order. Value slots are complex pairs of which the
// analysis reads the real part.
struct Graph3dTemplate {
    uint8_t kind;    // Graph3dTemplateKind
    uint8_t format;  // 2 when written; 1 accepted; any other value makes the record invalid
    uint8_t zero[2];
    CplxPair slots[G3D_TEMPLATE_SLOTS];
    BcdNumber s_min;
    BcdNumber s_max;
    BcdNumber t_min;
    BcdNumber t_max;
};
static_assert(sizeof(Graph3dTemplate) == 436);
static_assert(offsetof(Graph3dTemplate, slots) == 4);
static_assert(offsetof(Graph3dTemplate, s_min) == 388);
static_assert(offsetof(Graph3dTemplate, t_max) == 424);

constexpr uint32_t G3D_TEMPLATE_ITEM_SIZE = 3 * sizeof(Graph3dTemplate);  // 1308

enum Graph3dTemplateKind : uint8_t {
    TEMPLATE_NONE = 0,
    TEMPLATE_LINE_SYMMETRIC = 1,
    TEMPLATE_LINE_TWO_POINTS = 2,
    TEMPLATE_LINE_VECTOR = 3,
    TEMPLATE_LINE_POINT_DIRECTION = 4,
    TEMPLATE_PLANE_EQUATION = 5,
    TEMPLATE_PLANE_THREE_POINTS = 6,
    TEMPLATE_PLANE_VECTOR = 7,
    TEMPLATE_SPHERE_EXPANDED = 8,
    TEMPLATE_SPHERE_FACTORED = 9,
    TEMPLATE_CYLINDER = 10,
    TEMPLATE_CONE = 11,
    TEMPLATE_ROT_X = 12,
    TEMPLATE_ROT_Y = 13,
};
// The highest kind: a kind added above is numbered past it and named here.
constexpr int TEMPLATE_KIND_LAST = TEMPLATE_ROT_Y;

// A record between item order and memory order, in place (its own inverse): the value slots as
// complex values (memfile_complex_swap), the four ranges as numbers (memfile_number_swap).
void g3d_template_swap(Graph3dTemplate& record);

// ---- V-Window (VWIN2 and the V-Window memories) ------------------------------------------------

constexpr int G3D_VWIN_FIELDS = 16;
constexpr int G3D_VWIN_OLD_FIELDS = 14;

enum Graph3dVWinField : int {
    G3D_XMIN = 0,
    G3D_XMAX = 1,
    G3D_XGRID = 2,
    G3D_YMIN = 3,
    G3D_YMAX = 4,
    G3D_YGRID = 5,
    G3D_ZMIN = 6,
    G3D_ZMAX = 7,
    G3D_THETA = 8,
    G3D_PHI = 9,
    G3D_SMIN = 10,
    G3D_SMAX = 11,
    G3D_TMIN = 12,
    G3D_TMAX = 13,
    G3D_SGRID = 14,
    G3D_TGRID = 15,
};

struct Graph3dVWindow {
    BcdNumber v[G3D_VWIN_FIELDS];
};
static_assert(sizeof(Graph3dVWindow) == 192);

constexpr uint32_t G3D_VWIN_SIZE = sizeof(Graph3dVWindow);        // 192
constexpr uint32_t G3D_VWIN_OLD_SIZE = 12 * G3D_VWIN_OLD_FIELDS;  // 168
constexpr int G3D_GRID_DEFAULT = 25;

// The record of an item of 192 or 168 bytes (the older form has no S and T grids: they become
// 25): false (out untouched) for any other size.
[[nodiscard]] bool g3d_vwin_from_item(const uint8_t* item, uint32_t size, Graph3dVWindow& out);
// The item's 192 bytes of a record.
void g3d_vwin_to_item(const Graph3dVWindow& window, uint8_t* item);

// ---- Graph memories (3DGMEM1..3DGMEM20) --------------------------------------------------------

// The head of a graph memory: system-state bytes and settings.
enum Graph3dMemoryHead : uint32_t {
    G3D_MEM_INPUT_MODE = 0,
    G3D_MEM_FRAC_FORM = 1,
    G3D_MEM_DISPLAY = 2,
    G3D_MEM_SKETCH_COLOUR = 3,
    G3D_MEM_ANGLE = 4,
    G3D_MEM_AXES = 5,
    G3D_MEM_LABEL = 6,
    G3D_MEM_COORD = 7,
    G3D_MEM_GRAPH_FUNC = 8,
    G3D_MEM_COMPLEX = 9,
    G3D_MEM_BACKGROUND = 10,
    G3D_MEM_BOX = 12,
    G3D_MEM_GRAPH_COUNT = 16,
    G3D_MEM_FORMAT = 18,
    G3D_MEM_HEAD_SIZE = 20,
};

// Offsets behind the head, for the current format (2); the older format (1) keeps a V-Window
// of 168 bytes and every later offset 24 bytes smaller.
struct Graph3dMemoryLayout {
    uint32_t vwin_size;
    uint32_t line_colours;  // 3 entries of 4 bytes: RGB565 high byte first, two zero bytes
    uint32_t area_colours;
    uint32_t type_select;  // per graph: type, 0, selection, 0
    uint32_t templates;    // three records in item order
    uint32_t expressions;  // per graph: 32-bit length L (text + terminator, 0 for none), L bytes
};
Graph3dMemoryLayout g3d_memory_layout(uint8_t format);

constexpr uint32_t G3D_MEM_FIXED_SIZE = 212 + G3D_TEMPLATE_ITEM_SIZE + 532;  // 2052
constexpr uint32_t G3D_MEM_TAIL_ZEROS = 532;
