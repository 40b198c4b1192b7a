try:
    try:
        raise KeyError('k')
    except KeyError:
        raise
except KeyError as e:
    print('again', e)
