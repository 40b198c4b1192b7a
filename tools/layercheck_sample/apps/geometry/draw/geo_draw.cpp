// A sample for the layering check's own test: a file of a model library outside a model/ or
// kernel/ folder (Geometry's drawing) may draw text, but it may not open a popup.
#include "sysui/popup.h"
#include "sysui/text.h"
