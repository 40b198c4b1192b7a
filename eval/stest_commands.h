// The test commands of the programming language: OneSampleZTest, TwoSampleZTest, OnePropZTest,
// TwoPropZTest, OneSampleTTest, TwoSampleTTest, LinRegTTest, ChiGOFTest, ChiTest,
// TwoSampleFTest, OneWayANOVA and TwoWayANOVA, the tokens 0xF9 0xE0..0xE3 and 0xF9 0xE8..0xEF.
// The program interpreter's statement executor hands each such token to stest_eval_command,
// which parses the arguments, fills the test's record, runs its back end in plain decimals,
// hands the record to the STAT application's result store and leaves the results in the list
// "0LIST0" (the analyses of variance: a table in the answer matrix).
// Arguments are read with the evaluator's token reader and evaluated by the evaluator.
// Calculator thread only.
#pragma once

#include <cstdint>

#include "number/number_forms.h"
#include "value/value.h"

// "Data is in use": a command whose output list or matrix is one of its inputs.
constexpr uint16_t STEST_ERR_DATA_IN_USE = 87;

// The tests whose results the STAT application stores, in the order of its store routines.
enum StestResultKind : int {
    STEST_RESULT_Z1 = 0,
    STEST_RESULT_Z2,
    STEST_RESULT_ZP1,
    STEST_RESULT_ZP2,
    STEST_RESULT_T1,
    STEST_RESULT_T2,
    STEST_RESULT_TREG,
    STEST_RESULT_CHI_GOF,
    STEST_RESULT_CHI_2WAY,
    STEST_RESULT_F2,
    STEST_RESULT_ANOVA,
    STEST_RESULT_ANOVA2,
};

// Runs the test command whose token (0xF9 and its second byte) is in token, the cursor behind
// it; on return the cursor is behind the statement's last argument. 1 on success; 0 with the
// error value (first byte 0xF0, the code in the second) in slot.
int stest_eval_command(const uint8_t*& cursor, uint8_t* token, CalcValue& slot);

// The parsing steps, shared with the graph engine's argument parsing.
// The alternative (0 or "≠": 0; -1 or "<": 1; 1 or ">": -1) and the comma behind it, starting
// at the token after the previous comma. 1, or 0 with error 2 in slot.
int stest_parse_alternative(const uint8_t*& cursor, uint8_t* token, int32_t& alternative,
                            CalcValue& slot);
// When token holds a comma: the next argument evaluated with the evaluator's flags into slot
// (1, or 0 with its error); otherwise error 2 in slot and 0.
int stest_parse_comma_arg(CalcValue& slot, uint8_t* token, const uint8_t*& cursor, uint32_t flags);
// A frequency argument after a comma: a list is kept in freq; a number must be 1 (another
// integer 16, a non-integer 64). 1, or 0 with the error in slot.
int stest_parse_freq_arg(CalcValue& slot, uint8_t* token, const uint8_t*& cursor, CalcValue& freq);
// An optional ", 0" or ", 1" at the end of the statement into pooled; anything else, or text
// after it, is error 2. 1, or 0 with the error in slot.
int stest_parse_pooled(const uint8_t*& cursor, uint8_t* token, CalcValue& slot, int32_t& pooled);
// The list number when the text at cursor is the List token and one or two digits followed by a
// comma or the end of the statement; else 0.
int32_t stest_list_token_number(const uint8_t* cursor);
// "0LIST0" made count elements long, holding values. 1, or 0 with error 4 in slot.
int stest_store_list_ans(int count, CalcValue& slot, const BcdNumber* values);
// The answer matrix of an analysis of variance: one row per source (df, SS, MS, F, p; the error
// row's F and p 0). kind: STEST_RESULT_ANOVA (record OneWayAnovaRec) or STEST_RESULT_ANOVA2
// (TwoWayAnovaRec). 1, or 0 with error 4 in slot.
int stest_store_anova_matrix(int kind, CalcValue& slot, const void* record);
// The residuals y_i - (a + b·x_i) into "0LIST0", copied to the residual list of the setup when
// one is set. 1, or 0 with error 4 in slot ("0LIST0" deleted).
int stest_store_residuals(CalcValue& slot, const CalcValue& x, const CalcValue& y,
                          const BcdNumber& b, const BcdNumber& a);
