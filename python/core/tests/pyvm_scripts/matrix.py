m = [[i * 3 + j for j in range(3)] for i in range(3)]
t = [[m[j][i] for j in range(3)] for i in range(3)]
print(m)
print(t)
print([sum(r) for r in m])
