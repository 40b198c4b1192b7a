n = 27
seq = []
while n != 1 and len(seq) < 10:
    seq.append(n)
    n = n // 2 if n % 2 == 0 else 3 * n + 1
print(seq)
