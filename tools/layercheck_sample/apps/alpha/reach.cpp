// A sample for the layering check's own test: an application may not include another
// application's folder (refused), but it may include an engine (allowed).
#include "apps/beta/beta.h"
#include "engines/graph/allowed_engine.h"
