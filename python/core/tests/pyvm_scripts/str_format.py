print('{} and {}'.format(1, 'two'), '{1}{0}'.format('a', 'b'), '{x}!'.format(x=3))
print('{:*^6}|{:#x}|{:,}'.format('ab', 255, 1234567))
print('{:5}|{:<5}|{:>5}|{:05}'.format(42, 'l', 'r', 7))
