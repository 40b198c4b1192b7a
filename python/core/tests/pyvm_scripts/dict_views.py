d = {'x': 1}
k = d.keys()
print('x' in k, 1 in d.values(), ('x', 1) in d.items(), list(k))
d['y'] = 2
print(sorted(k), len(d))
