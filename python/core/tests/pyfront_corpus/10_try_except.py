try:
    risky()
except ValueError as e:
    print(e)
except (TypeError, KeyError):
    print('type or key')
except:
    raise
else:
    print('fine')
