/*
 * Turns one input into the bytes of a stored Geometry item, reads that item back and aborts when
 * the reader breaks its contract. The edits are laid over a template, which is a saved document
 * built in code with one object after another of the classes a document can hold. The same
 * template feeds the seed corpus. Main memory is shared state here: building the template wipes
 * it, so the input must be shaped before the item under test is stored.
 */
#include "apps/geometry/document/fuzz/document_fuzz.h"

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "apps/geometry/document/geo_doc_add.h"
#include "apps/geometry/document/geo_doc_store.h"
#include "apps/geometry/document/geo_document.h"
#include "apps/geometry/document/geo_graph_objects.h"
#include "apps/geometry/document/name_generators.h"
#include "apps/geometry/kernel/geo_num.h"
#include "apps/geometry/kernel/geo_vec.h"
#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/congruence.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/fuzz/geometry_fuzz.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/measurement.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"
#include "base/heap.h"
#include "storage/app_folders.h"
#include "storage/geometry/geom_stream_format.h"
#include "storage/mcs_area.h"
#include "storage/mcs_folders.h"
#include "storage/mcs_items.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr char kItem[] = "@IMAGE";
// A document that was read is saved under this second name, so the save does not replace the item
// it came from.
constexpr char kAgain[] = "AGAIN";

// Wipes main memory and creates the Geometry folder again, since the reset leaves no folder to
// store an item in. The folder index is not needed by the callers.
void fresh_memory() {
    mcs_reset();
    int index = 0;
    (void)mcs_folder_create(FOLDER_GEOM, &index);
}

// Uses the fixed seed 1, so repeated calls in one build give the same bytes and an edit position
// keeps hitting the same field. It resets main memory, so an item stored earlier is lost.
Bytes item_template() {
    fresh_memory();
    GeometryDocument* document = geo_fuzz_every_class_document(1);
    (void)geo_doc_save_document(*document, nullptr, kItem);
    delete document;
    return fuzz_geometry_item_bytes(kItem);
}

}  // namespace

// Builds the objects in dependency order: points first, then the figures that take them, then the
// relations between figures. The generator is seeded once and drawn from in sequence, so adding,
// removing or moving a draw changes the coordinates of what follows.
GeometryDocument* geo_fuzz_every_class_document(uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> coordinate(-900, 900);
    // Gives multiples of one half from -450 to 450; a draw of 7, for example, becomes 3.5.
    auto number = [&]() { return geo_num_div(geo_num_from_int(coordinate(random)), GEO_TWO); };
    // Braced initialisers are evaluated left to right, so the first coordinate always takes the
    // earlier draw.
    auto at = [&]() { return GeoPoint{number(), number()}; };
    auto* d = new GeometryDocument;
    // Registers an object in three places: with the document, in the model's object list and among
    // its figures. It hands back the base pointer, hence the casts where the concrete class is
    // needed later.
    auto put = [&](gobject* o) {
        d->adopt(o);
        d->model.objects.add(o);
        d->model.figures.append(o);
        return o;
    };
    char name[GEO_GENERATED_NAME_SIZE];
    auto* a = static_cast<gpoint*>(put(geo_doc_new_point(at(), *d)));
    auto* b = static_cast<gpoint*>(put(geo_doc_new_point(at(), *d)));
    auto* c = static_cast<gpoint*>(put(geo_doc_new_point(at(), *d)));
    a->set_name(d->names->next_of(GEO_NAMES_POINTS, name));
    b->set_name(d->names->next_of(GEO_NAMES_POINTS, name));
    auto* segment = static_cast<gsegment*>(put(geo_doc_new_segment(*d, a, b)));
    gobject* vector = put(gvector_new(*d, b, c));
    vector->set_name(d->names->next_of(GEO_NAMES_VECTORS, name));
    put(gsemi_infinite_line_new(*d, c, a));
    auto* line =
        static_cast<gline*>(put(geo_doc_new_line(*d, GeoLine{GEO_ONE, GEO_ZERO, number()})));
    put(new gbasic_circle(GeoCircle{number(), number(), GEO_TWO}));
    auto* circle = static_cast<gcircle*>(put(geo_doc_new_circle(*d, a, b)));
    put(geo_doc_new_arc(*d, b, a, c, garc::BY_CENTRE, 0));
    auto* semicircle = static_cast<garc*>(put(geo_doc_new_arc(*d, b, a, c, garc::SEMICIRCLE, 1)));
    semicircle->chord_ = segment;
    // The polygon is registered only after its vertices and its side have been appended, so the
    // document receives it filled.
    gpolygon* polygon = gpolygon_create_empty(*d);
    for (gobject* v :
         {static_cast<gobject*>(a), static_cast<gobject*>(b), static_cast<gobject*>(c)}) {
        polygon->vertices.append(v);
    }
    polygon->sides.append(semicircle);
    put(polygon);
    // The second and third points are fixed offsets from the first, so the ellipse keeps its shape
    // whatever the seed. With p1 at (10, 5), p2 is (12, 5) and p3 is (10, 6).
    GeoConic conic;
    conic.p1 = at();
    conic.p2 = geo_vec_add(conic.p1, GeoPoint{GEO_TWO, GEO_ZERO});
    conic.p3 = geo_vec_add(conic.p1, GeoPoint{GEO_ZERO, GEO_ONE});
    conic.kind = GEO_CONIC_ELLIPSE;
    auto* ellipse = static_cast<gellipse*>(put(new gellipse(conic)));
    put(new gellipse3points(b, a, c));
    auto* typed = new gtransform(1);
    put(typed);
    auto* rotation = static_cast<gtransform*>(put(new grotation(number(), at())));
    put(new gdilatation(GEO_TWO, at()));
    put(new greflection(GeoLine{GEO_ZERO, GEO_ONE, number()}));
    put(new gtranslation(at()));
    put(new gmidpoint(a, b, c));
    put(new gperpendicular_bisector(a, b, segment));
    put(new gangle_bisector(segment, line, -1));
    put(new gcurve_tangent(semicircle, a, segment));
    put(new gngon(a, b, 5));
    auto* note = static_cast<gannotation*>(put(new gannotation(at())));
    note->set_text("note");
    note->clear_attachment();
    auto* m = static_cast<gmeasurement*>(put(new gmeasurement(at(), nullptr, GEO_ATTACH_NONE)));
    m->set_name(d->names->next_of(GEO_NAMES_MEASUREMENTS, name));
    m->set_text("L=");
    auto* expression = static_cast<gexpression*>(put(new gexpression));
    // The cell refers to the measurement through a separately allocated array of one pointer. If
    // that allocation fails, the cell is still appended, with a null reference; if the cell itself
    // fails, the expression gets none.
    gexpression::SubExpCell* cell = gexpression::new_cell();
    if (cell != nullptr) {
        std::strcpy(cell->text, "@1");
        cell->reference = static_cast<gobject**>(heap_alloc(sizeof(gobject*)));
        if (cell->reference != nullptr) *cell->reference = m;
        expression->current_list().append(cell);
    }
    put(new gincidence(a, line));
    put(new gtangency(line, circle));
    put(new gellipse_tangency(line, ellipse));
    put(new gconcentric(circle, a));
    put(new gellipse_center(a, ellipse));
    put(new gellipse_axis_point(b, ellipse));
    put(new gngon_center(a, b));
    put(new gngon_point(a, b, 3));
    put(new gdependency(a, b));
    put(new gopposite(a, b));
    put(new gvector_difference(a, b, at()));
    put(new gon_curve(c, ellipse));
    put(new gdistance(a, b, GEO_ONE));
    put(new gangle(segment, line, number()));
    put(new gradius(GEO_TWO, circle));
    put(new gdirection(geo_point_int(0, 1), line));
    put(new gtransform_definition(rotation, a));
    (void)put(new gcongruence4(segment, segment));
    (void)put(new gcongruence3(a, segment, segment));
    // The image is an ordinary point first; the relation added next ties it to the rotation and to
    // its source point.
    auto* image = static_cast<gpoint*>(put(geo_doc_new_point(at(), *d)));
    geo_doc_add_image_relation(rotation, *d, a, image);
    gfunction* function = gfunction_new(*d, reinterpret_cast<const uint8_t*>("X\x8B"));
    put(function);
    auto* plot = new gpointplot(8);
    for (int i = 0; i < 5; ++i) (void)plot->append_point(at());
    put(plot);
    // The animation is registered like the other objects and also listed in the animation record,
    // because that record keeps its own list. The trace gets state 0, so it counts as unchanged
    // rather than as part of an edit.
    auto* animation = new ganimation(c, circle, number(), GEO_ZERO, GEO_ONE);
    put(animation);
    d->animation.animations.append(animation);
    (void)d->animation.add_trace(c, plot, 0);
    d->grid = 2;
    d->axes = 2;
    d->length_unit = 3;
    std::strcpy(d->background_path, "\\\\fls0\\BACK.jq3");
    return d;
}

// Each entry starts with an even byte, which selects edits of the template. In the first, 0x08 is
// followed by one triple: position bytes 0C 31 and value 30. The positions depend on the
// template's layout, so a change to the every-class document or to the written format can move
// these edits onto other fields.
std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_geometry_item_cycles() {
    return {
        {"cycle_ellipse_segment", {0x08, 0x0C, 0x31, 0x30}},
        {"cycle_ellipse_2",
         {0x00, 0xE9, 0x31, 0x30, 0x67, 0x74, 0x72, 0x61, 0x6E, 0x73, 0x71, 0x0A, 0x89}},
        {"cycle_ellipse_3", {0x30, 0x27, 0xD5, 0x30, 0x7C}},
        {"cycle_circle_arc", {0x40, 0xA4, 0x81, 0x32}},
        {"cycle_circle_arc_2", {0x00, 0x30, 0xF8, 0x28, 0x23, 0xFA, 0x2C, 0x24, 0x65, 0x00, 0x00}},
        {"cycle_circle_arc_3", {0x00, 0x76, 0x08, 0x28, 0x32, 0xFF, 0x91, 0x00, 0x5C}},
        {"cycle_circle_arc_4", {0x00, 0x68, 0x32, 0x28}},
        {"cycle_segment", {0x7E, 0x97, 0x27, 0x34, 0x67, 0x61, 0x72, 0x63, 0x08}},
    };
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> fuzz_geometry_item_seeds() {
    auto seeds = fuzz_geometry_seeds_of(item_template());
    // The cycle inputs are appended as they stand, because they are already inputs and not items.
    // Moving out of them is fine, as the list is a temporary that lives just for this loop.
    for (auto& cycle : fuzz_geometry_item_cycles()) seeds.push_back(std::move(cycle));
    return seeds;
}

// Pads the shaped bytes with zeros to a non-empty multiple of 4: 0 bytes become 4, 5 become 8, and
// 8 stay 8.
std::vector<uint8_t> fuzz_geometry_item_input(const uint8_t* data, size_t size) {
    // Built on the first call only and then reused. That first call resets main memory, so callers
    // must not have stored anything they still need.
    static const Bytes TEMPLATE = item_template();
    Bytes bytes = fuzz_geometry_shaped(data, size, TEMPLATE);
    while (bytes.empty() || bytes.size() % 4 != 0) bytes.push_back(0);
    return bytes;
}

void fuzz_geometry_item(const uint8_t* data, size_t size) {
    // This comes before fresh_memory because the first call may build the template, which leaves
    // its own item in main memory.
    const Bytes bytes = fuzz_geometry_item_input(data, size);
    fresh_memory();
    // A nonzero result means the store refused the item, so there is nothing to read and the input
    // ends here.
    if (mcs_item_write(FOLDER_GEOM, kItem, GEOM_ITEM_TYPE, static_cast<uint32_t>(bytes.size()),
                       bytes.data()) != 0) {
        return;
    }
    GeometryDocument* read = nullptr;
    {
        // The block ends the reader's life before the item is compared and another one is saved.
        ZRReadMCSFile reader(kItem);
        read = geo_doc_read_body(reader, nullptr);
        // Exactly one outcome is allowed: a document with error 0, or no document with an error
        // set. Both other combinations abort.
        if ((read == nullptr) == (reader.file_system()->error() == 0)) std::abort();
    }
    if (fuzz_geometry_item_bytes(kItem) != bytes) std::abort();  // reading changes nothing
    if (read == nullptr) return;
    (void)geo_doc_save_document(*read, nullptr, kAgain);
    delete read;
}
