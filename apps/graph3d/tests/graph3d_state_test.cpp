// The 3D graph's stored state: a fresh memory, the SETUP forms, the word items, expressions and
// their parts, templates, the V-Window rules and the repairs made at start-up. Items are checked
// as the bytes they hold (big-endian words).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/graph3d/model/graph3d_items_io.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "storage/app_folders.h"
#include "storage/graph/graph_numbers.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

std::vector<uint8_t> item(const char* name) {
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(name, size);
    return data == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(data, data + size);
}

bool exists(const char* name) {
    uint32_t size = 0;
    return g3d_item_data(name, size) != nullptr;
}

void put(const char* name, const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(g3d_item_write(name, bytes.data(), static_cast<uint32_t>(bytes.size())), 0);
}

std::string expr(int n) {
    uint8_t buffer[1100] = {};
    graph3d_expr_read(buffer, n);
    return reinterpret_cast<char*>(buffer);
}

class Graph3dState : public ::testing::Test {
  protected:
    void SetUp() override { graph3d_state_init(); }
};

TEST_F(Graph3dState, FreshMemoryHasTheFolderAndNoItem) {
    int index = 0;
    McsFolderEntry* entry = nullptr;
    ASSERT_EQ(mcs_folder_find(FOLDER_3DGRAPH, &entry, &index), 0);
    EXPECT_EQ(mcs_find_first_in_folder(FOLDER_3DGRAPH, nullptr, 1), MCS_ERR_FIRST_EMPTY);
    const Graph3dSetup& s = graph3d_view.setup;
    EXPECT_EQ(s.label, 1);
    EXPECT_EQ(s.axes, 1);
    EXPECT_EQ(s.coord, 1);
    EXPECT_EQ(s.graph_func, 1);
    EXPECT_EQ(s.background, 0);
    EXPECT_EQ(s.box, 1);
    Graph3dRecord r{};
    ASSERT_EQ(graph3d_record_load(r, 1), 1);
    EXPECT_EQ(r.expression, nullptr);
    EXPECT_EQ(r.area_colour, 0x001F);
    // Still nothing stored: reading made no item.
    EXPECT_EQ(mcs_find_first_in_folder(FOLDER_3DGRAPH, nullptr, 1), MCS_ERR_FIRST_EMPTY);
}

TEST_F(Graph3dState, SetupItemForms) {
    // Written by the add-in and read back.
    graph3d_view.setup = Graph3dSetup{0, 2, 2, 0, 7, 0};
    ASSERT_EQ(graph3d_setup_write(), 1);
    const std::vector<uint8_t> bytes = item(G3D_ITEM_SETUP);
    ASSERT_EQ(bytes.size(), 24u);
    const std::vector<uint8_t> expected = {0, 2, 2, 0, 7, 2, 0, 0, 0, 0, 0, 0,
                                           0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    graph3d_view.setup = G3D_SETUP_DEFAULTS;
    graph3d_setup_read();
    EXPECT_EQ(graph3d_view.setup.axes, 2);
    EXPECT_EQ(graph3d_view.setup.background, 7);
    EXPECT_EQ(graph3d_view.setup.box, 0);

    // The older form keeps Axes and Box in byte 1.
    struct Case {
        uint8_t byte1, axes, box;
    };
    for (const Case c : {Case{0, 0, 0}, Case{1, 1, 0}, Case{2, 0, 1}, Case{3, 0, 0}}) {
        std::vector<uint8_t> old(24, 0);
        old[1] = c.byte1;
        old[5] = 1;
        old[6] = 1;  // ignored in the older form
        put(G3D_ITEM_SETUP, old);
        graph3d_setup_read();
        EXPECT_EQ(graph3d_view.setup.axes, c.axes) << int(c.byte1);
        EXPECT_EQ(graph3d_view.setup.box, c.box) << int(c.byte1);
    }
    // An unknown format or a short item: the defaults.
    for (const std::vector<uint8_t>& damaged :
         {std::vector<uint8_t>(24, 3), std::vector<uint8_t>(8, 0)}) {
        g3d_item_delete(G3D_ITEM_SETUP);
        put(G3D_ITEM_SETUP, damaged);
        graph3d_setup_read();
        EXPECT_EQ(graph3d_view.setup.label, 1);
        EXPECT_EQ(graph3d_view.setup.box, 1);
    }
}

TEST_F(Graph3dState, WordItems) {
    EXPECT_EQ(graph3d_type_get(21), 0);
    EXPECT_EQ(graph3d_type_set(2, 21), 4);
    EXPECT_EQ(graph3d_type_set(2, 0), 4);
    ASSERT_EQ(graph3d_type_set(3, 2), 0);
    const std::vector<uint8_t> type = item(G3D_ITEM_TYPE);
    ASSERT_EQ(type.size(), 40u);
    EXPECT_EQ(type[2], 0);
    EXPECT_EQ(type[3], 3);
    EXPECT_EQ(graph3d_type_get(2), 3);
    EXPECT_EQ(graph3d_type_get(1), 0);

    // Colours: defaults blue, red, green, magenta, black repeated; lines black; 0x001F outside.
    EXPECT_EQ(graph3d_colour_get(G3D_ITEM_AREACOL, 1), 0x001F);
    EXPECT_EQ(graph3d_colour_get(G3D_ITEM_AREACOL, 2), 0xF800);
    EXPECT_EQ(graph3d_colour_get(G3D_ITEM_AREACOL, 3), 0x07E0);
    EXPECT_EQ(graph3d_colour_get(G3D_ITEM_AREACOL, 4), 0xF81F);
    EXPECT_EQ(graph3d_colour_get(G3D_ITEM_AREACOL, 10), 0x0000);
    EXPECT_EQ(graph3d_colour_get(G3D_ITEM_LINECOL, 2), 0x0000);
    EXPECT_EQ(graph3d_colour_get("OTHER", 2), 0xF800);
    EXPECT_EQ(graph3d_colour_get(G3D_ITEM_AREACOL, 21), 0x001F);
    ASSERT_EQ(
        graph3d_colour_set(G3D_ITEM_AREACOL, 2, graph3d_colour_defaults(G3D_ITEM_AREACOL), 0x07FF),
        0);
    const std::vector<uint8_t> area = item(G3D_ITEM_AREACOL);
    ASSERT_EQ(area.size(), 40u);
    EXPECT_EQ(area[0], 0x00);
    EXPECT_EQ(area[1], 0x1F);
    EXPECT_EQ(area[2], 0x07);
    EXPECT_EQ(area[3], 0xFF);
    EXPECT_EQ(graph3d_colour_set(G3D_ITEM_AREACOL, 21, nullptr, 0), 4);

    // The list's colour codes: bits 15, 10 and 4 of the colour.
    int frame = 0, text = 0;
    graph3d_list_colour_code(2, &frame, &text);
    EXPECT_EQ(frame, 3);  // cyan
    EXPECT_EQ(text, 3);
    ASSERT_EQ(graph3d_colour_set(G3D_ITEM_AREACOL, 1, nullptr, G3D_COLOUR_CLEAR), 0);
    graph3d_list_colour_code(1, &frame, &text);
    EXPECT_EQ(frame, 0);  // the line colour, black
    ASSERT_EQ(graph3d_colour_set(G3D_ITEM_LINECOL, 1, nullptr, G3D_COLOUR_CLEAR), 0);
    graph3d_list_colour_code(1, &frame, &text);
    EXPECT_EQ(frame, 7);
    EXPECT_EQ(text, 0);
}

TEST_F(Graph3dState, ExpressionsAndTheirParts) {
    EXPECT_EQ(graph3d_expr_store(u8(""), 1), 0);
    EXPECT_FALSE(exists("Z1"));
    ASSERT_EQ(graph3d_expr_store(u8("X+Y+123456789"), 1), 0);
    EXPECT_EQ(expr(1), "X+Y+123456789");
    // A shorter text cuts the item's tail.
    ASSERT_EQ(graph3d_expr_store(u8("XY"), 1), 0);
    EXPECT_EQ(expr(1), "XY");
    EXPECT_EQ(graph3d_expr_size(1), 4u);

    ASSERT_EQ(graph3d_expr_store_param(u8("S"), u8("T"), u8("ST"), 2), 0);
    const std::vector<uint8_t> z2 = item("Z2");
    const std::vector<uint8_t> expected = {'S', 0xF6, 'T', 0xF6, 'S', 'T', 0, 0};
    EXPECT_EQ(z2, expected);
    uint8_t part[1100] = {};
    graph3d_expr_read_part(part, 2, 3);
    EXPECT_STREQ(reinterpret_cast<char*>(part), "ST");
    graph3d_expr_read_part(part, 2, 4);
    EXPECT_STREQ(reinterpret_cast<char*>(part), "");
    // Any of the three empty stores nothing.
    EXPECT_EQ(graph3d_expr_store_param(u8("S"), u8(""), u8("T"), 3), 0);
    EXPECT_FALSE(exists("Z3"));

    // The entered function of a rotation graph: the fourth part.
    const uint8_t rot[] = {'S', 0xF6, 'A', 0xF6, 'B', 0xF6, 'X', 0x8B, 0};  // X²
    ASSERT_EQ(graph3d_expr_store(rot, 3), 0);
    graph3d_expr_read_entered(part, 3);
    EXPECT_STREQ(reinterpret_cast<char*>(part), "X\x8B");
    // The trail byte of a two-byte character is never a separator.
    const uint8_t two_byte[] = {0x7F, 0xF6, 'X', 0};
    ASSERT_EQ(graph3d_expr_store(two_byte, 1), 0);
    graph3d_expr_read_part(part, 1, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(part), "");

    // A text larger than 1024 bytes reads as empty.
    std::string large(1100, 'X');
    ASSERT_EQ(graph3d_expr_store(u8(large.c_str()), 1), 0);
    EXPECT_EQ(expr(1), "");
    graph3d_expr_delete(1);
    graph3d_expr_delete(1);  // a missing item is no error
    EXPECT_FALSE(exists("Z1"));
}

TEST_F(Graph3dState, TemplateItemAndInvalidRecords) {
    Graph3dTemplate t{};
    // TEMPLATE missing: 1, and the graph's selection is cleared.
    ASSERT_EQ(graph3d_select_set(1, 2), 0);
    EXPECT_EQ(graph3d_template_read(2, t), 1);
    EXPECT_EQ(graph3d_select_get(2), 0);
    EXPECT_EQ(graph3d_template_read(4, t), 4);
    graph3d_template_init(TEMPLATE_SPHERE_FACTORED, t);
    t.slots[3].re = gnum_int(2);
    ASSERT_EQ(graph3d_template_write(2, t), 0);
    const std::vector<uint8_t> bytes = item(G3D_ITEM_TEMPLATE);
    ASSERT_EQ(bytes.size(), 1308u);
    EXPECT_EQ(bytes[436], TEMPLATE_SPHERE_FACTORED);
    EXPECT_EQ(bytes[437], 2);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 2);  // the blank records beside it
    Graph3dTemplate back{};
    ASSERT_EQ(graph3d_template_read(2, back), 0);
    EXPECT_EQ(std::memcmp(&back, &t, sizeof t), 0);
    EXPECT_EQ(graph3d_template_write(0, t), 4);

    // A record of an unknown format is invalid: its graph shows no expression.
    std::vector<uint8_t> damaged = bytes;
    damaged[437] = 9;
    put(G3D_ITEM_TEMPLATE, damaged);
    ASSERT_EQ(graph3d_expr_store_select(u8("S|T"), 2), 0);
    Graph3dRecord r{};
    graph3d_record_load(r, 2);
    EXPECT_EQ(r.expression, nullptr);
    EXPECT_EQ(r.selected, 0);
}

TEST_F(Graph3dState, VWindowItemRules) {
    Graph3dVWindow w{};
    ASSERT_EQ(graph3d_vwin_load(w), 1);
    EXPECT_TRUE(gnum_eq(w.v[G3D_XMIN], gnum_int(-3)));
    EXPECT_TRUE(gnum_eq(w.v[G3D_PHI], gnum_int(70)));
    EXPECT_TRUE(gnum_eq(w.v[G3D_SMIN], gnum_int(-180)));
    EXPECT_EQ(item(G3D_ITEM_VWIN).size(), 192u);
    EXPECT_EQ(graph3d_vwin_check(w), 0);

    // The older 168 bytes read with S and T grids of 25.
    std::vector<uint8_t> old = item(G3D_ITEM_VWIN);
    old.resize(168);
    g3d_item_delete(G3D_ITEM_VWIN);
    put(G3D_ITEM_VWIN, old);
    Graph3dVWindow upgraded{};
    ASSERT_EQ(graph3d_vwin_load(upgraded), 1);
    EXPECT_TRUE(gnum_eq(upgraded.v[G3D_SGRID], gnum_int(25)));
    EXPECT_TRUE(gnum_eq(upgraded.v[G3D_TGRID], gnum_int(25)));

    struct Case {
        int field;
        const char* value;
        int expected;
    };
    for (const Case c :
         {Case{G3D_XMIN, "3", 69}, Case{G3D_ZMAX, "-3", 69}, Case{G3D_XGRID, "51", 16},
          Case{G3D_XGRID, "1", 16}, Case{G3D_YGRID, "2.5", 16}, Case{G3D_TGRID, "50", 0},
          Case{G3D_PHI, "360", 16}, Case{G3D_PHI, "0", 0}, Case{G3D_THETA, "-180", 16},
          Case{G3D_THETA, "180", 0}, Case{G3D_SMIN, "1E99", 16}}) {
        Graph3dVWindow v = w;
        v.v[c.field] = gnum_text(c.value);
        EXPECT_EQ(graph3d_vwin_check(v), c.expected) << c.field << " " << c.value;
    }
    // The range test comes before the pairs.
    Graph3dVWindow both = w;
    both.v[G3D_XMIN] = both.v[G3D_XMAX];
    both.v[G3D_ZMIN] = gnum_text("1E99");
    EXPECT_EQ(graph3d_vwin_check(both), 16);

    // Radians: the S range -π..π, and back.
    Graph3dVWindow rad{};
    graph3d_vwin_angle_units(w, rad, 0, 1);
    EXPECT_TRUE(gnum_eq(rad.v[G3D_SMIN], gnum_text("-3.14159265358979")) ||
                gnum_eq(rad.v[G3D_SMIN], gnum_text("-3.1415926535898")));
    EXPECT_TRUE(gnum_eq(rad.v[G3D_XMAX], gnum_int(3)));

    // Memories: a missing one answers 4, a stored one reads back.
    Graph3dVWindow m{};
    EXPECT_EQ(graph3d_vwin_memory_read(3, m), 4);
    ASSERT_EQ(graph3d_vwin_memory_write(w, 3), 0);
    EXPECT_EQ(item("3DVWIN_3").size(), 192u);
    ASSERT_EQ(graph3d_vwin_memory_read(3, m), 0);
    EXPECT_EQ(std::memcmp(&m, &w, sizeof w), 0);

    graph3d_vwin_set_view_angles(-170, 350);
    ASSERT_EQ(graph3d_vwin_load(w), 1);
    EXPECT_TRUE(gnum_eq(w.v[G3D_THETA], gnum_int(-170)));
    EXPECT_TRUE(gnum_eq(w.v[G3D_PHI], gnum_int(350)));
}

// A stored setting outside its values reads as its default; the other settings stay.
TEST_F(Graph3dState, DamagedSettingsReadAsTheirDefaults) {
    const Graph3dSetup person{0, 2, 2, 0, 7, 0};
    const struct {
        const char* what;
        size_t byte;  // of the item
        uint8_t value;
        uint8_t Graph3dSetup::*field;
    } cases[] = {
        {"Label 2", 0, 2, &Graph3dSetup::label},
        {"Axes 3", 1, 3, &Graph3dSetup::axes},
        {"Coord 9", 2, 9, &Graph3dSetup::coord},
        {"Graph Func 4", 3, 4, &Graph3dSetup::graph_func},
        {"Background Pict 21", 4, 21, &Graph3dSetup::background},
        {"Box 255", 6, 255, &Graph3dSetup::box},
    };
    for (const auto& c : cases) {
        graph3d_view.setup = person;
        ASSERT_EQ(graph3d_setup_write(), 1);
        std::vector<uint8_t> bytes = item(G3D_ITEM_SETUP);
        bytes[c.byte] = c.value;
        put(G3D_ITEM_SETUP, bytes);
        graph3d_setup_read();
        Graph3dSetup want = person;
        want.*c.field = G3D_SETUP_DEFAULTS.*c.field;
        EXPECT_EQ(std::memcmp(&graph3d_view.setup, &want, sizeof want), 0) << c.what;
    }
    // A type or a selection word that is none reads as an empty graph, not selected.
    ASSERT_EQ(graph3d_type_set(3, 1), 0);
    ASSERT_EQ(graph3d_type_set(9, 2), 0);
    ASSERT_EQ(graph3d_select_set(1, 1), 0);
    ASSERT_EQ(graph3d_select_set(2, 2), 0);
    EXPECT_EQ(graph3d_type_get(1), 3);
    EXPECT_EQ(graph3d_type_get(2), 0);
    EXPECT_EQ(graph3d_select_get(1), 1);
    EXPECT_EQ(graph3d_select_get(2), 0);
}

// A stored V-Window (VWIN2 or a memory) with a damaged field reads with that field's default (a
// range that is not increasing with both its ends'); the other fields stay.
TEST_F(Graph3dState, DamagedVWindowFieldsReadAsTheirDefaults) {
    Graph3dVWindow defaults{};
    graph3d_vwin_defaults(defaults);
    Graph3dVWindow person = defaults;
    const int32_t values[G3D_VWIN_FIELDS] = {-5, 4,  10,  -2, 8, 30,  -1, 1,
                                             45, 10, -90, 90, 0, 360, 40, 12};
    for (int f = 0; f < G3D_VWIN_FIELDS; ++f) person.v[f] = gnum_int(values[f]);
    const struct {
        const char* what;
        int field;
        const char* value;
        std::vector<int> defaulted;
    } cases[] = {
        {"Xmin of no number", G3D_XMIN, nullptr, {G3D_XMIN}},
        {"Ymax beyond the range", G3D_YMAX, "1E98", {G3D_YMAX}},
        {"Zmin above Zmax", G3D_ZMIN, "2", {G3D_ZMIN, G3D_ZMAX}},
        {"Smax below Smin", G3D_SMAX, "-100", {G3D_SMIN, G3D_SMAX}},
        {"an X grid of 51", G3D_XGRID, "51", {G3D_XGRID}},
        {"a T grid of 2.5", G3D_TGRID, "2.5", {G3D_TGRID}},
        {"θ of -180", G3D_THETA, "-180", {G3D_THETA}},
        {"Φ of 360", G3D_PHI, "360", {G3D_PHI}},
    };
    for (const auto& c : cases) {
        Graph3dVWindow damaged = person;
        damaged.v[c.field] = c.value != nullptr ? gnum_text(c.value) : gnum_error(16);
        Graph3dVWindow want = person;
        for (const int f : c.defaulted) want.v[f] = defaults.v[f];
        ASSERT_EQ(graph3d_vwin_save(damaged), 1);
        ASSERT_EQ(graph3d_vwin_memory_write(damaged, 2), 0);
        Graph3dVWindow got{};
        ASSERT_EQ(graph3d_vwin_load(got), 1);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0) << c.what;
        EXPECT_EQ(graph3d_vwin_check(got), 0) << c.what;
        ASSERT_EQ(graph3d_vwin_memory_read(2, got), 0);
        EXPECT_EQ(std::memcmp(&got, &want, sizeof want), 0) << c.what << " in a memory";
    }
}

// The repairs of a state written by an older or a damaged add-in.
TEST(Graph3dStartUp, Repairs) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create(FOLDER_3DGRAPH, &index), 0);
    // Graph 1: type 3 with one separator; graph 2: type 2 with a separator; graph 3: type 2
    // without its item.
    ASSERT_EQ(graph3d_type_set(3, 1), 0);
    ASSERT_EQ(graph3d_type_set(2, 2), 0);
    ASSERT_EQ(graph3d_type_set(2, 3), 0);
    for (int n = 1; n <= 3; ++n) ASSERT_EQ(graph3d_template_reset(n), 0);
    ASSERT_EQ(graph3d_expr_store_select(u8("S\xF6T"), 1), 0);
    ASSERT_EQ(graph3d_expr_store_select(u8("X\xF6Y"), 2), 0);
    // The older V-Window: 168 bytes, moved to VWIN2 with S and T -180..180.
    Graph3dVWindow w{};
    graph3d_vwin_defaults(w);
    w.v[G3D_XMAX] = gnum_int(5);
    w.v[G3D_SMIN] = gnum_int(0);
    uint8_t bytes[192];
    g3d_vwin_to_item(w, bytes);
    ASSERT_EQ(g3d_item_write(G3D_ITEM_VWIN_OLD, bytes, 168), 0);
    ASSERT_EQ(g3d_item_write("3DVWIN4", bytes, 168), 0);

    graph3d_state_init();
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(graph3d_type_get(n), 0) << n;
        EXPECT_EQ(graph3d_select_get(n), 0) << n;
    }
    EXPECT_FALSE(exists("Z1"));
    EXPECT_FALSE(exists("Z2"));
    EXPECT_FALSE(exists(G3D_ITEM_VWIN_OLD));
    Graph3dVWindow now{};
    ASSERT_EQ(graph3d_vwin_load(now), 1);
    EXPECT_TRUE(gnum_eq(now.v[G3D_XMAX], gnum_int(5)));
    EXPECT_TRUE(gnum_eq(now.v[G3D_SMIN], gnum_int(-180)));
    EXPECT_FALSE(exists("3DVWIN4"));
    EXPECT_EQ(item("3DVWIN_4").size(), 192u);
}

// A rotation graph is rebuilt from its entered function; a template graph gets its text again.
TEST(Graph3dStartUp, RebuildsRotationsAndTemplates) {
    int index = 0;
    ASSERT_EQ(mcs_folder_create(FOLDER_3DGRAPH, &index), 0);
    Graph3dTemplate rot{};
    graph3d_template_init(TEMPLATE_ROT_Y, rot);
    ASSERT_EQ(graph3d_template_write(1, rot), 0);
    ASSERT_EQ(graph3d_type_set(5, 1), 0);
    const uint8_t stale[] = {'?', 0xF6, '?', 0xF6, '?', 0xF6, 'X', 0x8B, 0};
    ASSERT_EQ(graph3d_expr_store_select(stale, 1), 0);
    Graph3dTemplate sphere{};
    graph3d_template_init(TEMPLATE_SPHERE_FACTORED, sphere);
    sphere.slots[3].re = gnum_int(2);
    ASSERT_EQ(graph3d_template_write(2, sphere), 0);
    ASSERT_EQ(graph3d_type_set(1, 2), 0);
    ASSERT_EQ(graph3d_template_reset(3), 0);

    graph3d_state_init();
    uint8_t part[1100] = {};
    graph3d_expr_read_part(part, 1, 1);
    // cos T × ( S )
    EXPECT_STREQ(reinterpret_cast<char*>(part), "\x82T\xA9(S)");
    graph3d_expr_read_part(part, 1, 2);
    EXPECT_STREQ(reinterpret_cast<char*>(part), "S\x8B");
    graph3d_expr_read_entered(part, 1);
    EXPECT_STREQ(reinterpret_cast<char*>(part), "X\x8B");
    EXPECT_EQ(graph3d_type_get(2), 1);
    graph3d_expr_read_part(part, 2, 3);
    EXPECT_STREQ(reinterpret_cast<char*>(part), "2\x82S");
}

}  // namespace
