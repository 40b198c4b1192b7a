def find(a, b):
    for x in a:
        for y in b:
            if x == y:
                return x
def sign(x):
    if x > 0:
        if x > 5:
            return 2
    else:
        return -1
    return 1
def first(x):
    if x:
        return 1
