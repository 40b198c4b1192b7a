try:
    try:
        raise ValueError
    except ValueError:
        raise TypeError('second')
except TypeError as e:
    print('second caught', e)
