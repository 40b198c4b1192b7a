def gen(n):
    i = 0
    while i < n:
        sent = yield i
        i += 1
    yield from other(n)
def g2():
    yield
