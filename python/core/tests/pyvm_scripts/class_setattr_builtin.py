class O: pass
o = O()
setattr(o, 'a', 5)
print(o.a, getattr(o, 'b', 'none'), hasattr(o, 'a'))
del o.a
print(hasattr(o, 'a'))
