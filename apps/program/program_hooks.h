// What the program interpreter installs in the layers below it at start-up: the statement kinds
// that the math input editor's layout reads (eval_set_statement_kind_hook), the string evaluator
// that reads the string arguments of StrLen( and its kin (eval_set_string_hook), the command runner
// with which the spreadsheet, the one-line editor and the editors of lists, matrices and
// documents evaluate a line (eval_set_command_runner), and the
// statistical test commands of the statistics library as a statement hook; inside the
// interpreter, the setting, Rnd and communication statements and the graph-window commands. The
// application manager calls it with every other installer (appmgr/layer_hooks.h).
#pragma once

void program_install_hooks();
