// The program interpreter's hooks (see program_hooks.h).
#include "apps/program/program_hooks.h"

#include "apps/program/prog_command.h"
#include "apps/program/prog_statement_kind.h"
#include "eval/eval_hooks.h"
#include "sysui/input_line.h"

void program_install_hooks() {
    eval_set_statement_kind_hook(prog_statement_kind);
    input_set_command_runner(prog_run_command);
}
