class P:
    def __init__(self, x, y):
        self.x = x
        self.y = y
    def __eq__(self, o):
        return self.x == o.x and self.y == o.y
    def __hash__(self):
        return self.x * 31 + self.y
    def __lt__(self, o):
        return (self.x, self.y) < (o.x, o.y)
    def __repr__(self):
        return 'P(%d, %d)' % (self.x, self.y)
d = {P(1, 2): 'a'}
print(d[P(1, 2)], P(1, 2) in d, P(2, 1) in d)
print(sorted([P(3, 1), P(1, 5), P(2, 2)]), min(P(4, 4), P(0, 9)))
print(len({P(1, 1), P(1, 1), P(2, 2)}))
