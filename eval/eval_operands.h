// The operand tables: every token that can start an operand bound to its handler, the calling
// form (kind) of each entry, the derivative-order wrappers between the tables and the handler
// bodies, and the dispatch that the evaluator core calls for an operand token. Not here: the
// handler bodies themselves (literals, variables, lists, calculus ...) and the grammar.
#pragma once

#include <cstdint>

#include "eval/eval_core.h"
#include "value/eval_operand.h"

// Calling forms. The kind of an entry says how its handler is called and who steps past the
// operand: for kinds 2, 6 and 9 the dispatch steps to the next token after the call, the other
// handlers leave the following token in the buffer themselves.
enum OperandKind : uint8_t {
    OPERAND_KIND_OPERATOR = 0,  // an operator token, not an operand: Syntax ERROR
    OPERAND_KIND_NONE = 1,      // no operand: Syntax ERROR
    OPERAND_KIND_TOKEN = 2,     // handler(operand, token)
    OPERAND_KIND_CURSOR = 3,    // handler(operand, cursor, token)
    OPERAND_KIND_CONTEXT = 4,   // handler(operand, cursor, token, context)
    OPERAND_KIND_PLAIN = 6,     // handler(operand)
    OPERAND_KIND_FLAGS = 9,     // handler(operand, token, flags)
    OPERAND_KIND_FULL = 10,     // handler(operand, cursor, token, context, flags)
};

using OperandHandlerToken = int (*)(EvalOperand& operand, uint8_t* token);
using OperandHandlerCursor = int (*)(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token);
using OperandHandlerContext = int (*)(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                                      EvalContext& context);
using OperandHandlerPlain = int (*)(EvalOperand& operand);
using OperandHandlerFlags = int (*)(EvalOperand& operand, uint8_t* token, uint32_t flags);
using OperandHandlerFull = int (*)(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                                   EvalContext& context, uint32_t flags);

// One table row: the handler in the member that its kind names. Every handler answers 1 on
// success and 0 with the error value in the operand. Constant data, never stored.
struct OperandTableEntry {
    union {
        OperandHandlerToken token;
        OperandHandlerCursor cursor;
        OperandHandlerContext context;
        OperandHandlerPlain plain;
        OperandHandlerFlags flags;
        OperandHandlerFull full;
    } handler;
    uint8_t kind;
    uint8_t reserved[3];
};

// The four tables of 256 rows: one-byte tokens by byte 0 (the lead bytes 0xE5-0xE7 land on
// default rows), and the 0x7F, 0xF9 and 0xF7 groups by their trail byte.
const OperandTableEntry* eval_operand_table_one_byte();
const OperandTableEntry* eval_operand_table_7f();
const OperandTableEntry* eval_operand_table_f9();
const OperandTableEntry* eval_operand_table_f7();

// The row of the token in the buffer (byte 0 selects the table; 0x7F, 0xF7 and 0xF9 use byte 1).
const OperandTableEntry& eval_operand_entry(const uint8_t* token);

// Calls the operand handler of the token in the buffer (the cursor lies behind it) in the form
// of its kind; the operand's tag must already be that of the running evaluation. For kinds 2, 6
// and 9 steps to the next token after a successful call. Kinds 0 and 1 give Syntax ERROR, kinds
// 5, 7, 8 and above 10 System ERROR, without a call. 1 on success, 0 with the error value.
int eval_dispatch_operand(EvalOperand& operand, const uint8_t*& cursor, uint8_t* token,
                          EvalContext& context, uint32_t flags);

// Widens a plain result to the operand's derivative order: tag 1 or 2 gets zero derivatives (a
// complex value gives error 67), a tag above 2 Syntax ERROR. 1/0.
int eval_expand_operand(EvalOperand& operand);

// The error of an operand with nothing to read: a line document's answer outside a document, a
// result-table token that names no table.
constexpr CalcErrorCode EVAL_OPERAND_NO_SOURCE_ERROR = CALC_ERR_SYSTEM;
