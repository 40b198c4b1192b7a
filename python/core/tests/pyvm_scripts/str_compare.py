print('abc' < 'abd', 'b' > 'abc', 'a' == 'a', 'x' != 'y', sorted(['pear', 'apple', 'fig']))
