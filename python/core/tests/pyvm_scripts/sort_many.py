x = 12345
nums = []
for i in range(2000):
    x = (x * 1103515245 + 12345) % 2147483648
    nums.append(x % 1000 - 500)
floats = [v / 7.0 for v in nums[:500]]
a = list(nums)
a.sort()
print(a[:8], a[-8:], all(a[i] <= a[i + 1] for i in range(len(a) - 1)))
b = sorted(nums, reverse=True)
print(b[:5], b == a[::-1])
floats.sort()
print([round(f * 7) for f in floats[:3]], [round(f * 7) for f in floats[-2:]])
words = [str(v) for v in nums[:300]]
words.sort()
print(words[:5], words[-3:])
print(sorted(nums[:50], key=abs)[:3] == sorted(nums[:50], key=abs)[:3])
