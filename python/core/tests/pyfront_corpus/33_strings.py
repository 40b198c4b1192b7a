a = 'one' 'two'
b = r'\n'
c = '\x41\101'
d = """multi
line"""
e = b'\x00\xff'
