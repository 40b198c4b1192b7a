try:
    assert 1 == 2, 'nope'
except AssertionError as e:
    print('assert', e)
