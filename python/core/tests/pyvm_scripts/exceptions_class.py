class MyError(Exception):
    pass
try:
    raise MyError('custom')
except Exception as e:
    print(type(e) is MyError, e)
