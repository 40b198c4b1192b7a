s = 'Hello, World'
print(s.find('o'), s.rfind('o'), s.index('W'), s.count('l'), s.lower().startswith('hello'))
print(s.split(', '), s.replace('l', '', 2), s[3:9], s[-5:], 'x'.join('abc'))
print(' a b '.lstrip(), '|' + ' a b '.rstrip() + '|', 'a1'.isalpha(), 'Ab'.islower())
