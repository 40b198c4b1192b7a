def f(a, *, b=lambda: 1, c):
    return b() + a + c
