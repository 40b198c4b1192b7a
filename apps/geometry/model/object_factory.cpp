/*
 * Turns a class id into a new, still empty object of the matching geometry class, so that a stored
 * document can be rebuilt object by object. The ids of the geometry model are resolved in one
 * switch, and an id it does not list is passed on to figures_, when that is set. Most classes are
 * made with their default constructor; a transform gets a flag, and a measurement gets the
 * selection maker and the document that the factory holds. The factory keeps no pointer to what it
 * makes.
 */
#include "apps/geometry/model/object_factory.h"

#include "apps/geometry/model/arcs.h"
#include "apps/geometry/model/congruence.h"
#include "apps/geometry/model/conics.h"
#include "apps/geometry/model/derived.h"
#include "apps/geometry/model/expression.h"
#include "apps/geometry/model/lines.h"
#include "apps/geometry/model/points_circles.h"
#include "apps/geometry/model/polygon.h"
#include "apps/geometry/model/relations.h"
#include "apps/geometry/model/transforms.h"

// Each call allocates a new object and hands it to the caller, who must also expect null for an
// unknown id.
ZRSequenceableObject* gobject_factory::create(int32_t class_id) {
    // A case has to make the class whose class_id() returns that same id, as gmeasurement does
    // with GEO_CLASS_MEASUREMENT; otherwise the data would be read by the wrong class.
    switch (class_id) {
        case GEO_CLASS_ARC:
            return new garc;
        case GEO_CLASS_ELLIPSE:
            return new gellipse;
        case GEO_CLASS_ELLIPSE3POINTS:
            return new gellipse3points;
        case GEO_CLASS_BASIC_CIRCLE:
            return new gbasic_circle;
        case GEO_CLASS_CIRCLE:
            return new gcircle;
        case GEO_CLASS_LINE:
            return new gline;
        case GEO_CLASS_POINT:
            return new gpoint;
        case GEO_CLASS_POLYGON:
            return new gpolygon;
        case GEO_CLASS_SEGMENT:
            return new gsegment;
        case GEO_CLASS_HALF_LINE:
            return new gsemi_infinite_line;
        case GEO_CLASS_VECTOR:
            return new gvector;
        case GEO_CLASS_TRANSFORM:
            // The only plain transform a document holds is the one a typed translation makes,
            // which maps; made without the flag it could map nothing once read back.
            return new gtransform(1);
        case GEO_CLASS_TRANSLATION:
            return new gtranslation;
        case GEO_CLASS_REFLECTION:
            return new greflection;
        case GEO_CLASS_ROTATION:
            return new grotation;
        case GEO_CLASS_DILATATION:
            return new gdilatation;
        case GEO_CLASS_PERPENDICULAR_BISECTOR:
            return new gperpendicular_bisector;
        case GEO_CLASS_ANGLE_BISECTOR:
            return new gangle_bisector;
        case GEO_CLASS_MIDPOINT:
            return new gmidpoint;
        case GEO_CLASS_CURVE_TANGENT:
            return new gcurve_tangent;
        case GEO_CLASS_NGON:
            return new gngon;
        case GEO_CLASS_INCIDENCE:
            return new gincidence;
        case GEO_CLASS_TANGENCY:
            return new gtangency;
        case GEO_CLASS_ELLIPSE_TANGENCY:
            return new gellipse_tangency;
        case GEO_CLASS_DISTANCE:
            return new gdistance;
        case GEO_CLASS_ANGLE:
            return new gangle;
        case GEO_CLASS_DIRECTION:
            return new gdirection;
        case GEO_CLASS_RADIUS:
            return new gradius;
        case GEO_CLASS_CONCENTRIC:
            return new gconcentric;
        case GEO_CLASS_ELLIPSE_CENTER:
            return new gellipse_center;
        case GEO_CLASS_ELLIPSE_AXIS_POINT:
            return new gellipse_axis_point;
        case GEO_CLASS_IMAGE:
            return new gimage;
        case GEO_CLASS_TRANSFORM_DEFINITION:
            return new gtransform_definition;
        case GEO_CLASS_DEPENDENCY:
            return new gdependency;
        case GEO_CLASS_VECTOR_DIFFERENCE:
            return new gvector_difference;
        case GEO_CLASS_ON_CURVE:
            return new gon_curve;
        case GEO_CLASS_OPPOSITE:
            return new gopposite;
        case GEO_CLASS_ANIMATION:
            return new ganimation;
        case GEO_CLASS_NGON_CENTER:
            return new gngon_center;
        case GEO_CLASS_NGON_POINT:
            return new gngon_point;
        case GEO_CLASS_CONGRUENCE3:
            return new gcongruence3;
        case GEO_CLASS_CONGRUENCE4:
            return new gcongruence4;
        case GEO_CLASS_EXPRESSION:
            return new gexpression;
        // Both constructor arguments default to null, so leaving them out would still compile, but
        // the measurement would then have no maker for the selection it reads and no document to
        // measure in.
        case GEO_CLASS_MEASUREMENT:
            return new gmeasurement(selections_, document_);
        // The base class of gmeasurement has its own id, so a plain label comes back without a
        // selection or an attachment.
        case GEO_CLASS_ANNOTATION:
            return new gannotation;
        // Reached only by ids without a case above, so figures_ cannot replace a class listed
        // here. Without figures_ the result is null.
        default:
            return figures_ != nullptr ? figures_(class_id) : nullptr;
    }
}
