x = 1
for i in range(1, 30):
    x *= i
print(x)
print(x // 12345, x % 9999, -x)
print(2 ** 100 - 1)
print(1073741823 + 1, -1073741824 - 1)
