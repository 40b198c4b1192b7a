// The CSV writer of the graph analysis: one pass that counts, writes to a file or to a buffer.
#include "apps/datalogger/screens/dlog_csv.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "apps/datalogger/model/dlog_geometry.h"
#include "apps/datalogger/model/dlog_raw.h"
#include "apps/datalogger/model/dlog_store.h"
#include "apps/datalogger/model/dlog_texts.h"
#include "apps/datalogger/screens/dlog_boxes.h"
#include "apps/datalogger/screens/dlog_ui.h"
#include "base/busy.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/text_file.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/mated_csv.h"
#include "sysui/filesel/mated_csv_files.h"
#include "sysui/popup.h"

namespace {

// Turns stored samples into CSV lines, with run as the shared pass behind the size count, the text
// export and the file save. run picks the graphs, formats each line and hands it to put, which
// gathers lines in the Writer's buffer; flush converts the separators and sends the buffer to the
// target that the Writer has. A save makes the pass twice: first silently, to learn the size
// needed when the target file is prepared, then with writing set, which turns on the progress
// display and the error boxes.
constexpr uint32_t kBuffer = 4096;
constexpr uint32_t kValueRoom = 31;  // 30 characters and the separator
constexpr int kNothing = 9;

// With file and text both null the pass only counts. total and text grow in flush alone, so they
// are complete only after the last flush. When text is set, room must be at least 1, because one
// byte is kept for the terminator.
struct Writer {
    BufferedFile* file = nullptr;  // null: counting or into a text
    char* text = nullptr;
    uint32_t room = 0;
    uint32_t text_used = 0;
    char buffer[kBuffer + 1] = {};
    uint32_t used = 0;
    uint64_t total = 0;
    int32_t setting = MATED_CSV_COMMA_POINT;
    // A failed write does not stop the pass; the flag stays set until dlog_csv_save looks at it at
    // the end.
    bool failed = false;
};

// The separators and decimal mark of the setting, applied to the buffer before it goes out.
void flush(Writer& w) {
    if (w.used == 0) return;
    for (uint32_t i = 0; i < w.used; ++i) {
        char& c = w.buffer[i];
        // Separators are replaced before decimal points. In the other order the new decimal commas
        // would become semicolons too: "1.5,2.5," has to end as "1,5;2,5;".
        if (w.setting == MATED_CSV_SEMICOLON_POINT || w.setting == MATED_CSV_SEMICOLON_COMMA) {
            if (c == ',') c = ';';
        }
        if (w.setting == MATED_CSV_SEMICOLON_COMMA && c == '.') c = ',';
    }
    if (w.file != nullptr && csv_file_write(w.file, w.buffer, static_cast<int32_t>(w.used)) < 0)
        w.failed = true;
    if (w.text != nullptr) {
        // A text that is too long is cut here and later flushes copy 0 bytes, while total goes on
        // counting the full length.
        const uint32_t n = std::min(w.used, w.room - 1 - w.text_used);
        std::memcpy(w.text + w.text_used, w.buffer, n);
        w.text_used += n;
        w.text[w.text_used] = 0;
    }
    // The conversion swaps one character for one, so the count is the same in every format
    // setting.
    w.total += w.used;
    w.used = 0;
}

void put(Writer& w, const char* s, uint32_t values_in_line) {
    const auto n = static_cast<uint32_t>(std::strlen(s));
    // Flushes before the string could overrun the buffer, so a string is never split between two
    // flushes. The reserve is the larger of its real length and the room for its values: three
    // values reserve 3 * 31 + 2 = 95 bytes, so the buffer goes out once more than 4001 are used.
    if (w.used + std::max(n, values_in_line * kValueRoom + 2) > kBuffer) flush(w);
    std::memcpy(w.buffer + w.used, s, n);
    w.used += n;
}

// A value as the export writes it: ten digits, ASCII signs and "e", no leading blanks.
void value_text(char* out, const BcdNumber& v) {
    // The number is appended to what out already holds, so out has to start as an empty string.
    out[0] = 0;
    dlog_append_number(out, v, 1);
    dlog_strip_leading_blanks(out);
    for (char* p = out; *p != 0; ++p) {
        if (*p == 'E') *p = 'e';
    }
}

struct Graph {
    DlogSampleHeader header;
    const uint8_t* data;
    int number;
};

// True when none of the four graphs is hidden. run then refuses the export, so at least one hidden
// flag must be set.
bool too_many(const DlogSetupRecord& setup) {
    return setup.graph_hidden[0] == 0 && setup.graph_hidden[1] == 0 && setup.graph_hidden[2] == 0 &&
           setup.graph_hidden[3] == 0;
}

void too_many_notice(bool writing) {
    // Counting and text passes stay silent; only a real save shows the notice.
    if (!writing) return;
    (void)dlog_setup_error(9);
}

// One pass over the samples first..last - 1.
int run(Writer& w, const DlogSetupRecord& setup, const DlogHeaders& headers,
        const DlogAnalysisState& state, int32_t first, int32_t last, bool writing) {
    if (too_many(setup)) {
        too_many_notice(writing);
        return kNothing;
    }
    Graph graphs[DLOG_GRAPHS]{};
    int n = 0;
    // An index outside the graph slots falls back to the first graph instead of reading past the
    // arrays.
    const int current =
        state.current_graph >= 0 && state.current_graph < DLOG_GRAPHS ? state.current_graph : 0;
    const bool side_by_side = dlog_is_slot8(headers.graph[current]);
    for (int g = 0; g < DLOG_GRAPHS; ++g) {
        // Side by side takes each graph whose hidden flag is not 1; otherwise only the current
        // graph passes, whatever its flag says.
        if (side_by_side ? setup.graph_hidden[g] == 1 : g != current) continue;
        const DlogItemId source = setup.graph_source[g];
        if (source == 0) {
            // An empty slot is just left out of a side-by-side export, but for a single graph it
            // means that there is nothing to write.
            if (!side_by_side) {
                if (writing) (void)err_box(CALC_ERR_MEMORY, 1);
                return kNothing;
            }
            continue;
        }
        Graph& gr = graphs[n];
        if (dlog_sample_header_read(gr.header, source) == 0 ||
            dlog_sample_data(source, &gr.data) == 0) {
            if (writing) (void)err_box(CALC_ERR_MEMORY, 1);
            return kNothing;
        }
        // The slot number is kept because skipped slots close up in the array: with slot 2 hidden,
        // graphs[1] may still be "Gph3".
        gr.number = g + 1;
        ++n;
    }
    if (n == 0) return kNothing;
    char head[32] = {};
    for (int i = 0; i < n; ++i) {
        char part[8];
        std::snprintf(part, sizeof part, "Gph%d,", graphs[i].number);
        std::strcat(head, part);
    }
    std::strcat(head, "\r\n");
    put(w, head, 0);
    const int32_t lines = last - first;
    const int32_t every = lines + 1 > 10 ? (lines + 1) / 10 : 1;
    for (int32_t i = first; i < last; ++i) {
        char line[kValueRoom * DLOG_GRAPHS + 4] = {};
        for (int k = 0; k < n; ++k) {
            // A graph with fewer samples than the range leaves an empty cell, so the columns of
            // the others stay in place.
            if (static_cast<uint32_t>(i) >= graphs[k].header.count) {
                std::strcat(line, ",");
                continue;
            }
            BcdNumber v{};
            (void)dlog_raw_to_value_checked(
                dlog_raw_sample(graphs[k].data, static_cast<uint32_t>(i)), graphs[k].header, v);
            char text[DLOG_NUMBER_ROOM];
            value_text(text, v);
            std::strcat(line, text);
            std::strcat(line, ",");
        }
        std::strcat(line, "\r\n");
        put(w, line, static_cast<uint32_t>(n));
        if (writing && (i - first) % every == 0)
            popup_progress(lines, nullptr, 0, nullptr, i - first + 1);
    }
    // Sends the last, partly filled buffer. A short export never fills it, so without this call
    // its total would be 0 and its text empty.
    flush(w);
    return 0;
}

FlsChar path_buffer[FLS_PATH_BUFFER];

}  // namespace

// Runs the pass with writing off, so no box or progress appears.
int dlog_csv_text(char* out, uint32_t room, const DlogSetupRecord& setup,
                  const DlogHeaders& headers, const DlogAnalysisState& state, int32_t first,
                  int32_t last) {
    Writer w;
    w.text = out;
    w.room = room;
    out[0] = 0;
    w.setting = mated_csv_setting_code();
    return run(w, setup, headers, state, first, last, false);
}

uint32_t dlog_csv_size(const DlogSetupRecord& setup, const DlogHeaders& headers,
                       const DlogAnalysisState& state, int32_t first, int32_t last) {
    Writer w;
    w.setting = mated_csv_setting_code();
    if (run(w, setup, headers, state, first, last, false) != 0) return 0;
    // One more than the counted bytes; 0 is left to mean that the pass could not export.
    return static_cast<uint32_t>(w.total + 1);
}

// Answers 1 when a target is chosen and prepared, 0 otherwise, the reverse of the two calls it
// makes, which give 0 on success.
int dlog_csv_ask_file(FlsChar* path_out, uint32_t size) {
    if (mated_csv_browse_target(nullptr, path_out) != 0) return 0;
    return mated_csv_prepare_target(path_out, size) == 0 ? 1 : 0;
}

int dlog_csv_save(const DlogSetupRecord& setup, const DlogHeaders& headers,
                  const DlogAnalysisState& state, int32_t first, int32_t last) {
    const uint32_t size = dlog_csv_size(setup, headers, state, first, last);
    if (size == 0) {
        // The size pass was silent, so the notice about the shown graphs is given here.
        if (too_many(setup)) too_many_notice(true);
        return kNothing;
    }
    if (dlog_csv_ask_file(path_buffer, size) == 0) return 4;
    (void)busy_arm_break();
    // The text goes to a copy that takes the place of an old file only when complete.
    const FlsHandle handle = fls_open_replacing(path_buffer);
    if (handle < 0) return 2;
    static BufferedFile file;
    // The object is static and still holds the state of an earlier save, so it is cleared before
    // each use.
    std::memset(&file, 0, sizeof file);
    csv_file_init(&file, handle, 1);
    Writer w;
    w.file = &file;
    w.setting = mated_csv_setting_code();
    popup_progress(last - first, nullptr, 0, nullptr, 0);
    const int r = run(w, setup, headers, state, first, last, true);
    // csv_file_flush runs only if the pass and its writes succeeded; what is still buffered
    // belongs to the result, so its failure counts as well.
    bool ok = r == 0 && !w.failed && csv_file_flush(&file) == 0;
    // The discard has to be requested before the close, as the close would otherwise put the
    // incomplete copy in place of the old file.
    if (!ok) fls_discard_on_close(handle);
    const int32_t closed = csv_file_close(&file);
    if (closed != 0) ok = false;
    dlog_popup_close();
    break_check_enabled.store(0);
    if (!ok) {
        // Bytes the storage memory had no room for: a full storage, not a failed write.
        if (r == 0) {
            (void)err_box(closed == FLS_ERR_NO_SPACE ? CALC_ERR_STORAGE_FULL : CALC_ERR_MEMORY, 1);
        }
        return r == 0 ? 4 : r;
    }
    mated_complete_popup();
    return 0;
}
