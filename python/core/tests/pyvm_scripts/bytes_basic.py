b = b'abc'
print(b, len(b), b[0], b + b'd', b'b' in b)
