for i in range(3):
    pass
else:
    print('else ran', i)
