// Template graphs for the 3D graph's tests: a template of a kind with its slots from decimal
// texts, and graph n made of it as the editors store it (the analysis, the items, the record).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "apps/graph3d/model/graph3d_state.h"
#include "apps/graph3d/model/graph3d_template.h"
#include "storage/graph/graph_numbers.h"

inline Graph3dTemplate graph3d_test_template(int kind, std::initializer_list<const char*> slots) {
    Graph3dTemplate t{};
    graph3d_template_init(kind, t);
    int k = 0;
    for (const char* s : slots) t.slots[k++].re = gnum_text(s);
    return t;
}

inline Graph3dRecord graph3d_test_store(int n, Graph3dTemplate t) {
    Graph3dRecord r{};
    graph3d_record_load(r, n);
    uint8_t text[G3D_TEXT_ROOM] = {};
    EXPECT_EQ(graph3d_template_apply(t, text, r), 0);
    EXPECT_EQ(graph3d_template_write(n, t), 0);
    EXPECT_EQ(graph3d_type_set(G3D_TYPE_TEMPLATE, n), 0);
    EXPECT_EQ(graph3d_expr_store_select(text, n), 0);
    graph3d_record_load(r, n);
    return r;
}
