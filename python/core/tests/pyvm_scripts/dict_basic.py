d = {'a': 1}
d['b'] = 2
print(d['a'], d.get('z'), d.get('z', 0), len(d), 'b' in d)
del d['a']
print(d)
