// A sample for the layering check's own test: an application's header, which the engines below
// use through nothing but the engines' own interfaces.
#pragma once
#include "engines/linedoc/allowed_linedoc.h"
#include "engines/sgraph/allowed_sgraph.h"
