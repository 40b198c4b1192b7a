e = ValueError(1, 2)
print(e.args, repr(ValueError('m')))
