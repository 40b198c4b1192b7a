# Comparisons that decide a branch at once (if, elif, while, not, the conditional expression),
# both ways, for ints at the ends of the small-int range and past them, and in loops long
# enough to meet the interpreter's periodic checks between the comparison and its jump.
edges = [0, 1, -1, 2, -2, 1073741822, 1073741823, 1073741824, -1073741823, -1073741824,
         -1073741825, 2 ** 40, -2 ** 40]


def decide(a, b):
    s = ""
    if a < b:
        s += "l"
    if a > b:
        s += "g"
    if a <= b:
        s += "L"
    if a >= b:
        s += "G"
    if not a < b:
        s += "!l"
    if not a >= b:
        s += "!G"
    if a > b:
        s += "1"
    elif a < b:
        s += "2"
    else:
        s += "3"
    s += "y" if a <= b else "n"
    return s


for a in edges:
    print(a, " ".join(decide(a, b) for b in edges))

# Countdowns and count-ups, each comparison the loop's condition or an if inside it.
for limit in (0, 1, 5, 250, 1000):
    i = 0
    hits = 0
    while i < limit:
        if i >= limit // 2:
            hits += 1
        i += 1
    j = limit
    steps = 0
    while j > 0:
        if not j <= 3:
            steps += 1
        j -= 2
    print(limit, i, hits, j, steps)

# A comparison kept as a value, then one feeding a jump after a call.
def less(a, b):
    return a < b


kept = [less(a, 3) for a in range(-2, 6)]
print(kept)
print([n for n in range(-3, 4) if n * n > 2 and n < 2])


def fib(n):
    return n if n < 2 else fib(n - 1) + fib(n - 2)


print([fib(n) for n in range(15)])
