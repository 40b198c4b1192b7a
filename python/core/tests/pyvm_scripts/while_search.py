def find(lst, v):
    lo, hi = 0, len(lst) - 1
    while lo <= hi:
        mid = (lo + hi) // 2
        if lst[mid] == v:
            return mid
        if lst[mid] < v:
            lo = mid + 1
        else:
            hi = mid - 1
    return -1
l = list(range(0, 100, 3))
print(find(l, 27), find(l, 28), find(l, 0), find(l, 99))
