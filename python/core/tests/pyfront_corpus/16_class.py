class A:
    x = 1
    def m(self):
        return self.x
class B(A, metaclass=Meta):
    def m(self, y):
        return super().m() + y
class C():
    pass
