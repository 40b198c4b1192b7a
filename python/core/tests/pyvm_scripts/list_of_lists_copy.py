a = [[0] * 2 for _ in range(2)]
a[0][0] = 1
b = a.copy()
b.append([9])
print(a, b, a[0] is b[0])
