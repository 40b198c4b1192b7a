// The check of compiled code from outside (compiled files): before a raw code may run, its code
// block is proven to keep the virtual machine inside its frame.
//
// What a checked raw code guarantees to the virtual machine:
// - The prelude, line table and cell list lie inside the block; every instruction is one the
//   compiler emits, lies inside the block with its operands, and no path runs past the last one;
//   every jump lands on the start of an instruction.
// - Operands are in range: local slots below the state size, constant-table indexes of objects
//   for bc_push_const and of raw codes for the function and closure opcodes, raise counts 0 to
//   2, slices of 2 or 3, comprehension stores of kind 0 to 2, binary operations 0 to 32, unary
//   operations 0 to 6.
// - Cells: bc_load_cell, bc_store_cell and bc_delete_cell name cell slots only (slots of the cell
//   list, or the first slots a closure passes in); no plain store or delete replaces a cell; a
//   raw code whose cells come from a closure is made only by bc_closure with at least that many
//   values (the same number wherever it is made), each loaded as a cell.
// - Along every path (with exceptions possible at every instruction), the value stack stays
//   between 0 and the state size less the local slots in use, with one word to spare inside
//   finally and with handlers (a return or a jump passing through) and two at bc_with_exit; the
//   exception stack stays within its declared size; words are used only as what they are:
//   the 4 words of a loop iterator only by bc_iter_next, bc_pop and the unwinding of a break,
//   the __exit__ pair of a with block and the marker of a finally handler only by bc_with_exit
//   and bc_finally_end; the stack never drops below the level a handler restores.
// The model of the machine this rests on (the virtual machine keeps to it): every set-up
// (bc_try_except, bc_try_finally, bc_with_enter) pushes an entry with the current in-except flag
// and clears the flag; an exception pops the entries while the flag is set, then enters the top
// entry's handler with the stack cut to the entry's level and the exception pushed, the entry
// kept and the flag set; bc_block_pop and bc_except_pop pop an entry and restore the flag;
// bc_with_exit leaves None alone on the stack in place of the pair and the exception when the
// exit swallows the exception, and pops the with entry; a jump leaving handlers runs each
// finally or with handler with the jump's two words on the stack as it was at the entry's level.
//
// Failure: ValueError "invalid .bpy file" with the reason after a colon. Calculator thread only.
#pragma once

#include "python/core/engine/pyvm_obj.h"

// Checks a module's raw code and, through its constant table, every nested raw code (each with
// the cells its closures pass in).
void pyvm_verify_raw_code(PyVmObj raw_code);
