words = ['bb', 'a', 'ccc', 'dd', 'e']
words.sort(key=len)
print(words)
nums = [5, -1, 3.5, 2, -7.25]
nums.sort()
print(nums)
