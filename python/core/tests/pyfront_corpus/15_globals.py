g = 1
def f():
    global g
    g = g + 1
    return h
def k():
    del g2
