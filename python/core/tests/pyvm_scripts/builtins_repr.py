print(repr('a\'b'), repr([1, 'x']), repr((1,)), repr(None), str(None))
