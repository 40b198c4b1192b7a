// The document operations that the object classes call when they make images under transforms
// and when they add the objects they make: adding an object, adding one unless an equal
// relation exists, finding an equal relation, the pair of image relations, and the image of a
// point (or any object with a transformed copy) made or found. They work on the document through
// GeometryModel (gobject.h) only.
#pragma once

#include "apps/geometry/model/gobject.h"

class edge;

// The first relation of the object list with the relation's construction-element kind and its
// two vertices in either order (the relation itself skipped), or null.
edge* geo_doc_find_equal_relation(GeometryModel& model, const gobject* relation);
// An equal relation that exists is answered and nothing is added; otherwise the object is added
// and appended to the figure list.
gobject* geo_doc_add_unless_equal(gobject* object, GeometryModel& model);
// Two image relations (transform first): the source's with the source flag, the image's
// without; both added; each the other's partner and in the other's relation list.
void geo_doc_add_image_relation(gobject* transform, GeometryModel& model, gobject* source,
                                gobject* image);
// The image of the source under the transform: the existing one when the source has an image
// relation with that transform; otherwise its transformed copy, primed name, style and the three
// colours, added (to the figure list too when the source is there) with its image relations.
// Null when the source makes no copy.
gobject* geo_doc_add_transform_image(int fill, gobject* source, GeometryModel& model,
                                     gobject* transform, int label, int colour);
// A figure made from images: named after the source with a prime, its style and the three
// colours, added to the document and the figure list.
void geo_doc_add_image_figure(gobject* image, const gobject* source, GeometryModel& model,
                              int label, int colour, int fill);
