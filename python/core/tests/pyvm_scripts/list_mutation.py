l = [5, 3, 8, 1]
l[1:3] = []
print(l)
l[0:0] = [9, 9]
print(l)
l += (7,)
l.insert(-1, 0)
print(l, l.pop(-2), l)
del l[::1][0]
print(l, l * 0, [] * 5)
