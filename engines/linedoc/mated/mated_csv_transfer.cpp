// CSV transfers of the matrix editor (see mated_csv_transfer.h).
#include "engines/linedoc/mated/mated_csv_transfer.h"

#include <strings.h>
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "eval/number_writers.h"
#include "storage/files/fls_file.h"
#include "storage/files/fls_folder.h"
#include "storage/files/fls_path.h"
#include "storage/files/fls_space.h"
#include "storage/matrix_items.h"
#include "storage/mcs_area.h"
#include "sysui/choice_popup.h"
#include "sysui/error_box.h"
#include "sysui/filesel/filesel.h"
#include "sysui/key_wait.h"
#include "sysui/messages.h"

namespace {

// The matrix that receives a loaded file before it replaces the entry.
constexpr int kScratchMatrix = 100;

int matrix_flag(int32_t mode) {
    return mated_matrix_flag(mode);
}

}  // namespace

// Returns nothing, so a caller cannot tell a saved file from a cancelled or failed save.
void mated_csv_save_as(MatListState* state, int32_t mode) {
    const int32_t index = state->selected;
    // Zero rows mark an entry without an item, so there is nothing to write.
    if (state->dims[index][0] == 0) return;
    const int32_t code = mated_code_of_index(index);
    // The CSV service writes matrices: a vector goes out through the scratch matrix.
    const bool vector = mode == MATED_MODE_VECTOR;
    // The copy is made before the file dialog opens, so a failed conversion ends the save before
    // any name is asked for. Results 0 to 2 of the conversion count as success.
    if (vector && mated_create_check(item_matrix_vector_convert(code, kScratchMatrix, ITEM_VECTOR,
                                                                ITEM_MATRIX)) != 0) {
        return;
    }
    FlsChar path[FLS_PATH_BUFFER] = {};
    // A vector goes out through the scratch matrix; the size is the same.
    int32_t result =
        mated_csv_transfer(index, nullptr, path, MATED_CSV_MATRIX, vector ? kScratchMatrix : code);
    // Any non-zero answer from the transfer step skips the writing, and no box is shown here for
    // it.
    if (result == 0) {
        result = csv_export_matrix(static_cast<uint8_t>(vector ? kScratchMatrix : code), path,
                                   fmt_csv_number_text, popup_progress_storage);
        if (result != 0) {
            mated_csv_error_box(result);
        } else {
            mated_complete_popup();
        }
    }
    // Reached after a save, a failed export and a dialog left early alike, so the vector's copy
    // does not stay behind in matrix 100.
    if (vector) (void)item_matrix_delete(kScratchMatrix);
}

int32_t mated_csv_load(MatListState* state, int32_t mode) {
    FlsChar path[FLS_PATH_BUFFER] = {};
    const int answer = filesel_browse_plain(path, FILE_TYPE_CSV);
    // Zero means loaded to the caller, so a browser answer of 0 is turned into 1; other leaving
    // keys pass through unchanged.
    if (answer != KEY_CTRL_EXE && answer != FILESEL_CMD_OPEN) return answer == 0 ? 1 : answer;
    return mated_csv_load_file(state, mode, path);
}

// Works in two passes: the file is measured first, then read into a matrix of exactly that size.
int32_t mated_csv_load_file(MatListState* state, int32_t mode, const FlsChar* path) {
    const int32_t code = mated_code_of_index(state->selected);
    mated_csv_progress_name_set(path);
    CsvMeasure record{};
    CsvMeasure* measure = &record;
    int32_t result = csv_measure(path, measure);
    if (result == CSV_NOT_NUMBERS) {
        mated_csv_error_popup(measure);
    } else if (result != CSV_DONE) {
        mated_csv_error_box(result);
    } else if (measure->lines > CSV_MAX_CELLS || measure->max_fields > CSV_MAX_CELLS) {
        (void)err_raise(CALC_ERR_DATA_SIZE);
        result = CALC_ERR_DATA_SIZE;
    } else if (mode == MATED_MODE_VECTOR && measure->lines > 1 && measure->max_fields > 1) {
        (void)err_raise(CALC_ERR_DATA_SIZE);
        // A vector needs one row or one column: 1 x 5 and 5 x 1 pass, 2 x 3 is refused.
        result = CALC_ERR_DATA_SIZE;
    }
    const uint16_t rows = static_cast<uint16_t>(measure->lines);
    const uint16_t columns = static_cast<uint16_t>(measure->max_fields);
    // Every refusal above leaves here, before the scratch matrix or the entry is touched.
    if (result != CSV_DONE) return result;
    // The file is read into the scratch matrix; only a complete read replaces the entry.
    (void)item_matrix_delete(kScratchMatrix);
    result = mated_create_check(item_matrix_create(kScratchMatrix, rows, columns, ITEM_MATRIX));
    if (result == 0) {
        result =
            csv_import_matrix(path, static_cast<uint8_t>(kScratchMatrix), popup_progress_storage);
        if (result != 0) mated_csv_error_box(result);
    }
    if (result == 0) {
        // The only step that writes the entry. In vector mode the flag is 0, so the scratch matrix
        // is converted to a vector; in matrix mode it is 1 and the kind stays the same.
        result = mated_create_check(
            item_matrix_vector_convert(kScratchMatrix, code, ITEM_MATRIX, matrix_flag(mode)));
    }
    (void)item_matrix_delete(kScratchMatrix);
    return result;
}
