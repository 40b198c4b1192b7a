x = 5
x += 2; x -= 1; x *= 3; x //= 4; x %= 3; x **= 3
print(x)
l = [1]
l *= 3
print(l)
