def f(x):
    assert x
    assert x > 0, 'positive'
    if x:
        raise ValueError('bad')
    raise ValueError from x
def g():
    try:
        pass
    except:
        raise
