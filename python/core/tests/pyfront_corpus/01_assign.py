x = 1
y = x + 2 * 3
a = b = c = y
x += 1
