try:
    1 / 0
except ZeroDivisionError as e:
    print('caught', e)
try:
    [][1]
except IndexError:
    print('index')
