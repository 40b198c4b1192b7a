def g():
    r = yield 1
    print('got', r)
    yield 2
it = g()
print(next(it))
print(it.send('x'))
