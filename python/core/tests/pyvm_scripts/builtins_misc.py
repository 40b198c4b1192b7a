print(abs(-5), abs(-2.5), divmod(7, -2), divmod(7, 2), pow(2, 10), pow(2, -1))
print(round(2.5), round(3.5), round(-0.5), round(7, 2), bin(5), hex(255), oct(8))
