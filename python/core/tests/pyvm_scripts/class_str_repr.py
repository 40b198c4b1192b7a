class V:
    def __init__(self, v):
        self.v = v
    def __repr__(self):
        return 'V(%d)' % self.v
class W(V):
    def __str__(self):
        return 'W' + str(self.v)
print(V(1), [V(2)], W(3), repr(W(4)))
