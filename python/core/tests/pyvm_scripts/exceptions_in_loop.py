for i in range(4):
    try:
        if i == 2:
            continue
        if i == 3:
            break
        print('body', i)
    finally:
        print('fin', i)
