print(' Hello World '.strip().lower().replace('world', 'there').split())
