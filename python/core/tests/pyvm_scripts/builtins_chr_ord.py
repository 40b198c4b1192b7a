print(chr(97), ord('a'), [ord(c) for c in 'AZ'])
