class Node:
    def __init__(self, v, nxt):
        self.v = v
        self.nxt = nxt
keep = None
total = 0
for i in range(20000):
    junk = [str(i), (i, i + 1), {i: 'x' * (i % 50)}, 1.5 * i]
    if i % 100 == 0:
        keep = Node(i, keep)
    total += len(junk[0])
def walk(n):
    s = 0
    while n is not None:
        s += n.v
        n = n.nxt
    return s
def gen(n):
    for i in range(n):
        yield [i] * 3
print(total, walk(keep), sum(x[2] for x in gen(5000)))
words = {}
for i in range(3000):
    k = 'w' + str(i % 700)
    words[k] = words.get(k, 0) + 1
print(len(words), words['w5'], sorted(words.values())[:3])
