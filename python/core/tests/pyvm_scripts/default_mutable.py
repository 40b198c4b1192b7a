def f(x, acc=[]):
    acc.append(x)
    return len(acc)
print(f(1), f(2), f(3, []))
