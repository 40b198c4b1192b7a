import math
for f in (lambda: math.sqrt(-1), lambda: math.log(0)):
    try:
        f()
    except ValueError as e:
        print(e)
