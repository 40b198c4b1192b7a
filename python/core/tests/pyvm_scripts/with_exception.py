class CM:
    def __enter__(self):
        return self
    def __exit__(self, t, v, tb):
        print('exit', t is ValueError)
        return True
with CM():
    raise ValueError('swallowed')
print('after')
