// The document item: the byte image of a new document, round trips of settings, names and lists,
// the older format versions, and items that are damaged or newer than the reader, which change
// nothing in memory. Saving writes the new item whole before it replaces the old one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/document/tests/document_test_support.h"
#include "apps/geometry/kernel/geo_xform.h"
#include "apps/geometry/model/annotation.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"
#include "base/heap.h"
#include "storage/mcs_items.h"

using namespace doctest;

namespace {

class DocStore : public DocumentTest {
  protected:
    // The item read back as a document (null when the read failed, its error in error).
    GeometryDocument* Read(const char* name, int32_t& error) {
        ZRReadMCSFile reader(name);
        GeometryDocument* read = geo_doc_read_body(reader, nullptr);
        error = reader.file_system()->error();
        return read;
    }
};

// The 165 bytes of a new document, element by element.
const Bytes kEmptyDocument = {
    0x00, 0x01, 0x00, 0xCE, 0x00, 0x02,                                      // root, id, version
    0x00,                                                                    // axes, grid
    0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,  // grid space 1
    0x40, 0x00, 0x00,                                                        // units, path
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,  // style defaults
    0x00, 0x00, 0x00, 0xFE, 0x00, 0x00, 0x00, 0x01,                          //
    0x07, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00,  // x min -7.64
    0x03, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x00,  // y min -3.8
    0x07, 0x68, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,  // x max 7.68
    0x03, 0x84, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,  // y max 3.84
    0x00, 0x01, 0x00, 0x01, 0x76, 0x00, 0x00,                                // "v"
    0x00, 0x02, 0x00, 0x00, 0x72, 0x00, 0x06,                                // r .. w
    0x00, 0x02, 0x00, 0x00, 0x41, 0x00, 0x1A,                                // A .. Z
    0x00, 0x01, 0x00, 0x01, 0x4C, 0x00, 0x00,                                // "L"
    0x00, 0x01, 0x00, 0x01, 0x43, 0x00, 0x00,                                // "C"
    0x00, 0x01, 0x00, 0x01, 0x75, 0x00, 0x00,                                // "u"
    0x00, 0x01, 0x00, 0x01, 0x58, 0x00, 0x00,                                // "X"
    0x00, 0x01, 0x00, 0x01, 0x59, 0x00, 0x00,                                // "Y"
    0x00, 0x04, 0x00, 0x01,                                                  // measurements
    0x03, 0x00, 0x00, 0x03, 0x00, 0x00,                                      // the two lists
    0x00, 0x14, 0x00, 0x0A, 0x03, 0x00, 0x00, 0x00, 0x00,                    // animation
};

TEST_F(DocStore, ANewDocumentIsTheseBytes) {
    ASSERT_EQ(kEmptyDocument.size(), 165u);
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "EMPTY"), 1);
    Bytes item = ItemBytes("EMPTY");
    ASSERT_EQ(item.size(), 168u);  // main memory keeps items in whole words
    EXPECT_EQ(Bytes(item.begin() + 165, item.end()), (Bytes{0, 0, 0}));
    item.resize(165);
    EXPECT_EQ(item, kEmptyDocument);

    int32_t error = -1;
    GeometryDocument* read = Read("EMPTY", error);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(geo_list_count(read->model.objects), 0);
    EXPECT_TRUE(Same(read->view_box.left, N("-7.64")));
    EXPECT_TRUE(Same(read->view_box.top, N("3.84")));
    EXPECT_EQ(read->style_default(GEO_DEFAULT_FILL_COLOUR), 254);
    EXPECT_EQ(read->animation.steps, 20);
    EXPECT_EQ(read->model.plan.modified, 1);  // the first recompute plans the whole figure
    ASSERT_EQ(geo_doc_save_document(*read, nullptr, "AGAIN"), 1);
    EXPECT_EQ(ItemBytes("AGAIN"), ItemBytes("EMPTY"));
    delete read;
}

TEST_F(DocStore, SettingsNamesAndObjectsComeBack) {
    doc->grid = 2;
    doc->axes = 1;
    doc->grid_space = N("0.5");
    doc->angle_unit_setting = GEO_ANGLE_RADIANS;
    doc->show_angle_unit = 0;
    doc->length_unit = 8;
    std::strcpy(doc->background_path, "\\\\fls0\\PICT.jq3");
    doc->style_defaults[GEO_DEFAULT_LINE_WIDTH].value = 3;
    gpoint* a = Point(1, 2);
    gpoint* b = Point(4, 6);
    auto* s =
        static_cast<gsegment*>(geo_doc_add_unless_equal(geo_doc_new_segment(*doc, a, b), *doc));
    // A removed point is never written.
    gpoint* gone = Point(9, 9);
    gone->set_undo_state(GEO_UNDO_REMOVED);
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "FIGURE"), 1);

    int32_t error = -1;
    GeometryDocument* read = Read("FIGURE", error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->grid, 2);
    EXPECT_EQ(read->axes, 1);
    EXPECT_TRUE(Same(read->grid_space, N("0.5")));
    EXPECT_EQ(read->angle_unit_setting, GEO_ANGLE_RADIANS);
    EXPECT_EQ(read->show_angle_unit, 0);
    EXPECT_EQ(read->length_unit, 8);
    EXPECT_STREQ(read->background_path, "\\\\fls0\\PICT.jq3");
    EXPECT_EQ(read->style_default(GEO_DEFAULT_LINE_WIDTH), 3);
    // Points, the segment and its two incidences; the figure list holds what the user made.
    EXPECT_EQ(geo_list_count(read->model.objects), 5);
    EXPECT_EQ(geo_list_count(read->model.figures), 3);
    gobject* segment = nullptr;
    for (gobject* o = read->model.objects.first(); o != nullptr; o = read->model.objects.next()) {
        if (o->class_id() == GEO_CLASS_SEGMENT) segment = o;
    }
    ASSERT_NE(segment, nullptr);
    auto* rs = static_cast<gsegment*>(segment);
    // The end points are the objects of the lists: written once, referred to by index after.
    EXPECT_TRUE(read->model.objects.contains(rs->end1));
    EXPECT_TRUE(read->model.figures.contains(rs->end2));
    EXPECT_TRUE(NearPoint(rs->end2->point(), 4, 6));
    EXPECT_STREQ(rs->end1->name, "A");
    EXPECT_STREQ(s->end1->name, "A");
    // The name counters come back: the next point is D (C was given to the removed point).
    char name[GEO_GENERATED_NAME_SIZE];
    EXPECT_STREQ(read->names->next_of(GEO_NAMES_POINTS, name), "D");
    delete read;
}

void Append(Bytes& out, const GeoNum& n) {
    uint8_t b[GEOM_NUMBER_BYTES];
    geom_number_to_stream(n, b);
    out.insert(out.end(), b, b + GEOM_NUMBER_BYTES);
}

// A version 1 document: the grid is one bit, there is no grid space, unit, path or style
// record, and every object's common part is two groups of 16 bits.
TEST_F(DocStore, VersionOneItemsAreRead) {
    Bytes v1 = {0x00, 0x01, 0x00, 0xCE, 0x00, 0x01, 0x60};  // axes 1, grid 1 (one bit)
    v1.insert(v1.end(), kEmptyDocument.begin() + 42,
              kEmptyDocument.begin() + 150);  // window, names
    // The object list: one point (index 2, class 7) in the older common part: computed with
    // freedom 2, name shown; defined, the line-width bit 0, shown, movable; no name.
    const Bytes head = {0x03, 0x00, 0x02, 0x00, 0x07, 0x88, 0x10,
                        0x20, 0x09, 0x00, 0x00, 0x00, 0x07};
    v1.insert(v1.end(), head.begin(), head.end());
    Append(v1, N("2.5"));
    Append(v1, GEO_ONE);
    Append(v1, GEO_ZERO);
    const Bytes tail = {0x00, 0x00,                    // end of the object list
                        0x03, 0x00, 0x02, 0x00, 0x00,  // figure list: the point
                        0x00, 0x14, 0x00, 0x0A, 0x03, 0x00, 0x00, 0x00, 0x00};  // animation
    v1.insert(v1.end(), tail.begin(), tail.end());
    StoreItem("OLD", v1);
    int32_t error = -1;
    GeometryDocument* read = Read("OLD", error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->axes, 1);
    EXPECT_EQ(read->grid, 1);
    EXPECT_TRUE(Same(read->grid_space, GEO_ONE));
    gobject* p = read->model.figures.first();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(NearPoint(p->point(), 2.5, 1));
    EXPECT_EQ(p->line_width(), 1);
    EXPECT_EQ(p->fill_colour(), 3);
    EXPECT_TRUE(p->shown());
    EXPECT_TRUE(p->is_defined());
    delete read;
}

TEST_F(DocStore, ANewerVersionIsVersionError) {
    Bytes v3 = kEmptyDocument;
    v3[5] = 3;
    StoreItem("NEWER", v3);
    const Bytes before = ItemBytes("NEWER");
    int32_t error = 0;
    EXPECT_EQ(Read("NEWER", error), nullptr);
    EXPECT_EQ(error, ZR_ERR_VERSION);
    EXPECT_EQ(geo_doc_read_error(error), 36);
    EXPECT_EQ(ItemBytes("NEWER"), before);
}

// Damaged items give an error and nothing of them: every cut of a figure's item, class ids
// changed to ones no factory knows, references to objects of the wrong kind, and counts far
// beyond what the item holds.
TEST_F(DocStore, DamagedItemsAreRefusedWhole) {
    gpoint* a = Point(1, 2);
    gpoint* b = Point(4, 6);
    (void)geo_doc_add_unless_equal(geo_doc_new_segment(*doc, a, b), *doc);
    (void)geo_doc_add_unless_equal(geo_doc_new_circle(*doc, a, b), *doc);
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "GOOD"), 1);
    const Bytes good = ItemBytes("GOOD");
    const size_t heap_before = heap_block_count();
    for (size_t cut = 0; cut + 4 < good.size(); cut += 5) {
        StoreItem("CUT", Bytes(good.begin(), good.begin() + static_cast<long>(cut)));
        int32_t error = 0;
        EXPECT_EQ(Read("CUT", error), nullptr) << cut;
        EXPECT_NE(error, 0) << cut;
    }
    EXPECT_EQ(heap_block_count(), heap_before);  // nothing of the failed reads is left behind
    // A class id no factory knows, and a document where the list wants a figure: the item of a
    // single point has its class id at bytes 153 and 154.
    Point(3, 3);
    for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
        if (o->class_id() != GEO_CLASS_POINT || !NearPoint(o->point(), 3, 3)) {
            o->set_undo_state(GEO_UNDO_REMOVED);
        }
    }
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "ONE"), 1);
    const Bytes one = ItemBytes("ONE");
    ASSERT_EQ(one[154], GEO_CLASS_POINT);
    for (const uint8_t id : {uint8_t{0x3C}, uint8_t{0xCE}, uint8_t{GEO_CLASS_GRAPH}}) {
        Bytes bad = one;
        bad[154] = id;
        StoreItem("BADID", bad);
        int32_t error = 0;
        EXPECT_EQ(Read("BADID", error), nullptr) << int{id};
        EXPECT_NE(error, 0) << int{id};
    }
    // A huge number of trace pairs.
    Bytes many = kEmptyDocument;
    many[163] = 0xFF;
    many[164] = 0xFF;
    StoreItem("MANY", many);
    int32_t error = 0;
    EXPECT_EQ(Read("MANY", error), nullptr);
    EXPECT_NE(error, 0);
    // The root is not a document.
    Bytes root = kEmptyDocument;
    root[3] = GEO_CLASS_POINT;
    StoreItem("ROOT", root);
    EXPECT_EQ(Read("ROOT", error), nullptr);
    EXPECT_NE(error, 0);
    EXPECT_EQ(geo_doc_read_error(ZR_ERR_SHORT), CALC_ERR_DATA);
}

// A setting of a stored document that no screen can set reads as its default; the other
// settings stay as stored.
TEST_F(DocStore, DamagedSettingsReadAsTheirDefaults) {
    // The person's settings: grid lines, axes with scale, grid space 0.5, unit yd.
    Bytes person = kEmptyDocument;
    person[6] = 0x80 | 0x20;  // axes 2, grid 2
    Bytes half;
    Append(half, N("0.5"));
    std::copy(half.begin(), half.end(), person.begin() + 7);
    person[19] = 0x40 | 7 << 2;  // show the angle unit, unit 7
    constexpr size_t kXMax = 66;
    constexpr size_t kYMax = 78;
    const struct {
        const char* what;
        size_t at;
        Bytes bytes;
        void (*expect)(GeometryDocument& want);
    } cases[] = {
        {"axes 3", 6, {0xC0 | 0x20}, [](GeometryDocument& w) { w.axes = GEO_AXES_OFF; }},
        {"grid 3", 6, {0x80 | 0x30}, [](GeometryDocument& w) { w.grid = GEO_GRID_OFF; }},
        {"a grid space of 0", 7, Bytes(12, 0), [](GeometryDocument& w) { w.grid_space = GEO_ONE; }},
        {"unit 9", 19, {0x40 | 9 << 2}, [](GeometryDocument& w) { w.length_unit = 0; }},
        {"no width", kXMax, Bytes(kEmptyDocument.begin() + 42, kEmptyDocument.begin() + 54),
         [](GeometryDocument& w) { w.view_box = geo_doc_initial_window(); }},
        {"no height", kYMax, Bytes(kEmptyDocument.begin() + 54, kEmptyDocument.begin() + 66),
         [](GeometryDocument& w) { w.view_box = geo_doc_initial_window(); }},
    };
    StoreItem("PERSON", person);
    int32_t error = 0;
    GeometryDocument* mine = Read("PERSON", error);
    ASSERT_NE(mine, nullptr) << error;
    for (const auto& c : cases) {
        Bytes damaged = person;
        std::copy(c.bytes.begin(), c.bytes.end(), damaged.begin() + static_cast<long>(c.at));
        StoreItem("DAMAGED", damaged);
        GeometryDocument* read = Read("DAMAGED", error);
        ASSERT_NE(read, nullptr) << c.what << " " << error;
        GeometryDocument& want = *mine;
        const int32_t axes = want.axes;
        const int32_t grid = want.grid;
        const GeoNum space = want.grid_space;
        const int32_t unit = want.length_unit;
        const GeoBox box = want.view_box;
        c.expect(want);
        EXPECT_EQ(read->axes, want.axes) << c.what;
        EXPECT_EQ(read->grid, want.grid) << c.what;
        EXPECT_TRUE(Same(read->grid_space, want.grid_space)) << c.what;
        EXPECT_EQ(read->length_unit, want.length_unit) << c.what;
        for (const auto field : {&GeoBox::left, &GeoBox::right, &GeoBox::top, &GeoBox::bottom}) {
            EXPECT_TRUE(Same(read->view_box.*field, want.view_box.*field)) << c.what;
        }
        want.axes = axes;
        want.grid = grid;
        want.grid_space = space;
        want.length_unit = unit;
        want.view_box = box;
        delete read;
    }
    EXPECT_EQ(mine->axes, 2);
    EXPECT_EQ(mine->grid, 2);
    EXPECT_EQ(mine->length_unit, 7);
    delete mine;
}

// The failure of a save part-way leaves the last good item: a figure that does not fit main
// memory any more is not written, and the item keeps the figure saved before.
TEST_F(DocStore, ASaveThatFailsKeepsTheLastGoodItem) {
    Point(1, 1);
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "@IMAGE"), 1);
    const Bytes saved = ItemBytes("@IMAGE");
    // Fill main memory so that only a few bytes are left.
    uint32_t total = 0;
    uint32_t used = 0;
    uint32_t free_room = 0;
    mcs_usage(total, used, free_room);
    ASSERT_GT(free_room, 200u);
    ASSERT_EQ(
        mcs_item_write(FOLDER_GEOM, "FILLER", GEOM_ITEM_TYPE, (free_room - 64) & ~3u, nullptr), 0);
    for (int i = 0; i < 10; ++i) Point(i, -i);
    EXPECT_EQ(geo_doc_save_document(*doc, nullptr, "@IMAGE"), 0);
    EXPECT_EQ(ItemBytes("@IMAGE"), saved);
    // Room again: the save goes through.
    ASSERT_EQ(mcs_item_delete(FOLDER_GEOM, "FILLER"), 0);
    EXPECT_EQ(geo_doc_save_document(*doc, nullptr, "@IMAGE"), 1);
    EXPECT_GT(ItemBytes("@IMAGE").size(), saved.size());
    // A smaller figure gives back what the item held too much.
    for (gobject* o = doc->model.objects.first(); o != nullptr; o = doc->model.objects.next()) {
        o->set_undo_state(GEO_UNDO_REMOVED);
    }
    EXPECT_EQ(geo_doc_save_document(*doc, nullptr, "@IMAGE"), 1);
    EXPECT_EQ(ItemBytes("@IMAGE").size(), 168u);
}

// A document closed under the empty name (what Open does before it opens another item) writes
// no item.
TEST_F(DocStore, TheEmptyNameWritesNothing) {
    uint32_t total = 0;
    uint32_t used_before = 0;
    uint32_t free_room = 0;
    mcs_usage(total, used_before, free_room);
    EXPECT_EQ(geo_doc_save_document(*doc, nullptr, ""), 0);
    EXPECT_EQ(geo_doc_save_document(*doc, nullptr, nullptr), 0);
    EXPECT_EQ(geo_doc_save_document(*doc, nullptr, "TOOLONGNAME"), 0);
    uint32_t used_after = 0;
    mcs_usage(total, used_after, free_room);
    EXPECT_EQ(used_after, used_before);
}

// Object names of 14 bytes are written whole; a stored name of 15 bytes would leave its field
// without a terminator, and is refused.
TEST_F(DocStore, NamesFillTheirFieldAndNoMore) {
    gpoint* a = Point(1, 1);
    a->set_name("ABCDEFGHIJKLMN");
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "NAMES"), 1);
    int32_t error = -1;
    GeometryDocument* read = Read("NAMES", error);
    ASSERT_NE(read, nullptr);
    EXPECT_STREQ(read->model.figures.first()->name, "ABCDEFGHIJKLMN");
    delete read;
    Bytes item = ItemBytes("NAMES");
    for (size_t i = 0; i + 2 < item.size(); ++i) {
        if (item[i] == 0x00 && item[i + 1] == 14 && item[i + 2] == 'A') {
            item[i + 1] = 15;
            item.insert(item.begin() + static_cast<long>(i) + 2, 'Z');
            break;
        }
    }
    StoreItem("NAMES15", item);
    EXPECT_EQ(Read("NAMES15", error), nullptr);
    EXPECT_NE(error, 0);
}

// A free number format (-999, -999) comes back free, not as Fix 9; a typed translation (the
// plain transform) can still make images after a reload.
TEST_F(DocStore, FreeFormatsAndTypedTranslationsSurviveAReload) {
    auto* note = new gannotation(P(1, 1));
    note->clear_attachment();
    doc->add_object(note);
    doc->append_to_figures(note);
    auto* typed = new gtransform(1);
    typed->current = geo_xform_translation(P(2, 0));
    doc->add_object(typed);
    doc->append_to_figures(typed);
    ASSERT_EQ(geo_doc_save_document(*doc, nullptr, "FORMATS"), 1);
    int32_t error = -1;
    GeometryDocument* read = Read("FORMATS", error);
    ASSERT_NE(read, nullptr) << error;
    bool saw_note = false;
    bool saw_transform = false;
    for (gobject* o = read->model.figures.first(); o != nullptr; o = read->model.figures.next()) {
        if (o->class_id() == GEO_CLASS_ANNOTATION) {
            int32_t c = 0;
            int32_t r = 0;
            o->get_attachment(c, r, 0);
            EXPECT_EQ(c, GEO_ATTACHMENT_FREE);
            EXPECT_EQ(r, GEO_ATTACHMENT_FREE);
            saw_note = true;
        }
        if (o->class_id() == GEO_CLASS_TRANSFORM) {
            EXPECT_TRUE(static_cast<gtransform*>(o)->can_map());
            saw_transform = true;
        }
    }
    EXPECT_TRUE(saw_note && saw_transform);
    delete read;
}

}  // namespace
