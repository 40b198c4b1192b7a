def show(*args, **kw):
    return '%s %s' % (args, sorted(kw.items()))
def wrap(*a, **k):
    return show(*a, **k)
print(wrap(1, 2, x=3), wrap(), show(*[1], **{'y': 2}))
