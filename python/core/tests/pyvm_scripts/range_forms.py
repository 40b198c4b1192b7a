print(list(range(5)), list(range(2, 8)), list(range(10, 0, -3)))
print(len(range(0, 10, 3)), range(5)[2], range(5)[-1])
print(list(range(0, 10, 2)[1:3]), list(range(5)[::-1]))
