class Vec:
    def __init__(self, x):
        self.x = x
    def __add__(self, o):
        return Vec(self.x + o.x)
    def __eq__(self, o):
        return self.x == o.x
    def __lt__(self, o):
        return self.x < o.x
print((Vec(1) + Vec(2)).x, Vec(1) == Vec(1), Vec(1) < Vec(2))
v = Vec(5)
v += Vec(1)
print(v.x)
