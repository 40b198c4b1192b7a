@dec
def f():
    pass
@mod.dec(1, k=2)
@other
class K:
    pass
@pyvm.bytecode
def g():
    return 1
