// A sample for the layering check's own test: the selection kinds sit above the document, which
// they may include.
#pragma once
#include "apps/geometry/document/document.h"
