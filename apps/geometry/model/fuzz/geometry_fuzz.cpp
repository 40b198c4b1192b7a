/*
 * Feeds one fuzz input to the reader of Geometry items and checks that the item is left as it was.
 * The first run builds a sample document, writes it in two passes and keeps its bytes as a
 * template. Later steps shape the input, either as raw bytes or as edits of that template, store
 * it as an item and read objects back until a null comes. The seed makers draw on the same
 * template. Both the template builder and the stream run reset the calculator's storage, so item
 * bytes are copied out into vectors before the next reset.
 */
#include "apps/geometry/model/fuzz/geometry_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/congruence.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/object_factory.h"
#include "apps/geometry/model/persist/zr_stream.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"
#include "storage/app_folders.h"
#include "storage/geometry/geom_stream_format.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr char kItem[] = "FUZZ";

// A selection of one number that the template's measurement holds (the measurement labels read
// their selection through the maker their factory gives them).
class OneNumber : public GeometrySelection {
  public:
    // Must agree with make_selection: the kind reported here is the one for which the reader has
    // to be given a OneNumber again.
    int32_t kind() const override { return 3; }
    bool is_single_value() override { return true; }
};

// Handed to the object factory in fuzz_geometry_stream. Any kind but 3, which a damaged stream can
// easily hold, gets null instead of a selection.
GeometrySelection* make_selection(int32_t kind) {
    return kind == 3 ? new OneNumber : nullptr;
}

// A document of every class the model writes.
Bytes stream_template() {
    // Starts from empty storage, so whatever items were there before are gone after this call.
    mcs_reset();
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    std::vector<gobject*> objects;
    // Records each object in creation order; the same vector later gives the writing order and the
    // list of what to delete.
    auto keep = [&](gobject* o) {
        objects.push_back(o);
        return o;
    };
    auto* a = static_cast<gpoint*>(keep(new gpoint(geo_point_int(1, 2))));
    auto* b = static_cast<gpoint*>(keep(new gpoint(geo_point_int(4, 6))));
    auto* c = static_cast<gpoint*>(keep(new gpoint(geo_point_int(-3, 1))));
    a->set_name("A");
    auto* segment = static_cast<gsegment*>(keep(new gsegment(a, b)));
    keep(new gvector(b, c));
    keep(new gsemi_infinite_line(c, a));
    keep(new gline(GeoLine{GEO_ONE, GEO_ZERO, GEO_MINUS_ONE}));
    keep(new gbasic_circle(GeoCircle{GEO_ONE, GEO_TWO, GEO_TWO}));
    keep(new gcircle(a, b));
    keep(new garc(b, a, c, garc::BY_CENTRE, 0));
    auto* semicircle = static_cast<garc*>(keep(new garc(b, a, c, garc::SEMICIRCLE, 1)));
    // Set by hand after construction, so that the stream also holds an arc that refers to a
    // segment.
    semicircle->chord_ = segment;
    auto* polygon = static_cast<gpolygon*>(keep(new gpolygon));
    for (gobject* v :
         {static_cast<gobject*>(a), static_cast<gobject*>(b), static_cast<gobject*>(c)}) {
        polygon->vertices.append(v);
    }
    polygon->sides.append(semicircle);
    keep(new gellipse);
    keep(new gellipse3points(b, a, c));
    keep(new gtransform(1));
    keep(new grotation(GEO_HALF_PI, geo_point_int(1, 1)));
    keep(new gdilatation(GEO_TWO, geo_point_int(0, 1)));
    keep(new greflection(GeoLine{GEO_ZERO, GEO_ONE, GEO_ZERO}));
    keep(new gtranslation(geo_point_int(3, 4)));
    keep(new gmidpoint(a, b, c));
    keep(new gperpendicular_bisector(a, b, segment));
    keep(new gangle_bisector(segment, segment, -1));
    keep(new gcurve_tangent(semicircle, a, segment));
    keep(new gngon(a, b, 5));
    auto* selection = new OneNumber;
    selection->measurement_type = 2;
    auto* m = static_cast<gmeasurement*>(
        keep(new gmeasurement(geo_point_int(0, 0), selection, GEO_ATTACH_NONE)));
    m->set_name("1");
    m->set_text("L=");
    auto* arc_mark = static_cast<gmeasurement*>(
        keep(new gmeasurement(geo_point_int(0, 0), nullptr, GEO_ATTACH_ANGLE_ARC)));
    auto* label_mark = static_cast<gmeasurement*>(
        keep(new gmeasurement(geo_point_int(0, 0), nullptr, GEO_ATTACH_ANGLE_LABEL)));
    // The two angle marks point at each other, which gives the stream a pair of references where
    // one must name an object that comes later in the list.
    arc_mark->angle_symbol()->partner = label_mark;
    label_mark->angle_symbol()->arc_measurement = arc_mark;
    keep(new gincidence(a, b));
    keep(new gtangency(a, b));
    keep(new gellipse_tangency(a, b));
    keep(new gconcentric(a, b));
    keep(new gellipse_center(a, b));
    keep(new gellipse_axis_point(a, b));
    keep(new gngon_center(a, b));
    keep(new gngon_point(a, b, 3));
    keep(new gdependency(a, b));
    keep(new gopposite(a, b));
    keep(new gvector_difference(a, b, geo_point_int(1, 2)));
    keep(new gon_curve(a, b));
    keep(new ganimation);
    keep(new gdistance(a, b, GEO_ONE));
    keep(new gangle);
    keep(new gradius(GEO_TWO, a));
    keep(new gdirection(geo_point_int(0, 1), a));
    keep(new gimage(a, b, 1));
    keep(new gtransform_definition(a, b));
    keep(new gcongruence4(segment, segment));
    keep(new gcongruence3(nullptr, segment, segment));
    auto* note = static_cast<gannotation*>(keep(new gannotation(geo_point_int(1, 1))));
    note->set_text("note");
    auto* expression = static_cast<gexpression*>(keep(new gexpression));
    gexpression::SubExpCell* cell = gexpression::new_cell();
    std::strcpy(cell->text, "@1");
    // The cell owns this box, so it is a separate heap block holding the pointer to m, not the
    // address of a local variable.
    cell->reference = static_cast<gobject**>(heap_alloc(sizeof(gobject*)));
    *cell->reference = m;
    expression->current_list().append(cell);
    {
        // The enclosing block ends the file's life, and so runs its destructor, before the item's
        // bytes are fetched below.
        ZRWriteMCSFile file("TEMPLATE");
        // Both passes write the same objects in the same order and close the list with a null;
        // end_pass stands only between them.
        for (int pass = 0; pass < 2; ++pass) {
            for (gobject* o : objects) file.write_object(o);
            file.write_object(nullptr);
            if (pass == 0) file.end_pass();
        }
    }
    const Bytes bytes = fuzz_geometry_item_bytes("TEMPLATE");
    // The bytes are already copied, so the objects can go; they are deleted in creation order, the
    // points before the figures built on them.
    for (gobject* o : objects) delete o;
    return bytes;
}

}  // namespace

Bytes fuzz_geometry_item_bytes(const char* name) {
    uint32_t size = 0;
    uint32_t data = 0;
    // A non-zero result means the item was not found, and the caller gets an empty vector.
    if (mcs_item_find(FOLDER_GEOM, name, &size, nullptr, nullptr, &data) != 0) return {};
    return Bytes(mcs_at(data), mcs_at(data) + size);
}

Bytes fuzz_geometry_shaped(const uint8_t* data, size_t size, const Bytes& base) {
    if (size == 0 || (data[0] & 1) != 0 || base.empty()) return Bytes(data, data + size);
    Bytes out = base;
    // Byte 0 only picks the mode, so triples start at 1, and one or two bytes left over at the end
    // are ignored. The input 00 01 02 FF sets byte 0x0102 = 258 to FF in a template longer than
    // that.
    for (size_t i = 1; i + 2 < size; i += 3) {
        // The remainder keeps any 16-bit position inside the template, so an edit cannot change
        // its length. A later triple may overwrite an earlier one.
        const size_t at = (static_cast<size_t>(data[i]) << 8 | data[i + 1]) % out.size();
        out[at] = data[i + 2];
    }
    return out;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_geometry_seeds_of(
    const Bytes& item) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    if (item.empty()) return seeds;
    // The item whole where the reading of whole inputs takes it (an odd first byte).
    if ((item[0] & 1) != 0) seeds.emplace_back("whole", item);
    // One byte set at a quarter, a half and three quarters into it, and none.
    static constexpr size_t kParts = 4;
    for (size_t part = 0; part < kParts; ++part) {
        // For an item of 1000 bytes the positions are 0, 250, 500 and 750. Part 0 writes the first
        // byte back over itself, which leaves the item unedited.
        const size_t at = item.size() * part / kParts;
        seeds.emplace_back("edited_" + std::to_string(part),
                           Bytes{0, static_cast<uint8_t>(at >> 8), static_cast<uint8_t>(at),
                                 static_cast<uint8_t>(part == 0 ? item[0] : 0xFF)});
    }
    return seeds;
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_geometry_stream_seeds() {
    auto seeds = fuzz_geometry_seeds_of(stream_template());
    // The same stream read as of the first version.
    seeds.emplace_back("first_version", Bytes{0, 0x80, 0, 0});
    return seeds;
}

void fuzz_geometry_stream(const uint8_t* data, size_t size) {
    // Built once, on the first input, and before the reset below, because building it uses the
    // same storage.
    static const Bytes TEMPLATE = stream_template();
    Bytes bytes = fuzz_geometry_shaped(data, size, TEMPLATE);
    mcs_reset();
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
    while (bytes.empty() || bytes.size() % 4 != 0) bytes.push_back(0);
    // The bytes have been padded with zeros to a non-zero multiple of four: an empty input becomes
    // 4 bytes, one of 5 becomes 8. If storage refuses the item there is nothing to read and the
    // input ends here.
    if (mcs_item_write(FOLDER_GEOM, kItem, GEOM_ITEM_TYPE, static_cast<uint32_t>(bytes.size()),
                       bytes.data()) != 0) {
        return;
    }
    ZRReadMCSFile file(kItem);
    // The top bit of the second input byte picks version 1. In an edited input that byte is also
    // the high half of the first position, so a first edit at 0x8000 or above is read as version
    // 1.
    file.set_version(size > 1 && (data[1] & 0x80) != 0 ? 1 : 2);
    file.add_factory(new gobject_factory(nullptr, make_selection));
    // Bounds the number of reads, so a stream that keeps yielding objects still ends.
    for (int guard = 0; guard < 70000; ++guard) {
        if (file.read_object() == nullptr) break;
    }
    if (fuzz_geometry_item_bytes(kItem) != bytes) std::abort();  // reading changes nothing
    // A failed read leaves the destruction of the objects to the file; after a good one they are
    // deleted here one by one, and release_objects follows. Doing both would delete them twice.
    if (file.failed()) {
        file.destroy_objects();
        return;
    }
    for (int32_t i = 0; i < file.object_count(); ++i) delete file.object_at(i);
    file.release_objects();
}
