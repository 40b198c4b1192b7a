d = {}
try:
    d['missing']
except KeyError as e:
    print('KeyError', e)
