class Base(Exception):
    pass
class Child(Base):
    pass
for cls in (Base, Child, ValueError):
    try:
        raise cls('m')
    except Child:
        print('child')
    except Base:
        print('base')
    except Exception:
        print('other')
