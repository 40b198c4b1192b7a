// A sample for the layering check's own test: a screen shows its model, which it may include.
#pragma once
#include "apps/geometry/model/figure.h"
