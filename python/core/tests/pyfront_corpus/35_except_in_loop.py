for x in xs:
    try:
        use(x)
    except KeyError as err:
        log(err)
        continue
    except Exception:
        break
