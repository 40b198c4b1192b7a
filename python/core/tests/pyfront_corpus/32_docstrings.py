'''A module text.'''
def f():
    'A function text.'
    return 1
class C:
    """A class text."""
    pass
