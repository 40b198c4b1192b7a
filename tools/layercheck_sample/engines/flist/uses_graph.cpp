// A sample for the layering check's own test: the function list is the lowest engine, so it may
// not include the graph engine above it.
#include "engines/graph/graph_engine.h"
