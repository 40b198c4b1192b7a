def outer(n):
    total = 0
    def add(k):
        nonlocal total
        total += k
        return total + n
    return add
def counter():
    count = [0]
    return lambda: count
