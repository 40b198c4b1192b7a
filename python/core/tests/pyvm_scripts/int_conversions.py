print(int('ff', 16), int('-12'), int('0b101', 0), str(-5), int(True))
