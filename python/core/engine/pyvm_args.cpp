// Argument checking and the binding of a call into a frame.
#include "python/core/engine/pyvm_args.h"

#include <cstring>

#include "python/core/engine/pyvm_frame.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

// Turns the arguments of a call into what the callee reads: converted words for a built-in's table
// of options, or filled local slots for a compiled function. Binding a frame decodes the
// function's prelude, tries the all-positional shortcut, and otherwise clears the state and fills
// the slots step by step, wrapping cells last. A null slot means "not given yet" until then, so
// the clearing must come before any store, and defaults must wait until the keywords are placed.
// Errors leave by raising, so out or the frame may be partly written at that point.
void pyvm_arg_check_num(uint32_t min, uint32_t max, uint32_t n_args, uint32_t n_kw, bool takes_kw) {
    if (n_kw > 0 && !takes_kw) {
        pyvm_raise_msg(pyvm_exc.TypeError, "function does not take keyword arguments");
    }
    if (min == max) {
        if (n_args != min) {
            pyvm_raise_fmt(pyvm_exc.TypeError,
                           "function takes %d positional arguments but %d were given", min, n_args);
        }
    } else if (n_args < min) {
        // The branch guarantees n_args < min, so the unsigned difference cannot wrap: min 2, max 4
        // and one argument report 1 missing.
        pyvm_raise_fmt(pyvm_exc.TypeError, "function missing %d required positional arguments",
                       min - n_args);
    } else if (n_args > max) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "function expected at most %d arguments, got %d", max,
                       n_args);
    }
}

// Entry i takes pos[i] while positional words last, then a keyword of its name, then its default.
// The matches of each kind are counted, so leftovers show up at the end as a count that falls
// short.
void pyvm_arg_parse_all(uint32_t n_pos, const PyVmObj* pos, PyVmMap* kw_map, uint32_t n_allowed,
                        const PyVmArgSpec* allowed, uint32_t* out) {
    uint32_t pos_found = 0, kw_found = 0;
    for (uint32_t i = 0; i < n_allowed; ++i) {
        const PyVmArgSpec& spec = allowed[i];
        PyVmObj value;
        if (i < n_pos) {
            // This has to be caught here: the word would otherwise count as found and pass the
            // check after the loop.
            if ((spec.flags & PYVM_ARG_KW_ONLY) != 0) {
                pyvm_raise_msg(pyvm_exc.TypeError, "extra positional arguments given");
            }
            value = pos[i];
            ++pos_found;
        } else {
            PyVmMapElem* e = kw_map == nullptr ? nullptr
                                               : pyvm_map_lookup(kw_map, pyvm_istr_word(spec.name),
                                                                 PYVM_MAP_LOOKUP);
            if (e == nullptr) {
                if ((spec.flags & PYVM_ARG_REQUIRED) != 0) {
                    pyvm_raise_fmt(pyvm_exc.TypeError, "'%q' argument required",
                                   static_cast<uint32_t>(spec.name));
                }
                value = spec.default_value;
            } else {
                value = e->value;
                ++kw_found;
            }
        }
        // Defaults go through the same conversion as given values, so default_value must be an
        // object that suits the entry's kind, not a converted word.
        switch (spec.flags & PYVM_ARG_KIND_MASK) {
            case PYVM_ARG_BOOL:
                out[i] = pyvm_is_true(value) ? 1 : 0;
                break;
            case PYVM_ARG_INT:
                out[i] = static_cast<uint32_t>(pyvm_get_int(value));
                break;
            case PYVM_ARG_OBJ:
                out[i] = value;
                break;
            default:
                pyvm_raise_assertion();
        }
    }
    if (pos_found < n_pos) pyvm_raise_msg(pyvm_exc.TypeError, "extra positional arguments given");
    // A keyword for an entry already filled by position is never looked up, so it ends here too:
    // one positional word and a keyword naming entry 0 give kw_found 0 against 1 used.
    if (kw_map != nullptr && kw_found < pyvm_map_used(kw_map)) {
        pyvm_raise_msg(pyvm_exc.TypeError, "extra keyword arguments given");
    }
}

// Decodes the prelude again just to get the name, so callers need only the function object and the
// two counts.
void pyvm_arg_count_error(PyVmObj fun, uint32_t expected, uint32_t given) {
    PyVmCodeInfo info;
    pyvm_code_info(pyvm_fun_code(fun), &info);
    pyvm_raise_fmt(pyvm_exc.TypeError, "%q() takes %d positional arguments but %d were given",
                   info.simple_name, expected, given);
}

void pyvm_setup_code_state(PyVmCodeState* frame, uint32_t n_args, uint32_t n_kw,
                           const PyVmObj* args) {
    PyVmCodeInfo info;
    pyvm_code_info(pyvm_ptr<const uint8_t>(pyvm_ptr<const PyVmFunBc>(frame->fun_bc)->bytecode),
                   &info);
    pyvm_setup_code_state_decoded(frame, info, n_args, n_kw, args);
}

void pyvm_setup_code_state_decoded(PyVmCodeState* frame, const PyVmCodeInfo& info, uint32_t n_args,
                                   uint32_t n_kw, const PyVmObj* args) {
    const auto* fun = pyvm_ptr<const PyVmFunBc>(frame->fun_bc);
    const uint8_t* code = pyvm_ptr<const uint8_t>(fun->bytecode);
    uint32_t n_state = info.n_state;
    // The shortcut below sets these fields itself, but writes nothing when it declines, so the
    // general path needs them set here.
    frame->n_state = n_state;
    frame->sp = -1;
    frame->exc_sp = 0;
    // Local slot i is state[n_state - 1 - i].
    PyVmObj* slot0 = frame->state + n_state - 1;
    // Slots run downwards from the top of the state: with n_state 6, slot(0) is state[5] and
    // slot(2) is state[3].
    auto slot = [&](uint32_t i) -> PyVmObj& { return *(slot0 - i); };
    const uint8_t* cells = code + info.bytecode;

    if (pyvm_bind_positional(frame, info, code, n_args, n_kw, args)) return;

    // The zero words serve as PYVM_NULL, which the tests below take to mean that a parameter is
    // still unbound.
    std::memset(frame->state, 0, 4 * n_state);

    uint32_t n_pos = info.n_pos, n_kwonly = info.n_kwonly, n_def = info.n_def_pos;
    uint8_t flags = info.scope_flags;
    // Holds the n_def positional defaults first; with PYVM_SCOPE_DEFKWARGS the dict of
    // keyword-only defaults follows at index n_def.
    const PyVmObj* defaults = fun->extra;
    const PyVmObj* names =
        fun->const_table == PYVM_NULL ? nullptr : pyvm_ptr<const PyVmObj>(fun->const_table);
    uint32_t star_slot = n_pos + n_kwonly;
    // With n_pos 2 and n_kwonly 1, *args gets slot 3 and **kwargs slot 4, or slot 3 when there is
    // no *args.
    uint32_t dbl_star_slot = star_slot + ((flags & PYVM_SCOPE_VARARGS) != 0 ? 1 : 0);
    bool kw_defaults = (flags & PYVM_SCOPE_DEFKWARGS) != 0;
    // Must be taken before n_args is cut down to n_pos below, or it would point into the surplus
    // positional words.
    const PyVmObj* kw_pairs = args + n_args;

    if (n_args > n_pos) {
        if ((flags & PYVM_SCOPE_VARARGS) == 0) pyvm_arg_count_error(frame->fun_bc, n_pos, n_args);
        // With n_pos 2 and four arguments, the tuple takes args[2] and args[3], and n_args drops
        // to 2 for the copy below.
        slot(star_slot) = pyvm_tuple_new(n_args - n_pos, args + n_pos);
        n_args = n_pos;
    } else {
        if ((flags & PYVM_SCOPE_VARARGS) != 0) slot(star_slot) = pyvm_empty_tuple;
        // No keyword can fill a gap here, so the count alone decides. With n_pos 3, n_def 2 and
        // two arguments, at least 1 is required and slot 2 takes defaults[1].
        if (n_kw == 0 && !kw_defaults) {
            if (n_args < n_pos - n_def) pyvm_arg_count_error(frame->fun_bc, n_pos - n_def, n_args);
            for (uint32_t i = n_args; i < n_pos; ++i) slot(i) = defaults[i - (n_pos - n_def)];
        }
    }
    for (uint32_t i = 0; i < n_args; ++i) slot(i) = args[i];

    // Keyword-only defaults need this path even when the call passes no keywords, because they are
    // looked up by name.
    if (n_kw > 0 || kw_defaults) {
        PyVmObj dict = PYVM_NULL;
        if ((flags & PYVM_SCOPE_VARKEYWORDS) != 0) {
            // Made even when n_kw is 0, so that the **kwargs slot is bound to a dict on this path
            // as well.
            dict = pyvm_dict_new(n_kw);
            slot(dbl_star_slot) = dict;
        }
        for (uint32_t k = 0; k < n_kw; ++k) {
            // Parameter names are matched by comparing words, not text, so the caller must pass
            // names in interned form.
            PyVmObj name = kw_pairs[2 * k];
            PyVmObj value = kw_pairs[2 * k + 1];
            uint32_t j = 0;
            while (j < n_pos + n_kwonly && names[j] != name) ++j;
            if (j < n_pos + n_kwonly) {
                // The slot was already filled by position or by an earlier pair; defaults are not
                // in yet, so they cannot trigger this.
                if (slot(j) != PYVM_NULL) {
                    pyvm_raise_fmt(pyvm_exc.TypeError,
                                   "function got multiple values for argument '%q'",
                                   pyvm_istr_id(name));
                }
                slot(j) = value;
            } else if (dict == PYVM_NULL) {
                pyvm_raise_fmt(pyvm_exc.TypeError, "unexpected keyword argument '%q'",
                               pyvm_is_istr(name) ? pyvm_istr_id(name) : 0u);
            } else {
                pyvm_dict_store(dict, name, value);
            }
        }
        // Only the last n_def positional parameters have defaults, and only those still null take
        // one. Filling them before the keywords would make a keyword for such a parameter look
        // like a second value.
        for (uint32_t i = n_pos - n_def; i < n_pos; ++i) {
            if (slot(i) == PYVM_NULL) slot(i) = defaults[i - (n_pos - n_def)];
        }
        for (uint32_t i = 0; i < n_pos; ++i) {
            if (slot(i) == PYVM_NULL) {
                pyvm_raise_fmt(pyvm_exc.TypeError,
                               "function missing required positional argument #%d", i);
            }
        }
        for (uint32_t i = n_pos; i < n_pos + n_kwonly; ++i) {
            if (slot(i) != PYVM_NULL) continue;
            // A name absent from the defaults dict gives null, the same as having no defaults at
            // all, and is reported as missing.
            PyVmObj value = kw_defaults ? pyvm_dict_get(defaults[n_def], names[i]) : PYVM_NULL;
            if (value == PYVM_NULL) {
                pyvm_raise_fmt(pyvm_exc.TypeError,
                               "function missing required keyword argument '%q'",
                               pyvm_istr_id(names[i]));
            }
            slot(i) = value;
        }
    } else {
        // With neither keywords nor keyword defaults, a keyword-only parameter cannot have a
        // value, so its mere existence is the error.
        if (n_kwonly > 0)
            pyvm_raise_msg(pyvm_exc.TypeError, "function missing keyword-only argument");
        if ((flags & PYVM_SCOPE_VARKEYWORDS) != 0) slot(dbl_star_slot) = pyvm_dict_new(0);
    }

    // Runs after all binding, since each cell is built around the slot's present value and then
    // replaces it. A listed slot that is not a parameter gets a cell holding null.
    for (; *cells != PYVM_CELL_LIST_END; ++cells) slot(*cells) = pyvm_cell_new(slot(*cells));
    // The loop stops on the end marker, so the first instruction is one byte further; ip is an
    // offset from the start of the code block.
    frame->ip = static_cast<uint32_t>(cells + 1 - code);
}
