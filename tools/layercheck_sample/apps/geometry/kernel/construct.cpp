// A sample for the layering check's own test: a kernel may not include a user interface folder.
#include "apps/geometry/ui/pointer.h"
