// Module objects, the built-in module table and import.
#include "python/core/objects/pyvm_module.h"

#include <cstring>

#include "python/core/engine/pyvm_gc.h"
#include "python/core/engine/pyvm_istr.h"
#include "python/core/engine/pyvm_map.h"
#include "python/core/engine/pyvm_nlr.h"
#include "python/core/engine/pyvm_print.h"
#include "python/core/engine/pyvm_runtime.h"
#include "python/core/engine/pyvm_start.h"
#include "python/core/engine/pyvm_state.h"
#include "python/core/engine/pyvm_static.h"
#include "python/core/engine/pyvm_vstr.h"
#include "python/core/front/pyvm_bpy.h"
#include "python/core/front/pyvm_lexer.h"
#include "python/core/front/pyvm_rawcode.h"
#include "python/core/objects/pyvm_builtins.h"
#include "python/core/objects/pyvm_dict.h"
#include "python/core/objects/pyvm_exception.h"
#include "python/core/objects/pyvm_str.h"
#include "python/core/objects/pyvm_tuple.h"
#include "python/core/objects/pyvm_types.h"

// Finds, creates and runs modules. A module is a small record over a globals dictionary, so
// printing it or reading an attribute is a lookup in that dictionary. pyvm_import first resolves a
// relative name, then asks pyvm_module_get for a module it already has; failing that, it walks the
// dotted name one component at a time, keeping the file path found so far in one growing buffer.
// The helpers that stat files edit that buffer, so their order and the length they leave behind
// matter to the caller. A new module is registered before its code runs, which lets circular
// imports find it.
PyVmObj pyvm_type_module = PYVM_NULL;

namespace {

PyVmObj math_module = PYVM_NULL;

// A module from compiled code prints without the "from" part, because exec_file stores __file__
// for source files alone.
void module_print(const PyVmPrint* print, PyVmObj self, uint32_t /*kind*/) {
    PyVmObj g = pyvm_module_globals(self);
    PyVmObj name = pyvm_dict_get(g, pyvm_istr_word(PYQ___name__));
    PyVmObj file = pyvm_dict_get(g, pyvm_istr_word(PYQ___file__));
    const char* n = name == PYVM_NULL ? "" : pyvm_str_get_cstr(name);
    if (file != PYVM_NULL) {
        pyvm_printf(print, "<module '%s' from '%s'>", n, pyvm_str_get_cstr(file));
    } else {
        pyvm_printf(print, "<module '%s'>", n);
    }
}

// dest[0] selects the operation: null means load, and it stays null when the name is missing.
// Otherwise dest[1] is the value to store, or null to delete the name.
void module_attr(PyVmObj self, uint32_t name, PyVmObj* dest) {
    PyVmObj g = pyvm_module_globals(self);
    if (dest[0] == PYVM_NULL) {
        dest[0] = pyvm_dict_get(g, pyvm_istr_word(name));
        return;
    }
    // A fixed table can't change, so dest[0] is left non-null, which marks the request as not
    // carried out; a completed store or delete sets it to null below.
    if ((pyvm_dict_map(g)->header & PYVM_MAP_FIXED) != 0) return;
    if (dest[1] != PYVM_NULL) {
        pyvm_dict_store(g, pyvm_istr_word(name), dest[1]);
    } else {
        pyvm_dict_delete(g, pyvm_istr_word(name));
    }
    dest[0] = PYVM_NULL;
}

PyVmObj module_alloc(PyVmObj globals) {
    auto* m = static_cast<PyVmModule*>(pyvm_alloc(sizeof(PyVmModule)));
    *m = PyVmModule{pyvm_type_module, globals};
    return pyvm_heap_word(m);
}

// ---- Files ------------------------------------------------------------------------------------

uint32_t hook_stat(PyVmVstr* path) {
    const PyVmImportStatFn stat_path = pyvm_start_services().import_stat;
    if (stat_path == nullptr) return 0;
    return stat_path(pyvm_vstr_null_terminated(path));
}

// path ends in ".py": that file, else the same with ".bpy" (compiled code); the path is left
// naming the file found.
uint32_t import_find(PyVmVstr* path) {
    if (hook_stat(path) == 2) return 2;
    // Cutting two characters keeps the dot: "a.py" becomes "a." and then "a.bpy". If that is
    // missing too, cutting three and adding "py" gives back "a.py".
    path->length -= 2;
    pyvm_vstr_add_str(path, "bpy");
    if (hook_stat(path) == 2) return 2;
    path->length -= 3;
    pyvm_vstr_add_str(path, "py");
    return 0;
}

bool is_compiled(const PyVmVstr* path) {
    return path->length >= 4 &&
           std::memcmp(pyvm_vstr_bytes(path) + path->length - 4, ".bpy", 4) == 0;
}

// A folder wins over a file of the same name. When neither exists, path keeps the added ".py".
uint32_t stat_dir_or_file(PyVmVstr* path) {
    if (hook_stat(path) == 1) return 1;
    pyvm_vstr_add_str(path, ".py");
    return import_find(path);
}

// Tries the search list's entries in order and stops at the first match, leaving path naming what
// was found, since pyvm_import builds the next component's path on it. Returns 1 for a folder, 2
// for a file, 0 for nothing. With no list or an empty one, the bare name is looked up.
uint32_t search_path(PyVmVstr* path, const uint8_t* name, uint32_t len) {
    PyVmObj list = pyvm_state->roots.path;
    uint32_t n = 0;
    PyVmObj* items = nullptr;
    if (list != PYVM_NULL) pyvm_get_array(list, &n, &items);
    if (n == 0) {
        path->length = 0;
        pyvm_vstr_add_strn(path, name, len);
        return stat_dir_or_file(path);
    }
    for (uint32_t i = 0; i < n; ++i) {
        pyvm_get_array(list, &n, &items);
        uint32_t elen;
        const uint8_t* e = pyvm_str_get_data(items[i], &elen);
        path->length = 0;
        pyvm_vstr_add_strn(path, e, elen);
        // Entry "lib" and name "a" give "lib\a"; an empty entry gives plain "a", without a leading
        // separator.
        if (elen != 0) pyvm_vstr_add_byte(path, '\\');
        pyvm_vstr_add_strn(path, name, len);
        if (hook_stat(path) == 1) return 1;
        pyvm_vstr_add_str(path, ".py");
        if (import_find(path) == 2) return 2;
    }
    return 0;
}

// Runs a module's file in the module's globals. Errors are caught where the reader or the
// interpreter state needs putting right first, then raised again.
void exec_file(PyVmObj module, PyVmVstr* path) {
    PyVmReader reader{PYVM_NULL, 0, 0};
    const char* p = pyvm_vstr_null_terminated(path);
    const PyVmImportOpenFn open_file = pyvm_start_services().import_open;
    if (open_file == nullptr || !open_file(p, &reader)) pyvm_raise_oserror(2);
    PyVmObj g = pyvm_module_globals(module);
    PyVmObj raised = PYVM_NULL;
    if (!is_compiled(path)) {
        // Source: the module's __file__ is the source name its lexer reads under.
        uint32_t file_id = 0;
        // Interning the path and storing it can raise while the reader is open, so this step is
        // guarded and the reader closed before the error goes on.
        raised = pyvm_nlr_run([&] {
            file_id = pyvm_istr_intern(path->length, pyvm_vstr_bytes(path));
            pyvm_dict_store(g, pyvm_istr_word(PYQ___file__), pyvm_istr_word(file_id));
        });
        if (raised != PYVM_NULL) {
            pyvm_slot<PyVmReaderCloseFn>(reader.close)(reader.data);
            pyvm_nlr_jump(raised);
        }
        raised = pyvm_exec_reader(reader, file_id, g, false);
        if (raised != PYVM_NULL) pyvm_nlr_jump(raised);
        return;
    }
    // Compiled code, which sets no __file__: its module raw code made into a function over the
    // module's globals.
    PyVmRoots& r = pyvm_state->roots;
    // The function made from the raw code takes the current globals, so the module's dictionary is
    // installed for the load and the call. The caller's pair must be put back on failure too,
    // hence before the jump below.
    PyVmObj saved_g = r.globals, saved_l = r.locals;
    r.globals = g;
    r.locals = g;
    // Tells who closes the reader: if loading raises, the flag is still true and it is closed
    // here; once the loader has returned, a second close is avoided even if the module's own code
    // raises.
    bool open = true;
    raised = pyvm_nlr_run([&] {
        PyVmObj raw = pyvm_load_bpy(reader);
        open = false;  // the loader closed the reader
        pyvm_call(pyvm_make_function(raw, PYVM_NULL, PYVM_NULL), 0, 0, nullptr);
    });
    if (open) pyvm_slot<PyVmReaderCloseFn>(reader.close)(reader.data);
    r.globals = saved_g;
    r.locals = saved_l;
    if (raised != PYVM_NULL) pyvm_nlr_jump(raised);
}

}  // namespace

PyVmObj pyvm_module_static(uint32_t name, PyVmObj globals) {
    (void)name;
    PyVmObj w = pyvm_static_alloc(sizeof(PyVmModule));
    *pyvm_ptr<PyVmModule>(w) = PyVmModule{pyvm_type_module, globals};
    return w;
}

PyVmObj pyvm_module_globals(PyVmObj module) {
    return pyvm_ptr<PyVmModule>(module)->globals;
}

void pyvm_module_type_build() {
    pyvm_type_module = pyvm_static_type(PYQ_module);
    PyVmType* t = pyvm_ptr<PyVmType>(pyvm_type_module);
    t->print = pyvm_fn(module_print);
    t->attr = pyvm_fn(module_attr);
    // Comes after the type is set, because a module record copies the value of pyvm_type_module
    // when it is made.
    math_module = pyvm_math_module_build();
}

// Loaded modules are looked at first, so one with a built-in's name hides the built-in.
PyVmObj pyvm_module_get(uint32_t name) {
    PyVmObj m = pyvm_dict_get(pyvm_state->roots.loaded_modules, pyvm_istr_word(name));
    if (m != PYVM_NULL) return m;
    if (name == PYQ___main__) {
        // The constant module over the state's __main__ dictionary, kept in a root slot.
        PyVmObj& slot = pyvm_state->roots.spare[0];
        // The record is reused while it still wraps the current main_dict, so repeated lookups
        // give the same object; it is made anew when the state has another dictionary.
        if (slot == PYVM_NULL || pyvm_module_globals(slot) != pyvm_state->roots.main_dict) {
            slot = module_alloc(pyvm_state->roots.main_dict);
        }
        return slot;
    }
    if (name == PYQ_builtins) return pyvm_builtins_module();
    if (name == PYQ_math) return math_module;
    for (const PyVmObj m : pyvm_state->roots.port_modules) {
        // Slots are filled from the front, so the first empty one ends the table.
        if (m == PYVM_NULL) break;
        // Names are compared as words, so the module's __name__ must be stored as an interned
        // string.
        if (pyvm_dict_get(pyvm_module_globals(m), pyvm_istr_word(PYQ___name__)) ==
            pyvm_istr_word(name)) {
            return m;
        }
    }
    return PYVM_NULL;
}

// The entries are copied to the heap, so the caller's array need not outlive the call.
PyVmObj pyvm_module_new_fixed(const PyVmMapElem* entries, uint32_t n) {
    auto* slots = static_cast<PyVmMapElem*>(pyvm_alloc(sizeof(PyVmMapElem) * n));
    std::memcpy(slots, entries, sizeof(PyVmMapElem) * n);
    PyVmObj g = pyvm_dict_new(0);
    pyvm_map_init_fixed(pyvm_dict_map(g), pyvm_heap_word(slots), n);
    return module_alloc(g);
}

void pyvm_module_add_builtin(PyVmObj module) {
    for (PyVmObj& m : pyvm_state->roots.port_modules) {
        if (m == PYVM_NULL) {
            m = module;
            return;
        }
    }
    pyvm_raise_assertion();
}

PyVmObj pyvm_module_new(uint32_t name) {
    PyVmMapElem* e = pyvm_map_lookup(pyvm_dict_map(pyvm_state->roots.loaded_modules),
                                     pyvm_istr_word(name), PYVM_MAP_ADD_IF_NOT_FOUND);
    // The lookup adds a missing key without a value, so a value here means the module already
    // exists and is returned unchanged.
    if (e->value != PYVM_NULL) return e->value;
    PyVmObj g = pyvm_dict_new(1);
    pyvm_dict_store(g, pyvm_istr_word(PYQ___name__), pyvm_istr_word(name));
    PyVmObj m = module_alloc(g);
    pyvm_dict_store(pyvm_state->roots.loaded_modules, pyvm_istr_word(name), m);
    return m;
}

PyVmObj pyvm_import(uint32_t n_args, const PyVmObj* args) {
    PyVmObj name_obj = args[0];
    PyVmObj fromlist = n_args > 3 ? args[3] : pyvm_none;
    int32_t level = n_args > 4 ? pyvm_get_int(args[4]) : 0;
    if (level < 0) pyvm_raise_msg(pyvm_exc.ValueError, nullptr);
    if (!pyvm_is_istr(name_obj) && !pyvm_is_str(name_obj)) {
        pyvm_raise_fmt(pyvm_exc.TypeError, "can't convert '%q' object to %q implicitly",
                       pyvm_type_name(name_obj), static_cast<uint32_t>(PYQ_str));
    }
    uint32_t nlen;
    const uint8_t* ntext = pyvm_str_get_data(name_obj, &nlen);
    PyVmVstr full;
    pyvm_vstr_init(&full, nlen + 16);
    if (level > 0) {
        PyVmObj g = pyvm_state->roots.globals;
        PyVmObj base = pyvm_dict_get(g, pyvm_istr_word(PYQ___name__));
        if (base == PYVM_NULL) pyvm_raise_assertion();
        uint32_t blen;
        const uint8_t* btext = pyvm_str_get_data(base, &blen);
        int32_t cut = static_cast<int32_t>(blen);
        // Counts the trailing components to remove from __name__. A plain module first drops its
        // own name; a package, known by its __path__, does not. With level 1 and name "d", module
        // "a.b.c" drops one and gives "a.b.d", while package "a.b" drops none and gives the same.
        int32_t drops =
            level - 1 + (pyvm_dict_get(g, pyvm_istr_word(PYQ___path__)) == PYVM_NULL ? 1 : 0);
        for (int32_t i = 0; i < drops; ++i) {
            while (cut > 0 && btext[cut - 1] != '.') --cut;
            // No dot is left, so the import would climb above the top package: level 2 from module
            // "a.b" fails here.
            if (cut == 0) pyvm_raise_msg(pyvm_exc.ValueError, "cannot perform relative import");
            --cut;
        }
        if (cut <= 0) pyvm_raise_msg(pyvm_exc.ValueError, "cannot perform relative import");
        pyvm_vstr_add_strn(&full, btext, static_cast<uint32_t>(cut));
        // An empty name, as in "from . import x", means the package itself, so no dot is added.
        if (nlen != 0) pyvm_vstr_add_byte(&full, '.');
    }
    pyvm_vstr_add_strn(&full, ntext, nlen);
    uint32_t full_id = pyvm_istr_intern(full.length, pyvm_vstr_bytes(&full));

    PyVmObj known = pyvm_module_get(full_id);
    if (known != PYVM_NULL) {
        const uint8_t* f = pyvm_istr_data(full_id, &nlen);
        const void* dot = std::memchr(f, '.', nlen);
        // Without a fromlist the caller gets the first component, so a known "a.b" yields module
        // "a".
        if (fromlist == pyvm_none && dot != nullptr) {
            uint32_t top = static_cast<uint32_t>(static_cast<const uint8_t*>(dot) - f);
            return pyvm_module_get(pyvm_istr_intern(top, f));
        }
        return known;
    }

    PyVmVstr path;
    pyvm_vstr_init(&path, 260);
    PyVmObj top = PYVM_NULL, prev = PYVM_NULL, module = PYVM_NULL;
    uint32_t flen;
    const uint8_t* f = pyvm_istr_data(full_id, &flen);
    uint32_t start = 0;
    // Running to flen inclusive makes the end of the name close a component as a dot does. For
    // "a.b" the prefixes are "a" at i = 1 and "a.b" at i = 3, where start is 2.
    for (uint32_t i = 0; i <= flen; ++i) {
        if (i < flen && f[i] != '.') continue;
        uint32_t prefix = pyvm_istr_intern(i, f);
        f = pyvm_istr_data(full_id, &flen);
        uint32_t found;
        if (start == 0) {
            found = search_path(&path, f, i);
        } else {
            pyvm_vstr_add_byte(&path, '\\');
            pyvm_vstr_add_strn(&path, f + start, i - start);
            found = stat_dir_or_file(&path);
        }
        // The files are searched even for a prefix that is already loaded, because path must hold
        // its location for the next component. Its code is not run again.
        if (found == 0) pyvm_raise_fmt(pyvm_exc.ImportError, "no module named '%q'", prefix);
        module = pyvm_module_get(prefix);
        if (module == PYVM_NULL) {
            module = pyvm_module_new(prefix);
            PyVmObj g = pyvm_module_globals(module);
            // A fromlist of False runs the last component, if it is a file, as the main program:
            // its __name__ reads __main__, though it stays registered under its own name.
            if (i == flen && fromlist == pyvm_false && found == 2) {
                pyvm_dict_store(g, pyvm_istr_word(PYQ___name__), pyvm_istr_word(PYQ___main__));
            }
            if (found == 1) {
                uint32_t keep = path.length;
                // Set before __init__ runs, so that relative imports inside it count the module as
                // a package. A folder without an __init__ file is still a package, with no code to
                // run.
                pyvm_dict_store(
                    g, pyvm_istr_word(PYQ___path__),
                    pyvm_istr_word(pyvm_istr_intern(path.length, pyvm_vstr_bytes(&path))));
                pyvm_vstr_add_str(&path, "\\__init__.py");
                if (import_find(&path) == 2) exec_file(module, &path);
                path.length = keep;
            } else {
                exec_file(module, &path);
            }
        }
        // "lib\a.py" goes back to "lib\a", so a following component "b" is sought at "lib\a\b". A
        // folder's path has no extension, and cutting at a dot could damage it, as in "v1.2\a".
        if (found == 2) {
            // Back to the component: the extension goes.
            while (path.length > 0 && pyvm_vstr_bytes(&path)[path.length - 1] != '.') --path.length;
            if (path.length > 0) --path.length;
        }
        if (prev != PYVM_NULL) {
            f = pyvm_istr_data(full_id, &flen);
            // Binds the submodule in its parent under its last component, so that after "import
            // a.b" the returned "a" has the attribute "b".
            pyvm_store_attr(prev, pyvm_istr_intern(i - start, f + start), module);
        }
        if (top == PYVM_NULL) top = module;
        prev = module;
        start = i + 1;
        f = pyvm_istr_data(full_id, &flen);
    }
    return fromlist == pyvm_none ? top : module;
}
