d = {i: i * i for i in range(5)}
print(sorted(d.items()))
print(d[3], sum(d.values()))
