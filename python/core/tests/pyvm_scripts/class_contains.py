class Box:
    def __contains__(self, x):
        return x == 42
print(42 in Box(), 1 in Box())
