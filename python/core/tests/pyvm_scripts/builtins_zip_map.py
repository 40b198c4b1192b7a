print(list(zip([1, 2, 3], 'ab')), list(map(lambda a, b: a + b, [1, 2, 3], [10, 20])))
print(list(zip()), list(map(str, [1, 2])))
