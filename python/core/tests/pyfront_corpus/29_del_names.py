x = 1
del x
def f(a):
    b = a
    del b
    del a
