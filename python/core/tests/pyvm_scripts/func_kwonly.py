def f(a, *, k):
    return a + k
print(f(1, k=2))
def g(*, x=5):
    return x
print(g(), g(x=1))
