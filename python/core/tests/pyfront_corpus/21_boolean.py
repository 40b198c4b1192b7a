a = x or y or z
b = x and y
c = not x
d = x if y else z
e = a or True or b
if x and (y or z):
    pass
while not done:
    step()
