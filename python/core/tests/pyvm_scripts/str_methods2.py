print('Hello'.lower(), 'abc'.isalpha(), '123'.isdigit(), ' '.isspace(), 'ABC'.isupper())
print('a-b-c'.rsplit('-', 1), 'hello'.rfind('l'), 'hello'.count('l'), 'x'.endswith('x'))
