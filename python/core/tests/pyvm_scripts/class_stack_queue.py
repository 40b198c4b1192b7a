# A stack and a queue as classes, and the exercises that use them.
class Stack:
    def __init__(self):
        self.items = []

    def push(self, item):
        self.items.append(item)

    def pop(self):
        if self.is_empty():
            return None
        return self.items.pop()

    def peek(self):
        if not self.items:
            return None
        return self.items[-1]

    def is_empty(self):
        return len(self.items) == 0

    def __len__(self):
        return len(self.items)


class Queue:
    def __init__(self):
        self.items = []
        self.head = 0

    def enqueue(self, item):
        self.items.append(item)

    def dequeue(self):
        if self.head == len(self.items):
            raise IndexError('empty queue')
        item = self.items[self.head]
        self.head += 1
        return item

    def size(self):
        return len(self.items) - self.head


def balanced(text):
    pairs = {')': '(', ']': '[', '}': '{'}
    s = Stack()
    for ch in text:
        if ch in '([{':
            s.push(ch)
        elif ch in ')]}':
            if s.pop() != pairs[ch]:
                return False
    return s.is_empty()


def shortest_path(grid, start, goal):
    rows, cols = len(grid), len(grid[0])
    dist = {start: 0}
    q = Queue()
    q.enqueue(start)
    while q.size() > 0:
        r, c = q.dequeue()
        if (r, c) == goal:
            return dist[(r, c)]
        for dr, dc in [(1, 0), (-1, 0), (0, 1), (0, -1)]:
            nr, nc = r + dr, c + dc
            if nr < 0 or nc < 0 or nr >= rows or nc >= cols:
                continue
            if grid[nr][nc] == '#' or (nr, nc) in dist:
                continue
            dist[(nr, nc)] = dist[(r, c)] + 1
            q.enqueue((nr, nc))
    return -1


s = Stack()
for v in [3, 1, 4]:
    s.push(v)
print(len(s), s.peek(), s.pop(), s.pop(), s.pop(), s.pop(), s.is_empty())
print([balanced(t) for t in ['(a[b]{c})', '(]', '((', '', 'x)']])
q = Queue()
for v in 'abc':
    q.enqueue(v)
print(q.dequeue(), q.size(), q.dequeue(), q.dequeue())
try:
    q.dequeue()
except IndexError as e:
    print('IndexError', e)
maze = ['..#.', '.##.', '....']
print(shortest_path(maze, (0, 0), (0, 3)), shortest_path(['.#', '#.'], (0, 0), (1, 1)))


def postfix(expression):
    s = Stack()
    for token in expression.split():
        if token in '+-*':
            b = s.pop()
            a = s.pop()
            if token == '+':
                s.push(a + b)
            elif token == '-':
                s.push(a - b)
            else:
                s.push(a * b)
        else:
            s.push(int(token))
    return s.pop()


print(postfix('3 4 + 2 *'), postfix('5 1 2 + 4 * + 3 -'))
