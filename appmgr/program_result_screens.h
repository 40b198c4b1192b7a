// The result screens of a running program that other applications own, handed to the program
// interpreter at start-up (prog_set_result_screen_hook): a matrix or vector result opens the
// answer viewer of that item, a list result the answer list's viewer (apps/runmat/ansview).
// The application manager installs them with every other hook (layer_hooks.cpp), since the
// interpreter may not reach into another application's folder. Calculator thread only.
#pragma once

void program_result_screens_install();
