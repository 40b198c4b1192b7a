class It:
    def __iter__(self):
        return self
    def __next__(self):
        raise StopIteration
for x in It():
    print('never')
print('ended')
