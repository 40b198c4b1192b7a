// A sample for the layering check's own test: inside Geometry the document sits below the
// selection kinds, so it may not include them; it may include the model below it.
#include "apps/geometry/model/figure.h"
#include "apps/geometry/select/selection.h"
