s = ''
for i in range(5):
    s += str(i)
print(s, ''.join(str(i) for i in range(5)), ','.join(map(str, range(3))))
