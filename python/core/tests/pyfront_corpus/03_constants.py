s = 'short'
t = 'a longer text here'
b = b'xy'
f = 1.5
j = 2j
e = ...
n = None
z = (True, False)
