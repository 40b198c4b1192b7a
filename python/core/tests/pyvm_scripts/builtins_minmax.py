print(max(3, 1, 2), min([4, 2, 8]), max('abc'), min(3, 1, key=lambda v: -v), max([], default=7))
