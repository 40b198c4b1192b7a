print(True and 3, 0 or 'x', not 0, not [1], None or 5)
print(True + True, False * 3)
