// The document with its undo, and adding objects: style defaults, the first size constraint
// scaling the free figure, congruence groups, images under transforms and equal relations.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_edit.h"
#include "apps/geometry/document/geo_selector.h"
#include "apps/geometry/document/tests/document_test_support.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/congruence.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"

using namespace doctest;

namespace {

// These cases drive one GeometryDocument, which the fixture makes afresh as the current model and
// deletes afterwards. Points come from Point, which adds them at once, while segments, lines,
// marks and relations are made first and then handed to the document, which keeps them or returns
// an equal one. The results are read back from the model's list, counters and undo states.
// geo_doc_finish_edit closes an edit, so a following geo_doc_undo takes back only what came after
// it, and a second undo works as the redo. A transform handler, where installed, records what the
// view is told.
class Document : public DocumentTest {};

TEST_F(Document, ANewDocument) {
    EXPECT_EQ(doc->model.undo_state, 0);
    geo_doc_undo(*doc);
    EXPECT_EQ(doc->model.undo_state, 0);
    // One entry for each style default, in index order; the loop runs to GEO_STYLE_DEFAULT_COUNT,
    // so a new default needs its value here too or the loop reads past the array.
    const uint16_t defaults[] = {0, 1, 0, 254, 1};
    for (int i = 0; i < GEO_STYLE_DEFAULT_COUNT; ++i) {
        EXPECT_EQ(doc->style_default(i), defaults[i]) << i;
    }
    EXPECT_TRUE(Same(doc->view_box.left, N("-7.64")));
    EXPECT_TRUE(Same(doc->view_box.right, N("7.68")));
    EXPECT_TRUE(Same(doc->view_box.bottom, N("-3.8")));
    EXPECT_TRUE(Same(doc->view_box.top, N("3.84")));
    EXPECT_EQ(doc->pick_mask, 511);
    EXPECT_EQ(doc->show_angle_unit, 1);
    // A new point takes the style: fill colour 254 masked to three bits.
    EXPECT_EQ(Point(0, 0)->fill_colour(), 6);
}

TEST_F(Document, UndoAndRedoOfASecondPoint) {
    Point(0, 0);
    // Closing the edit here makes the first point part of the settled state; without it the undo
    // would take back both points.
    geo_doc_finish_edit(*doc);
    gpoint* second = Point(1, 1);
    EXPECT_EQ(second->undo_state(), GEO_UNDO_ADDED);
    geo_doc_undo(*doc);
    // Undo only changes the state and keeps the object in the list, so the pointer stays usable;
    // Count drops to 1 because the iteration skips removed objects.
    EXPECT_EQ(second->undo_state(), GEO_UNDO_REMOVED);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(doc->model.undo_state, 2);
    EXPECT_EQ(doc->model.plan.modified, 1);
    // The same call now redoes: the document's undo_state goes from 1 to 2 with the first undo and
    // back to 1 with this one.
    geo_doc_undo(*doc);
    EXPECT_EQ(second->undo_state(), GEO_UNDO_ADDED);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(doc->model.undo_state, 1);
}

TEST_F(Document, UndoOfAStyleDefaultTouchesNoObject) {
    gpoint* p = Point(0, 0);
    geo_doc_finish_edit(*doc);
    const uint16_t style = p->style;
    // The default is written directly after the edit was closed, so the undo has the settled 0 to
    // bring back and keeps the 4 for the redo.
    doc->style_defaults[GEO_DEFAULT_COLOUR].value = 4;
    geo_doc_undo(*doc);
    EXPECT_EQ(doc->style_default(GEO_DEFAULT_COLOUR), 0);
    EXPECT_EQ(p->style, style);
    geo_doc_undo(*doc);
    EXPECT_EQ(doc->style_default(GEO_DEFAULT_COLOUR), 4);
}

// With nothing selected (and no selection kinds installed) the selection is null; the old one
// is released.
TEST_F(Document, AnEmptySelectionIsNull) {
    auto* held = new GeometrySelection;
    // The acquired reference passes to the document, so the test doesn't delete the selection
    // itself.
    doc->selection = geo_value_acquire(held);
    doc->update_selection();
    EXPECT_EQ(doc->selection, nullptr);
}

// With the selection kinds given, the document keeps one reference to the selection its builder
// makes of the selected objects, and gives it back when nothing is selected.
GeometrySelection* BuildOne(GeometryObjectSelector& selector, GeometryDocument&) {
    gobject* first = nullptr;
    gobject* second = nullptr;
    // Only the count decides here; the two objects are received because the call has parameters
    // for them. The new selection is returned without acquiring it, which leaves the document's
    // reference as the only one counted.
    return geo_selected_objects(selector, first, second) > 0 ? new GeometrySelection : nullptr;
}

TEST_F(Document, TheSelectionComesFromTheDocumentsBuilder) {
    doc->selection_services.builder = BuildOne;
    gpoint* a = Point(1, 1);
    doc->update_selection();
    EXPECT_EQ(doc->selection, nullptr);
    // Setting the flag alone changes no selection; the document asks the builder again when
    // update_selection is called.
    a->flags2 |= GEO_FLAG2_SELECTED;
    doc->update_selection();
    ASSERT_NE(doc->selection, nullptr);
    EXPECT_EQ(doc->selection->references, 1);
    // The complement is computed as an int, so the cast brings the mask back to the 16 bits of
    // flags2.
    a->flags2 &= static_cast<uint16_t>(~GEO_FLAG2_SELECTED);
    doc->update_selection();
    EXPECT_EQ(doc->selection, nullptr);
}

TEST_F(Document, ABackgroundPathEndsAtItsEndMark) {
    // The characters behind 0xFFFF would show up in the result if the copy ran on to the closing
    // zero.
    const uint16_t path[] = {'\\', 'f', 'l', 's', '0', '\\', 'P', 0xFFFF, 'X', 'Y', 0};
    geo_doc_set_background_path(*doc, path);
    EXPECT_STREQ(doc->background_path, "\\fls0\\P");
    // 400 characters are more than the document keeps: the copy is cut to 265 and still ends in a
    // zero, which strlen relies on.
    std::vector<uint16_t> long_path(400, 'A');
    long_path.push_back(0);
    geo_doc_set_background_path(*doc, long_path.data());
    EXPECT_EQ(std::strlen(doc->background_path), 265u);
}

// --- Adding ------------------------------------------------------------------------------------

TEST_F(Document, TheFirstDistanceScalesTheFreeFigure) {
    // The handler must be in place before the distance is added, or the scaling would go
    // unrecorded. The document owns it from here on.
    RecordingHandler* view = Handler();
    gpoint* a = Point(1, 0);
    gpoint* b = Point(3.5, 0);
    // A distance of value 0 is no size constraint: nothing moves.
    doc->add_object(new gdistance(a, b, GEO_ZERO));
    EXPECT_TRUE(NearPoint(b->point(), 3.5, 0));
    EXPECT_EQ(doc->model.size_count, 0);
    geo_doc_finish_edit(*doc);
    // The points are 2.5 apart and the distance asks for 5, so the factor is 2. With no fixed
    // point the scaling is about the origin: x = 1 goes to 2 and x = 3.5 to 7.
    doc->add_object(new gdistance(a, b, N(5)));
    EXPECT_TRUE(NearPoint(a->point(), 2, 0));
    EXPECT_TRUE(NearPoint(b->point(), 7, 0));
    EXPECT_EQ(doc->model.size_count, 1);
    EXPECT_EQ(doc->model.pending_applied, 1);
    ASSERT_EQ(view->transforms.size(), 1u);
    EXPECT_EQ(view->flags[0], 1);
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(1, 1), view->transforms[0]), 2, 2));
    // A second one is the constructions' to meet.
    doc->add_object(new gdistance(a, b, N(3)));
    // The points stay 5 apart although the new distance says 3, because only the first size
    // constraint scales; the new one is still counted.
    EXPECT_TRUE(NearPoint(b->point(), 7, 0));
    EXPECT_EQ(doc->model.size_count, 2);
    // Undoing the edit tells the view the inverse (without error boxes).
    geo_doc_undo(*doc);
    ASSERT_EQ(view->transforms.size(), 2u);
    EXPECT_EQ(view->flags[1], 0);
    EXPECT_TRUE(NearPoint(geo_xform_apply_point(P(2, 2), view->transforms[1]), 1, 1));
}

TEST_F(Document, TwoFixedPointsScaleNothing) {
    gpoint* a = Point(1, 0);
    gpoint* b = Point(3.5, 0);
    a->style |= GEO_STYLE_FIXED;
    b->style |= GEO_STYLE_FIXED;
    // The distance contradicts the 2.5 between two points that can't move, so no scaling is tried,
    // yet it counts as a size constraint.
    doc->add_object(new gdistance(a, b, N(5)));
    EXPECT_TRUE(NearPoint(b->point(), 3.5, 0));
    EXPECT_EQ(doc->model.size_count, 1);
    // With one fixed point the scaling is about that point.
    GeometryDocument other;
    // A separate document is needed because the first one already has its size constraint, and a
    // further distance there would scale nothing.
    gpoint* c = geo_doc_add_point_at(other, P(1, 0), true);
    gpoint* d = geo_doc_add_point_at(other, P(2, 0), true);
    c->style |= GEO_STYLE_FIXED;
    other.add_object(new gdistance(c, d, N(3)));
    EXPECT_TRUE(NearPoint(c->point(), 1, 0));
    // The factor is 3 about x = 1, so d goes to 1 + 3 * (2 - 1) = 4. Scaling about the origin
    // would have moved c to 3 and d to 6.
    EXPECT_TRUE(NearPoint(d->point(), 4, 0));
}

TEST_F(Document, CongruenceGroupsRunWithoutGaps) {
    gpoint* p[8];
    // On this parabola no three points are in line, and the segment from i to j has slope i + j,
    // so the segments used below all differ in direction.
    for (int i = 0; i < 8; ++i) p[i] = Point(i, i * i);
    auto segment = [&](int i, int j) {
        return static_cast<gsegment*>(
            geo_doc_add_unless_equal(geo_doc_new_segment(*doc, p[i], p[j]), *doc));
    };
    gsegment* a = segment(0, 1);
    gsegment* b = segment(2, 3);
    gsegment* c = segment(4, 5);
    gsegment* alone = segment(6, 7);
    // This mark opens group 1 for a and b; the next one shares b, so c joins the same group
    // instead of opening another.
    gobject* ab = geo_doc_add_congruence(a, b, *doc);
    gobject* bc = geo_doc_add_congruence(b, c, *doc);
    EXPECT_EQ(ab->class_id(), GEO_CLASS_CONGRUENCE4);
    // The lookup works whichever way round the two segments are given.
    EXPECT_EQ(geo_doc_find_congruence(doc->model, b, a), ab);
    EXPECT_EQ(geo_doc_find_congruence(doc->model, c, b), bc);
    EXPECT_EQ(a->ticks, 1);
    EXPECT_EQ(b->ticks, 1);
    EXPECT_EQ(c->ticks, 1);
    EXPECT_EQ(alone->ticks, 0);
    // Marks of segments with a shared end point are of the other class.
    gsegment* d = segment(1, 6);
    EXPECT_EQ(geo_doc_add_congruence(a, d, *doc)->class_id(), GEO_CLASS_CONGRUENCE3);
    // A second group, then the first one's marks deleted: the numbers close up.
    gobject* de = geo_doc_add_congruence(alone, segment(3, 7), *doc);
    ASSERT_NE(de, nullptr);
    EXPECT_EQ(geo_doc_max_congruence_group(doc->model), 2);
    // Group 1 outlives both deletions through the mark between a and d, so two groups remain and
    // the numbers 1 and 2 must both stay in use.
    for (gobject* mark : {ab, bc}) {
        // Old marks are cleared first, so that the update sees just the one congruence deleted in
        // this round; it must be flagged and removed before the update runs.
        geo_doc_clear_marks(doc->model);
        mark->flags |= GEO_FLAG_MARK;
        mark->set_undo_state(GEO_UNDO_REMOVED);
        geo_doc_update_congruence_groups(doc->model);
    }
    int32_t used[3] = {};
    for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
        // The bounds on ticks keep the index inside the three counters; 0 stands for a segment in
        // no group.
        if (auto* s = dynamic_cast<gsegment*>(o); s != nullptr && s->ticks >= 0 && s->ticks <= 2) {
            ++used[s->ticks];
        }
    }
    EXPECT_GT(used[1], 0);
    EXPECT_GT(used[2], 0);
    EXPECT_EQ(geo_doc_max_congruence_group(doc->model), 2);
}

TEST_F(Document, ImagesUnderATransformAreMadeOnce) {
    // Made first, this point gets the name A, from which the image's name A' follows.
    gpoint* a = Point(1, 0);
    a->set_colours(0, 5, 7);
    gobject* v =
        geo_doc_add_unless_equal(geo_doc_new_segment(*doc, Point(0, 0), Point(2, 1)), *doc);
    gtransform* t = geo_doc_add_translation(*doc, v);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(CountOf(GEO_CLASS_TRANSFORM_DEFINITION), 1);
    // Counted after the translation is added, so that its definition doesn't pass for part of the
    // image.
    const int32_t before = Count();
    gobject* image = geo_doc_add_transform_image(0, a, *doc, t, 2, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(image->name, "A'");
    EXPECT_EQ(image->label_colour(), 2);
    const int32_t after = Count();
    EXPECT_GT(after, before);
    // The same request finds the existing image, so neither the returned object nor the count
    // changes.
    EXPECT_EQ(geo_doc_add_transform_image(0, a, *doc, t, 2, 0), image);
    EXPECT_EQ(Count(), after);
}

TEST_F(Document, EqualRelationsAreNotAddedTwice) {
    gpoint* a = Point(0, 0);
    gobject* line = geo_doc_add_unless_equal(geo_doc_new_line(*doc, L(0, 1, 0)), *doc);
    gobject* on = geo_doc_add_unless_equal(new gincidence(a, line), *doc);
    const int32_t n = Count();
    auto* again = new gincidence(line, a);  // the same vertices the other way round
    EXPECT_EQ(geo_doc_add_unless_equal(again, *doc), on);
    // An equal relation was found, so the document didn't take this one and the caller still has
    // to delete it.
    delete again;
    EXPECT_EQ(Count(), n);
}

TEST_F(Document, NewObjectsTakeTheDocumentStyle) {
    // The defaults are set before the segment is made, since an object takes its style when it is
    // created.
    doc->style_defaults[GEO_DEFAULT_LINE_WIDTH].value = 3;
    doc->style_defaults[GEO_DEFAULT_COLOUR].value = 4;
    doc->style_defaults[GEO_DEFAULT_FILL_PATTERN].value = 2;
    gsegment* s = geo_doc_new_segment(*doc, Point(0, 0), Point(1, 0));
    EXPECT_EQ(s->line_width(), 3);
    EXPECT_EQ(s->line_colour(), 4);
    EXPECT_EQ(s->fill_pattern(), 2);
    // The segment was made but not added, so the test frees it; its end points belong to the
    // document.
    delete s;
    gsegment* v = gvector_new(*doc, Point(0, 1), Point(1, 1));
    EXPECT_EQ(v->class_id(), GEO_CLASS_VECTOR);
    EXPECT_NE(v->flags2 & GEO_FLAG2_NAME_SHOWN, 0);
    delete v;
}

TEST(ImageColours, TheTable) {
    // Followed from 0 the table runs 0, 2, 1, 3, 4, 6, 5 and back to 0, so an image of an image
    // changes colour again. Colour 7 also leads to 0 and is itself the image of none.
    const int image[8] = {2, 3, 1, 4, 6, 0, 5, 0};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(geo_image_colour(c), image[c]) << c;
}

}  // namespace
