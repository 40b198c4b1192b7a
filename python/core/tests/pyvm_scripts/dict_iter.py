d = {1: 'a'}
for k in d:
    print(k, d[k])
for k, v in d.items():
    print(k, v)
