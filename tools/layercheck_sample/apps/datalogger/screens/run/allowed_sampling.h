// A sample for the layering check's own test: a run draws its graphs with the shared screens.
#pragma once
#include "apps/datalogger/screens/allowed_analysis.h"
