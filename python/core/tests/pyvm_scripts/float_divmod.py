print(divmod(7.5, 2), divmod(-7.5, 2), 7.5 % -2, -0.0 % 5, 5.5 // 1.5)
for f in (lambda: 5.0 // 0, lambda: 5.0 % 0, lambda: divmod(5.0, 0), lambda: 0.0 ** -1):
    try:
        f()
    except ZeroDivisionError as e:
        print('zero', e)
print(abs(-0.0), hash(2.7), round(-1.5), round(1.25, 1))
