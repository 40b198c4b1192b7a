# Exceptions and returns that pass through several calls of Python functions, and the frames
# that stay alive after them.


def count(n):
    return 0 if n == 0 else count(n - 1) + 1


def leaf(n):
    if n == 0:
        raise ValueError("leaf")
    return n


def middle(n):
    try:
        return leaf(n) + 1
    except ValueError:
        # Calls from the handler take the room above this frame.
        r = count(5) + n
        return r - 6


def outer(n):
    return middle(n) * 10


print(outer(0), outer(4))


# Caught two calls up, then deep calls reuse the room of the frames the raise left.
def down(n, stop):
    if n == stop:
        raise KeyError(n)
    return down(n + 1, stop) + 1


def catch_down(stop):
    try:
        return down(0, stop)
    except KeyError as e:
        return "caught %s %d" % (e, count(stop))


for stop in (0, 1, 5, 30):
    a = 7
    b = [1, 2]
    print(catch_down(stop), count(40), a, b)


# A return through finally blocks, and a break out of one, in called functions.
log = []


def through_finally(n):
    try:
        try:
            return n * 2
        finally:
            log.append("inner %d" % n)
    finally:
        log.append("outer %d" % n)


def loop_break(n):
    for i in range(n):
        try:
            if i == 2:
                return i + through_finally(i)
        finally:
            log.append("loop %d" % i)
    return -1


print(through_finally(3), loop_break(5), loop_break(1), log)


# A handler in the caller of a function whose finally block runs on the way out.
def raises_after_finally():
    try:
        raise IndexError("gone")
    finally:
        log.append("cleanup")


def handles():
    try:
        raises_after_finally()
    except IndexError as e:
        return "handled " + str(e)


log = []
print(handles(), log)


# Methods, static methods and bound methods called from a loop.
class Counter:
    def __init__(self, start):
        self.value = start

    def step(self, by):
        self.value = self.value + by
        return self.value

    @staticmethod
    def twice(x):
        return 2 * x

    def fail(self):
        return self.missing


c = Counter(5)
total = 0
for i in range(4):
    total = total + c.step(i) + Counter.twice(i)
bound = c.step
print(total, c.value, bound(100))
try:
    c.fail()
except AttributeError:
    print("no attribute")


# Functions of another module's names: each call reads its own globals, and the caller's
# names are back after a return and after a raise.
g = {"x": 5}
exec("def f():\n    return x\ndef bad():\n    return undefined_name\n", g)
x = 1
print(g["f"](), x)
try:
    g["bad"]()
except NameError:
    print("name error", x, g["f"]())


# Calls back from builtins and generators into functions that call further.
def key(v):
    return count(v % 7) * 100 + middle(v % 3)


print(sorted(range(10), key=key))
print(list(map(outer, [0, 1, 2])))


def gen(n):
    for i in range(n):
        yield outer(i) + count(i)


print(list(gen(5)), sum(catch_down(3) == "caught 3 3" for _ in range(3)))


# Defaults, keywords, *args and closures beside plain calls.
def with_default(a, b=10):
    return a + b


def with_star(*args):
    return len(args)


def make_adder(k):
    def add(v):
        return v + k + count(2)

    return add


add3 = make_adder(3)
print(with_default(1), with_default(1, 2), with_default(a=4), with_star(1, 2, 3), add3(10))
try:
    with_default()
except TypeError:
    print("missing argument")
try:
    leaf(1, 2)
except TypeError:
    print("too many arguments")
