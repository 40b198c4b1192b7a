print(getattr([1], 'count')(1), hasattr('x', 'upper'), hasattr(1, 'zzz'))
