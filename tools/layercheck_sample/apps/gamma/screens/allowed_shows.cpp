// A sample for the layering check's own test: a screen shows the box its model's code asks for.
#include "apps/gamma/model/asks.h"
#include "sysui/error_box.h"
