def counter():
    n = 0
    while n < 3:
        n += 1
        yield n
    yield 'done'
g = counter()
print(next(g), next(g), list(g), list(g))
