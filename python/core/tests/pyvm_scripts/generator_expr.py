print(sum(x * 2 for x in range(5)), list(x for x in 'ab'))
print(max(len(w) for w in ['a', 'abc', 'ab']))
