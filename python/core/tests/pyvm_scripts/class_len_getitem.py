class Seq:
    def __len__(self):
        return 3
    def __getitem__(self, i):
        if i >= 3:
            raise IndexError
        return i * 10
s = Seq()
print(len(s), s[1], list(s), bool(s))
