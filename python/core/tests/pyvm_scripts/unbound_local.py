def f():
    try:
        print(v)
    except NameError:
        print('unbound')
    v = 1
f()
