// Generator instances: creation, printing, resuming the frame, iteration and the methods.
#include "python/core/objects/pyvm_gen.h"

#include "python/core/engine/pyvm_args.h"
#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_bytecode.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_fun.h"
#include "python/core/objects/pyvm_types.h"

// Runs generator bodies. A generator object holds its function's globals and its whole frame, so a
// body can stop at a yield and go on later. Loops, send, throw and close end in pyvm_gen_resume,
// which runs the frame and reports a yield, a return or an exception; the wrappers turn that into
// a value, a null for the end, or a raised error. Between resumptions the frame is the shared
// state: ip 0 marks a finished generator, a negative sp one that has not started, and otherwise
// the top stack slot is None or holds an exception pended by pend_throw.
PyVmObj pyvm_type_gen_instance = PYVM_NULL;

namespace {

// The frame's caller-globals word, which a generator's own frame does not use, marks a
// generator whose body is running.
constexpr PyVmObj GEN_RUNNING = PYVM_SENTINEL;

void gen_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    PyVmCodeInfo info;
    pyvm_code_info(pyvm_fun_code(pyvm_gen_frame(self)->fun_bc), &info);
    pyvm_printf(print, "<generator object '%q' at %p>", info.simple_name,
                reinterpret_cast<void*>(uintptr_t{self}));
}

// The body raised exc: a StopIteration without a value ends iteration (null), anything else
// is raised again.
PyVmObj gen_resume_end(PyVmObj exc) {
    // The type is compared by identity, so an instance of a StopIteration subclass is raised
    // again, like a StopIteration that carries a value.
    if (pyvm_is_ptr(exc) && pyvm_type_of(exc) == pyvm_exc.StopIteration &&
        pyvm_exception_get_value(exc) == pyvm_none) {
        return PYVM_NULL;
    }
    pyvm_nlr_jump(exc);
}

// The value of a resumption for next() and send/throw: null when iteration ends.
PyVmObj gen_resume_and_raise(PyVmObj self, PyVmObj send, PyVmObj throw_value) {
    PyVmObj out = PYVM_NULL;
    PyVmVmReturn r = pyvm_gen_resume(self, send, throw_value, &out);
    if (r == PYVM_RETURN_YIELD) return out;
    if (r == PYVM_RETURN_NORMAL) {
        // Null comes from a generator that had finished earlier, None from a body that has just
        // returned without a value. A body that returns 5 goes on to raise StopIteration(5).
        if (out == PYVM_NULL || out == pyvm_none) return PYVM_NULL;
        pyvm_nlr_jump(pyvm_exception_new_arg(pyvm_exc.StopIteration, out));
    }
    return gen_resume_end(out);
}

// A loop over the generator ends when the body returns, whatever it returns (only next() and
// send() hand a returned value on, as StopIteration's value).
PyVmObj gen_iter_next(PyVmObj self) {
    PyVmObj out = PYVM_NULL;
    PyVmVmReturn r = pyvm_gen_resume(self, pyvm_none, PYVM_NULL, &out);
    if (r == PYVM_RETURN_NORMAL) return PYVM_NULL;
    if (r == PYVM_RETURN_YIELD) return out;
    return gen_resume_end(out);
}

PyVmObj self_gen(PyVmObj o) {
    // A method can be called through the type with any object in front, and pyvm_gen_frame only
    // adds an offset, so the type has to be tested before the frame is touched.
    if (!pyvm_is_ptr(o) || pyvm_type_of(o) != pyvm_type_gen_instance) pyvm_raise_assertion();
    return o;
}

[[noreturn]] void stop_iteration() {
    pyvm_nlr_jump(pyvm_exception_new(pyvm_exc.StopIteration, 0, 0, nullptr));
}

PyVmObj m_send(PyVmObj self, PyVmObj value) {
    PyVmObj r = gen_resume_and_raise(self_gen(self), value, PYVM_NULL);
    if (r == PYVM_NULL) stop_iteration();
    return r;
}

PyVmObj m_throw(uint32_t n_args, const PyVmObj* args) {
    // The signature admits two to four arguments, self included: g.throw(e) throws args[1], while
    // with a further argument args[2] is the one thrown.
    PyVmObj thrown = n_args > 2 ? args[2] : args[1];
    PyVmObj r = gen_resume_and_raise(self_gen(args[0]), pyvm_none, thrown);
    if (r == PYVM_NULL) stop_iteration();
    return r;
}

PyVmObj m_close(PyVmObj self) {
    PyVmObj out = PYVM_NULL;
    // A generator that has already finished reports a normal return here, so closing it twice
    // gives None both times.
    PyVmVmReturn r = pyvm_gen_resume(self_gen(self), pyvm_none, pyvm_generator_exit_obj, &out);
    if (r == PYVM_RETURN_YIELD) {
        pyvm_raise_msg(pyvm_exc.RuntimeError, "generator ignored GeneratorExit");
    }
    // GeneratorExit or StopIteration leaving the body counts as a proper close, subclasses
    // included; any other exception goes on to the caller of close.
    if (r == PYVM_RETURN_EXCEPTION && !pyvm_exception_matches(out, pyvm_exc.GeneratorExit) &&
        !pyvm_exception_matches(out, pyvm_exc.StopIteration)) {
        pyvm_nlr_jump(out);
    }
    return pyvm_none;
}

PyVmObj m_pend_throw(PyVmObj self, PyVmObj value) {
    PyVmCodeState* frame = pyvm_gen_frame(self_gen(self));
    if (frame->sp < 0) {
        pyvm_raise_msg(pyvm_exc.TypeError, "can't pend throw to just-started generator");
    }
    // The slot is the one pyvm_gen_resume looks at first. It holds None when nothing is pended, so
    // the caller gets None or the exception it replaces, and pending None withdraws an earlier
    // one.
    PyVmObj prev = frame->state[frame->sp];
    frame->state[frame->sp] = value;
    return prev;
}

template <class F>
PyVmAnyFn any(F fn) {
    return reinterpret_cast<PyVmAnyFn>(fn);
}

}  // namespace

PyVmObj pyvm_gen_resume_and_raise(PyVmObj self, PyVmObj send, PyVmObj throw_value) {
    return gen_resume_and_raise(self, send, throw_value);
}

void pyvm_gen_type_build() {
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_gen_instance);
    t->print = pyvm_fn(gen_print);
    t->unary = pyvm_fn(pyvm_generic_unary_op);
    t->get_iter = pyvm_fn(pyvm_identity_getiter);
    t->iter_next = pyvm_fn(gen_iter_next);
}

void pyvm_gen_methods_build() {
    // The arities count self: send takes 2 words, the generator and the value. They must agree
    // with the native signatures, because the cast in any() hides a mismatch from the compiler.
    const PyVmMapElem methods[] = {
        {pyvm_istr_word(PYQ_close), pyvm_builtin_fixed_static(1, any(m_close))},
        {pyvm_istr_word(PYQ_send), pyvm_builtin_fixed_static(2, any(m_send))},
        {pyvm_istr_word(PYQ_throw), pyvm_builtin_var_static(pyvm_sig(2, 4, false), any(m_throw))},
        {pyvm_istr_word(PYQ_pend_throw), pyvm_builtin_fixed_static(2, any(m_pend_throw))},
    };
    pyvm_ptr<PyVmType>(pyvm_type_gen_instance)->locals = pyvm_static_locals(methods, 4);
}

PyVmObj pyvm_gen_instance_new(PyVmObj fun_bc, uint32_t n_args, uint32_t n_kw, const PyVmObj* args) {
    // fun_bc has to be the plain bytecode function, since its globals are read from the PyVmFunBc
    // layout below. The prelude begins with the state size and then the exception-stack size, and
    // each decode moves code forward, so the order of the two calls matters.
    const uint8_t* code = pyvm_fun_code(fun_bc);
    uint32_t n_state = pyvm_decode_uint(&code);
    uint32_t n_exc = pyvm_decode_uint(&code);
    auto* gen = static_cast<PyVmGenerator*>(
        pyvm_alloc(sizeof(PyVmGenerator) + pyvm_frame_bytes(n_state, n_exc)));
    gen->type = pyvm_type_gen_instance;
    gen->globals = pyvm_ptr<PyVmFunBc>(fun_bc)->globals;
    PyVmObj word = pyvm_heap_word(gen);
    PyVmCodeState* frame = pyvm_gen_frame(word);
    frame->fun_bc = fun_bc;
    // Zero is what pyvm_gen_resume takes for finished, so the generator can run only once
    // pyvm_setup_code_state has put another value here.
    frame->ip = 0;
    frame->n_state = n_state;
    pyvm_setup_code_state(frame, n_args, n_kw, args);
    return word;
}

PyVmVmReturn pyvm_gen_resume(PyVmObj self, PyVmObj send, PyVmObj throw_value, PyVmObj* out) {
    // All the checks down to the just-started test come before the first write to the frame, so an
    // error they raise leaves the generator as it was.
    pyvm_stack_check();
    PyVmCodeState* frame = pyvm_gen_frame(self);
    if (frame->ip == 0) {
        *out = PYVM_NULL;
        return PYVM_RETURN_NORMAL;
    }
    // A generator resumed from its own body would run one frame twice at once.
    if (frame->old_globals == GEN_RUNNING) {
        pyvm_raise_msg(pyvm_exc.ValueError, "generator already executing");
    }
    if (frame->sp < 0) {
        if (send != pyvm_none && throw_value == PYVM_NULL) {
            pyvm_raise_msg(pyvm_exc.TypeError,
                           "can't send non-None value to a just-started generator");
        }
    } else {
        // An exception pended by pend_throw is thrown in, in place of anything sent or thrown.
        PyVmObj pending = frame->state[frame->sp];
        // After a yield the slot holds None, so anything else was put there by pend_throw. It is
        // cleared as it is taken, or the next resumption would throw it a second time. Without
        // one, the sent value lands here and becomes the result of the yield expression.
        if (pending != pyvm_none && pending != PYVM_NULL) {
            throw_value = pending;
            frame->state[frame->sp] = pyvm_none;
        } else {
            frame->state[frame->sp] = send;
        }
    }
    // The body must see the globals of its own module, not those of whichever code resumes it.
    PyVmObj saved = pyvm_state->roots.globals;
    pyvm_state->roots.globals = pyvm_ptr<PyVmGenerator>(self)->globals;
    PyVmVmReturn r = PYVM_RETURN_NORMAL;
    frame->old_globals = GEN_RUNNING;
    // A jump out of the virtual machine comes back as a value instead of unwinding this function,
    // so the running mark and the caller's globals are put back before it is raised again.
    PyVmObj raised = pyvm_nlr_run([&] { r = pyvm_vm_execute(frame, throw_value); });
    frame = pyvm_gen_frame(self);
    frame->old_globals = PYVM_NULL;
    pyvm_state->roots.globals = saved;
    if (raised != PYVM_NULL) pyvm_nlr_jump(raised);
    frame = pyvm_gen_frame(self);
    // The virtual machine leaves a yielded or returned value on top of the frame's stack, and an
    // exception in the last state slot.
    if (r == PYVM_RETURN_YIELD) {
        *out = frame->state[frame->sp];
        // Without this reset the yielded value would look like a pended exception at the next
        // resumption.
        frame->state[frame->sp] = pyvm_none;
    } else if (r == PYVM_RETURN_NORMAL) {
        *out = frame->state[frame->sp];
        // Marks the generator finished: later resumptions return a null value without running
        // anything.
        frame->ip = 0;
    } else {
        *out = frame->state[frame->n_state - 1];
        frame->ip = 0;
    }
    return r;
}
