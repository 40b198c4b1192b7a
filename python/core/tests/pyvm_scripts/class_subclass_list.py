class MyList(list):
    def total(self):
        return sum(self)
m = MyList([1, 2, 3])
print(m.total(), len(m))
