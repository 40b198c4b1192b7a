def a():
    v = 0
    class K:
        def m(self):
            nonlocal v
            v = 1
            return v
    return K
