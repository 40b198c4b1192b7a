print(1 + 2j, (1 + 2j) * (3 - 1j), abs(3 + 4j), complex(0, 2), complex(1, -2))
print((1 + 2j) - 1, 2 * 1j, (4 + 2j) / 2, (1 + 1j) * (1 - 1j), complex('3'), complex(3))
print((1 + 2j).real, (1 + 2j).imag, 1j == 1j, bool(0j))
