// A sample for the layering check's own test: the data logger's shared screens and its graph
// analysis stand below the runs, so they may not include a run.
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/run/dlog_sampling.h"
