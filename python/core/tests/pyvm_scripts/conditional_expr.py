for v in (0, 1):
    print('yes' if v else 'no')
print([x if x % 2 else -x for x in range(5)])
