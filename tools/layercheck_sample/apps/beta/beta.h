// A sample for the layering check's own test: an application's header, which the engines below
// use through nothing but the engines' own interfaces.
#pragma once
#include "apps/runmat/linedoc/allowed_linedoc.h"
#include "apps/stat/sgraph/allowed_sgraph.h"
