class G:
    def __getattr__(self, name):
        return name.upper()
g = G()
g.real = 1
print(g.real, g.other, hasattr(g, 'x'), getattr(g, 'y', 0))
