try:
    int('x')
except ValueError as e:
    print(isinstance(e, ValueError), isinstance(e, Exception))
