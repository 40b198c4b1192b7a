print('%d %s %r' % (5, 'x', 'y'))
print('%5.2f|%-4d|%x' % (3.14159, 7, 255))
print('%s' % 'single', '100%%' % ())
