for i, c in zip(range(3), 'abc'):
    print(i, c)
