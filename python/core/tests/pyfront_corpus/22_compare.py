a = x < y
b = x < y < z
c = x in y
d = x not in y
e = not (x in y)
f = x is None
g = x is not None
h = 1 <= x != y
