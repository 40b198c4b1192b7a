print(isinstance(True, int), isinstance([], list), isinstance({}, dict), isinstance('', str))
