try:
    raise
except RuntimeError:
    print('no active')
