# Floats as students compute them: averages, percentages, conversions, rounding.
marks = [12.5, 14, 9.75, 16, 11.25]
total = 0
for m in marks:
    total += m
average = total / len(marks)
print(total, average, max(marks), min(marks))
print(round(average, 1), round(average), int(average))
celsius = [-40, 0, 37, 100]
print([c * 9 / 5 + 32 for c in celsius])
print([round((f - 32) * 5 / 9, 2) for f in [0, 50, 98.6, 212]])
price = 19.99
qty = 3
print(price * qty, round(price * qty, 2), '%.2f' % (price * qty))
print(0.1 + 0.25, 0.5 * 3, 1 / 3, 2 / 3, 10 / 4, 7 / 7)
print(1e16, 1e-5, 123456789.0, 2.5e-3, -0.5, float('3.25'))
print(56 * 1.2345, 23 * 0.01 * 3, 8.55, 41.0, 0.46)
rate = 0.05
balance = 1000.0
for year in range(1, 4):
    balance = balance * (1 + rate)
    print(year, round(balance, 2))
values = [2.5, 3.5, 4.5]
mean = sum(values) / len(values)
var = 0
for v in values:
    var += (v - mean) ** 2
print(mean, var / len(values), (var / len(values)) ** 0.5)
