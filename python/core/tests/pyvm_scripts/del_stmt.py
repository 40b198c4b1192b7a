x = 1
del x
try:
    x
except NameError:
    print('deleted')
l = [1, 2, 3]
del l[1]
print(l)
