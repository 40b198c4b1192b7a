# One load site of each name runs again after every change to the module's names: a global
# defined, replaced or deleted over a builtin must be seen at once.
def probe():
    return len([1, 2, 3])


def probe_missing():
    try:
        return missing
    except NameError:
        return 'unbound'


def set_by_global_statement(value):
    global len
    len = value


for step in range(3):
    print('builtin', probe(), probe_missing())
len = lambda s: 'global'
print('assigned', probe())
del len
print('deleted', probe())
globals()['len'] = lambda s: 'through globals()'
print('globals()', probe())
del globals()['len']
print('deleted again', probe())
set_by_global_statement(lambda s: 'global statement')
print('statement', probe())
del len
for step in range(3):
    print('before', probe_missing())
missing = 'now bound'
print('after', probe_missing())
del missing
print('unbound again', probe_missing())
# Many new globals grow the module's table: the builtin is still found, then a shadow still wins.
for i in range(200):
    globals()['name%d' % i] = i
print('grown', probe(), probe_missing())
len = lambda s: 'after growth'
print('shadow after growth', probe())
del len
# The same code run in other global dictionaries.
code = 'r = len([0, 0])'
plain = {}
exec(code, plain)
shadowed = {'len': lambda s: 'exec global'}
exec(code, shadowed)
exec(code, plain)
print('exec', plain['r'], shadowed['r'])
