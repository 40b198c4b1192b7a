// The virtual machine: one activation of a compiled function, its dispatch loop, the handler
// stack of try, with and finally blocks, and the break poll.
//
// The loop keeps host pointers to the frame's words (the frame lives on the Python stack or in a
// generator record; neither moves while it runs) and stores ip and sp back as offsets before
// every operation that may raise, so that the handler search and the traceback see them.
#include <cstring>

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_break.h"
#include "python/core/engine/pyvm_call.h"
#include "python/core/engine/pyvm_frame.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/front/pyvm_rawcode.h"
#include "python/core/objects/pyvm_builtins.h"
#include "python/core/objects/pyvm_class.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_list.h"
#include "python/core/objects/pyvm_module.h"
#include "python/core/objects/pyvm_set.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

namespace {

constexpr uint32_t EXC_FINALLY = 2;
// The last short binary-operation opcode; the five after it are not implemented.
constexpr uint8_t BINARY_OP_SHORT_LAST = 0xfa;

uint32_t read_u16(const uint8_t* p) {
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8);
}

[[noreturn]] void raise_unbound_local() {
    pyvm_raise_msg(pyvm_exc.NameError, "local variable referenced before assignment");
}

[[noreturn]] void raise_name_error(uint32_t name) {
    pyvm_raise_fmt(pyvm_exc.NameError, "name '%q' is not defined", name);
}

// A direct-mapped cache of name look-ups by instruction address: the slot where a name was
// last found in a dictionary's table. An entry is used only when the dictionary still has that
// table and the slot still holds the name, so it never changes what a look-up finds.
struct NameCacheEntry {
    const uint8_t* site;
    PyVmObj table;
    uint32_t index;
};
NameCacheEntry name_cache[256];

// Beside it, by the same address, global names last found in the builtins: the globals' table
// and the map key epoch, which stands still while no key can have come into that table. Apart,
// so that the entries of the hits stay small.
struct MissCacheEntry {
    const uint8_t* site;
    PyVmObj table;
    uint32_t name;
    uint64_t epoch;
};
MissCacheEntry miss_cache[256];

NameCacheEntry& cache_entry(const uint8_t* site) {
    return name_cache[(reinterpret_cast<uintptr_t>(site) >> 1) & 255];
}

// The slot of name in dict by a look-up that the cache entry of site then remembers, or null.
[[gnu::noinline]] PyVmMapElem* uncached_slot(PyVmMap* m, PyVmObj key, NameCacheEntry& c,
                                             const uint8_t* site) {
    PyVmMapElem* e = pyvm_map_lookup(m, key, PYVM_MAP_LOOKUP);
    if (e != nullptr) {
        c.site = site;
        c.table = m->table;
        c.index = static_cast<uint32_t>(e - pyvm_map_slots(m));
    }
    return e;
}

// The slot the cache entry of site remembers for key in m, or null. Inline: a few compares.
inline PyVmMapElem* cached_hit(PyVmMap* m, PyVmObj key, const NameCacheEntry& c,
                               const uint8_t* site) {
    if (c.site == site && c.table == m->table && m->table != PYVM_NULL && c.index < m->capacity) {
        PyVmMapElem* e = &pyvm_map_slots(m)[c.index];
        if (e->key == key) return e;
    }
    return nullptr;
}

// The slot of name in dict through the cache, or null.
inline PyVmMapElem* cached_slot(PyVmObj dict, uint32_t name, const uint8_t* site) {
    PyVmMap* m = pyvm_dict_map(dict);
    NameCacheEntry& c = cache_entry(site);
    PyVmObj key = pyvm_istr_word(name);
    if (PyVmMapElem* e = cached_hit(m, key, c, site)) return e;
    return uncached_slot(m, key, c, site);
}

// A remembered miss holds only for a hashed map of interned keys, whose look-up compares
// words and runs no __eq__.
bool miss_rememberable(const PyVmMap* m) {
    return m->table != PYVM_NULL &&
           (m->header & (PYVM_MAP_ORDERED | PYVM_MAP_ALL_INTERNED)) == PYVM_MAP_ALL_INTERNED;
}

// A global name that the cache entry of site does not hold: a remembered miss, a look-up in
// the globals, then the builtins.
[[gnu::noinline]] PyVmObj load_global_uncached(PyVmMap* m, uint32_t name, NameCacheEntry& c,
                                               const uint8_t* site) {
    MissCacheEntry& miss = miss_cache[&c - name_cache];
    if (miss.site == site && miss.name == name && miss.table == m->table &&
        miss.epoch == pyvm_map_key_epoch) {
        return pyvm_builtins_lookup(name);
    }
    PyVmMapElem* e = uncached_slot(m, pyvm_istr_word(name), c, site);
    if (e != nullptr) return e->value;
    PyVmObj v = pyvm_builtins_lookup(name);
    if (v == PYVM_NULL) raise_name_error(name);
    if (miss_rememberable(m)) miss = {site, m->table, name, pyvm_map_key_epoch};
    return v;
}

// Inline: a hit is a few compares in the dispatch loop.
[[gnu::always_inline]] inline PyVmObj load_global(uint32_t name, const uint8_t* site) {
    PyVmMap* m = pyvm_dict_map(pyvm_state->roots.globals);
    NameCacheEntry& c = cache_entry(site);
    if (PyVmMapElem* e = cached_hit(m, pyvm_istr_word(name), c, site)) return e->value;
    return load_global_uncached(m, name, c, site);
}

PyVmObj load_name(uint32_t name, const uint8_t* site) {
    PyVmRoots& r = pyvm_state->roots;
    if (r.locals != r.globals) {
        PyVmObj v = pyvm_dict_get(r.locals, pyvm_istr_word(name));
        if (v != PYVM_NULL) return v;
    }
    return load_global(name, site);
}

[[gnu::noinline]] void store_uncached(PyVmObj dict, uint32_t name, PyVmObj value,
                                      const uint8_t* site) {
    if ((pyvm_dict_map(dict)->header & PYVM_MAP_FIXED) != 0) {
        pyvm_raise_msg(pyvm_exc.TypeError, nullptr);
    }
    PyVmMapElem* e = cached_slot(dict, name, site);
    if (e != nullptr) {
        e->value = value;
        return;
    }
    pyvm_dict_store(dict, pyvm_istr_word(name), value);
}

// Inline: a store over a name the cache holds is a few compares in the dispatch loop.
[[gnu::always_inline]] inline void store_in(PyVmObj dict, uint32_t name, PyVmObj value,
                                            const uint8_t* site) {
    PyVmMap* m = pyvm_dict_map(dict);
    if ((m->header & PYVM_MAP_FIXED) == 0) {
        if (PyVmMapElem* e = cached_hit(m, pyvm_istr_word(name), cache_entry(site), site)) {
            e->value = value;
            return;
        }
    }
    store_uncached(dict, name, value, site);
}

void delete_in(PyVmObj dict, uint32_t name) {
    PyVmMap* m = pyvm_dict_map(dict);
    if ((m->header & PYVM_MAP_FIXED) != 0) pyvm_raise_msg(pyvm_exc.TypeError, nullptr);
    if (pyvm_map_lookup(m, pyvm_istr_word(name), PYVM_MAP_REMOVE_IF_FOUND) == nullptr) {
        pyvm_nlr_jump(pyvm_exception_new_arg(pyvm_exc.KeyError, pyvm_istr_word(name)));
    }
}

// The running activation: host views of the frame's words.
struct Run {
    PyVmCodeState* frame;
    const uint8_t* code;    // the code block
    const PyVmObj* consts;  // the constant table
    PyVmObj* state;
    PyVmExcStackEntry* exc_base;
    uint32_t n_state;
    uint32_t exc_n;  // entries in use
    bool in_except;
    uint32_t poll;
    uint32_t base;  // the count of running calls (below) when this activation started

    // Takes frame as the running activation.
    void load(PyVmCodeState* f) {
        frame = f;
        code = pyvm_ptr<const uint8_t>(pyvm_ptr<PyVmFunBc>(f->fun_bc)->bytecode);
        consts = pyvm_ptr<const PyVmObj>(pyvm_ptr<PyVmFunBc>(f->fun_bc)->const_table);
        state = f->state;
        n_state = f->n_state;
        exc_base = reinterpret_cast<PyVmExcStackEntry*>(f->state + f->n_state);
        exc_n = f->exc_sp >> 1;
        in_except = (f->exc_sp & 1) != 0;
    }

    PyVmObj* local(uint32_t i) const { return &state[n_state - 1 - i]; }
    PyVmExcStackEntry* exc_top() const { return &exc_base[exc_n - 1]; }
    void save_exc() { frame->exc_sp = (exc_n << 1) | (in_except ? 1u : 0u); }
    PyVmObj* sp_of_entry(const PyVmExcStackEntry* e) const {
        return &state[static_cast<int32_t>(e->val_sp >> 2) - 1];
    }
    void push_entry(uint32_t handler, PyVmObj* sp, bool finally) {
        PyVmExcStackEntry* e = &exc_base[exc_n++];
        e->handler = handler;
        e->val_sp = (static_cast<uint32_t>(sp - state + 1) << 2) | (in_except ? 1u : 0u) |
                    (finally ? EXC_FINALLY : 0u);
        e->prev_exc = PYVM_NULL;
        in_except = false;
    }
    void pop_entry() {
        if (exc_n == 0) pyvm_raise_assertion();
        in_except = (exc_top()->val_sp & 1) != 0;
        --exc_n;
    }
};

// Calls of bytecode functions that run in the caller's dispatch loop, without a machine-stack
// frame of their own: the callee's frame goes on the Python stack as for any call, and the
// caller's frame and break counter wait here. The Python stack holds at most this many frames
// (a frame takes at least 32 bytes); a call beyond it takes the nested way. The running calls
// above an activation's base are its own; activations nested through host code (a builtin
// calling back) start their base at the count they find.
struct RunningCall {
    PyVmCodeState* caller;
    const uint8_t* code;    // the caller's code block
    const PyVmObj* consts;  // and constant table
    uint8_t* end;           // the Python stack's end past the callee's frame
    uint32_t resume;        // the caller's ip past its call instruction
    uint32_t poll;
};
constexpr uint32_t RUNNING_CALLS_MAX = PYVM_PYSTACK_SIZE / 32;
RunningCall running_calls[RUNNING_CALLS_MAX];
uint32_t running_count = 0;

// The dispatch loop's views of the running activation that a call changes.
struct LoopView {
    const uint8_t* ip;
    PyVmObj* sp;
    PyVmObj* slot0;
};

// Starts fn on n_args positional words at args in place of the running activation (whose ip
// names the call, resume past it, and whose sp the function's word): true with the callee's
// views in view, or false with nothing changed when the call needs the general binding
// (keywords, defaults, *args, cells) or room runs out. The checks and the allocation that may
// raise come before anything changes. No machine-stack check: a call run in the loop takes
// none, and the activation's start checked the loop's own.
[[gnu::always_inline]] inline bool enter_call(Run& run, PyVmObj fn, uint32_t n_args,
                                              const PyVmObj* args, uint32_t poll, uint32_t resume,
                                              LoopView& view) {
    if (running_count == RUNNING_CALLS_MAX) return false;
    const auto* f = pyvm_ptr<const PyVmFunBc>(fn);
    const uint8_t* code = pyvm_ptr<const uint8_t>(f->bytecode);
    PyVmCodeInfo info;
    pyvm_code_info(code, &info);
    auto* frame = static_cast<PyVmCodeState*>(
        pyvm_pystack_alloc(pyvm_frame_bytes(info.n_state, info.n_exc_stack)));
    if (!pyvm_bind_positional(frame, info, code, n_args, 0, args)) {
        pyvm_pystack_free(frame);
        return false;
    }
    frame->fun_bc = fn;
    PyVmRoots& roots = pyvm_state->roots;
    frame->old_globals = roots.globals;
    roots.globals = f->globals;
    run.save_exc();
    running_calls[running_count++] = {run.frame, run.code, run.consts, pyvm_state->pystack_cur,
                                      resume,    poll};
    view.ip = code + info.bytecode + 1;
    view.sp = frame->state - 1;
    view.slot0 = frame->state + info.n_state - 1;
    // As run.load(frame) would set it, from what is at hand.
    run.frame = frame;
    run.code = code;
    run.consts = pyvm_ptr<const PyVmObj>(f->const_table);
    run.state = frame->state;
    run.n_state = info.n_state;
    run.exc_base = reinterpret_cast<PyVmExcStackEntry*>(frame->state + info.n_state);
    run.exc_n = 0;
    run.in_except = false;
    return true;
}

// Ends the running call on top: the caller runs again after its call instruction with value
// (null for an exception, which the caller then meets at the call) in place of the function's
// word. Gives the caller's break counter.
uint32_t leave_call(Run& run, PyVmObj value) {
    const RunningCall& c = running_calls[--running_count];
    pyvm_state->roots.globals = run.frame->old_globals;
    pyvm_state->pystack_cur = reinterpret_cast<uint8_t*>(run.frame);
    PyVmCodeState* caller = c.caller;
    run.frame = caller;
    run.code = c.code;
    run.consts = c.consts;
    run.state = caller->state;
    run.n_state = caller->n_state;
    run.exc_base = reinterpret_cast<PyVmExcStackEntry*>(caller->state + caller->n_state);
    run.exc_n = caller->exc_sp >> 1;
    run.in_except = (caller->exc_sp & 1) != 0;
    if (value != PYVM_NULL) {
        caller->state[caller->sp] = value;
        caller->ip = c.resume;
    }
    return c.poll;
}

// What the dispatch loop hands back besides yield and exception: a return to continue through
// the handler entries, or a jump leaving handler entries (target and count on the stack).
constexpr uint32_t RUN_RETURN = 10;
constexpr uint32_t RUN_JUMP = 11;

// Runs instructions from the frame's ip until the activation returns or yields.
[[gnu::noinline]] uint32_t dispatch(Run& run, PyVmObj& inject) {
    PyVmCodeState* frame;
    const uint8_t* code;
    PyVmObj* state;
    const uint8_t* ip;
    PyVmObj* sp;
    PyVmObj* slot0;
    const PyVmObj* consts;
    // The running activation's views, again after a call started or ended in this loop.
    auto load = [&] {
        frame = run.frame;
        code = run.code;
        state = run.state;
        ip = code + frame->ip;
        sp = &state[frame->sp];
        slot0 = run.local(0);
        consts = run.consts;
    };
    load();

#define SAVE() \
    (frame->ip = static_cast<uint32_t>(op_ip - code), frame->sp = static_cast<int32_t>(sp - state))
#define PUSH(v) (*++sp = (v))
#define POP() (*sp--)
#define TOP() (*sp)
#define LOCAL(i) (slot0 - (i))

    if (inject != PYVM_NULL && *ip != bc_yield_from) {
        PyVmObj e = inject;
        inject = PYVM_NULL;
        pyvm_nlr_jump(pyvm_make_raise_obj(e));
    }

    // The break counter and the pending-exception word, kept at hand while the loop runs; the
    // counter goes back to the activation however the loop is left.
    struct PollCounter {
        uint32_t value;
        uint32_t* home;
        ~PollCounter() { *home = value; }
    } poll{run.poll, &run.poll};
    PyVmObj* const pending = &pyvm_state->roots.pending;
    // The outcome of a comparison of two small ints, for the conditional jump after it.
    bool compare_holds = false;

    // Threaded dispatch: the code of each instruction is reached through a table of label
    // addresses, every opcode an entry of its own, filled at the first run.
    static const void* targets[256];
    if (targets[0] == nullptr) {
        for (const void*& t : targets) t = &&L_unused;
        for (unsigned op = bc_push_small_int_short; op <= bc_load_local_short - 1; ++op)
            targets[op] = &&L_range_0;
        for (unsigned op = bc_load_local_short; op <= bc_store_local_short - 1; ++op)
            targets[op] = &&L_range_1;
        for (unsigned op = bc_store_local_short; op <= bc_unary_op_short - 1; ++op)
            targets[op] = &&L_range_2;
        for (unsigned op = bc_unary_op_short; op <= bc_binary_op_short - 1; ++op)
            targets[op] = &&L_range_3;
        for (unsigned op = bc_binary_op_short; op <= BINARY_OP_SHORT_LAST; ++op)
            targets[op] = &&L_range_4;
        for (unsigned op = BINARY_OP_SHORT_LAST + 1; op <= 0xff; ++op) targets[op] = &&L_range_5;
        const struct {
            uint32_t bop;
            const void* target;
        } small_binary[] = {
            {PYVM_BINARY_ADD, &&L_small_add},
            {PYVM_BINARY_INPLACE_ADD, &&L_small_add},
            {PYVM_BINARY_SUBTRACT, &&L_small_subtract},
            {PYVM_BINARY_INPLACE_SUBTRACT, &&L_small_subtract},
            {PYVM_BINARY_LESS, &&L_small_less},
            {PYVM_BINARY_MORE, &&L_small_more},
            {PYVM_BINARY_LESS_EQUAL, &&L_small_less_equal},
            {PYVM_BINARY_MORE_EQUAL, &&L_small_more_equal},
        };
        for (const auto& b : small_binary) targets[uint32_t{bc_binary_op_short} + b.bop] = b.target;
        targets[bc_push_false] = &&L_bc_push_false;
        targets[bc_push_none] = &&L_bc_push_none;
        targets[bc_push_true] = &&L_bc_push_true;
        targets[bc_push_int] = &&L_bc_push_int;
        targets[bc_push_str] = &&L_bc_push_str;
        targets[bc_push_const] = &&L_bc_push_const;
        targets[bc_push_null] = &&L_bc_push_null;
        targets[bc_load_local] = &&L_bc_load_local;
        targets[bc_load_cell] = &&L_bc_load_cell;
        targets[bc_load_name] = &&L_bc_load_name;
        targets[bc_load_global] = &&L_bc_load_global;
        targets[bc_load_attr] = &&L_bc_load_attr;
        targets[bc_load_method] = &&L_bc_load_method;
        targets[bc_load_super_method] = &&L_bc_load_super_method;
        targets[bc_build_class_fn] = &&L_bc_build_class_fn;
        targets[bc_subscr_load] = &&L_bc_subscr_load;
        targets[bc_store_local] = &&L_bc_store_local;
        targets[bc_store_cell] = &&L_bc_store_cell;
        targets[bc_store_name] = &&L_bc_store_name;
        targets[bc_store_global] = &&L_bc_store_global;
        targets[bc_store_attr] = &&L_bc_store_attr;
        targets[bc_subscr_store] = &&L_bc_subscr_store;
        targets[bc_delete_local] = &&L_bc_delete_local;
        targets[bc_delete_cell] = &&L_bc_delete_cell;
        targets[bc_delete_name] = &&L_bc_delete_name;
        targets[bc_delete_global] = &&L_bc_delete_global;
        targets[bc_dup] = &&L_bc_dup;
        targets[bc_dup2] = &&L_bc_dup2;
        targets[bc_pop] = &&L_bc_pop;
        targets[bc_swap] = &&L_bc_swap;
        targets[bc_rot3] = &&L_bc_rot3;
        targets[bc_jump] = &&L_bc_jump;
        targets[bc_pop_jump_true] = &&L_bc_pop_jump_true;
        targets[bc_pop_jump_false] = &&L_bc_pop_jump_false;
        targets[bc_jump_true_or_pop] = &&L_bc_jump_true_or_pop;
        targets[bc_jump_false_or_pop] = &&L_bc_jump_false_or_pop;
        targets[bc_with_enter] = &&L_bc_with_enter;
        targets[bc_with_exit] = &&L_bc_with_exit;
        targets[bc_try_except] = &&L_bc_try_except;
        targets[bc_try_finally] = &&L_bc_try_finally;
        targets[bc_finally_end] = &&L_bc_finally_end;
        targets[bc_iter] = &&L_bc_iter;
        targets[bc_iter_on_stack] = &&L_bc_iter_on_stack;
        targets[bc_iter_next] = &&L_bc_iter_next;
        targets[bc_block_pop] = &&L_bc_block_pop;
        targets[bc_except_pop] = &&L_bc_except_pop;
        targets[bc_unwind_jump] = &&L_bc_unwind_jump;
        targets[bc_tuple] = &&L_bc_tuple;
        targets[bc_list] = &&L_bc_list;
        targets[bc_set] = &&L_bc_set;
        targets[bc_map] = &&L_bc_map;
        targets[bc_map_store] = &&L_bc_map_store;
        targets[bc_comp_store] = &&L_bc_comp_store;
        targets[bc_slice] = &&L_bc_slice;
        targets[bc_unpack] = &&L_bc_unpack;
        targets[bc_unpack_star] = &&L_bc_unpack_star;
        targets[bc_return] = &&L_bc_return;
        targets[bc_raise] = &&L_bc_raise;
        targets[bc_yield] = &&L_bc_yield;
        targets[bc_yield_from] = &&L_bc_yield_from;
        targets[bc_function] = &&L_bc_function;
        targets[bc_function_defaults] = &&L_bc_function_defaults;
        targets[bc_closure] = &&L_bc_closure;
        targets[bc_closure_defaults] = &&L_bc_closure_defaults;
        targets[bc_call] = &&L_bc_call;
        targets[bc_call_method] = &&L_bc_call_method;
        targets[bc_call_star] = &&L_bc_call_star;
        targets[bc_call_method_star] = &&L_bc_call_method_star;
        targets[bc_import] = &&L_bc_import;
        targets[bc_import_from] = &&L_bc_import_from;
        targets[bc_import_all] = &&L_bc_import_all;
    }

    // The next instruction straight from the one that ran, for the short forms: the poll, then
    // the jump through the table, as at the top of the loop.
#define NEXT()                          \
    do {                                \
        if (poll.value > 100) goto top; \
        ++poll.value;                   \
        op_ip = ip;                     \
        op = *ip++;                     \
        goto* targets[op];              \
    } while (0)

    // A call started in this loop (enter_call gave the callee's views): as at the start of an
    // activation, a break poll, then the callee's first instruction (the poll may raise in the
    // callee).
#define START_CALL(view)      \
    do {                      \
        frame = run.frame;    \
        code = run.code;      \
        state = run.state;    \
        consts = run.consts;  \
        ip = (view).ip;       \
        sp = (view).sp;       \
        slot0 = (view).slot0; \
        poll.value = 0;       \
        pyvm_break_poll();    \
        goto top;             \
    } while (0)

    for (;;) {
    top:
        if (poll.value > 100) {
            poll.value = 0;
            const uint8_t* op_ip = ip;
            SAVE();
            pyvm_break_poll();
        } else {
            ++poll.value;
        }
        // The frame's ip names the running instruction whenever something may read it: every
        // instruction that can raise, call out or leave the loop stores it first (SAVE).
        const uint8_t* op_ip = ip;
        uint8_t op = *ip++;
        // The switch is entered only through the table: its labels mark the code of each
        // instruction, and a break ends one (the pending-exception test below follows).
        goto* targets[op];
        switch (op) {
            // The pushes run no code of their own: straight on to the next (NEXT).
            case bc_push_false:
            L_bc_push_false:
                PUSH(pyvm_false);
                NEXT();
            case bc_push_none:
            L_bc_push_none:
                PUSH(pyvm_none);
                NEXT();
            case bc_push_true:
            L_bc_push_true:
                PUSH(pyvm_true);
                NEXT();
            case bc_push_int:
            L_bc_push_int:
                PUSH(pyvm_small(pyvm_decode_sint(&ip)));
                NEXT();
            case bc_push_str:
            L_bc_push_str:
                PUSH(pyvm_istr_word(read_u16(ip)));
                ip += 2;
                NEXT();
            case bc_push_const:
            L_bc_push_const:
                PUSH(consts[pyvm_decode_uint(&ip)]);
                NEXT();
            case bc_push_null:
            L_bc_push_null:
                PUSH(PYVM_NULL);
                NEXT();
            case bc_load_local:
            L_bc_load_local : {
                PyVmObj v = *LOCAL(pyvm_decode_uint(&ip));
                if (v == PYVM_NULL) {
                    SAVE();
                    raise_unbound_local();
                }
                PUSH(v);
                break;
            }
            case bc_load_cell:
            L_bc_load_cell : {
                PyVmObj v = pyvm_ptr<PyVmCell>(*LOCAL(pyvm_decode_uint(&ip)))->obj;
                if (v == PYVM_NULL) {
                    SAVE();
                    raise_unbound_local();
                }
                PUSH(v);
                break;
            }
            case bc_load_name:
            L_bc_load_name : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                PUSH(load_name(name, op_ip));
                break;
            }
            case bc_load_global:
            L_bc_load_global : {
                uint32_t name = read_u16(ip);
                ip += 2;
                // A name the cache holds is read without anything that could raise or run
                // code; only a look-up needs the frame's ip and sp stored.
                PyVmMap* m = pyvm_dict_map(pyvm_state->roots.globals);
                NameCacheEntry& c = cache_entry(op_ip);
                if (PyVmMapElem* e = cached_hit(m, pyvm_istr_word(name), c, op_ip)) {
                    PUSH(e->value);
                    NEXT();
                }
                SAVE();
                PUSH(load_global_uncached(m, name, c, op_ip));
                break;
            }
            case bc_load_attr:
            L_bc_load_attr : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                PyVmObj dest[2];
                pyvm_load_method(TOP(), name, dest);
                TOP() = dest[1] == PYVM_NULL ? dest[0] : pyvm_bound_meth_new(dest[0], dest[1]);
                break;
            }
            case bc_load_method:
            L_bc_load_method : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                PyVmObj dest[2];
                pyvm_load_method(TOP(), name, dest);
                sp[0] = dest[0];
                sp[1] = dest[1];
                ++sp;
                break;
            }
            case bc_load_super_method:
            L_bc_load_super_method : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                PyVmObj dest[2];
                pyvm_super_load_method(sp[-1], sp[0], name, dest);
                --sp;
                sp[-1] = dest[0];
                sp[0] = dest[1];
                break;
            }
            case bc_build_class_fn:
            L_bc_build_class_fn:
                PUSH(pyvm_builtins_lookup(PYQ___build_class__));
                break;
            case bc_subscr_load:
            L_bc_subscr_load : {
                SAVE();
                PyVmObj index = POP();
                TOP() = pyvm_subscr(TOP(), index, PYVM_SENTINEL);
                break;
            }
            case bc_store_local:
            L_bc_store_local:
                *LOCAL(pyvm_decode_uint(&ip)) = POP();
                break;
            case bc_store_cell:
            L_bc_store_cell:
                pyvm_ptr<PyVmCell>(*LOCAL(pyvm_decode_uint(&ip)))->obj = POP();
                break;
            case bc_store_name:
            L_bc_store_name : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                store_in(pyvm_state->roots.locals, name, TOP(), op_ip);
                --sp;
                break;
            }
            case bc_store_global:
            L_bc_store_global : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                store_in(pyvm_state->roots.globals, name, TOP(), op_ip);
                --sp;
                break;
            }
            case bc_store_attr:
            L_bc_store_attr : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                pyvm_store_attr(sp[0], name, sp[-1]);
                sp -= 2;
                break;
            }
            case bc_subscr_store:
            L_bc_subscr_store:
                SAVE();
                pyvm_subscr(sp[-1], sp[0], sp[-2]);
                sp -= 3;
                break;
            case bc_delete_local:
            L_bc_delete_local : {
                PyVmObj* slot = LOCAL(pyvm_decode_uint(&ip));
                if (*slot == PYVM_NULL) {
                    SAVE();
                    raise_unbound_local();
                }
                *slot = PYVM_NULL;
                break;
            }
            case bc_delete_cell:
            L_bc_delete_cell : {
                auto* cell = pyvm_ptr<PyVmCell>(*LOCAL(pyvm_decode_uint(&ip)));
                if (cell->obj == PYVM_NULL) {
                    SAVE();
                    raise_unbound_local();
                }
                cell->obj = PYVM_NULL;
                break;
            }
            case bc_delete_name:
            L_bc_delete_name:
            case bc_delete_global:
            L_bc_delete_global : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                delete_in(
                    op == bc_delete_name ? pyvm_state->roots.locals : pyvm_state->roots.globals,
                    name);
                break;
            }
            // The stack shuffles run no code of their own: straight on to the next (NEXT).
            case bc_dup:
            L_bc_dup:
                sp[1] = sp[0];
                ++sp;
                NEXT();
            case bc_dup2:
            L_bc_dup2 : {
                // Word by word: the top word was most often stored by the instruction just
                // before, and one 8-byte load across it and the word below would wait for that
                // store to leave the store buffer (the loop counter of every range loop).
                PyVmObj below = sp[-1];
                PyVmObj top = sp[0];
                asm("" : "+r"(top));
                sp[1] = below;
                sp[2] = top;
                sp += 2;
                NEXT();
            }
            case bc_pop:
            L_bc_pop:
                --sp;
                NEXT();
            case bc_swap:
            L_bc_swap : {
                PyVmObj t = sp[0];
                sp[0] = sp[-1];
                sp[-1] = t;
                NEXT();
            }
            case bc_rot3:
            L_bc_rot3 : {
                PyVmObj t = sp[0];
                sp[0] = sp[-1];
                sp[-1] = sp[-2];
                sp[-2] = t;
                break;
            }
            case bc_jump:
            L_bc_jump : {
                uint32_t v = read_u16(ip);
                ip += 2;
                ip += static_cast<int32_t>(v) - static_cast<int32_t>(PYVM_JUMP_BIAS);
                NEXT();
            }
            case bc_pop_jump_true:
            L_bc_pop_jump_true:
            case bc_pop_jump_false:
            L_bc_pop_jump_false : {
                uint32_t v = read_u16(ip);
                ip += 2;
                PyVmObj x = POP();
                int32_t offset = static_cast<int32_t>(v) - static_cast<int32_t>(PYVM_JUMP_BIAS);
                // True, False and None run no code: the next instruction follows at once.
                if (x == pyvm_true) {
                    if (op == bc_pop_jump_true) ip += offset;
                    NEXT();
                }
                if (x == pyvm_false || x == pyvm_none) {
                    if (op == bc_pop_jump_false) ip += offset;
                    NEXT();
                }
                SAVE();
                if (pyvm_is_true(x) == (op == bc_pop_jump_true)) ip += offset;
                break;
            }
            case bc_jump_true_or_pop:
            L_bc_jump_true_or_pop:
            case bc_jump_false_or_pop:
            L_bc_jump_false_or_pop : {
                uint32_t v = read_u16(ip);
                ip += 2;
                SAVE();
                if (pyvm_is_true(TOP()) == (op == bc_jump_true_or_pop)) {
                    ip += static_cast<int32_t>(v) - static_cast<int32_t>(PYVM_JUMP_BIAS);
                } else {
                    --sp;
                }
                break;
            }
            case bc_with_enter:
            L_bc_with_enter : {
                uint32_t v = read_u16(ip);
                ip += 2;
                SAVE();
                PyVmObj mgr = TOP();
                PyVmObj exit_pair[2], enter_pair[2];
                pyvm_load_method(mgr, PYQ___exit__, exit_pair);
                pyvm_load_method(mgr, PYQ___enter__, enter_pair);
                sp[0] = exit_pair[0];
                sp[1] = exit_pair[1];
                ++sp;
                SAVE();
                PyVmObj entered = pyvm_call_method(enter_pair, 0, nullptr);
                run.push_entry(static_cast<uint32_t>(ip - code) + v, sp, true);
                PUSH(entered);
                break;
            }
            case bc_with_exit:
            L_bc_with_exit : {
                SAVE();
                PyVmObj x = TOP();
                PyVmObj nones[3] = {pyvm_none, pyvm_none, pyvm_none};
                if (x == pyvm_none) {
                    PyVmObj pair[2] = {sp[-2], sp[-1]};
                    pyvm_call_method(pair, 3, nones);
                    sp -= 2;
                    TOP() = pyvm_none;
                } else if (pyvm_is_small(x)) {
                    PyVmObj kept = sp[-1];
                    PyVmObj pair[2] = {sp[-3], sp[-2]};
                    pyvm_call_method(pair, 3, nones);
                    sp -= 2;
                    sp[-1] = kept;
                    sp[0] = x;
                } else {
                    if (!pyvm_exception_is_instance(x)) pyvm_raise_assertion();
                    PyVmObj pair[2] = {sp[-2], sp[-1]};
                    PyVmObj args[3] = {pyvm_type_of(x), x, pyvm_none};
                    PyVmObj r = pyvm_call_method(pair, 3, args);
                    if (pyvm_is_true(r)) {
                        sp -= 2;
                        TOP() = pyvm_none;
                        run.pop_entry();
                    }
                }
                break;
            }
            case bc_try_except:
            L_bc_try_except:
            case bc_try_finally:
            L_bc_try_finally : {
                uint32_t v = read_u16(ip);
                ip += 2;
                run.push_entry(static_cast<uint32_t>(ip - code) + v, sp, op == bc_try_finally);
                break;
            }
            case bc_finally_end:
            L_bc_finally_end : {
                PyVmObj x = TOP();
                if (x == pyvm_none) {
                    --sp;
                    break;
                }
                if (pyvm_is_small(x)) {
                    // A return or a jump that a finally block interrupted goes on.
                    bool is_return = pyvm_small_value(x) < 0;
                    if (is_return) --sp;
                    SAVE();
                    run.save_exc();
                    return is_return ? RUN_RETURN : RUN_JUMP;
                }
                SAVE();
                if (!pyvm_exception_is_instance(x)) pyvm_raise_assertion();
                pyvm_nlr_jump(x);
            }
            case bc_iter:
            L_bc_iter : {
                SAVE();
                TOP() = pyvm_getiter(TOP(), PYVM_NULL);
                break;
            }
            case bc_iter_on_stack:
            L_bc_iter_on_stack : {
                SAVE();
                PyVmObj obj = TOP();
                PyVmObj buffer = pyvm_word_of(sp);
                PyVmObj it = pyvm_getiter(obj, buffer);
                if (it != buffer) {
                    sp[0] = PYVM_NULL;
                    sp[1] = it;
                }
                sp += 3;
                break;
            }
            case bc_iter_next:
            L_bc_iter_next : {
                uint32_t v = read_u16(ip);
                ip += 2;
                SAVE();
                PyVmObj* slots = sp - 3;
                PyVmObj it = slots[0] == PYVM_NULL ? slots[1] : pyvm_word_of(slots);
                PyVmObj item = pyvm_iternext_allow_raise(it);
                if (item == PYVM_NULL) {
                    sp -= 4;
                    ip += v;
                } else {
                    PUSH(item);
                }
                break;
            }
            case bc_block_pop:
            L_bc_block_pop:
                SAVE();
                run.pop_entry();
                break;
            case bc_except_pop:
            L_bc_except_pop:
                SAVE();
                if (!run.in_except) pyvm_raise_assertion();
                run.pop_entry();
                break;
            case bc_unwind_jump:
            L_bc_unwind_jump : {
                uint32_t v = read_u16(ip);
                ip += 2;
                uint32_t target = static_cast<uint32_t>(ip - code) + v - PYVM_JUMP_BIAS;
                uint32_t count = *ip++;
                PUSH(pyvm_small(static_cast<int32_t>(target)));
                PUSH(pyvm_small(static_cast<int32_t>(count)));
                SAVE();
                run.save_exc();
                return RUN_JUMP;
            }
            case bc_tuple:
            L_bc_tuple : {
                uint32_t n = pyvm_decode_uint(&ip);
                SAVE();
                sp -= n;
                PyVmObj t = n == 0 ? pyvm_empty_tuple : pyvm_tuple_new(n, sp + 1);
                PUSH(t);
                break;
            }
            case bc_list:
            L_bc_list : {
                uint32_t n = pyvm_decode_uint(&ip);
                SAVE();
                PyVmObj l = pyvm_list_new(n);
                for (uint32_t i = 0; i < n; ++i)
                    pyvm_list_append(l, sp[static_cast<int32_t>(i) + 1 - static_cast<int32_t>(n)]);
                sp -= n;
                PUSH(l);
                break;
            }
            case bc_set:
            L_bc_set : {
                uint32_t n = pyvm_decode_uint(&ip);
                SAVE();
                sp -= n;
                PyVmObj set = pyvm_setobj_new(n, sp + 1);
                PUSH(set);
                break;
            }
            case bc_map:
            L_bc_map : {
                uint32_t n = pyvm_decode_uint(&ip);
                SAVE();
                PUSH(pyvm_dict_new(n));
                break;
            }
            case bc_map_store:
            L_bc_map_store : {
                SAVE();
                pyvm_dict_store(sp[-2], sp[0], sp[-1]);
                sp -= 2;
                break;
            }
            case bc_comp_store:
            L_bc_comp_store : {
                uint32_t v = pyvm_decode_uint(&ip);
                SAVE();
                PyVmObj coll = sp[-static_cast<int32_t>(v >> 2)];
                switch (v & 3) {
                    case 0:
                        pyvm_list_append(coll, POP());
                        break;
                    case 2:
                        pyvm_set_add(coll, POP());
                        break;
                    default:
                        pyvm_dict_store(coll, sp[0], sp[-1]);
                        sp -= 2;
                        break;
                }
                break;
            }
            case bc_slice:
            L_bc_slice : {
                uint32_t n = pyvm_decode_uint(&ip);
                SAVE();
                PyVmObj step = pyvm_none;
                if (n == 3) step = POP();
                PyVmObj stop = POP();
                TOP() = pyvm_slice_new(TOP(), stop, step);
                break;
            }
            case bc_unpack:
            L_bc_unpack : {
                uint32_t n = pyvm_decode_uint(&ip);
                SAVE();
                PyVmObj seq = TOP();
                pyvm_unpack_sequence(seq, n, sp);
                // Signed: unpacking into no targets ([] = ()) takes the sequence away.
                sp += static_cast<int32_t>(n) - 1;
                break;
            }
            case bc_unpack_star:
            L_bc_unpack_star : {
                uint32_t v = pyvm_decode_uint(&ip);
                SAVE();
                PyVmObj seq = TOP();
                pyvm_unpack_ex(seq, v, sp);
                sp += (v & 0xFF) + ((v >> 8) & 0xFF);
                break;
            }
            case bc_return:
            L_bc_return:
                if (run.exc_n == 0 && running_count > run.base) {
                    // No handler entries to pass: the caller goes on in this loop after its
                    // call instruction, which its frame's ip still names (as leave_call, with
                    // the views kept at hand).
                    PyVmObj value = *sp;
                    const RunningCall& c = running_calls[--running_count];
                    pyvm_state->roots.globals = frame->old_globals;
                    pyvm_state->pystack_cur = reinterpret_cast<uint8_t*>(frame);
                    frame = c.caller;
                    code = c.code;
                    consts = c.consts;
                    state = frame->state;
                    uint32_t n_state = frame->n_state;
                    uint32_t exc_sp = frame->exc_sp;
                    slot0 = state + n_state - 1;
                    sp = &state[frame->sp];
                    *sp = value;
                    ip = code + c.resume;
                    poll.value = c.poll;
                    run.frame = frame;
                    run.code = code;
                    run.consts = consts;
                    run.state = state;
                    run.n_state = n_state;
                    run.exc_base = reinterpret_cast<PyVmExcStackEntry*>(state + n_state);
                    run.exc_n = exc_sp >> 1;
                    run.in_except = (exc_sp & 1) != 0;
                    // As after any call instruction.
                    if (*pending != PYVM_NULL) {
                        frame->sp = static_cast<int32_t>(sp - state);
                        PyVmObj e = *pending;
                        *pending = PYVM_NULL;
                        pyvm_nlr_jump(e);
                    }
                    goto top;
                }
                SAVE();
                run.save_exc();
                return RUN_RETURN;
            case bc_raise:
            L_bc_raise : {
                uint32_t n = *ip++;
                SAVE();
                if (n == 0) {
                    for (uint32_t i = run.exc_n; i > 0; --i) {
                        PyVmObj prev = run.exc_base[i - 1].prev_exc;
                        if (prev != PYVM_NULL) pyvm_nlr_jump(prev);
                    }
                    pyvm_raise_msg(pyvm_exc.RuntimeError, "no active exception to reraise");
                }
                if (n == 2) --sp;
                pyvm_nlr_jump(pyvm_make_raise_obj(TOP()));
            }
            case bc_yield:
            L_bc_yield:
                frame->ip = static_cast<uint32_t>(ip - code);
                frame->sp = static_cast<int32_t>(sp - state);
                run.save_exc();
                return PYVM_RETURN_YIELD;
            case bc_yield_from:
            L_bc_yield_from : {
                SAVE();
                PyVmObj send = sp[0];
                PyVmObj sub = sp[-1];
                PyVmObj throw_value = PYVM_NULL;
                if (inject != PYVM_NULL) {
                    throw_value = inject;
                    inject = PYVM_NULL;
                    send = pyvm_none;
                }
                PyVmObj out = PYVM_NULL;
                PyVmVmReturn r = pyvm_resume(sub, send, throw_value, &out);
                if (r == PYVM_RETURN_YIELD) {
                    sp[0] = out;
                    frame->ip = static_cast<uint32_t>(op_ip - code);
                    frame->sp = static_cast<int32_t>(sp - state);
                    run.save_exc();
                    return PYVM_RETURN_YIELD;
                }
                bool rethrow = throw_value != PYVM_NULL &&
                               pyvm_exception_matches(throw_value, pyvm_exc.GeneratorExit);
                if (r == PYVM_RETURN_NORMAL) {
                    --sp;
                    TOP() = out == PYVM_NULL ? pyvm_none : out;
                    if (rethrow) pyvm_nlr_jump(pyvm_make_raise_obj(throw_value));
                } else {
                    if (!pyvm_exception_matches(out, pyvm_exc.StopIteration)) pyvm_nlr_jump(out);
                    --sp;
                    TOP() = pyvm_exception_get_value(out);
                    if (rethrow) pyvm_nlr_jump(pyvm_make_raise_obj(throw_value));
                }
                break;
            }
            case bc_function:
            L_bc_function : {
                uint32_t n = pyvm_decode_uint(&ip);
                SAVE();
                PUSH(pyvm_make_function(consts[n], PYVM_NULL, PYVM_NULL));
                break;
            }
            case bc_function_defaults:
            L_bc_function_defaults : {
                uint32_t n = pyvm_decode_uint(&ip);
                SAVE();
                PyVmObj def_kw = POP();
                TOP() = pyvm_make_function(consts[n], TOP(), def_kw);
                break;
            }
            case bc_closure:
            L_bc_closure:
            case bc_closure_defaults:
            L_bc_closure_defaults : {
                uint32_t n = pyvm_decode_uint(&ip);
                uint32_t n_closed = *ip++;
                SAVE();
                uint32_t words = n_closed + (op == bc_closure_defaults ? 2 : 0);
                sp -= words;
                PyVmObj f = pyvm_make_closure(
                    consts[n],
                    n_closed | (op == bc_closure_defaults ? PYVM_CLOSURE_HAS_DEFAULTS : 0u),
                    sp + 1);
                PUSH(f);
                break;
            }
            case bc_call:
            L_bc_call : {
                uint32_t v = pyvm_decode_uint(&ip);
                uint32_t n_pos = v & 0xFF, n_kw = (v >> 8) & 0xFF;
                sp -= n_pos + 2 * n_kw;
                SAVE();
                PyVmObj fn = TOP();
                if (pyvm_is_ptr(fn) && *pyvm_ptr<PyVmObj>(fn) == pyvm_type_fun_bc) {
                    LoopView callee;
                    if (n_kw == 0 && enter_call(run, fn, n_pos, sp + 1, poll.value,
                                                static_cast<uint32_t>(ip - code), callee)) {
                        START_CALL(callee);
                    }
                    TOP() = pyvm_fun_bc_call(fn, n_pos, n_kw, sp + 1);
                } else {
                    TOP() = pyvm_call(fn, n_pos, n_kw, sp + 1);
                }
                break;
            }
            case bc_call_method:
            L_bc_call_method : {
                uint32_t v = pyvm_decode_uint(&ip);
                uint32_t n_pos = v & 0xFF, n_kw = (v >> 8) & 0xFF;
                sp -= n_pos + 2 * n_kw + 1;
                SAVE();
                PyVmObj fn = sp[0];
                if (n_kw == 0 && pyvm_is_ptr(fn) && pyvm_type_of(fn) == pyvm_type_fun_bc) {
                    bool bare = sp[1] == PYVM_NULL;
                    LoopView callee;
                    if (enter_call(run, fn, n_pos + (bare ? 0 : 1), sp + (bare ? 2 : 1), poll.value,
                                   static_cast<uint32_t>(ip - code), callee)) {
                        START_CALL(callee);
                    }
                }
                PyVmObj r;
                if (sp[1] == PYVM_NULL) {
                    r = pyvm_call(sp[0], n_pos, n_kw, sp + 2);
                } else {
                    r = pyvm_call(sp[0], n_pos + 1, n_kw, sp + 1);
                }
                TOP() = r;
                break;
            }
            case bc_call_star:
            L_bc_call_star:
            case bc_call_method_star:
            L_bc_call_method_star : {
                uint32_t v = pyvm_decode_uint(&ip);
                uint32_t n_pos = v & 0xFF, n_kw = (v >> 8) & 0xFF;
                bool method = op == bc_call_method_star;
                sp -= n_pos + 2 * n_kw + 2 + (method ? 1 : 0);
                SAVE();
                PyVmObj r;
                if (method && sp[1] == PYVM_NULL) {
                    // No self: shift the block over the null word.
                    PyVmObj fn = sp[0];
                    sp[1] = fn;
                    r = pyvm_call_star_args(v, false, sp + 1);
                } else {
                    r = pyvm_call_star_args(v, method, sp);
                }
                TOP() = r;
                break;
            }
            case bc_import:
            L_bc_import : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                PyVmObj args[5] = {pyvm_istr_word(name), pyvm_none, pyvm_none, sp[0], sp[-1]};
                --sp;
                TOP() = pyvm_import(5, args);
                break;
            }
            case bc_import_from:
            L_bc_import_from : {
                uint32_t name = read_u16(ip);
                ip += 2;
                SAVE();
                PyVmObj v = pyvm_import_from(TOP(), name);
                PUSH(v);
                break;
            }
            case bc_import_all:
            L_bc_import_all:
                SAVE();
                pyvm_import_all(TOP());
                --sp;
                break;
            // The short forms. Instructions that run no code of their own beyond the value stack
            // and the locals go straight on to the next (NEXT): they cannot leave a pending
            // exception behind.
            case bc_push_small_int_short ... bc_load_local_short - 1:
            L_range_0:
                PUSH(pyvm_small(static_cast<int32_t>(op) - 0x80));
                NEXT();
            case bc_load_local_short ... bc_store_local_short - 1:
            L_range_1 : {
                PyVmObj v = *LOCAL(op - bc_load_local_short);
                if (v == PYVM_NULL) {
                    SAVE();
                    raise_unbound_local();
                }
                PUSH(v);
                NEXT();
            }
            case bc_store_local_short ... bc_unary_op_short - 1:
            L_range_2:
                *LOCAL(op - bc_store_local_short) = POP();
                NEXT();
            case bc_unary_op_short ... bc_binary_op_short - 1:
            L_range_3:
                SAVE();
                TOP() = pyvm_unary_op(op - bc_unary_op_short, TOP());
                break;
            case bc_binary_op_short ... BINARY_OP_SHORT_LAST:
            L_range_4 : {
                PyVmObj rhs = sp[0];
                PyVmObj lhs = sp[-1];
                uint32_t bop = op - bc_binary_op_short;
                PyVmObj r;
                if (pyvm_is_small(lhs) && pyvm_is_small(rhs) &&
                    pyvm_small_binary_quick(bop, pyvm_small_value(lhs), pyvm_small_value(rhs),
                                            &r)) {
                    --sp;
                    TOP() = r;
                    NEXT();
                }
                SAVE();
                r = pyvm_binary_op(bop, lhs, rhs);
                --sp;
                TOP() = r;
                break;
            }
            // Sums, differences and comparisons of two small ints, straight from the table. A
            // small int's word is 2v + 1 as a 32-bit integer: the sum of two words less one is
            // the word of the sum, which leaves the small range exactly when the 32-bit sum
            // overflows; the difference plus one likewise; the words compare as the values.
            // Anything else takes the general way above.
            L_small_add : {
                int32_t r;
                if ((sp[0] & sp[-1] & 1) != 0 &&
                    !__builtin_add_overflow(static_cast<int32_t>(sp[-1] - 1),
                                            static_cast<int32_t>(sp[0]), &r)) {
                    --sp;
                    TOP() = static_cast<PyVmObj>(r);
                    NEXT();
                }
                goto L_range_4;
            }
            L_small_subtract : {
                int32_t r;
                if ((sp[0] & sp[-1] & 1) != 0 &&
                    !__builtin_sub_overflow(static_cast<int32_t>(sp[-1]),
                                            static_cast<int32_t>(sp[0]), &r)) {
                    --sp;
                    TOP() = static_cast<PyVmObj>(r) + 1;
                    NEXT();
                }
                goto L_range_4;
            }
#define SMALL_COMPARE(label, cmp)                                                     \
    label:                                                                            \
    if ((sp[0] & sp[-1] & 1) != 0) {                                                  \
        compare_holds = static_cast<int32_t>(sp[-1]) cmp static_cast<int32_t>(sp[0]); \
        goto L_small_compared;                                                        \
    }                                                                                 \
    goto L_range_4;
                SMALL_COMPARE(L_small_less, <)
                SMALL_COMPARE(L_small_more, >)
                SMALL_COMPARE(L_small_less_equal, <=)
                SMALL_COMPARE(L_small_more_equal, >=)
#undef SMALL_COMPARE
            // A conditional jump right after the comparison takes its outcome at once, as that
            // jump would take the bool (it runs no code), and counts as the instruction it is.
            L_small_compared : {
                uint8_t next = *ip;
                if ((next == bc_pop_jump_false || next == bc_pop_jump_true) && poll.value <= 100) {
                    ++poll.value;
                    int32_t offset = static_cast<int32_t>(read_u16(ip + 1)) -
                                     static_cast<int32_t>(PYVM_JUMP_BIAS);
                    ip += 3;
                    if (compare_holds == (next == bc_pop_jump_true)) ip += offset;
                    sp -= 2;
                    NEXT();
                }
                --sp;
                TOP() = pyvm_bool(compare_holds);
                NEXT();
            }
            case BINARY_OP_SHORT_LAST + 1 ... 0xff:
            L_range_5:
                SAVE();
                *LOCAL(0) = pyvm_exception_new_msg(pyvm_exc.NotImplementedError,
                                                   "byte code not implemented");
                return PYVM_RETURN_EXCEPTION;
            default:
            L_unused:
                // Unused opcodes push the small int opcode - 0x80.
                PUSH(pyvm_small(static_cast<int32_t>(op) - 0x80));
                NEXT();
        }
        if (*pending != PYVM_NULL) {
            SAVE();
            PyVmObj e = *pending;
            *pending = PYVM_NULL;
            pyvm_nlr_jump(e);
        }
    }
#undef NEXT
#undef START_CALL
#undef SAVE
#undef PUSH
#undef POP
#undef TOP
#undef LOCAL
}

// Continues a return (the value at sp) through the handler entries; true when the activation
// returns, false when a finally block took over.
bool continue_return(Run& run) {
    PyVmCodeState* frame = run.frame;
    if (run.in_except && run.exc_n > 0) run.pop_entry();
    while (run.exc_n > 0) {
        PyVmExcStackEntry* e = run.exc_top();
        if ((e->val_sp & EXC_FINALLY) != 0) {
            PyVmObj value = run.state[frame->sp];
            PyVmObj* sp = run.sp_of_entry(e);
            sp[1] = value;
            sp[2] = pyvm_small(-1);
            frame->sp = static_cast<int32_t>(sp + 2 - run.state);
            frame->ip = e->handler;
            run.pop_entry();
            run.save_exc();
            return false;
        }
        run.pop_entry();
    }
    run.save_exc();
    return true;
}

// Continues a jump: the top two words are the target and the count of entries to leave.
void continue_jump(Run& run) {
    PyVmCodeState* frame = run.frame;
    PyVmObj* sp = &run.state[frame->sp];
    uint32_t count = static_cast<uint32_t>(pyvm_small_value(sp[0]));
    uint32_t target = static_cast<uint32_t>(pyvm_small_value(sp[-1]));
    sp -= 2;
    uint32_t left = count & 0x7F;
    while (left > 0) {
        // A finally block that an exception started keeps its entry, with the in-except flag
        // set, while it runs; a break or continue in it abandons the exception and the block
        // (the stack goes back to the block's level), and its count leaves that entry out
        // (the other ways into the block pop the entry first).
        while (run.in_except && run.exc_n > 0 && (run.exc_top()->val_sp & EXC_FINALLY) != 0) {
            sp = run.sp_of_entry(run.exc_top());
            run.pop_entry();
        }
        if (run.exc_n == 0) pyvm_raise_assertion();
        PyVmExcStackEntry* e = run.exc_top();
        --left;
        if ((e->val_sp & EXC_FINALLY) != 0) {
            PyVmObj* esp = run.sp_of_entry(e);
            esp[1] = pyvm_small(static_cast<int32_t>(target));
            esp[2] = pyvm_small(static_cast<int32_t>(left | (count & PYVM_UNWIND_ITERATOR)));
            frame->sp = static_cast<int32_t>(esp + 2 - run.state);
            frame->ip = e->handler;
            run.pop_entry();
            run.save_exc();
            return;
        }
        run.pop_entry();
    }
    if ((count & PYVM_UNWIND_ITERATOR) != 0) sp -= 4;
    frame->sp = static_cast<int32_t>(sp - run.state);
    frame->ip = target;
    run.save_exc();
}

// An exception reached the running activation at its ip: true when a handler of it, or of a
// caller running in the same loop, takes it (the frame is set to run the handler), false when
// it leaves the activation (the exception object in local slot 0).
bool take_exception(Run& run, PyVmObj raised) {
    // The raise took the Python stack back to the activation's level.
    uint8_t* level = pyvm_state->pystack_cur;
    for (;;) {
        PyVmCodeState* frame = run.frame;
        const uint8_t* code = run.code;
        uint8_t op = code[frame->ip];
        if (frame->ip != 0 && pyvm_exception_matches(raised, pyvm_exc.StopIteration)) {
            if (op == bc_iter_next) {
                const uint8_t* p = code + frame->ip + 1;
                uint32_t v = read_u16(p);
                frame->ip = frame->ip + 3 + v;
                frame->sp -= 4;
                break;
            }
            if (op == bc_yield_from) {
                frame->sp -= 1;
                frame->state[frame->sp] = pyvm_exception_get_value(raised);
                frame->ip += 1;
                break;
            }
        }
        if (raised != pyvm_generator_exit_obj) {
            PyVmCodeInfo info;
            pyvm_code_info(code, &info);
            uint32_t line = pyvm_code_line_of(code, &info, frame->ip - info.bytecode);
            pyvm_exception_add_traceback(raised, info.source_file, line, info.simple_name);
        }
        while (run.in_except && run.exc_n > 0) run.pop_entry();
        if (run.exc_n > 0) {
            PyVmExcStackEntry* e = run.exc_top();
            run.in_except = true;
            frame->ip = e->handler;
            PyVmObj* sp = run.sp_of_entry(e);
            e->prev_exc = raised;
            *++sp = raised;
            frame->sp = static_cast<int32_t>(sp - run.state);
            run.save_exc();
            break;
        }
        run.save_exc();
        if (running_count == run.base) {
            *run.local(0) = raised;
            return false;
        }
        // The caller meets the exception at its call.
        run.poll = leave_call(run, PYVM_NULL);
        pyvm_state->pystack_cur = level;
    }
    // A running call that handles it keeps its frame.
    if (running_count > run.base) pyvm_state->pystack_cur = running_calls[running_count - 1].end;
    return true;
}

}  // namespace

PyVmVmReturn pyvm_vm_execute(PyVmCodeState* frame, PyVmObj inject) {
    Run run;
    run.load(frame);
    // One break counter for the whole activation: a poll at its start, then one every 102
    // instructions of the dispatch loop.
    run.poll = 0x7FFFFFFF;
    run.base = running_count;
    // Anything but a Python exception leaving through here abandons the calls running in it.
    struct Abandon {
        uint32_t base;
        ~Abandon() { running_count = base; }
    } abandon{run.base};

    for (;;) {
        PyVmVmReturn result = PYVM_RETURN_NORMAL;
        PyVmObj raised = pyvm_nlr_run([&] {
            if (run.poll > 2000) {
                run.poll = 0;
                pyvm_break_poll();
            } else {
                ++run.poll;
            }
            for (;;) {
                uint32_t r = dispatch(run, inject);
                if (r == PYVM_RETURN_EXCEPTION && running_count > run.base) {
                    // As a nested call would: the caller meets it at its call.
                    PyVmObj e = *run.local(0);
                    run.poll = leave_call(run, PYVM_NULL);
                    pyvm_nlr_jump(e);
                }
                if (r == PYVM_RETURN_YIELD || r == PYVM_RETURN_EXCEPTION) {
                    result = static_cast<PyVmVmReturn>(r);
                    return;
                }
                if (r == RUN_RETURN) {
                    if (!continue_return(run)) continue;
                    if (running_count == run.base) {
                        result = PYVM_RETURN_NORMAL;
                        return;
                    }
                    run.poll = leave_call(run, run.state[run.frame->sp]);
                    // As after any call instruction.
                    PyVmObj* pending = &pyvm_state->roots.pending;
                    if (*pending != PYVM_NULL) {
                        PyVmObj e = *pending;
                        *pending = PYVM_NULL;
                        pyvm_nlr_jump(e);
                    }
                } else {
                    continue_jump(run);
                }
            }
        });
        if (raised == PYVM_NULL) return result;
        if (!take_exception(run, raised)) return PYVM_RETURN_EXCEPTION;
    }
}
