print(eval('1 + 2 * 3'))
exec('y = 5')
print(y)
