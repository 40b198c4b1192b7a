def g():
    yield 1
    return 5
it = g()
print(next(it))
try:
    next(it)
except StopIteration as e:
    print('stop', e.value)
