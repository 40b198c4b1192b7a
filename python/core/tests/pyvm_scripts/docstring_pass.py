def f():
    '''doc'''
    pass
class C:
    '''doc'''
print(f(), C is not None)
