def gcd(a, b):
    while b:
        a, b = b, a % b
    return a
print(gcd(48, 18), 48 * 18 // gcd(48, 18))
