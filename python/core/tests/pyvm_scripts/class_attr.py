class C:
    count = 0
    def __init__(self):
        C.count += 1
C(); C()
print(C.count)
