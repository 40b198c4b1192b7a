# The output oracle of the interpreter's random-program test: runs every NAME.py of the folder
# given as the argument in a fresh name space and writes what it printed to NAME.out. An
# exception that the program does not catch ends its output with the line "uncaught TYPE".
import contextlib
import io
import os
import signal
import sys


class TooLong(BaseException):
    """A program that runs for more than 10 seconds (no program's handler catches it)."""


def too_long(signum, frame):
    raise TooLong()


signal.signal(signal.SIGALRM, too_long)

folder = sys.argv[1]
for name in sorted(os.listdir(folder)):
    if not name.endswith(".py"):
        continue
    with open(os.path.join(folder, name), encoding="latin-1") as f:
        source = f.read()
    out = io.StringIO()
    with contextlib.redirect_stdout(out):
        signal.alarm(10)
        try:
            exec(compile(source, "<stdin>", "exec"), {"__name__": "__main__"})
        except BaseException as e:  # the program's own failure is part of its output
            print("uncaught", type(e).__name__)
        signal.alarm(0)
    with open(os.path.join(folder, name[:-3] + ".out"), "w", encoding="latin-1") as f:
        f.write(out.getvalue())
