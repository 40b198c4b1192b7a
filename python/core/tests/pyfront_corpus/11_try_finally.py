def f(items):
    for x in items:
        try:
            if x:
                break
            return x
        finally:
            cleanup()
    try:
        pass
    finally:
        done()
