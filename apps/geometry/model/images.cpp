/*
 * Adds the objects and relations that come from transforming figures, looking first for what the
 * document already holds. A request for an image ends at once when source and transform are
 * already related. Otherwise the source is copied and styled, the copy is added, and a pair of
 * partnered relations ties source and image to the transform. That pair is what lets a later
 * request find the image again.
 */
#include "apps/geometry/model/images.h"

#include <initializer_list>

#include "apps/geometry/model/relations.h"

edge* geo_doc_find_equal_relation(GeometryModel& model, const gobject* relation) {
    if (relation == nullptr || !relation->is_relation()) return nullptr;
    const auto* wanted = static_cast<const edge*>(relation);
    for (gobject* o = model.first_object(); o != nullptr; o = model.next_object(o)) {
        if (o == relation || !o->is_relation() || o->ce_type() != relation->ce_type()) continue;
        const auto* e = static_cast<const edge*>(o);
        // Vertices are compared as pointers, so two different points at the same place do not make
        // relations equal.
        if ((e->first == wanted->first && e->second == wanted->second) ||
            (e->first == wanted->second && e->second == wanted->first)) {
            return static_cast<edge*>(o);
        }
    }
    return nullptr;
}

// When another object is answered, the one passed in stays with the caller, who must delete it.
gobject* geo_doc_add_unless_equal(gobject* object, GeometryModel& model) {
    if (object->is_relation()) {
        if (edge* existing = geo_doc_find_equal_relation(model, object)) return existing;
    }
    geo_doc_add_object(model, object);
    model.append_to_figures(object);
    return object;
}

void geo_doc_add_image_relation(gobject* transform, GeometryModel& model, gobject* source,
                                gobject* image) {
    auto* of_source = new gimage(transform, source, 1);
    auto* of_image = new gimage(transform, image, 0);
    if (of_source == nullptr || of_image == nullptr) {
        delete of_source;
        delete of_image;
        return;
    }
    of_source->partner = of_image;
    of_image->partner = of_source;
    geo_doc_add_object(model, of_source);
    geo_doc_add_object(model, of_image);
    for (gimage* r : {of_source, of_image}) {
        // The contains test keeps a partner from being listed twice.
        sorted_by_ce_type_gob_list* list = r->relation_list();
        if (list != nullptr && !list->contains(r->partner)) list->insert_sorted(r->partner);
    }
}

gobject* geo_doc_add_transform_image(int fill, gobject* source, GeometryModel& model,
                                     gobject* transform, int label, int colour) {
    if (gobject* existing = geo_find_image_source(transform, source)) return existing;
    gobject* image = source->transformed_copy(transform);
    if (image == nullptr) return nullptr;
    image->set_prime_name(source);
    image->copy_style(source);
    image->set_colours(label, colour, fill);
    if (model.figures_contain(source)) {
        gobject* kept = geo_doc_add_unless_equal(image, model);
        if (kept != image) {
            // The document never took this copy, so it is freed here and the equal relation
            // becomes the image.
            delete image;
            image = kept;
        }
    } else {
        geo_doc_add_object(model, image);
    }
    geo_doc_add_image_relation(transform, model, source, image);
    return image;
}

void geo_doc_add_image_figure(gobject* image, const gobject* source, GeometryModel& model,
                              int label, int colour, int fill) {
    image->set_prime_name(source);
    image->copy_style(source);
    image->set_colours(label, colour, fill);
    geo_doc_add_object(model, image);
    model.append_to_figures(image);
}
