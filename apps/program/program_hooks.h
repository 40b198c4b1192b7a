// What the program interpreter installs in the layers below it at start-up: the string evaluator
// that reads the string arguments of StrLen( and its kin (eval_set_string_hook) and the command
// runner with which the spreadsheet, the one-line editor and the editors of lists, matrices and
// documents evaluate a line (eval_set_command_runner). The application manager calls it with
// every other installer (appmgr/layer_hooks.h).
#pragma once

void program_install_hooks();
