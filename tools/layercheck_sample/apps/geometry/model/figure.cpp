// A sample for the layering check's own test: a model may not include a screen of its own
// application.
#include "apps/geometry/screens/figure_screen.h"
