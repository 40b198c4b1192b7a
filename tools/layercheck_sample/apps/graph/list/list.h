// A sample for the layering check's own test: the Graph and Table applications' function list,
// an application that may use the graph engine beside it.
#pragma once
#include "apps/graph/engine/allowed_engine.h"
