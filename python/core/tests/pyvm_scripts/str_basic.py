s = 'hello'
print(s.upper(), s[1:3], len(s), s + ' world', s * 2)
print('l' in s, s.find('l'), s.replace('l', 'L'), s.startswith('he'))
