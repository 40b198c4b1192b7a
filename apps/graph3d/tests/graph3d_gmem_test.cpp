// The 3D graph's graph memories: the record's bytes, a store and recall round trip, an empty
// memory, damaged records and a full main memory, which must change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "apps/graph3d/model/graph3d_gmem.h"
#include "apps/graph3d/model/graph3d_items_io.h"
#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_vwin.h"
#include "base/system_state.h"
#include "storage/graph/graph_numbers.h"
#include "testsupport/memory_fill.h"

namespace {

const uint8_t* u8(const char* s) {
    return reinterpret_cast<const uint8_t*>(s);
}

std::vector<uint8_t> item(const char* name) {
    uint32_t size = 0;
    const uint8_t* data = g3d_item_data(name, size);
    return data == nullptr ? std::vector<uint8_t>{} : std::vector<uint8_t>(data, data + size);
}

std::string expr(int n) {
    uint8_t buffer[1100] = {};
    graph3d_expr_read(buffer, n);
    return reinterpret_cast<char*>(buffer);
}

class Graph3dMemory : public ::testing::Test {
  protected:
    void SetUp() override {
        graph3d_state_init();
        for (int n = 1; n <= 3; ++n) ASSERT_EQ(graph3d_template_reset(n), 0);
        ASSERT_EQ(graph3d_type_set(2, 1), 0);
        ASSERT_EQ(graph3d_expr_store_select(u8("X\x89Y"), 1), 0);
        ASSERT_EQ(graph3d_type_set(3, 2), 0);
        ASSERT_EQ(graph3d_expr_store_param(u8("S"), u8("T"), u8("1"), 2), 0);
        ASSERT_EQ(graph3d_colour_set(G3D_ITEM_AREACOL, 2, nullptr, 0x07FF), 0);
        system_state.angle_unit = 1;
        graph3d_view.setup.box = 0;
        Graph3dVWindow w{};
        ASSERT_EQ(graph3d_vwin_load(w), 1);
        w.v[G3D_XMAX] = gnum_int(7);
        ASSERT_EQ(graph3d_vwin_save(w), 1);
    }
};

TEST_F(Graph3dMemory, RecordLayout) {
    ASSERT_EQ(graph3d_graph_memory(5), 0);
    const std::vector<uint8_t> m = item("3DGMEM5");
    // 2052 bytes and, per graph, the text and terminator plus 4 (4 for none).
    const uint32_t z1 = 4, z2 = 6;
    ASSERT_EQ(m.size(), (2052 + (z1 + 4) + (z2 + 4) + 4 + 3) & ~3u);
    EXPECT_EQ(m[4], 1);   // angle unit
    EXPECT_EQ(m[12], 0);  // Box
    EXPECT_EQ(m[16], 3);
    EXPECT_EQ(m[18], 2);
    // Area colour of graph 2 at 224 + 4, high byte first.
    EXPECT_EQ(m[228], 0x07);
    EXPECT_EQ(m[229], 0xFF);
    // Types and selections at 236.
    EXPECT_EQ(m[236], 2);
    EXPECT_EQ(m[238], 1);
    EXPECT_EQ(m[240], 3);
    // The expressions at 1556: length 4 and "X+Y".
    EXPECT_EQ(m[1556], 0);
    EXPECT_EQ(m[1559], 4);
    EXPECT_EQ(std::memcmp(&m[1560], "X\x89Y", 4), 0);
    EXPECT_EQ(m[1564 + 3], 6);
}

TEST_F(Graph3dMemory, StoreAndRecall) {
    ASSERT_EQ(graph3d_graph_memory(1), 0);
    // Change everything, then recall.
    for (int n = 1; n <= 3; ++n) graph3d_expr_delete(n);
    ASSERT_EQ(graph3d_type_set(0, 1), 0);
    ASSERT_EQ(graph3d_colour_set(G3D_ITEM_AREACOL, 2, nullptr, 0x0000), 0);
    system_state.angle_unit = 0;
    graph3d_view.setup.box = 1;
    ASSERT_EQ(graph3d_graph_memory_recall(1), 0);
    EXPECT_EQ(expr(1), "X\x89Y");
    EXPECT_EQ(graph3d_type_get(1), 2);
    EXPECT_EQ(graph3d_select_get(1), 1);
    EXPECT_EQ(graph3d_type_get(2), 3);
    EXPECT_EQ(graph3d_colour_get(G3D_ITEM_AREACOL, 2), 0x07FF);
    EXPECT_EQ(system_state.angle_unit, 1);
    EXPECT_EQ(graph3d_view.setup.box, 0);
    Graph3dVWindow w{};
    ASSERT_EQ(graph3d_vwin_load(w), 1);
    EXPECT_TRUE(gnum_eq(w.v[G3D_XMAX], gnum_int(7)));
    // A graph without expression comes back without one.
    EXPECT_EQ(expr(3), "");
    // An empty memory changes nothing.
    ASSERT_EQ(graph3d_graph_memory_recall(9), 0);
    EXPECT_EQ(expr(1), "X\x89Y");
}

// A memory with an invalid V-Window keeps the current one.
TEST_F(Graph3dMemory, InvalidVWindowIsSkipped) {
    ASSERT_EQ(graph3d_graph_memory(2), 0);
    std::vector<uint8_t> m = item("3DGMEM2");
    // Xmin (field 0) := Xmax: 69 on the check.
    std::memcpy(&m[20], &m[32], 12);
    ASSERT_EQ(g3d_item_write("3DGMEM2", m.data(), static_cast<uint32_t>(m.size())), 0);
    Graph3dVWindow w{};
    ASSERT_EQ(graph3d_vwin_load(w), 1);
    w.v[G3D_XMAX] = gnum_int(4);
    ASSERT_EQ(graph3d_vwin_save(w), 1);
    ASSERT_EQ(graph3d_graph_memory_recall(2), 0);
    ASSERT_EQ(graph3d_vwin_load(w), 1);
    EXPECT_TRUE(gnum_eq(w.v[G3D_XMAX], gnum_int(4)));
}

// Damaged records: nothing is deleted or changed.
TEST_F(Graph3dMemory, DamagedRecordsChangeNothing) {
    ASSERT_EQ(graph3d_graph_memory(3), 0);
    const std::vector<uint8_t> good = item("3DGMEM3");
    struct Case {
        const char* what;
        size_t at;
        uint8_t value;
        size_t cut;
    };
    for (const Case c : {Case{"format 3", 18, 3, 0}, Case{"four graphs", 16, 4, 0},
                         Case{"length past the end", 1556, 0x7F, 0},
                         Case{"cut inside an expression", 0, 0, 1570}}) {
        std::vector<uint8_t> bad = good;
        if (c.cut != 0) {
            bad.resize(c.cut);
        } else {
            bad[c.at] = c.value;
        }
        g3d_item_delete("3DGMEM3");
        ASSERT_EQ(g3d_item_write("3DGMEM3", bad.data(), static_cast<uint32_t>(bad.size())), 0);
        graph3d_expr_delete(1);
        ASSERT_EQ(graph3d_expr_store(u8("Y"), 1), 0);
        EXPECT_EQ(graph3d_graph_memory_recall(3), 50) << c.what;
        EXPECT_EQ(expr(1), "Y") << c.what;
        EXPECT_EQ(expr(2), std::string("S\xF6T\xF6") + "1") << c.what;
    }
}

// Main memory too full for the recalled expressions: 50 before anything is deleted.
TEST_F(Graph3dMemory, FullMemoryLosesNothing) {
    ASSERT_EQ(graph3d_expr_store(u8(std::string(600, 'X').c_str()), 3), 0);
    ASSERT_EQ(graph3d_graph_memory(4), 0);
    graph3d_expr_delete(3);
    fill_main_memory();
    EXPECT_EQ(graph3d_graph_memory_recall(4), 50);
    EXPECT_EQ(expr(1), "X\x89Y");
    EXPECT_EQ(graph3d_type_get(2), 3);
    // Storing needs room too; over an existing memory its size counts as free.
    EXPECT_EQ(graph3d_graph_memory(6), 50);
    EXPECT_TRUE(item("3DGMEM6").empty());
    EXPECT_EQ(graph3d_graph_memory(4), 0);
    EXPECT_FALSE(item("3DGMEM4").empty());
}

}  // namespace
