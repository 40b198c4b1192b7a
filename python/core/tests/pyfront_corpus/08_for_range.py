for i in range(10):
    print(i)
for j in range(2, n):
    print(j)
for k in range(10, 0, -2):
    print(k)
else:
    print('end')
for m in range(0, 10, 0):
    pass
for q in range(a, b, step):
    pass
