for exc in (ValueError, TypeError, KeyError):
    try:
        raise exc('x')
    except (ValueError, TypeError):
        print('vt')
    except LookupError:
        print('lookup')
