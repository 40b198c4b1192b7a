data = {'a': [1, {'b': (2, 3)}], 'c': {'d': [4, 5]}}
print(data['a'][1]['b'][1], data['c']['d'][-1], len(data['a']))
rows = [[r * c for c in range(1, 4)] for r in range(1, 4)]
print(rows, [row[1] for row in rows], sum(sum(r) for r in rows))
