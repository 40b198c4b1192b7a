a = x + y - z * w / v // u % t
b = x ** y
c = -x + ~y + +z
d = x | y ^ z & w << 1 >> 2
e = 7 / 2
f = 2 ** 10
