for f in (lambda: 1 + 'a', lambda: len(5), lambda: 5[0], lambda: None()):
    try:
        f()
    except TypeError:
        print('TypeError')
