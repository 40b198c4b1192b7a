// The installed matrix editor (see stat_matrix_editor.h).
#include "apps/stat/stat_matrix_editor.h"

namespace {

StatMatrixEditor installed = nullptr;

}  // namespace

void stat_set_matrix_editor(StatMatrixEditor editor) {
    installed = editor;
}

void stat_matrix_editor_open() {
    if (installed != nullptr) installed();
}
