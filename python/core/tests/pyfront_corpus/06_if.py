if a:
    b()
elif c:
    d()
else:
    e()
if 0:
    f()
elif True:
    g()
else:
    h()
