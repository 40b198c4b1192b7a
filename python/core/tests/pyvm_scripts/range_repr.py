print(range(3), range(0, 9, 3))
print(repr(range(1, 4)))
