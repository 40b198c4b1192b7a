def f(path):
    with open(path) as h:
        return h.read()
def g(xs):
    for x in xs:
        with lock:
            continue
