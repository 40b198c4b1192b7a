// The persistence streams: byte images of the encoding, the two passes of a save into main
// memory, and reading back every record type; damaged streams are refused cleanly, objects that
// depend on themselves among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/congruence.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/object_factory.h"
#include "apps/geometry/model/persist/zr_stream.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/tests/model_test_support.h"
#include "storage/app_folders.h"
#include "storage/geometry/geom_stream_format.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"

using namespace modeltest;

namespace {

using Bytes = std::vector<uint8_t>;

// Checks how geometry objects are written to and read from items in main memory, down to single
// bytes. Save runs the same writes twice, first to count the bytes and then, after end_pass, to
// store them. Load reads references until a null one, checks the dependencies, and then either
// destroys what it read or hands it to owned_, which TearDown deletes. Item and Store give raw
// access to the bytes, so a test can save an object, damage its image and load it again. Objects a
// test builds for saving stay its own to delete.
class Streams : public ::testing::Test {
  protected:
    void SetUp() override {
        // The result is dropped on purpose: a folder that already exists must not fail the setup.
        int index = 0;
        (void)mcs_folder_create(FOLDER_GEOM, &index);
    }

    // The item's bytes.
    Bytes Item(const char* name) {
        uint32_t size = 0;
        uint32_t data = 0;
        // A missing item gives an empty vector, so a comparison with expected bytes fails instead
        // of reading a bad address.
        if (mcs_item_find(FOLDER_GEOM, name, &size, nullptr, nullptr, &data) != 0) return {};
        const uint8_t* p = mcs_at(data);
        // The bytes are copied out, so the result stays valid when the item is later rewritten or
        // deleted.
        return Bytes(p, p + size);
    }

    void Store(const char* name, const Bytes& bytes, uint8_t type = GEOM_ITEM_TYPE) {
        // The data is padded with zeros to a multiple of 4 and to at least 4 bytes: 6 bytes become
        // 8, and an empty vector becomes 4 zeros.
        Bytes padded = bytes;
        while (padded.empty() || padded.size() % 4 != 0) padded.push_back(0);
        (void)mcs_item_delete(FOLDER_GEOM, name);
        // Any item of the same name was deleted just before, so the new one can have another size
        // or type. A failed assertion here leaves this helper only, and the calling test goes on.
        ASSERT_EQ(mcs_item_write(FOLDER_GEOM, name, type, static_cast<uint32_t>(padded.size()),
                                 padded.data()),
                  0);
    }

    // Saves the objects (references one after another, then a null one) in two passes.
    int32_t Save(const char* name, const std::vector<gobject*>& objects) {
        ZRWriteMCSFile file(name);
        // Both passes must write the same sequence, because the first one fixes the size of the
        // item that the second one fills.
        for (int pass = 0; pass < 2; ++pass) {
            for (gobject* o : objects) file.write_object(o);
            // The null reference ends the list; Load stops reading when it meets it.
            file.write_object(nullptr);
            if (pass == 0) file.end_pass();
            // If end_pass could not prepare the item, for instance because an item of another type
            // has the name, the file is not writing and the second pass is skipped.
            if (!file.writing()) break;
        }
        return file.file_system()->error();
    }

    // Reads references until a null one, then checks the dependencies read; the objects read
    // when it succeeds, none otherwise.
    std::vector<gobject*> Load(const char* name, int32_t& error, uint16_t version = 2) {
        // The version is set before the first read, since it decides the layout of the records.
        // Version 2 is the default here; a test of the older layout passes 1.
        ZRReadMCSFile file(name);
        file.set_version(version);
        file.add_factory(test_factory());
        std::vector<gobject*> read;
        // The bound keeps a damaged stream that never yields a null reference from looping for
        // ever.
        for (int guard = 0; guard < 1000; ++guard) {
            ZRSequenceableObject* o = file.read_object();
            // Null can mean the end of the list or a failed read; the error fetched below tells
            // the two apart.
            if (o == nullptr) break;
            read.push_back(dynamic_cast<gobject*>(o));
        }
        // This runs before the error is fetched, so that a cycle among the objects is reported
        // like any other damage.
        file.check_dependencies();
        error = file.file_system()->error();
        if (error != 0) {
            // The reader still owns the objects at this point. Those read before the failure are
            // destroyed, and the caller gets none of them.
            file.destroy_objects();
            return {};
        }
        // Ownership is taken from the reader's object table and not from the list of references.
        // The table also holds objects reached only through others, such as the line of a
        // distance, and it has one entry for an object referenced several times.
        for (int32_t i = 0; i < file.object_count(); ++i) {
            if (auto* o = dynamic_cast<gobject*>(file.object_at(i))) owned_.push_back(o);
        }
        // Without the release the reader and TearDown would both hold the same objects for
        // deletion.
        file.release_objects();
        return read;
    }

    void TearDown() override {
        for (gobject* o : owned_) delete o;
    }

    std::vector<gobject*> owned_;
};

// A writer in its counting pass stands in for a byte sink: its writing pass goes to the item.
Bytes WrittenBytes(void (*write)(ZRWriteMCSFile&)) {
    // This is a free function outside the fixture, so it makes sure of the folder itself.
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    {
        // The writer lives in its own block so that it is closed before the item is looked up.
        ZRWriteMCSFile file("BYTES");
        write(file);
        file.end_pass();
        // The callback runs a second time and must write exactly what it wrote in the counting
        // pass, so it may not depend on state that changes between calls.
        write(file);
        EXPECT_EQ(file.file_system()->error(), 0);
    }
    uint32_t size = 0;
    uint32_t data = 0;
    if (mcs_item_find(FOLDER_GEOM, "BYTES", &size, nullptr, nullptr, &data) != 0) return {};
    return Bytes(mcs_at(data), mcs_at(data) + size);
}

TEST_F(Streams, NumbersAndStrings) {
    const Bytes one = WrittenBytes([](ZRWriteMCSFile& f) { f.write_number(GEO_ONE); });
    // A number takes 12 bytes, already a multiple of 4, so no padding follows.
    EXPECT_EQ(one, (Bytes{0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00}));
    const Bytes empty = WrittenBytes([](ZRWriteMCSFile& f) {
        // An empty string and a null one are written alike, as a two-byte length of zero. Reading
        // back cannot tell them apart.
        f.write_string("");
        f.write_string(nullptr);
    });
    EXPECT_EQ(empty, (Bytes{0, 0, 0, 0}));
}

TEST_F(Streams, BitFieldsFillTheirGroups) {
    const Bytes packed = WrittenBytes([](ZRWriteMCSFile& f) {
        ZRBitFieldWriteBuffer& b = f.bits();
        b.set_group_size(2);
        // The widths add up to 16 bits, which fills one two-byte group exactly: 0xFF 0xFF.
        for (int n : {1, 1, 4, 2, 1, 1, 1, 1, 1, 3}) b.put(n, 0xFF);
        b.flush();
        b.set_group_size(2);
        // These 14 zero bits leave the second group as 0x00 0x00. The three set bits then open the
        // third group from its top bit, giving 0xE0 0x00; two bytes of padding bring the total of
        // 6 to 8.
        b.put(14, 0);
        b.put(3, 7);  // two bits left in the group: the field starts the next one
        b.flush();
    });
    EXPECT_EQ(packed, (Bytes{0xFF, 0xFF, 0x00, 0x00, 0xE0, 0x00, 0x00, 0x00}));
}

TEST_F(Streams, APointRecordTakes38Bytes) {
    const Bytes record = WrittenBytes([](ZRWriteMCSFile& f) {
        geo_record_write(GeoRecord{GEO_KIND_POINT, {N(1), N(2), N(0)}}, f);
    });
    // The kind takes 2 bytes and the three coordinates 12 each: 2 + 36 = 38.
    ASSERT_EQ(record.size(), 40u);  // 38 bytes, padded to a multiple of 4
    EXPECT_EQ(record[0], 0x00);
    EXPECT_EQ(record[1], 0x07);
    EXPECT_EQ(record[2], 0x01);
    // The first coordinate starts at offset 2, so this is its byte 10, the 0x10 seen in the image
    // of the number one above.
    EXPECT_EQ(record[12], 0x10);
}

TEST_F(Streams, ItemSizesFollowTheCount) {
    {
        ZRWriteMCSFile file("SIX");
        const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
        file.write_bytes(six, 6);
        file.end_pass();
        file.write_bytes(six, 6);
    }
    EXPECT_EQ(Item("SIX"), (Bytes{1, 2, 3, 4, 5, 6, 0, 0}));
    // The old item is longer than the new content. It must shrink to 4 bytes, with nothing of the
    // 0xAA filling left behind.
    Store("BIG", Bytes(40, 0xAA));
    {
        ZRWriteMCSFile file("BIG");
        file.write_u32(0x01020304);
        file.end_pass();
        file.write_u32(0x01020304);
    }
    EXPECT_EQ(Item("BIG"), (Bytes{1, 2, 3, 4}));
    // The opposite case: a 4-byte item has to grow to hold three 32-bit values.
    Store("SMALL", Bytes(4, 0xAA));
    {
        ZRWriteMCSFile file("SMALL");
        for (int pass = 0; pass < 2; ++pass) {
            for (int i = 0; i < 3; ++i) file.write_u32(0x01020304);
            if (pass == 0) file.end_pass();
        }
    }
    EXPECT_EQ(Item("SMALL").size(), 12u);
}

TEST_F(Streams, AnItemOfAnotherTypeIsLeftAlone) {
    Store("OTHER", Bytes(8, 0x55), 0x01);
    TestPoint p(1, 2);
    // The save must fail before it touches the item; the type and the size of 8 are checked
    // afterwards to prove it.
    EXPECT_EQ(Save("OTHER", {&p}), ZR_ERR_WRONG_TYPE);
    uint32_t size = 0;
    uint8_t type = 0;
    ASSERT_EQ(mcs_item_find(FOLDER_GEOM, "OTHER", &size, nullptr, &type, nullptr), 0);
    EXPECT_EQ(type, 0x01);
    EXPECT_EQ(size, 8u);
}

TEST_F(Streams, SharedObjectsAreWrittenOnceAndCyclesByIndex) {
    auto* a = new TestPoint(1, 2);
    auto* l = new TestLine(1, 0, -1);
    auto* d1 = new gdistance(a, l, N(3));
    auto* d2 = new gincidence(a, l);
    auto* seg_end = new TestPoint(3, 4);
    auto* seg = new TestSegment(a, seg_end);
    // Just the two relations and the segment are listed. The points and the line are reached
    // through them and written where they are first met.
    std::vector<gobject*> written = {d1, d2, seg};
    ASSERT_EQ(Save("SHARED", written), 0);
    int32_t error = 0;
    const std::vector<gobject*> read = Load("SHARED", error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(read.size(), 3u);
    auto* r1 = dynamic_cast<gdistance*>(read[0]);
    auto* r2 = dynamic_cast<gincidence*>(read[1]);
    auto* rs = dynamic_cast<gsegment*>(read[2]);
    ASSERT_TRUE(r1 && r2 && rs);
    // The same pointer must come back for all three users of the point. Separate copies with equal
    // coordinates would break the figure when one of them moved.
    EXPECT_EQ(r1->first, r2->first);
    EXPECT_EQ(r1->first, rs->end1);
    EXPECT_TRUE(Near(r1->distance, 3));
    EXPECT_TRUE(At(rs->end2, 3, 4));
    // Load owns the objects it read, not these originals. The casts give the braced list one
    // element type.
    for (gobject* o :
         {static_cast<gobject*>(a), static_cast<gobject*>(l), static_cast<gobject*>(d1),
          static_cast<gobject*>(d2), static_cast<gobject*>(seg_end), static_cast<gobject*>(seg)}) {
        delete o;
    }
}

// Every record type the model writes reads back equal to what was written.
TEST_F(Streams, EveryRecordTypeRoundTrips) {
    TestModel doc;
    auto* p = doc.add(new TestPoint(1.5, -2));
    auto* q = doc.add(new TestPoint(4, 1));
    auto* c = doc.add(new TestCircle(0, 0, 2));
    auto* l = doc.add(new TestLine(1, 1, -3));
    // The two segments share the point q at (4, 1), which the congruence3 below takes as its
    // common point.
    auto* s1 = doc.add(new TestSegment(p, q));
    auto* r = doc.add(new TestPoint(7, 7));
    auto* s2 = doc.add(new TestSegment(q, r));
    // Name, style and flags get values unlike those of a new point, so a field that is not
    // restored shows up in the comparison.
    p->set_name("A");
    p->style = 0x1234 & 0x7FFF;
    p->flags2 |= 0x0020;
    // Seven objects were added before these, so relation i is read back at index 7 + i. Inserting
    // an object or changing the order here means adjusting the indices in the checks below.
    std::vector<edge*> relations = {
        new gincidence(p, c),
        new gtangency(l, c),
        new gellipse_tangency(l, c),
        new gconcentric(c, c),
        new gellipse_center(p, c),
        new gellipse_axis_point(q, c),
        new gngon_center(p, c),
        new gngon_point(p, c, 5),
        new gdependency(p, l),
        new gopposite(p, q),
        new gvector_difference(p, q, P(3, -4)),
        new gon_curve(p, c, GEO_ON_CURVE_NEAREST),
        new ganimation(p, c, N(0.5), N(-1), N(2)),
        new gdistance(p, l, N(2.5)),
        new gangle(l, s1, N(0.75)),
        new gradius(N(2), c),
        new gdirection(P(1, 2), l),
        new gimage(c, p, 1),
        new gtransform_definition(c, p),
    };
    // A nonzero value is needed to see the field survive, since 0 is also what a stream without it
    // yields.
    static_cast<gangle*>(relations[14])->making_command = 2;
    for (edge* e : relations) doc.add(e);
    auto* m4 = doc.add(new gcongruence4(s1, s2));
    m4->create_relations(doc);
    auto* m3 = doc.add(new gcongruence3(q, s1, s2));
    m3->create_relations(doc);
    auto* measure = doc.add(MeasuringPair(3, 0));
    // The expression below refers to this object as @1, so the name has to be set before the text
    // is parsed.
    measure->set_name("1");
    auto* expr = doc.add(new gexpression);
    expr->set_name("2");
    // The literal is split after \xA9 because a hex escape takes in all hex digits that follow;
    // written together, the 2 would become part of the escape. The answer -1 means the text was
    // accepted.
    ASSERT_EQ(expr->parse("@1X\xA9"
                          "2",
                          doc),
              -1);
    expr->value_kind = 3;
    // The annotation is added last and the expression just before it; the checks below find both
    // by counting from the end.
    auto* note = doc.add(new gannotation(P(1, 2)));
    note->set_text("label");
    ASSERT_TRUE(note->set_attachment(2, 4));

    ASSERT_EQ(Save("ALL", doc.objects), 0);
    int32_t error = 0;
    const std::vector<gobject*> read = Load("ALL", error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(read.size(), doc.objects.size());
    for (size_t i = 0; i < read.size(); ++i) {
        const gobject* a = doc.objects[i];
        const gobject* b = read[i];
        // Load stores the result of a cast, which is null for an object of a foreign type, so the
        // pointer is tested before use.
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->class_id(), a->class_id()) << i;
        EXPECT_EQ(b->flags, a->flags) << i;
        EXPECT_EQ(b->flags2, a->flags2) << i;
        EXPECT_EQ(b->style, a->style) << i;
        EXPECT_STREQ(b->name, a->name);
        // Only objects with geometry have a current record; the others are skipped.
        if (const auto* ba = dynamic_cast<const gbasic_geomobj*>(a)) {
            const auto* bb = dynamic_cast<const gbasic_geomobj*>(b);
            ASSERT_NE(bb, nullptr);
            EXPECT_EQ(bb->current.kind, ba->current.kind);
            for (int k = 0; k < 3; ++k) EXPECT_TRUE(Same(bb->current.n[k], ba->current.n[k])) << i;
        }
        if (const auto* ea = dynamic_cast<const edge*>(a)) {
            const auto* eb = dynamic_cast<const edge*>(b);
            ASSERT_NE(eb, nullptr);
            EXPECT_TRUE(Same(eb->relation_value(), ea->relation_value())) << i;
            // The ends are new objects with other addresses, so what is compared is whether an end
            // is present.
            EXPECT_EQ(eb->first != nullptr, ea->first != nullptr);
            EXPECT_EQ(eb->second != nullptr, ea->second != nullptr);
        }
    }
    const auto* vertex = dynamic_cast<gngon_point*>(read[7 + 7]);
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->vertex_index, 5);
    const auto* anim = dynamic_cast<ganimation*>(read[7 + 12]);
    ASSERT_NE(anim, nullptr);
    // An animation comes back standing at its home position.
    EXPECT_TRUE(Same(anim->current, anim->home));
    EXPECT_TRUE(Same(anim->range_end, N(2)));
    const auto* angle = dynamic_cast<gangle*>(read[7 + 14]);
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(angle->making_command, 2);
    // The bits follow from the two lines, so they are compared with the original relation and not
    // with a fixed number.
    EXPECT_EQ(angle->orientation_bits, static_cast<gangle*>(relations[14])->orientation_bits);
    const auto* vd = dynamic_cast<gvector_difference*>(read[7 + 10]);
    EXPECT_TRUE(NearPoint(vd->difference, 3, -4));
    const auto* img = dynamic_cast<gimage*>(read[7 + 17]);
    EXPECT_EQ(img->inverse, 1);
    const auto* expr_read = dynamic_cast<gexpression*>(read[read.size() - 2]);
    ASSERT_NE(expr_read, nullptr);
    char source[256];
    expr_read->source_text(source, sizeof source);
    EXPECT_STREQ(source,
                 "@1X\xA9"
                 "2");
    EXPECT_EQ(expr_read->value_kind, 3);
    const gcongruence3* m3_read = nullptr;
    // The congruence3 is found by its class, because its position depends on what create_relations
    // put into the document.
    for (const gobject* o : read) {
        if (o->class_id() == GEO_CLASS_CONGRUENCE3) m3_read = dynamic_cast<const gcongruence3*>(o);
    }
    ASSERT_NE(m3_read, nullptr);
    ASSERT_NE(m3_read->common, nullptr);
    EXPECT_TRUE(At(m3_read->common, 4, 1));
    const auto* note_read = dynamic_cast<gannotation*>(read.back());
    EXPECT_STREQ(note_read->text, "label");
    EXPECT_EQ(note_read->row, 4);
}

// An angle relation as a version 1 document holds it: two flag groups in the common part and no
// making command after the orientation byte.
TEST_F(Streams, OlderStreamsReadTheOlderLayouts) {
    // The stream starts with index 1, a record length of 25 and class id 33 (0x21). Four bytes of
    // flags follow, then six zeros: an empty name and two null references. The length counts from
    // the class id: 2 + 4 + 6, then 12 for the value and 1 for the orientation byte, make 25.
    Bytes v1 = {0x00, 0x01, 0,    0,    0,    25,   0x00, 0x21, 0x84,
                0x40, 0x20, 0x09, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    uint8_t value[12];
    geom_number_to_stream(GEO_HALF_PI, value);
    v1.insert(v1.end(), value, value + 12);
    v1.push_back(0x40);
    // These two zero bytes lie after the record and are the null reference that ends the list.
    v1.push_back(0x00);
    v1.push_back(0x00);
    Store("OLD", v1);
    int32_t error = 0;
    const std::vector<gobject*> read = Load("OLD", error, 1);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(read.size(), 1u);
    const auto* angle = dynamic_cast<gangle*>(read[0]);
    ASSERT_NE(angle, nullptr);
    // The older layout has no making command, so the reader must leave it at 0 instead of taking
    // the bytes after the record for it.
    EXPECT_EQ(angle->making_command, 0);
    EXPECT_EQ(angle->orientation_bits, 2);
    EXPECT_TRUE(Same(angle->angle, GEO_HALF_PI));
    EXPECT_TRUE(angle->computed());
    EXPECT_EQ(angle->style & 0x0FF8, 0x0C00);
}

TEST_F(Streams, TheOrientationByteOfAnAngle) {
    TestLine l1(1, 0, 0);
    TestLine l2(0, 1, 0);
    gangle angle(&l1, &l2, GEO_HALF_PI);
    ASSERT_EQ(Save("ORIENT", {&angle}), 0);
    const Bytes bytes = Item("ORIENT");
    // index 1, record length, class id 33, three flag groups, empty name; references to the two
    // lines (each a full record); the value; then the orientation byte.
    bool found = false;
    // The value's place depends on the lengths of the two line records before it, so its 12 bytes
    // are searched for. The loop bound keeps the byte after the value inside the vector.
    for (size_t i = 0; i + 13 < bytes.size(); ++i) {
        uint8_t value[12];
        geom_number_to_stream(GEO_HALF_PI, value);
        if (std::equal(value, value + 12, bytes.begin() + static_cast<long>(i))) {
            EXPECT_EQ(bytes[i + 12], 0x40);
            found = true;
        }
    }
    // Without this check the test would pass with nothing tested if the value were never found.
    EXPECT_TRUE(found);
}

// A saved figure with a conic tangent reads back whole: the tangency's class is known to the
// factory, and the objects written after it are still read.
TEST_F(Streams, AFigureWithAConicTangentIsNotCutShort) {
    auto* l = new TestLine(1, 0, -2);
    auto* c = new TestCircle(0, 0, 2);
    auto* t = new gellipse_tangency(l, c);
    auto* after = new TestPoint(5, 6);
    ASSERT_EQ(Save("TANGENT", {t, after}), 0);
    int32_t error = 0;
    const std::vector<gobject*> read = Load("TANGENT", error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->class_id(), GEO_CLASS_ELLIPSE_TANGENCY);
    EXPECT_TRUE(At(read[1], 5, 6));
    for (gobject* o : {static_cast<gobject*>(l), static_cast<gobject*>(c), static_cast<gobject*>(t),
                       static_cast<gobject*>(after)}) {
        delete o;
    }
}

// A class id that no factory knows fails the stream cleanly: nothing after it is misread as
// fields of a record, and the objects read so far are destroyed.
// A stream whose objects depend on themselves, through one reference or a chain of them and
// whatever their classes, is refused when read: saving, copying or testing such an object would
// walk round the cycle for ever. A relation's reference back to the object that keeps it, and
// a relation kept by both of its ends, are no such cycle.
TEST_F(Streams, ObjectsThatDependOnThemselvesAreRefused) {
    struct Case {
        const char* name;
        std::vector<gobject*> (*make)(std::vector<gobject*>& made);
    };
    // Each case makes its objects into made (deleted after) and answers the ones to save.
    const Case cases[] = {
        {"SEGSELF",
         [](std::vector<gobject*>& made) {
             // The segment is built on a proper point first and its end is redirected afterwards,
             // as an object cannot be passed to its own constructor. The other cases close their
             // cycles the same way.
             auto* a = new TestPoint(1, 2);
             auto* s = new TestSegment(a, a);
             s->end1 = s;
             made = {a, s};
             return std::vector<gobject*>{s};
         }},
        {"ELLSEG",
         [](std::vector<gobject*>& made) {
             auto* c = new TestPoint(0, 0);
             auto* p = new TestPoint(2, 0);
             auto* q = new TestPoint(0, 1);
             auto* e = new gellipse3points(p, c, q);
             auto* s = new TestSegment(e, q);
             // The cycle runs through two classes: the ellipse refers to the segment, whose first
             // end is the ellipse.
             e->segment1 = s;
             made = {c, p, q, e, s};
             return std::vector<gobject*>{e};
         }},
        {"CIRCARC",
         [](std::vector<gobject*>& made) {
             auto* p = new TestPoint(1, 0);
             auto* q = new TestPoint(0, 1);
             auto* circle = new gcircle(p, q);
             auto* arc = new garc(p, circle, q, garc::BY_CENTRE, 0);
             // The arc was built on the circle, and the circle now has the arc as its centre.
             circle->centre = arc;
             made = {p, q, circle, arc};
             return std::vector<gobject*>{circle};
         }},
        {"RING",
         [](std::vector<gobject*>& made) {
             auto* a = new TestPoint(1, 2);
             auto* s1 = new TestSegment(a, a);
             auto* s2 = new TestSegment(s1, a);
             auto* s3 = new TestSegment(s2, a);
             // This closes the ring s1, s3, s2, s1. Saving starts from s2, so the reader enters
             // the cycle in the middle.
             s1->end1 = s3;
             made = {a, s1, s2, s3};
             return std::vector<gobject*>{s2};
         }},
        {"RELATION",
         [](std::vector<gobject*>& made) {
             auto* a = new TestPoint(1, 2);
             auto* s = new TestSegment(a, a);
             auto* on = new gincidence(s, a);
             // The relation is an end of the segment here, something the segment is built from,
             // and it has that same segment as its own first end. This is what sets the case apart
             // from the sound figure below.
             s->end1 = on;
             made = {a, s, on};
             return std::vector<gobject*>{s};
         }},
    };
    for (const Case& c : cases) {
        std::vector<gobject*> made;
        // Saving a cycle succeeds, since an object met again is written by its index. The refusal
        // has to come from reading.
        ASSERT_EQ(Save(c.name, c.make(made)), 0) << c.name;
        int32_t error = 0;
        EXPECT_TRUE(Load(c.name, error).empty()) << c.name;
        EXPECT_EQ(error, ZR_ERR_BAD_FIELD) << c.name;
        for (gobject* o : made) delete o;
    }
    // A segment with the relations to its ends, each naming the segment back, and one of them
    // kept by the point too.
    auto* a = new TestPoint(1, 2);
    auto* b = new TestPoint(3, 4);
    auto* s = new TestSegment(a, b);
    // The segment is the second end of both relations, and the segment in turn keeps them in
    // incidence1 and incidence2.
    auto* on_a = new gincidence(a, s);
    auto* on_b = new gincidence(b, s);
    s->incidence1 = on_a;
    s->incidence2 = on_b;
    // The relation is listed after the segment that already wrote it, so the second entry must
    // lead back to the same object.
    ASSERT_EQ(Save("SOUND", {s, on_a, a}), 0);
    int32_t error = 0;
    const std::vector<gobject*> read = Load("SOUND", error);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(read.size(), 3u);
    auto* rs = dynamic_cast<gsegment*>(read[0]);
    ASSERT_NE(rs, nullptr);
    auto* kept = dynamic_cast<edge*>(rs->incidence1);
    ASSERT_NE(kept, nullptr);
    // The back reference must give the very segment that keeps the relation, although that segment
    // was still being read when it was met.
    EXPECT_EQ(kept->second, rs);
    EXPECT_EQ(kept, read[1]);
    for (gobject* o : std::initializer_list<gobject*>{a, b, s, on_a, on_b}) delete o;
}

TEST_F(Streams, AnUnknownClassIsACleanError) {
    auto* p = new TestPoint(1, 2);
    // The point is listed twice, so after its record comes a bare index that refers to an object
    // the reader could not create.
    ASSERT_EQ(Save("UNKNOWN", {p, p}), 0);
    Bytes bytes = Item("UNKNOWN");
    // index 00 01, length (4 bytes), class id 00 07: make the class id 60.
    ASSERT_EQ(bytes[7], 0x07);
    bytes[7] = 60;
    Store("UNKNOWN", bytes);
    int32_t error = 0;
    EXPECT_TRUE(Load("UNKNOWN", error).empty());
    EXPECT_EQ(error, ZR_ERR_UNKNOWN_CLASS);
    delete p;
}

TEST_F(Streams, TruncatedAndInconsistentRecordsAreRefused) {
    auto* a = new TestPoint(1, 2);
    auto* l = new TestLine(1, 0, -1);
    auto* d = new gdistance(a, l, N(3));
    ASSERT_EQ(Save("GOOD", {d}), 0);
    const Bytes good = Item("GOOD");
    // Every cut inside the record (index, length and the record itself) is refused.
    const size_t record_end = 6 + geom_get_u32(good.data() + 2);
    // Cuts of 0 or 1 bytes are left out: padded with zeros they read as a null reference, which is
    // a valid empty list and no error.
    for (size_t cut = 2; cut < record_end; cut += 3) {
        Bytes shorter(good.begin(), good.begin() + static_cast<long>(cut));
        while (shorter.size() % 4 != 0) shorter.push_back(0);
        Store("CUT", shorter);
        int32_t error = 0;
        const std::vector<gobject*> read = Load("CUT", error);
        EXPECT_TRUE(read.empty()) << cut;
        EXPECT_NE(error, 0) << cut;
    }
    // A record length that claims more than the record holds.
    Bytes lying = good;
    // Byte 5 is the lowest byte of the length, so the record now claims one byte more than its
    // fields use up. The reader has to compare the two when the record ends.
    lying[5] = static_cast<uint8_t>(lying[5] + 1);
    Store("LYING", lying);
    int32_t error = 0;
    EXPECT_TRUE(Load("LYING", error).empty());
    EXPECT_EQ(error, ZR_ERR_RECORD_LENGTH);
    // A string longer than the field it is read into.
    auto* named = new TestPoint(0, 0);
    named->set_name("ABCD");
    ASSERT_EQ(Save("NAME", {named}), 0);
    Bytes long_name = Item("NAME");
    for (size_t i = 0; i + 1 < long_name.size(); ++i) {
        // The name is stored as a two-byte length and then its letters, so 0, 4 and A mark the
        // place.
        if (long_name[i] == 0 && long_name[i + 1] == 4 && long_name[i + 2] == 'A') {
            // Only the length is changed, to 40. The reader must test it against the size of the
            // name field before copying, or it would write past the field.
            long_name[i + 1] = 40;
            break;
        }
    }
    Store("NAME", long_name);
    EXPECT_TRUE(Load("NAME", error).empty());
    EXPECT_NE(error, 0);
    for (gobject* o : {static_cast<gobject*>(a), static_cast<gobject*>(l), static_cast<gobject*>(d),
                       static_cast<gobject*>(named)}) {
        delete o;
    }
}

// The wide form: 32-bit counts, and the geometry record's own header.
TEST_F(Streams, WideFilesRoundTrip) {
    auto* p = new TestPoint(1, 2);
    auto* c = new TestCircle(3, 4, 5);
    auto* d = new gdistance(p, c, N(7));
    {
        ZRWriteMCSFile file("WIDE");
        // The wide form is chosen before the first write, so that the counting pass and the
        // writing pass use the same sizes.
        file.set_wide(true);
        for (int pass = 0; pass < 2; ++pass) {
            file.write_object(d);
            file.write_object(nullptr);
            if (pass == 0) file.end_pass();
        }
        ASSERT_EQ(file.file_system()->error(), 0);
    }
    const Bytes bytes = Item("WIDE");
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[3], 1);  // the index as a 32-bit count
    ZRReadMCSFile file("WIDE");
    // The reader has to be set to the same form before it reads the index. Load has no such
    // setting, so the test drives the reader itself.
    file.set_wide(true);
    file.add_factory(test_factory());
    auto* read = dynamic_cast<gdistance*>(file.read_object());
    ASSERT_NE(read, nullptr);
    // The second read meets the null reference; the error check after it shows that this null is
    // the end and not a failure.
    EXPECT_EQ(file.read_object(), nullptr);
    EXPECT_EQ(file.file_system()->error(), 0);
    EXPECT_TRUE(Same(read->distance, N(7)));
    EXPECT_TRUE(At(read->first, 1, 2));
    EXPECT_TRUE(Near(read->second->radius(), 5));
    // The objects were not released from the reader, so they are destroyed through it, after the
    // last check that uses them.
    file.destroy_objects();
    delete d;
    delete c;
    delete p;
}

TEST_F(Streams, AMissingItemReadsNothing) {
    int32_t error = 0;
    // The file has no item to read, so the first reference is already null and the reason is found
    // in the error alone.
    EXPECT_TRUE(Load("NONE", error).empty());
    EXPECT_EQ(error, 48);
}

TEST_F(Streams, FactoriesAreAskedInOrderAndNotTwice) {
    struct Counting : ZRObjectFactory {
        explicit Counting(int id) : id(id) {}
        // These factories create nothing; they serve just to give the chain their ids.
        ZRSequenceableObject* create(int32_t) override { return nullptr; }
        int32_t factory_id() const override { return id; }
        int id;
    };
    CompoundObjectFactory chain;
    chain.add_factory(new Counting(1));
    chain.add_factory(new Counting(2));
    // A second factory with an id already in the chain must do no harm: ids 1, 2 and 3 are still
    // handled, and the one added after it is not lost.
    chain.add_factory(new Counting(2));
    chain.add_factory(new Counting(3));
    EXPECT_TRUE(chain.handles(1));
    EXPECT_TRUE(chain.handles(2));
    EXPECT_TRUE(chain.handles(3));
    EXPECT_FALSE(chain.handles(4));
    gobject_factory factory;
    for (int32_t id : {1,  2,  3,  4,  5,  6,  7,  8,  10, 11, 13, 21, 22, 23, 24,
                       25, 27, 28, 29, 31, 32, 33, 34, 36, 37, 38, 39, 40, 41, 42,
                       43, 44, 46, 48, 49, 50, 51, 53, 54, 55, 56, 57, 58, 63, 15}) {
        ZRSequenceableObject* o = factory.create(id);
        ASSERT_NE(o, nullptr) << id;
        // The object made must report the id it was asked for. A wrong entry in the factory would
        // read a record with the fields of another class.
        EXPECT_EQ(dynamic_cast<gobject*>(o)->class_id(), id);
        delete o;
    }
    // The abstract graph, the ids of no class and the document (another factory's) give null.
    for (int32_t id : {0, 9, 12, 16, 59, 60, 62, 206}) EXPECT_EQ(factory.create(id), nullptr) << id;
}

}  // namespace
