a = [1, 2]
b = a + [3]
a += [4]
print(a, b, [0] * 3, 2 in a, 5 not in a, len(b))
print([1, 2] < [1, 3], [] == [], [[]] * 2)
