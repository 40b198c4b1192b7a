print(type(1), type('a'), type([]), type(None), type(1.5), type(type))
print(int('42'), int(3.9), str(12), bool(0), bool([1]), list((1, 2)), tuple([3]))
