// The check of compiled code: structure, operands, cells, then an abstract run over every path
// with the stack as a list of word kinds and the exception stack as a list of entries.
#include "python/core/front/pyvm_verify.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "python/core/engine/pyvm_runtime.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/front/pyvm_rawcode.h"
#include "python/core/objects/pyvm_exception.h"

namespace {

// Bounds of what a compiled file may declare: a frame must fit the 4096-byte Python stack
// anyway, and the search below must stay small.
constexpr uint32_t MAX_STATE = 1024;
// Also keeps the entry lists copied with each abstract state short.
constexpr uint32_t MAX_EXC = 64;
// Paths may meet at one instruction with different stacks or handlers; up to 16 distinct states
// are followed there and the next one is refused.
constexpr uint32_t MAX_STATES_PER_POINT = 16;
// Counted per raw code, since verify makes a new Run for each nested one.
constexpr uint32_t MAX_WORK = 2000000;

// The offset of the instruction under check, named in the refusal (or -1 before the run).
int32_t current_offset = -1;

[[noreturn]] void refuse(const char* reason) {
    // The number in the message counts from the first instruction, not from the start of the code
    // block, because step subtracts c.start.
    if (current_offset >= 0) {
        pyvm_raise_fmt(pyvm_exc.ValueError, "invalid .bpy file: %s at %d", reason, current_offset);
    }
    pyvm_raise_fmt(pyvm_exc.ValueError, "invalid .bpy file: %s", reason);
}

// Word kinds on the abstract stack.
enum Kind : uint8_t {
    // The order matters: object_like compares against K_EXC, so a kind that ordinary instructions
    // may consume belongs before it and a reserved kind after it. K_OBJ being 0 also makes it the
    // value a growing resize would fill in.
    K_OBJ,    // any object word (null included)
    K_NULL,   // null pushed by bc_push_null
    K_NONE,   // None pushed by bc_push_none
    K_CELL,   // a cell object loaded from a cell slot
    K_EXC,    // the exception at an except handler
    K_MARK,   // the exception or the None of a finally or with handler
    K_PAIR,   // a word of a with block's __exit__ pair
    K_ITER0,  // the 4 words of a loop iterator, lowest first
    K_ITER1,
    K_ITER2,
    K_ITER3,
};

// Null, None and cells count as objects here. Marks, with pairs and iterator words do not, so
// ordinary instructions cannot take them apart.
bool object_like(uint8_t k) {
    return k <= K_EXC;
}

// The kind decides which word the handler starts with: K_EXC for E_EXCEPT, K_MARK for the other
// two.
enum EntryKind : uint8_t { E_EXCEPT, E_FINALLY, E_WITH };

// One active try or with block. saved_depth is the stack size to cut back to when its handler
// starts, saved_flag is the in_except value to restore when the entry is left, and handler is an
// offset from the start of the code block.
struct Entry {
    uint8_t kind;
    uint8_t saved_flag;
    uint16_t saved_depth;
    uint32_t handler;
    bool operator==(const Entry& o) const {
        return kind == o.kind && saved_flag == o.saved_flag && saved_depth == o.saved_depth &&
               handler == o.handler;
    }
};

// What is known before one instruction. The stack holds operand words only, without the local
// slots. in_except means that the handler of the last entry is running; that entry stays in the
// list until an instruction leaves it. Equality covers all three parts, so two paths merge only
// when nothing later could tell them apart.
struct State {
    std::vector<uint8_t> stack;
    std::vector<Entry> entries;
    bool in_except = false;
    bool operator==(const State& o) const {
        return in_except == o.in_except && stack == o.stack && entries == o.entries;
    }
};

// The facts check_structure collects about one code block; the abstract run reads them and does
// not change them. Offsets are counted from bytes, prelude included.
struct Code {
    const uint8_t* bytes;  // the instructions start at bytes[start]
    uint32_t start;
    uint32_t end;
    PyVmCodeInfo info;
    uint32_t n_params;
    uint32_t n_objects;
    uint32_t n_raw;
    const PyVmObj* table;
    uint32_t n_closed;          // the cells a closure passes in as the first slots
    // Covers both the slots of the cell list and the n_closed slots that a closure passes in.
    std::vector<bool> is_cell;  // per local slot
    // The words of the frame's state left for the operand stack once the local slots are taken
    // off.
    uint32_t stack_limit;
    // Indexed by offset in the block; lets Run::add refuse a jump into the middle of an
    // instruction.
    std::vector<bool> instruction_start;
};

// ---- Structure
// -----------------------------------------------------------------------------------

uint32_t jump_target(const uint8_t* ip, uint32_t at, bool is_signed) {
    // The distance is little-endian and counts from the byte after it. At offset 10, stored 5
    // leads to 18 when unsigned; a signed jump with stored PYVM_JUMP_BIAS - 8 leads to 5. The base
    // stays at + 3 for bc_unwind_jump too, although that one has a further byte. A target before
    // the block becomes 0xFFFFFFFF, which Run::add refuses.
    uint32_t stored = ip[1] | uint32_t{ip[2]} << 8;
    int64_t target = int64_t{at} + 3 + stored - (is_signed ? PYVM_JUMP_BIAS : 0);
    return target < 0 ? 0xFFFFFFFF : static_cast<uint32_t>(target);
}

// The slot of a local operation (any form), or -1 for other opcodes.
int32_t local_slot(const uint8_t* ip, bool* is_cell_op, bool* is_store) {
    // Both flags are cleared before the opcode is looked at, so a result of -1 comes with
    // is_cell_op false. closure_slots_needed relies on this when it converts the slot to unsigned.
    uint8_t op = *ip;
    *is_cell_op = false;
    *is_store = false;
    if (op >= bc_load_local_short && op < bc_store_local_short) return op - bc_load_local_short;
    if (op >= bc_store_local_short && op < bc_unary_op_short) {
        *is_store = true;
        return op - bc_store_local_short;
    }
    switch (op) {
        case bc_load_local:
            break;
        case bc_store_local:
        case bc_delete_local:
            *is_store = true;
            break;
        case bc_load_cell:
        case bc_store_cell:
        case bc_delete_cell:
            *is_cell_op = true;
            break;
        default:
            return -1;
    }
    const uint8_t* p = ip + 1;
    return static_cast<int32_t>(pyvm_decode_uint(&p));
}

// The cell slots a raw code expects a closure to pass in: 1 + the highest slot of a cell
// operation outside its cell list, or 0.
uint32_t closure_slots_needed(const uint8_t* bytes, uint32_t start, uint32_t end,
                              const std::vector<bool>& in_cell_list) {
    // Closed-over cells occupy the first slots, so the highest one used gives the count. Cell
    // operations on slots 0, 2 and 5 with slot 5 in the cell list give 3: slot 5 is a cell of the
    // code's own, slot 2 has to come from outside.
    uint32_t needed = 0;
    for (uint32_t at = start; at < end;) {
        bool cell_op, store;
        int32_t slot = local_slot(bytes + at, &cell_op, &store);
        if (cell_op &&
            (static_cast<uint32_t>(slot) >= in_cell_list.size() || !in_cell_list[slot])) {
            needed = std::max(needed, static_cast<uint32_t>(slot) + 1);
        }
        uint32_t size = pyvm_instruction_size(bytes + at, bytes + end);
        // Size 0 means the instruction does not fit before the end; without the break the loop
        // would stay at this offset forever.
        if (size == 0) break;
        at += size;
    }
    return needed;
}

// The closure slots a nested raw code needs (its structure not checked yet: the scan stops at
// the first instruction that does not fit).
uint32_t nested_closure_slots(PyVmObj raw) {
    const auto* rc = pyvm_ptr<const PyVmRawCode>(raw);
    const uint8_t* bytes = pyvm_ptr<const uint8_t>(rc->code);
    uint32_t len = pyvm_raw_code_len(rc);
    PyVmCodeInfo info;
    // Returning 0 lets the enclosing code pass for now. The nested block fails the same two
    // conditions in check_structure when verify reaches it.
    if (!pyvm_code_info_bounded(bytes, len, &info) || info.n_state > MAX_STATE) return 0;
    // 256 entries cover any byte value, so the cell list can be read before its slots are compared
    // with the state size.
    std::vector<bool> cells(256, false);
    uint32_t at = info.bytecode;
    for (; at < len && bytes[at] != PYVM_CELL_LIST_END; ++at) cells[bytes[at]] = true;
    // When the list has no end marker, at equals len here, the scan range is empty and the result
    // is 0.
    return closure_slots_needed(bytes, at + 1, len, cells);
}

void check_structure(Code& c, const PyVmRawCode* rc) {
    const uint8_t* b = c.bytes;
    uint32_t len = pyvm_raw_code_len(rc);
    // Comes first because the later checks take their offsets and counts from the decoded prelude.
    if (!pyvm_code_info_bounded(b, len, &c.info)) refuse("prelude");
    const PyVmCodeInfo& info = c.info;
    if (info.n_state == 0 || info.n_state > MAX_STATE) refuse("state size");
    if (info.n_exc_stack > MAX_EXC) refuse("exception stack size");
    if ((info.scope_flags & ~0x0F) != 0) refuse("scope flags");
    if (info.n_def_pos > info.n_pos) refuse("defaults");
    c.n_params = uint32_t{info.n_pos} + info.n_kwonly;
    // Parameters take the lowest slots: positional and keyword-only ones, then one more slot each
    // for the variable arguments and variable keywords when their flags are set.
    uint32_t param_slots = c.n_params + ((info.scope_flags & PYVM_SCOPE_VARARGS) ? 1 : 0) +
                           ((info.scope_flags & PYVM_SCOPE_VARKEYWORDS) ? 1 : 0);
    if (param_slots > info.n_state) refuse("parameters");
    // The line table ends with its 0 inside the code info.
    uint32_t at = info.line_table;
    for (;;) {
        if (at >= info.bytecode) refuse("line table");
        if (b[at] == 0) break;
        // An entry with the high bit set takes two bytes, otherwise one. The bound is tested
        // before each read, so a two-byte entry that crosses into the bytecode is refused on the
        // next round.
        at += (b[at] & 0x80) != 0 ? 2 : 1;
    }
    // The cell list.
    c.is_cell.assign(info.n_state, false);
    // Kept apart from c.is_cell, which later gains the closure's slots as well; this one records
    // just the cells the code declares itself.
    std::vector<bool> in_cell_list(info.n_state, false);
    // Becomes 1 + the highest slot that a parameter, the cell list or a local operation touches.
    uint32_t used_slots = param_slots;
    for (at = info.bytecode;; ++at) {
        if (at >= len) refuse("cell list");
        if (b[at] == PYVM_CELL_LIST_END) break;
        if (b[at] >= info.n_state) refuse("cell slot");
        in_cell_list[b[at]] = true;
        c.is_cell[b[at]] = true;
        used_slots = std::max(used_slots, uint32_t{b[at]} + 1);
    }
    c.start = at + 1;
    c.end = len;
    if (c.start >= c.end) refuse("no instructions");
    c.instruction_start.assign(len, false);
    // Walks the instructions in storage order, reachable or not, so unreachable bytes need valid
    // opcodes and slots too. The slot bound checked here is what lets step index c.is_cell with an
    // operand directly.
    for (at = c.start; at < c.end;) {
        uint8_t op = b[at];
        if (!pyvm_opcode_is_used(op)) refuse("opcode");
        uint32_t size = pyvm_instruction_size(b + at, b + c.end);
        if (size == 0) refuse("instruction past the end");
        c.instruction_start[at] = true;
        bool cell_op, store;
        int32_t slot = local_slot(b + at, &cell_op, &store);
        if (slot >= 0) {
            if (static_cast<uint32_t>(slot) >= info.n_state) refuse("local slot");
            used_slots = std::max(used_slots, static_cast<uint32_t>(slot) + 1);
        }
        at += size;
    }
    // The cells arrive as leading positional arguments, so there cannot be more of them than
    // positional parameters.
    if (c.n_closed > info.n_pos) refuse("closure slots");
    if (closure_slots_needed(b, c.start, c.end, in_cell_list) > c.n_closed) {
        refuse("cell operation on a plain slot");
    }
    // From here on the closure's slots count as cells, so plain stores to them are refused and
    // bc_load_local on them yields K_CELL.
    for (uint32_t s = 0; s < c.n_closed; ++s) c.is_cell[s] = true;
    // With a state of 10 words, 2 parameters and slot 4 the highest in use, 5 slots are locals and
    // 5 words remain for the stack. The subtraction cannot wrap, as each contribution to
    // used_slots was held to n_state.
    c.stack_limit = info.n_state - used_slots;
}

// ---- The abstract run
// ----------------------------------------------------------------------------

struct Run {
    Code& c;
    // Shared by all paths of the run, and read by verify afterwards to check the nested codes with
    // the right number of cells.
    std::vector<int32_t>& closed_of;       // per nested raw code: the cells passed, -1 not made yet
    std::vector<std::vector<State>> seen;  // per instruction offset
    std::vector<std::pair<uint32_t, State>> work;
    uint32_t steps = 0;

    // Every continuation goes through here: jumps, handlers and plain fall-through. A state is
    // recorded in seen and queued together, so an equal state arriving later, such as around a
    // loop that leaves the stack unchanged, ends that path and the run comes to an end.
    void add(uint32_t target, const State& s) {
        // The range test stands before the lookups because seen and instruction_start have just
        // c.end entries.
        if (target < c.start || target >= c.end || !c.instruction_start[target]) {
            refuse("jump target");
        }
        std::vector<State>& at = seen[target];
        for (const State& known : at) {
            if (known == s) return;
        }
        if (at.size() >= MAX_STATES_PER_POINT) refuse("too many states");
        at.push_back(s);
        work.emplace_back(target, s);
    }
};

void need(const State& s, uint32_t n) {
    if (s.stack.size() < n) refuse("stack underflow");
}

void pop_objects(State& s, uint32_t n) {
    // Checks the depth for all n words first, so back() is not called on an empty stack.
    need(s, n);
    for (uint32_t i = 0; i < n; ++i) {
        if (!object_like(s.stack.back())) refuse("stack word used as an object");
        s.stack.pop_back();
    }
}

void push(State& s, uint8_t kind, uint32_t n = 1) {
    for (uint32_t i = 0; i < n; ++i) s.stack.push_back(kind);
}

// Where an exception at this state goes: the state at its handler, or false when it leaves the
// function.
bool exception_edge(const State& s, State* out, uint32_t* handler) {
    State h = s;
    // An exception inside a running handler is not caught by that handler's own entry. With a
    // finally entry outside and an except entry whose handler is running, the except entry is
    // dropped, its saved flag 0 ends the loop, and the finally entry receives the exception.
    while (h.in_except) {
        if (h.entries.empty()) return false;
        h.in_except = h.entries.back().saved_flag != 0;
        h.entries.pop_back();
    }
    if (h.entries.empty()) return false;
    const Entry& e = h.entries.back();
    // Without this, resize would lengthen the stack with invented K_OBJ words instead of cutting
    // it.
    if (h.stack.size() < e.saved_depth) refuse("stack below a handler's level");
    h.stack.resize(e.saved_depth);
    h.stack.push_back(e.kind == E_EXCEPT ? K_EXC : K_MARK);
    // The entry stays in the list with the flag set, so the handler has to leave it itself, for
    // instance through bc_except_pop.
    h.in_except = true;
    *handler = e.handler;
    *out = h;
    return true;
}

void set_up(State& s, uint8_t kind, uint32_t handler) {
    // Takes the stack size at this moment as the handler's level, so callers push what the handler
    // should still find before the call and the rest after it.
    Entry e{kind, static_cast<uint8_t>(s.in_except ? 1 : 0), static_cast<uint16_t>(s.stack.size()),
            handler};
    s.entries.push_back(e);
    // Within a handler, a new block catches exceptions itself; the outer flag waits in saved_flag
    // until pop_entry.
    s.in_except = false;
}

void pop_entry(State& s) {
    if (s.entries.empty()) refuse("no handler to leave");
    s.in_except = s.entries.back().saved_flag != 0;
    s.entries.pop_back();
}

bool has_mark(const State& s) {
    // Looks through the whole stack, as a finally block may hold further words above its mark.
    return std::find(s.stack.begin(), s.stack.end(), K_MARK) != s.stack.end();
}

void step(Run& r, uint32_t at, State s) {
    Code& c = r.c;
    current_offset = static_cast<int32_t>(at - c.start);
    const uint8_t* ip = c.bytes + at;
    uint8_t op = *ip;
    uint32_t size = pyvm_instruction_size(ip, c.bytes + c.end);
    uint32_t next = at + size;

    // Needed on entry as well as at the end of step: exception_edge adds a word to a handler's
    // stack without testing the limit, and that state is caught here.
    if (s.stack.size() > c.stack_limit) refuse("stack overflow");
    // While a mark is anywhere on the stack, one word beyond the current depth has to stay free.
    if (has_mark(s) && s.stack.size() + 1 > c.stack_limit) refuse("no room for a finally");
    if (s.entries.size() > c.info.n_exc_stack) refuse("exception stack overflow");

    State h;
    uint32_t handler;
    // Every instruction is treated as one that may raise. The edge uses the state from before the
    // instruction, so a block's own set-up instruction raises to the outer handler, and bc_raise
    // or a re-raising bc_finally_end needs no edge of its own.
    if (exception_edge(s, &h, &handler)) r.add(handler, h);

    const uint8_t* operand = ip + 1;
    auto uint_operand = [&] {
        const uint8_t* p = operand;
        return pyvm_decode_uint(&p);
    };
    bool fall_through = true;

    // The short forms fill consecutive opcode ranges in the order of these tests: small integers,
    // local loads, local stores, unary and binary operations. The last range has no opcode above
    // it to end it, so its operation number is compared with PYVM_BINARY_POWER.
    if (op >= bc_push_small_int_short && op < bc_load_local_short) {
        push(s, K_OBJ);
    } else if (op >= bc_load_local_short && op < bc_store_local_short) {
        // Loading a cell slot with a plain load gives the cell itself, not its content; this is
        // how the cells for bc_closure get onto the stack.
        push(s, c.is_cell[op - bc_load_local_short] ? K_CELL : K_OBJ);
    } else if (op >= bc_store_local_short && op < bc_unary_op_short) {
        // A plain store would replace the cell that other functions may share, and later cell
        // operations would find an ordinary object in the slot.
        if (c.is_cell[op - bc_store_local_short]) refuse("store over a cell");
        pop_objects(s, 1);
    } else if (op >= bc_unary_op_short && op < bc_binary_op_short) {
        pop_objects(s, 1);
        push(s, K_OBJ);
    } else if (op >= bc_binary_op_short) {
        if (uint32_t{op} - bc_binary_op_short > PYVM_BINARY_POWER) refuse("binary operation");
        pop_objects(s, 2);
        push(s, K_OBJ);
    } else {
        switch (op) {
            case bc_push_none:
                push(s, K_NONE);
                break;
            case bc_push_null:
                push(s, K_NULL);
                break;
            case bc_push_false:
            case bc_push_true:
            case bc_push_int:
            case bc_push_str:
            case bc_load_name:
            case bc_load_global:
            case bc_build_class_fn:
                push(s, K_OBJ);
                break;
            case bc_load_cell:
                if (!c.is_cell[uint_operand()]) refuse("cell operation on a plain slot");
                push(s, K_OBJ);
                break;
            case bc_import_from:
                pop_objects(s, 1);
                push(s, K_OBJ, 2);
                break;
            case bc_push_const: {
                uint32_t i = uint_operand();
                // Only the middle part of the constant table can be pushed. With 2 parameters and
                // 3 objects, indexes 2 to 4 pass; 0 and 1 are parameter names, and 5 onwards are
                // raw codes.
                if (i < c.n_params || i >= c.n_params + c.n_objects) refuse("constant index");
                push(s, K_OBJ);
                break;
            }
            case bc_load_local:
                push(s, c.is_cell[uint_operand()] ? K_CELL : K_OBJ);
                break;
            case bc_load_attr:
            case bc_iter:
                pop_objects(s, 1);
                push(s, K_OBJ);
                break;
            case bc_load_method:
                pop_objects(s, 1);
                // The two words are the callable part of a method call; bc_call_method counts one
                // word more than bc_call to take both.
                push(s, K_OBJ, 2);
                break;
            case bc_load_super_method:
                pop_objects(s, 3);
                push(s, K_OBJ, 2);
                break;
            case bc_subscr_load:
            case bc_import:
                pop_objects(s, 2);
                push(s, K_OBJ);
                break;
            case bc_store_local:
            case bc_delete_local:
                if (c.is_cell[uint_operand()]) refuse("store over a cell");
                if (op == bc_store_local) pop_objects(s, 1);
                break;
            case bc_store_cell:
            case bc_delete_cell:
                if (!c.is_cell[uint_operand()]) refuse("cell operation on a plain slot");
                if (op == bc_store_cell) pop_objects(s, 1);
                break;
            case bc_store_name:
            case bc_store_global:
            case bc_pop:
            case bc_import_all:
                if (op == bc_pop) {
                    need(s, 1);
                    uint8_t k = s.stack.back();
                    // Iterator words may be dropped one by one, as when a loop is left early. A
                    // mark or a pair word has to stay for bc_finally_end or bc_with_exit, which
                    // look for it.
                    if (k == K_MARK || k == K_PAIR) refuse("a handler's word dropped");
                    s.stack.pop_back();
                } else {
                    pop_objects(s, 1);
                }
                break;
            case bc_store_attr:
                pop_objects(s, 2);
                break;
            case bc_subscr_store:
                pop_objects(s, 3);
                break;
            case bc_delete_name:
            case bc_delete_global:
                break;
            case bc_dup:
            case bc_dup2:
            case bc_swap:
            case bc_rot3: {
                // The words keep their kinds as they are copied or moved.
                uint32_t n = op == bc_dup ? 1 : op == bc_rot3 ? 3 : 2;
                need(s, n);
                size_t base = s.stack.size() - n;
                for (size_t i = base; i < s.stack.size(); ++i) {
                    if (!object_like(s.stack[i])) refuse("stack word used as an object");
                }
                // A copy is taken because the words are removed before being put back. For bc_rot3
                // the stack a b c becomes c a b; for bc_dup2, a b becomes a b a b.
                std::vector<uint8_t> top(s.stack.begin() + static_cast<std::ptrdiff_t>(base),
                                         s.stack.end());
                s.stack.resize(base);
                if (op == bc_dup || op == bc_dup2) {
                    s.stack.insert(s.stack.end(), top.begin(), top.end());
                    s.stack.insert(s.stack.end(), top.begin(), top.end());
                } else if (op == bc_swap) {
                    s.stack.push_back(top[1]);
                    s.stack.push_back(top[0]);
                } else {  // the top moves below the next two
                    s.stack.push_back(top[2]);
                    s.stack.push_back(top[0]);
                    s.stack.push_back(top[1]);
                }
                break;
            }
            case bc_jump:
                r.add(jump_target(ip, at, true), s);
                fall_through = false;
                break;
            case bc_pop_jump_true:
            case bc_pop_jump_false:
                pop_objects(s, 1);
                r.add(jump_target(ip, at, true), s);
                break;
            case bc_jump_true_or_pop:
            case bc_jump_false_or_pop: {
                need(s, 1);
                if (!object_like(s.stack.back())) refuse("stack word used as an object");
                // The order gives the two paths different depths: the jump is recorded with the
                // tested word still there, and the fall-through continues without it.
                r.add(jump_target(ip, at, true), s);
                s.stack.pop_back();
                break;
            }
            case bc_with_enter:
                pop_objects(s, 1);
                push(s, K_PAIR, 2);
                // Stands between the two pushes so that the saved level includes the pair but not
                // the entered value. From a stack holding just the manager, the body starts with
                // pair, pair, object, while the handler starts with pair, pair, mark, the layout
                // bc_with_exit expects.
                set_up(s, E_WITH, jump_target(ip, at, false));
                push(s, K_OBJ);
                break;
            case bc_with_exit: {
                need(s, 3);
                size_t n = s.stack.size();
                if (s.stack[n - 3] != K_PAIR || s.stack[n - 2] != K_PAIR) refuse("with exit");
                // Two words above the three already there have to be free for calling the exit
                // function.
                if (s.stack.size() + 2 > c.stack_limit) refuse("no room for the exit call");
                uint8_t x = s.stack[n - 1];
                if (x == K_MARK) {
                    // The exit may keep the exception (finally_end raises it) or swallow it.
                    r.add(next, s);
                    // Leaving the entry applies to the swallowed exception alone; the state
                    // recorded above keeps both entry and mark so that bc_finally_end can raise
                    // again. With None on top no entry is left here.
                    pop_entry(s);
                } else if (x != K_NONE) {
                    refuse("with exit");
                }
                // A completed exit leaves None in place of the three words, which lets a following
                // bc_finally_end continue normally.
                s.stack.resize(n - 3);
                push(s, K_NONE);
                break;
            }
            case bc_try_except:
            case bc_try_finally: {
                // Handler distances are read as unsigned, so a handler lies after its set-up
                // instruction.
                uint32_t target = jump_target(ip, at, false);
                set_up(s, op == bc_try_except ? E_EXCEPT : E_FINALLY, target);
                break;
            }
            case bc_finally_end: {
                need(s, 1);
                uint8_t k = s.stack.back();
                if (k == K_MARK || k == K_EXC) {
                    fall_through = false;  // the exception is raised again
                } else if (k == K_NONE) {
                    s.stack.pop_back();
                } else {
                    refuse("finally end");
                }
                break;
            }
            case bc_iter_on_stack:
                pop_objects(s, 1);
                // The four distinct kinds keep the order of the iterator's words checkable, so
                // bc_iter_next can tell a whole iterator from shifted or mixed words.
                push(s, K_ITER0);
                push(s, K_ITER1);
                push(s, K_ITER2);
                push(s, K_ITER3);
                break;
            case bc_iter_next: {
                need(s, 4);
                size_t n = s.stack.size();
                // The 4 words of bc_iter_on_stack, or null and an iterator object (and two more
                // words) made by hand.
                bool in_place = s.stack[n - 4] == K_ITER0 && s.stack[n - 3] == K_ITER1 &&
                                s.stack[n - 2] == K_ITER2 && s.stack[n - 1] == K_ITER3;
                bool by_hand = s.stack[n - 4] == K_NULL && object_like(s.stack[n - 3]) &&
                               object_like(s.stack[n - 2]) && object_like(s.stack[n - 1]);
                if (!in_place && !by_hand) refuse("iterator");
                // Exhaustion and the next item part here: from 5 words, the exit path goes on with
                // 1, the iterator being gone, and the loop body with 6, the item lying above the
                // iterator.
                State done = s;
                done.stack.resize(n - 4);
                r.add(jump_target(ip, at, false), done);
                push(s, K_OBJ);
                break;
            }
            case bc_block_pop:
                pop_entry(s);
                break;
            case bc_except_pop:
                // Stricter than bc_block_pop: the last entry's handler has to be running, not
                // merely its block.
                if (!s.in_except) refuse("except pop outside a handler");
                pop_entry(s);
                break;
            case bc_unwind_jump: {
                uint8_t b = ip[3];
                uint32_t leave = b & 0x7F;
                // Tracks the depth without removing words, since the pair kinds below still have
                // to be looked at; the stack is cut once, after the last entry. For a with block
                // directly in a loop on an empty stack, the level is 6: 4 iterator words and 2 of
                // the pair. Leaving it gives 4, and the iterator flag then gives 0.
                size_t expected = s.stack.size();
                for (uint32_t i = 0; i < leave; ++i) {
                    // A finally block that an exception started is left without being
                    // counted, as the machine does.
                    while (s.in_except && !s.entries.empty() &&
                           s.entries.back().kind == E_FINALLY) {
                        if (s.entries.back().saved_depth > expected) refuse("unwind level");
                        expected = s.entries.back().saved_depth;
                        pop_entry(s);
                    }
                    if (s.entries.empty()) refuse("unwind count");
                    const Entry& e = s.entries.back();
                    // A finally entry takes the stack back to its level; any other entry must
                    // be left at its own.
                    if (e.kind == E_FINALLY && e.saved_depth < expected) expected = e.saved_depth;
                    if (e.saved_depth != expected) refuse("unwind level");
                    if (e.kind == E_WITH) {
                        // The pair has to lie right below the entry's level, because these are the
                        // words that leave with the block.
                        if (expected < 2 || s.stack[expected - 1] != K_PAIR ||
                            s.stack[expected - 2] != K_PAIR) {
                            refuse("unwind level");
                        }
                        expected -= 2;
                    }
                    // Leaving a with or finally block runs its code first, which needs three words
                    // above the remaining level. Except entries have nothing to run and skip the
                    // test.
                    if (e.kind != E_EXCEPT && expected + 3 > c.stack_limit)
                        refuse("no room to unwind");
                    pop_entry(s);
                }
                if (leave == 0) refuse("unwind count");
                s.stack.resize(expected);
                if ((b & PYVM_UNWIND_ITERATOR) != 0) {
                    size_t n = s.stack.size();
                    if (n < 4 || !((s.stack[n - 4] == K_ITER0 && s.stack[n - 1] == K_ITER3) ||
                                   (s.stack[n - 4] == K_NULL && object_like(s.stack[n - 3])))) {
                        refuse("iterator");
                    }
                    // Used when the jump leaves the loop itself, so its four iterator words go as
                    // well.
                    s.stack.resize(n - 4);
                }
                r.add(jump_target(ip, at, true), s);
                fall_through = false;
                break;
            }
            case bc_tuple:
            case bc_list:
            case bc_set:
                pop_objects(s, uint_operand());
                push(s, K_OBJ);
                break;
            case bc_map:
                push(s, K_OBJ);
                break;
            case bc_map_store:
                pop_objects(s, 2);
                // Key and value are gone by now; the map stays on the stack for the next pair.
                need(s, 1);
                if (!object_like(s.stack.back())) refuse("map store");
                break;
            case bc_comp_store: {
                uint32_t v = uint_operand();
                // The low two bits select the kind of store, the rest tell how far below the top
                // the collection lies. Operand 13 is kind 1 with distance 3: the fourth word from
                // the top is the collection, and two words are popped. Kinds 0 and 2 pop one.
                uint32_t t = v & 3, i = v >> 2;
                if (t > 2) refuse("comprehension store");
                if (i >= s.stack.size() || !object_like(s.stack[s.stack.size() - 1 - i])) {
                    refuse("comprehension store");
                }
                pop_objects(s, t == 1 ? 2 : 1);
                break;
            }
            case bc_slice: {
                uint32_t n = uint_operand();
                if (n != 2 && n != 3) refuse("slice");
                pop_objects(s, n);
                push(s, K_OBJ);
                break;
            }
            case bc_unpack: {
                uint32_t n = uint_operand();
                pop_objects(s, 1);
                // Tested before the push so that a huge count in the operand does not grow the
                // vector first; the check at the end of step still covers the sum with the words
                // below.
                if (n > c.stack_limit) refuse("stack overflow");
                push(s, K_OBJ, n);
                break;
            }
            case bc_unpack_star: {
                uint32_t v = uint_operand();
                // The low byte counts the items before the starred one, the next byte those after
                // it, or the reverse, plus 1 for the starred list: 0x0201 gives 1 + 2 + 1 = 4
                // words.
                uint32_t n = (v & 0xFF) + ((v >> 8) & 0xFF) + 1;
                if ((v >> 16) != 0) refuse("unpack");
                pop_objects(s, 1);
                if (n > c.stack_limit) refuse("stack overflow");
                push(s, K_OBJ, n);
                break;
            }
            case bc_return:
                pop_objects(s, 1);
                fall_through = false;
                break;
            case bc_raise: {
                uint8_t n = ip[1];
                if (n > 2) refuse("raise");
                pop_objects(s, n);
                // The path ends here; a handler in this function was already queued by the
                // exception edge above.
                fall_through = false;
                break;
            }
            case bc_yield:
            case bc_yield_from:
                if ((c.info.scope_flags & PYVM_SCOPE_GENERATOR) == 0)
                    refuse("yield outside a generator");
                pop_objects(s, op == bc_yield ? 1 : 2);
                push(s, K_OBJ);
                break;
            case bc_function:
            case bc_function_defaults:
            case bc_closure:
            case bc_closure_defaults: {
                uint32_t i = uint_operand();
                uint32_t first_raw = c.n_params + c.n_objects;
                // Raw codes follow the objects in the table: with 2 parameters, 3 objects and 1
                // raw code, index 5 is the one accepted.
                if (i < first_raw || i >= first_raw + c.n_raw) refuse("raw code index");
                uint32_t closed = 0;
                if (op == bc_closure || op == bc_closure_defaults) {
                    // The cell count is a single byte behind the variable-length index, so the
                    // index is decoded again just to move p past it.
                    const uint8_t* p = operand;
                    pyvm_decode_uint(&p);
                    closed = *p;
                    if (closed == 0) refuse("closure");
                }
                if (closed < nested_closure_slots(c.table[i])) refuse("closure without its cells");
                int32_t& known = r.closed_of[i - first_raw];
                // A nested code is checked once, with one number of cells, so all places that
                // create it have to agree. A first count of 2 and a later 3 are refused.
                if (known >= 0 && known != static_cast<int32_t>(closed)) refuse("closure counts");
                known = static_cast<int32_t>(closed);
                need(s, closed);
                for (uint32_t k = 0; k < closed; ++k) {
                    if (s.stack[s.stack.size() - 1 - k] != K_CELL)
                        refuse("closure value not a cell");
                }
                // The cells lie on top, with the two defaults words below them when the opcode has
                // defaults, hence this order of removal.
                s.stack.resize(s.stack.size() - closed);
                if (op == bc_function_defaults || op == bc_closure_defaults) pop_objects(s, 2);
                push(s, K_OBJ);
                break;
            }
            case bc_call:
            case bc_call_star:
            case bc_call_method:
            case bc_call_method_star: {
                uint32_t v = uint_operand();
                if ((v >> 16) != 0) refuse("call");
                // Keyword arguments take two words each, name and value, and the callable one.
                // Operand 0x0102 means 2 positional and 1 keyword argument, so 2 + 2 + 1 = 5
                // words; a star form adds 2 and a method form 1.
                uint32_t n = (v & 0xFF) + 2 * ((v >> 8) & 0xFF) + 1;
                if (op == bc_call_star || op == bc_call_method_star) n += 2;
                if (op == bc_call_method || op == bc_call_method_star) n += 1;
                pop_objects(s, n);
                push(s, K_OBJ);
                break;
            }
            default:
                refuse("opcode");
        }
    }
    if (s.stack.size() > c.stack_limit) refuse("stack overflow");
    if (fall_through) {
        // The last instruction has to return, raise or jump, or execution would continue beyond
        // the code block.
        if (next >= c.end) refuse("runs past the end");
        r.add(next, s);
    }
}

void verify(PyVmObj raw_code, uint32_t n_closed, uint32_t nesting) {
    // Bounds the recursion, since raw codes nest through their constant tables and each level uses
    // native stack.
    if (nesting > 64) refuse("nested too deep");
    const auto* rc = pyvm_ptr<const PyVmRawCode>(raw_code);
    if (pyvm_raw_code_kind(rc) != PYVM_RAW_BYTECODE) refuse("raw code");
    current_offset = -1;
    Code c{};
    c.bytes = pyvm_ptr<const uint8_t>(rc->code);
    c.n_objects = rc->n_objects;
    c.n_raw = rc->n_raw_codes;
    c.n_closed = n_closed;
    c.table = rc->const_table == PYVM_NULL ? nullptr : pyvm_ptr<const PyVmObj>(rc->const_table);
    check_structure(c, rc);
    // Both copies matter: pyvm_make_function decides from the record's flags whether to build a
    // generator, while the yield check in step reads those of the prelude.
    if (pyvm_raw_code_flags(rc) != c.info.scope_flags) refuse("scope flags");

    std::vector<int32_t> closed_of(c.n_raw, -1);
    Run r{c, closed_of, {}, {}, 0};
    r.seen.resize(c.end);
    // A function starts with an empty operand stack, no entries and no running handler.
    State start;
    r.add(c.start, start);
    while (!r.work.empty()) {
        if (++r.steps > MAX_WORK) refuse("too many paths");
        // The item is moved out and removed before step runs, because step appends to the same
        // vector and could relocate its elements.
        auto [at, s] = std::move(r.work.back());
        r.work.pop_back();
        step(r, at, std::move(s));
    }
    // Cleared so that a refusal in a nested code's structure does not name an offset from this
    // one.
    current_offset = -1;
    uint32_t first_raw = c.n_params + c.n_objects;
    for (uint32_t i = 0; i < c.n_raw; ++i) {
        // Nested codes come after the run because it finds how many cells each receives. One that
        // no reachable instruction creates is still checked, with 0 cells.
        verify(c.table[first_raw + i], closed_of[i] < 0 ? 0 : static_cast<uint32_t>(closed_of[i]),
               nesting + 1);
    }
}

}  // namespace

void pyvm_verify_raw_code(PyVmObj raw_code) {
    // The outermost code is called without a closure, so it gets no cells from outside; nested
    // codes are reached from it through the constant tables.
    verify(raw_code, 0, 0);
}
