with open(name) as f:
    data = f.read()
with a, b as c:
    for x in c:
        break
