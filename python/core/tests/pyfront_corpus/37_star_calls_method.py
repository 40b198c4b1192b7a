obj.method(*args, **kwargs)
obj.method(1, *rest)
super_thing(1)
