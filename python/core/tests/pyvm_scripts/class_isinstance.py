class A: pass
class B(A): pass
b = B()
print(isinstance(b, A), isinstance(b, B), issubclass(B, A), issubclass(A, B), isinstance(1, (str, int)))
