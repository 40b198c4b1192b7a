// Manual sampling: each EXE reads the current value of every used channel and asks for a value
// to go with it (a volume, say, in the setup's unit text); the graphs grow one point per EXE, F1
// traces the data taken so far, and EXIT asks "End Sampling?" and stores everything as lists.
// At most 100 values; the sample items keep an even number of sample places with the entered
// values behind them. The computing part of a run is model/dlog_run_manual.h. Calculator thread
// only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "apps/datalogger/model/dlog_run_manual.h"

// 1 when the user ended sampling (stored or not), DLOG_RUN_KEPT after AC, 0 after a time-out or
// a failure.
int dlog_sample_manual(DlogSetupRecord& setup, DlogAnalysisState& view, int32_t drawing_kind);
// The value popup: 0 with the number, -2 EXIT, -1 QUIT.
int dlog_manual_value_input(const DlogSetupRecord& setup, BcdNumber& value_out);
// 1 when no minus sign (0x99) or negation sign (0x87) stands after the first character; else
// the Syntax ERROR box and 0.
int dlog_value_text_check(const uint8_t* text);
