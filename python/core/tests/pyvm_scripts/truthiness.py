vals = [0, 1, '', 'a', [], [0], {}, {1: 2}, None, 0.0, 2.5, (), (0,), set(), {0}]
print([bool(v) for v in vals])
print([v for v in vals if v])
