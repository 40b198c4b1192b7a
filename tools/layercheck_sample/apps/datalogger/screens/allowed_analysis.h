// A sample for the layering check's own test: the graph analysis shows what the model holds.
#pragma once
#include "apps/datalogger/model/dlog_store.h"
