print(hash(1) == hash(1), hash('abc') == hash('abc'), hash(True))
