def f(a, b=2, *args, c=3, **kw):
    return a, b, args, c, sorted(kw.items())
print(f(1))
print(f(1, 5, 6, 7, c=9, z=1))
