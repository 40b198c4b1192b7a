// The matrix editor of the statistics forms (see stat_matrix_editor.h).
#include "apps/stat/stat_matrix_editor.h"

#include "engines/linedoc/mated/mated.h"

void stat_matrix_editor_open() {
    (void)mated_open(MATED_MODE_MATRIX, 0);
}
