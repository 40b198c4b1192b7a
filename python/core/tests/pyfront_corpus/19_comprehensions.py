a = [x for x in xs]
b = [x * y for x in xs if x for y in ys]
c = {k: v for k, v in items}
d = {s for s in ss if s}
e = (g for g in gs)
f = list(h for h in hs)
