a, b = b, a
a, *b, c = x
[d, e] = y
(f, (g, h)) = z
[] = ()
