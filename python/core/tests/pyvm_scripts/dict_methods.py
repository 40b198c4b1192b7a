d = dict(x=1)
d.update({'y': 2})
print(sorted(d.keys()), sorted(d.values()), sorted(d.items()))
print(d.pop('x'), d.pop('q', 9), d.setdefault('z', 3), sorted(d))
