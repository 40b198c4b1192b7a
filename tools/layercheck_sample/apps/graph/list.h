// A sample for the layering check's own test: the Graph and Table applications' function list,
// an application that may use the graph engine.
#pragma once
#include "engines/graph/allowed_engine.h"
