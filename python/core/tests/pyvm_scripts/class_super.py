class A:
    def __init__(self):
        self.tag = ['A']
class B(A):
    def __init__(self):
        super().__init__()
        self.tag.append('B')
print(B().tag)
