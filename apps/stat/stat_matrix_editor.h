// The matrix editor as the test forms (the Observed and Expected matrices) and the result screen
// of the two-way chi-square test open it: the line-document engine's matrix editor
// (engines/linedoc/mated/mated.h) in matrix mode. Calculator thread only.
#pragma once

// Opens the matrix editor in matrix mode and returns when the user leaves it.
void stat_matrix_editor_open();
