for ch in 'abc':
    print(ch, ord(ch))
print(chr(65), list('hi'))
