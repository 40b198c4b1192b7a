for x in items:
    if x:
        break
    print(x)
else:
    print('none')
for a, b in pairs:
    continue
