// A sample for the layering check's own test: a setup screen starts a run and opens graph
// analysis on what it answers, so it may include both, and the model below them.
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/screens/allowed_analysis.h"
#include "apps/datalogger/screens/run/allowed_sampling.h"
