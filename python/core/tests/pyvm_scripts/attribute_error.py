try:
    (1).nothing
except AttributeError:
    print('AttributeError')
