// The program interpreter's hooks (see program_hooks.h).
#include "apps/program/program_hooks.h"

#include "apps/program/prog_statement_kind.h"
#include "eval/eval_hooks.h"

void program_install_hooks() {
    eval_set_statement_kind_hook(prog_statement_kind);
}
