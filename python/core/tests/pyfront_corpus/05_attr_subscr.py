x.y = 1
x[0] = 2
x.y.z += 3
x[i][j] -= 4
del x.y, x[0], w
print(x.y[1:2], x[::2], x[1:], x[:3:], x[1, 2])
