class CM:
    def __init__(self, name):
        self.name = name
    def __enter__(self):
        print('enter', self.name)
        return self
    def __exit__(self, t, v, tb):
        print('exit', self.name, t is not None)
        return False
def f():
    for i in range(4):
        with CM('a%d' % i):
            try:
                if i == 0:
                    continue
                if i == 2:
                    return 'ret%d' % i
            finally:
                print('finally', i)
    return 'end'
print(f())
def g():
    try:
        try:
            raise ValueError('v')
        finally:
            print('inner finally')
    except ValueError as e:
        return 'caught ' + str(e)
    finally:
        print('outer finally')
print(g())
def h():
    for i in range(3):
        try:
            try:
                if i == 1:
                    break
            finally:
                print('h inner', i)
        finally:
            print('h outer', i)
    return i
print(h())
def k():
    try:
        return 1
    finally:
        return 2
print(k())
