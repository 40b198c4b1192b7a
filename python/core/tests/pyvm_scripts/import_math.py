import math
print(math.sqrt(16), math.floor(-0.5), math.ceil(2.1), math.pi > 3)
from math import fabs, pow
print(fabs(-3), pow(2, 3))
