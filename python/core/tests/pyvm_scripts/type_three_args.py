N = type('N', (), {'x': 5})
print(N.x, N().x)
