# Loops with flags, break, continue and else, early exits from while loops, and jumps out of
# try blocks and finally blocks.
def menu(choices):
    log = []
    i = 0
    while True:
        if i >= len(choices):
            log.append('eof')
            break
        c = choices[i]
        i += 1
        if c == 'skip':
            continue
        if c == 'quit':
            log.append('bye')
            break
        log.append('did ' + c)
    return log


def guess(secret, tries):
    attempts = 0
    for t in tries:
        attempts += 1
        if t < secret:
            continue
        elif t > secret:
            continue
        else:
            return 'found after ' + str(attempts)
    else:
        return 'not found'


def matrix_has_negative(m):
    found = False
    for row in m:
        for v in row:
            if v < 0:
                found = True
                break
        if found:
            break
    return found


def collatz_steps(n):
    steps = 0
    while n != 1:
        if n % 2 == 0:
            n //= 2
            steps += 1
            continue
        n = 3 * n + 1
        steps += 1
        if steps > 1000:
            return -1
    return steps


def safe_divisions(pairs):
    out = []
    for a, b in pairs:
        try:
            if b == 0:
                raise ZeroDivisionError
            out.append(a // b)
        except ZeroDivisionError:
            out.append('inf')
            continue
        finally:
            out.append('|')
        if a < 0:
            break
    return out


def count_until(limit):
    n = 0
    while n < 100:
        n += 1
        try:
            if n % 2:
                continue
        finally:
            if n >= limit:
                break
    return n


print(menu(['a', 'skip', 'b', 'quit', 'c']), menu(['x']))
print(guess(5, [1, 9, 5, 7]), guess(5, [1, 2]), guess(5, []))
print(matrix_has_negative([[1, 2], [3, -4]]), matrix_has_negative([[1], []]))
print([collatz_steps(n) for n in range(1, 12)])
print(safe_divisions([(7, 2), (1, 0), (-9, 3), (4, 4)]))
print(count_until(5), count_until(8))
total = 0
for i in range(10):
    if i % 3 == 0:
        continue
    for j in range(i):
        if j * i > 20:
            break
        total += j
    else:
        total += 100
print(total)
