l = list(range(10))
print(l[2:5], l[::2], l[::-1], l[-3:], l[:-7])
l[2:5] = ['a']
print(l)
del l[0]
del l[-2:]
print(l)
