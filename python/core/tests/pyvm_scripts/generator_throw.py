def g():
    try:
        yield 1
    except ValueError:
        yield 'handled'
it = g()
next(it)
print(it.throw(ValueError))
