try:
    try:
        raise ValueError('inner')
    except TypeError:
        print('no')
    finally:
        print('fin')
except ValueError as e:
    print('outer', e)
