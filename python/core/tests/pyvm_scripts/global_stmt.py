x = 1
def f():
    global x
    x = 5
f()
print(x)
