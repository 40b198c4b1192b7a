// A sample for the layering check's own test: an engine may not include an application, not
// even the Graph and Table applications that it draws for.
#include "apps/beta/beta.h"
#include "apps/graph/list.h"
