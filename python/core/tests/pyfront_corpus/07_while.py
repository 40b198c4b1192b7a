n = 0
while n < 10:
    n += 1
    if n == 3:
        continue
    if n == 7:
        break
else:
    print('done')
while True:
    break
