// CSV export of the graph analysis: the samples of the current graph (or, for manual-sampling
// graphs, of all shown graphs side by side) written to a CSV file of the storage memory, in the
// system's CSV format setting (separator "," or ";", decimal "." or ","). Calculator thread
// only.
#pragma once

#include <cstdint>

#include "apps/datalogger/model/dlog_analysis_state.h"
#include "storage/dlog/dlog_records.h"
#include "storage/files/fls_types.h"

// 0 written; 2 the file cannot be made; 4 no file chosen or a write failed; 9 nothing to export.
int dlog_csv_save(const DlogSetupRecord& setup, const DlogHeaders& headers,
                  const DlogAnalysisState& state, int32_t first, int32_t last);
// The bytes the export would write (0 when nothing can be exported).
uint32_t dlog_csv_size(const DlogSetupRecord& setup, const DlogHeaders& headers,
                       const DlogAnalysisState& state, int32_t first, int32_t last);
int dlog_csv_ask_file(FlsChar* path_out, uint32_t size);
// The text of the export (samples first..last - 1) into out (room bytes, terminated, cut when
// longer) as it would be written, without a file. Answers 0, or 9 when nothing can be exported.
int dlog_csv_text(char* out, uint32_t room, const DlogSetupRecord& setup,
                  const DlogHeaders& headers, const DlogAnalysisState& state, int32_t first,
                  int32_t last);
