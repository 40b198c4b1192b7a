def make():
    items = []
    def add(x):
        items.append(x)
        return len(items)
    def get():
        return list(items)
    return add, get
add, get = make()
add(1); add('two')
print(get(), add(3))
