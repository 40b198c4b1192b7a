// Congruence marks and expression annotations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "apps/geometry/model/congruence.h"
#include "apps/geometry/model/constructions.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/tests/model_test_support.h"
#include "base/system_state.h"

using namespace modeltest;

namespace {

TEST(Congruence, MarksWithoutACommonPoint) {
    TestModel doc;
    auto* a = doc.add(new TestPoint(0, 0));
    auto* b = doc.add(new TestPoint(3, 0));
    auto* c = doc.add(new TestPoint(0, 5));
    auto* d = doc.add(new TestPoint(4, 5));
    auto* s1 = doc.add(new TestSegment(a, b));
    auto* s2 = doc.add(new TestSegment(c, d));
    gcongruence3 mark(nullptr, s1, s2);
    EXPECT_EQ(mark.far_a, a);
    EXPECT_EQ(mark.far_b, c);
    ZRList copies;
    EXPECT_EQ(mark.copy_into(copies), mark.copy_into(copies));
    for (ZRList::Cell* cell = copies.first_cell(); cell != nullptr; cell = copies.next_cell(cell)) {
        delete static_cast<gobject*>(cell->data);
    }
}

TEST(Congruence, FourPointMarkHoldsTheLength) {
    TestModel doc;
    auto* a = doc.add(new TestPoint(0, 0));
    auto* b = doc.add(new TestPoint(3, 4));
    auto* c = doc.add(new TestPoint(10, 0));
    auto* d = doc.add(new TestPoint(11, 0));
    auto* s1 = doc.add(new TestSegment(a, b));
    auto* s2 = doc.add(new TestSegment(c, d));
    auto* mark = doc.add(new gcongruence4(s1, s2));
    mark->create_relations(doc);
    construction* out = nullptr;
    mark->constraints = 2;
    EXPECT_FALSE(mark->make_construction(out, true));
    mark->constraints = 3;
    mark->distance[3]->flags |= GEO_FLAG_TAKEN;
    ASSERT_TRUE(mark->make_construction(out, true));
    ASSERT_NE(out, nullptr);
    out->attach();
    // The second segment's second end is the one that moves: the held length is |AB| and the mark
    // stands at the fixed end C.
    EXPECT_TRUE(Near(mark->distance[3]->distance, 5));
    EXPECT_TRUE(At(mark, 10, 0));
    // The end point's own construction keeps it at that distance from the mark.
    auto* kd = new construct_c_d(mark->distance[3], d);
    kd->attach();
    kd->compute();
    EXPECT_TRUE(At(d, 15, 0));
    mark->relation_bound(mark->distance[0]);
    EXPECT_TRUE(At(mark, 3, 4));
    delete out;
    delete kd;
}

TEST(Congruence, ThreePointMarkOnItsBisector) {
    TestModel doc;
    auto* c = doc.add(new TestPoint(0, 0));
    auto* a = doc.add(new TestPoint(2, 0));
    auto* b = doc.add(new TestPoint(0, 2));
    auto* s1 = doc.add(new TestSegment(c, a));
    auto* s2 = doc.add(new TestSegment(b, c));
    auto* mark = doc.add(new gcongruence3(c, s1, s2));
    EXPECT_EQ(mark->far_a, a);
    EXPECT_EQ(mark->far_b, b);
    mark->create_relations(doc);
    mark->relation_bound(mark->incidence);
    const double s = std::sqrt(0.5);
    EXPECT_TRUE(NearLine(mark->line(), -s, s, 0));
    // Coincident far ends keep the line the mark had.
    b->move(2, 0);
    mark->relation_bound(mark->incidence);
    EXPECT_TRUE(NearLine(mark->line(), -s, s, 0));
    mark->constraints = 2;
    mark->incidence->flags |= GEO_FLAG_TAKEN;
    construction* out = nullptr;
    ASSERT_TRUE(mark->make_construction(out, true));
    delete out;
}

class Expressions : public ::testing::Test {
  protected:
    void SetUp() override {
        m1 = doc.add(Measuring(2.5));
        m1->set_name("1");
        m2 = doc.add(MeasuringPair(4, -1));
        m2->set_name("2");
        e = doc.add(new gexpression);
        e->set_name("3");
    }
    std::string Source(const gexpression* x) {
        char text[512];
        x->source_text(text, sizeof text);
        return text;
    }
    std::string Eval(const gexpression* x) {
        char text[1024];
        x->eval_text(text, sizeof text, &doc);
        return text;
    }
    int Cells(const gexpression* x) { return x->current_list().count(); }

    TestModel doc;
    gmeasurement* m1 = nullptr;
    gmeasurement* m2 = nullptr;
    gexpression* e = nullptr;
};

TEST_F(Expressions, CellsAndEvaluationTexts) {
    ASSERT_EQ(e->parse("@1\x89"
                       "1",
                       doc),
              -1);
    EXPECT_EQ(Cells(e), 2);
    EXPECT_EQ(Eval(e),
              "(2.5)\x89"
              "1");
    ASSERT_EQ(e->parse("@2X\xA9"
                       "2",
                       doc),
              -1);
    EXPECT_EQ(Cells(e), 2);
    EXPECT_EQ(Eval(e),
              "(4)\xA9"
              "2");
    ASSERT_EQ(e->parse("@2XY", doc), -1);
    EXPECT_EQ(Cells(e), 2);
    // A digit after the axis letter starts the next cell too: the reference @2X resolves, and
    // only the evaluation of (4)3 is refused (its error box, not "Invalid Measurement").
    EXPECT_EQ(e->parse("@2X3", doc), 0);
    EXPECT_EQ(doc.invalid_boxes, 0);
    EXPECT_EQ(doc.errors.size(), 1u);
    EXPECT_EQ(Source(e), "@2XY");
    ASSERT_EQ(e->parse("2\xA9@1", doc), -1);
    EXPECT_EQ(Cells(e), 3);  // a text ending with a reference gets a last empty cell
    EXPECT_EQ(Source(e), "2\xA9@1");
    e->update_value(doc);
    EXPECT_STREQ(e->value_text, "5");
}

TEST_F(Expressions, RefusedReferencesKeepThePreviousText) {
    ASSERT_EQ(e->parse("@1", doc), -1);
    for (const char* bad : {"@3\x89"
                            "1",
                            "@9\x89"
                            "1",
                            "@2\x89"
                            "1"}) {
        EXPECT_GE(e->parse(bad, doc), 0) << bad;
        EXPECT_EQ(Source(e), "@1");
    }
    EXPECT_EQ(doc.invalid_boxes, 3);
    EXPECT_EQ(e->parse("", doc), -1);
    EXPECT_EQ(Source(e), "@1");
}

TEST_F(Expressions, ACycleThroughExpressionsIsRefused) {
    auto* other = doc.add(new gexpression);
    other->set_name("4");
    ASSERT_EQ(other->parse("@3\x89"
                           "1",
                           doc),
              -1);
    EXPECT_GE(e->parse("@4\x89"
                       "1",
                       doc),
              0);
    EXPECT_EQ(doc.invalid_boxes, 1);
}

// A cycle that only a damaged document can hold (two expressions referring to each other) is
// followed only so deep: the evaluation text is refused with an error instead of a stack overflow.
TEST_F(Expressions, ACycleReadFromADocumentIsBounded) {
    auto* other = doc.add(new gexpression);
    other->set_name("4");
    ASSERT_EQ(other->parse("@1", doc), -1);
    ASSERT_EQ(e->parse("@4", doc), -1);
    // Point the first cell of the other at e behind the parser's back.
    *other->current_list().cell(other->current_list().first_cell())->reference = e;
    EXPECT_EQ(Eval(e), "");
    ASSERT_FALSE(doc.errors.empty());
    EXPECT_EQ(doc.errors.back(), CALC_ERR_STACK);
    EXPECT_TRUE(e->refers_to("zzz"));
}

TEST_F(Expressions, AComplexResultIsRefusedWithError67) {
    system_state.complex_mode = 1;
    EXPECT_EQ(e->parse("\x7F\x50", doc), 0);
    ASSERT_FALSE(doc.errors.empty());
    EXPECT_EQ(doc.errors.back(), 67);
    system_state.complex_mode = 0;
}

// A piece of text longer than a cell holds is refused, never written past the cell.
TEST_F(Expressions, ALongCellIsRefused) {
    ASSERT_EQ(e->parse("@1", doc), -1);
    std::string text = "1";
    for (int i = 0; i < 300; ++i) text += "0";
    EXPECT_GE(e->parse(text.c_str(), doc), 0);
    EXPECT_EQ(Source(e), "@1");
}

TEST_F(Expressions, SavedListsSwapBack) {
    ASSERT_EQ(e->parse("@1", doc), -1);
    e->save_geometry();
    ASSERT_EQ(e->parse("@2X", doc), -1);
    e->swap_geometry();
    EXPECT_EQ(Source(e), "@1");
    e->swap_geometry();
    EXPECT_EQ(Source(e), "@2X");
}

TEST_F(Expressions, EditTextsAndTheLimit) {
    char buffer[16] = "ABCDEFGH";
    EXPECT_TRUE(geo_text_append_limited(12, buffer, "IJ"));
    EXPECT_STREQ(buffer, "ABCDEFGHIJ");
    EXPECT_FALSE(geo_text_append_limited(12, buffer, "KLMN"));
    EXPECT_EQ(std::strlen(buffer), 12u);
    EXPECT_EQ(static_cast<uint8_t>(buffer[10]), 0xE6);
    EXPECT_EQ(static_cast<uint8_t>(buffer[11]), 0x91);
    char name[8];
    geo_cell_ref_name("@12X", name, sizeof name);
    EXPECT_STREQ(name, "12");
    ASSERT_EQ(e->parse("@1\x89"
                       "1",
                       doc),
              -1);
    char edit[64];
    e->edit_text(edit, 60);
    EXPECT_STREQ(edit,
                 "@1\x89"
                 "1");
}

}  // namespace
