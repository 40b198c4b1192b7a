// The program interpreter's hooks (see program_hooks.h).
#include "apps/program/program_hooks.h"

#include "apps/program/prog_command.h"
#include "apps/program/prog_strings.h"
#include "eval/eval_hooks.h"

void program_install_hooks() {
    eval_set_string_hook(prog_eval_string);
    eval_set_command_runner(prog_run_command);
}
