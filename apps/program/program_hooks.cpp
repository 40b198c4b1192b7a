// The program interpreter's hooks (see program_hooks.h).
#include "apps/program/program_hooks.h"

#include "apps/program/prog_comm.h"
#include "apps/program/prog_command.h"
#include "apps/program/prog_draw.h"
#include "apps/program/prog_run.h"
#include "apps/program/prog_setting.h"
#include "apps/program/prog_strings.h"
#include "eval/eval_hooks.h"
#include "eval/prog_statement_kind.h"
#include "eval/stest_commands.h"
#include "sysui/input_line.h"

namespace {

// The statistical test commands (OneSampleZTest ... TwoWayANOVA) are the statistics library's;
// it leaves a failure's error value in the run value itself, as the interpreter's handlers do.
int run_stat_test_command(const uint8_t*& cursor, uint8_t* token, CalcValue& value,
                          ProgTextScreen& /*screen*/) {
    return stest_eval_command(cursor, token, value);
}

int run_rnd(const uint8_t*& cursor, uint8_t* token, CalcValue& value, ProgTextScreen& /*screen*/) {
    return prog_exec_rnd(cursor, value, token);
}

}  // namespace

void program_install_hooks() {
    eval_set_string_hook(prog_eval_string);
    eval_set_command_runner(prog_run_command);
    prog_set_statement_hook(PROG_KIND_STAT_TEST, run_stat_test_command);
    prog_set_statement_hook(PROG_KIND_SETTING, prog_exec_setting);
    prog_set_statement_hook(PROG_KIND_RND, run_rnd);
    prog_set_statement_hook(PROG_KIND_SEND, prog_exec_send);
    prog_set_statement_hook(PROG_KIND_RECEIVE, prog_exec_receive);
    prog_set_statement_hook(PROG_KIND_COMPORT, prog_exec_comport);
    prog_draw_install();
}
