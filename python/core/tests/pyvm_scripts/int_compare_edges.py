# Comparisons, and sums and differences in place, of ints at the ends of the small-int range
# and just past them, of both signs.
edges = [0, 1, -1, 2, -2, 1073741822, 1073741823, 1073741824, -1073741823, -1073741824,
         -1073741825, 2 ** 40, -2 ** 40]
for a in edges:
    row = []
    for b in edges:
        row.append("%d%d%d%d" % (a < b, a > b, a <= b, a >= b))
    print(a, " ".join(row))
for a in edges:
    x = a
    x += 1
    y = a
    y -= 1
    z = a
    z += a
    w = a
    w -= -a
    print(x, y, z, w, a - 1073741823, a + 1073741824, -1073741824 - a)
