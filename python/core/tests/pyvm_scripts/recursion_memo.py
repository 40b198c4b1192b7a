# Recursion with a dictionary of results kept between calls.
memo = {}


def fib(n):
    if n in memo:
        return memo[n]
    if n < 2:
        result = n
    else:
        result = fib(n - 1) + fib(n - 2)
    memo[n] = result
    return result


def paths(r, c, cache=None):
    if cache is None:
        cache = {}
    if r == 0 or c == 0:
        return 1
    key = (r, c)
    if key not in cache:
        cache[key] = paths(r - 1, c, cache) + paths(r, c - 1, cache)
    return cache[key]


def binary_search(values, target, lo, hi):
    if lo > hi:
        return -1
    mid = (lo + hi) // 2
    if values[mid] == target:
        return mid
    if values[mid] < target:
        return binary_search(values, target, mid + 1, hi)
    return binary_search(values, target, lo, mid - 1)


def flatten(items):
    out = []
    for item in items:
        if isinstance(item, list):
            out += flatten(item)
        else:
            out.append(item)
    return out


def coins(amount, values, cache):
    if amount == 0:
        return 1
    if amount < 0 or not values:
        return 0
    key = (amount, len(values))
    if key in cache:
        return cache[key]
    cache[key] = coins(amount - values[0], values, cache) + coins(amount, values[1:], cache)
    return cache[key]


def power_set(items):
    if not items:
        return [[]]
    rest = power_set(items[1:])
    return rest + [[items[0]] + r for r in rest]


print([fib(n) for n in range(15)], [fib(n) for n in range(15, 91)][-1])
print(len(memo), sorted(memo)[-3:])
print(paths(2, 2), paths(10, 10))
values = [1, 3, 5, 7, 9, 11]
print([binary_search(values, t, 0, len(values) - 1) for t in [1, 7, 11, 4]])
print(flatten([1, [2, [3, [4, []]], 5], [[6]]]))
print(coins(100, [50, 25, 10, 5, 1], {}))
print(sorted(power_set([1, 2, 3])))
