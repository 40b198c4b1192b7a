# Searches that return from inside loops, as students write them.
def find(values, target):
    for i in range(len(values)):
        if values[i] == target:
            return i
    return -1


def find_in(values, target):
    for v in values:
        if v == target:
            return True


def pair_with_sum(values, total):
    for i in range(len(values)):
        for j in range(i + 1, len(values)):
            if values[i] + values[j] == total:
                return (values[i], values[j])
    return None


def common(a, b):
    for x in a:
        for y in b:
            if x == y:
                return x


def first_duplicate(values):
    seen = []
    for v in values:
        if v in seen:
            return v
        seen.append(v)


def is_prime(n):
    if n < 2:
        return False
    d = 2
    while d * d <= n:
        if n % d == 0:
            return False
        d += 1
    return True


def grid_find(grid, target):
    for r, row in zip(range(len(grid)), grid):
        for c in range(len(row)):
            if row[c] == target:
                return r, c
    return None


def classify(n):
    if n < 0:
        if n < -10:
            return 'very negative'
    elif n == 0:
        return 'zero'
    else:
        if n > 10:
            return 'big'
        return 'small'
    return 'negative'


print(find([4, 8, 15, 16], 15), find([4, 8], 3))
print(find_in([1, 2, 3], 2), find_in([1, 2, 3], 5))
print(pair_with_sum([3, 9, 4, 7, 1], 8), pair_with_sum([1, 2], 10))
print(common([1, 2, 3], [5, 3]), common('abc', 'xyz'))
print(first_duplicate([5, 1, 4, 1, 5]), first_duplicate('hello'), first_duplicate([]))
print([n for n in range(30) if is_prime(n)])
grid = [[1, 2, 3], [4, 5, 6], [7, 8, 9]]
print(grid_find(grid, 6), grid_find(grid, 10))
print([classify(n) for n in [-20, -3, 0, 4, 40]])
for n in [12, 13]:
    for d in range(2, n):
        if n % d == 0:
            print(n, 'has the divisor', d)
            break
    else:
        print(n, 'is prime')
