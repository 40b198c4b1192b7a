count = 0
def bump(n):
    global count
    for _ in range(n):
        count += 1
bump(10)
bump(5)
print(count)
