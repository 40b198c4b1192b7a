// The compiler: bytecode of the statements and expressions, scopes and closures, errors.
#include <iostream>
#include <string>

#include "pyfront_bpy_writer.h"
#include "pyfront_driver.h"
#include "python/core/front/pyvm_bpy.h"
#include "python/core/front/pyvm_verify.h"

namespace {

class Compiler : public pytest::Interp {};

void verify_all(PyVmObj raw) {
    const auto* rc = pyvm_ptr<const PyVmRawCode>(raw);
    const PyVmObj* table = pyvm_ptr<const PyVmObj>(rc->const_table);
    uint32_t first = pyvm_raw_code_n_params(rc) + rc->n_objects;
    for (uint32_t i = 0; i < rc->n_raw_codes; ++i) verify_all(table[first + i]);
    pyvm_verify_raw_code(raw);
}

TEST_F(Compiler, Sketch) {
    const char* scripts[] = {
        "x = 1\nprint(x + 2)\ndef f(a, b=2):\n    return a * b\n",
        "for i in range(10):\n    if i % 2: continue\n    print(i)\nelse:\n    pass\n",
        "for x in y:\n    try:\n        break\n    finally:\n        f(1, 2, 3)\n",
        "def f():\n    x = 1\n    def g():\n        return x\n    return g\n",
        "class C(B):\n    def m(self):\n        return super().m(1)\n",
        "with open(a) as f, g:\n    h(f)\n",
        "try:\n    a()\nexcept E as e:\n    b(e)\nexcept:\n    c()\nelse:\n    d()\nfinally:\n    z()\n",
        "x = [i * j for i in a for j in b if j]\ny = {k: v for k, v in z}\ng = (q for q in r)\n",
        "a, *b, c = x\n[] = ()\ndel a, b[0], c.d\nx.y += 1\nx[i] -= 2\n",
        "import a.b.c as d, e\nfrom .. m import (x, y as z)\nfrom q import *\n",
        "def gen(n):\n    yield n\n    yield from m\n    x = yield\n",
        "while x < 10:\n    x += 1\n    if x == 5: break\nelse:\n    print('no')\n",
        "f(a, *b, c=1, **d)\nobj.meth(1)\n(obj.meth)(1)\nf(x for x in y)\n",
        "x = a if b else c\ny = a < b < c\nz = not (a in b) and a not in b\nlambda x, *y, **z: x\n",
        "def f(a, *args, b, **kw):\n    return a, b, args, kw\n",
        "def f(a, *, k=3):\n    global g\n    g = a\n    assert a, 'm'\n    raise E from F\n",
    };
    for (const char* s : scripts) {
        std::string direct, loaded;
        PyVmObj raised = pyvm_nlr_run([&] {
            PyVmObj raw = pytest::compile_source(s);
            direct = pytest::disasm(raw);
            verify_all(raw);
            std::string file = pytest::bpy_file(raw);
            PyVmObj again = pyvm_load_bpy(pyvm_reader_mem_new(file.data(), static_cast<uint32_t>(file.size())));
            loaded = pytest::disasm(again);
        });
        EXPECT_EQ(pytest::exc_text(raised), "") << s << direct;
        EXPECT_EQ(direct, loaded) << s;
        std::cout << s << "----\n" << direct << "====\n";
    }
}

}  // namespace
