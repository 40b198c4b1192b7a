/*
 * Passes its arguments straight to prog_eval_string and hands back its result unchanged.
 */
#include "testsupport/program_strings.h"

#include "apps/program/prog_strings.h"

int program_eval_string(uint8_t* out, const uint8_t*& cursor, uint8_t* token, CalcValue& value) {
    return prog_eval_string(out, cursor, token, value);
}
