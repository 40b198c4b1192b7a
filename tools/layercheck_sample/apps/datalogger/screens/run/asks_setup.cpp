// A sample for the layering check's own test: inside the data logger a run stands below the
// setup screens that start it, so it may not include them; it may include the shared screens.
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/setup/dlog_setup_menu.h"
