def f(a, b, c):
    return a * 100 + b * 10 + c
args = [1, 2]
print(f(3, *args), f(*(4, 5, 6)), f(**{'a': 1, 'b': 2, 'c': 3}))
