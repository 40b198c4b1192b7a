// A sample for the layering check's own test: an engine may not include an application, not
// even the Graph and Table applications' list in its own folder.
#include "apps/beta/beta.h"
#include "apps/graph/list/list.h"
