print('a,b,,c'.split(','), ' x y  '.split(), '-'.join(['a', 'b', 'c']))
print('  pad  '.strip(), 'xxhixx'.strip('x'), 'a b'.split(' ', 1))
