class CM:
    def __enter__(self):
        print('enter')
        return 'val'
    def __exit__(self, t, v, tb):
        print('exit', t is None)
        return False
with CM() as v:
    print('body', v)
