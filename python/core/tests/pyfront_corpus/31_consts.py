WIDTH = const(320)
_HIDDEN = const(7)
BIG = const(1 << 40)
area = WIDTH * 2 + _HIDDEN
huge = BIG
