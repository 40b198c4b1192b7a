// A sample for the layering check's own test: the statistical-graph engine builds on the graph
// engine.
#pragma once
#include "engines/graph/allowed_engine.h"
