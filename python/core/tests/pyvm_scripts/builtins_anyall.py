print(any([0, 0, 1]), all([1, 1, 0]), any([]), all([]))
