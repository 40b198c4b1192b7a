# Sums and differences of ints near the small-int and machine-word limits, and str() of
# small ints at their ends.
edges = [0, 1, -1, 1073741823, -1073741824, 2 ** 31, -2 ** 31, 2 ** 47 - 1, -2 ** 47,
         2 ** 48 - 1, -(2 ** 48 - 1), 2 ** 48, -2 ** 48, 2 ** 63, 2 ** 64 + 5]
for a in edges:
    print(a + 1, a - 1, 1 - a, a + a, a - a, -a - a)
    for b in edges:
        print(a + b, a - b, end=' ')
    print()
t = 0
for i in range(100000):
    t = t + i * 50000
print(t, t - 2 ** 47, str(t)[:5])
for v in [0, 7, -7, 10, -10, 99, 100, 1073741823, -1073741824, 123456789, -987654321]:
    s = str(v)
    print(s, len(s), s == repr(v), int(s) == v)
print(','.join([str(i - 5) for i in range(12)]))
