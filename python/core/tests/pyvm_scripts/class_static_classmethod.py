class K:
    base = 10
    @staticmethod
    def s(x):
        return x * 2
    @classmethod
    def c(cls, x):
        return cls.base + x
print(K.s(3), K().s(4), K.c(1), K().c(2))
