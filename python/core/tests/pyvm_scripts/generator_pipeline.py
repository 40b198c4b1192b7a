def numbers(n):
    i = 0
    while i < n:
        yield i
        i += 1
def evens(src):
    for v in src:
        if v % 2 == 0:
            yield v
def squares(src):
    for v in src:
        yield v * v
print(list(squares(evens(numbers(10)))))
def chain(*iters):
    for it in iters:
        yield from it
print(list(chain([1, 2], 'ab', range(2))))
def echo():
    total = 0
    while True:
        v = yield total
        if v is None:
            return total
        total += v
e = echo()
next(e)
for x in (5, 10, 20):
    print(e.send(x))
try:
    e.send(None)
except StopIteration as s:
    print('final', s.value)
