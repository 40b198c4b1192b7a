rows = [('apple', 3, 1.5), ('kiwi', 12, 0.25)]
for name, n, price in rows:
    print('{:<8}|{:>4}|{:6.2f}'.format(name, n, price))
print('%-6s%3d' % ('ab', 5), '{0}-{0}'.format('x'), '{:^7}'.format('mid'))
