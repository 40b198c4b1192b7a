print(sum([1, 2, 3]), sum(range(101)), sum([0.5, 0.25]), sum([[1], [2]], []))
