// The matrix editor as the test forms (the Observed and Expected matrices) and the result screen
// of the two-way chi-square test open it. The editor belongs to the calculation application,
// which the STAT application cannot call; the application manager installs it at start-up.
// Calculator thread only.
#pragma once

// Opens the matrix editor in matrix mode and returns when the user leaves it.
using StatMatrixEditor = void (*)();

void stat_set_matrix_editor(StatMatrixEditor editor);
// Runs the installed editor; nothing when none is installed.
void stat_matrix_editor_open();
