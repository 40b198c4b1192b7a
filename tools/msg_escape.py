#!/usr/bin/env python3
"""Converts a message table written in UTF-8 into the escaped form of sysui/messages_<code>.tsv.

Reads "number<TAB>text" lines (UTF-8) on stdin and writes them with every byte above 0x7E as a
\\xHH escape. Accented Latin letters become two-byte calculator characters (0xE6 page for small
letters, 0xE5 page for capitals); with --gb every other non-ASCII character becomes its GB2312
bytes (write full-width digits ０..９ where the text wants GB digits; ASCII stays one-byte
calculator characters, as in key names like [F1]). Escapes already present in the input (\\\\, \\xHH)
pass through unchanged. Unknown characters stop the conversion with the line number.
"""
import sys

SMALL = "àáâãäåæçèéêëìíîïðñòóôõö"  # 0xE601 ..
SMALL2 = "øùúûüýþ"  # 0xE618 ..
CAPITAL = "ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ"  # 0xE501 ..
CAPITAL2 = "ØÙÚÛÜÝÞ"  # 0xE518 ..
EXTRA = {"ß": (0xE6, 0x1F), "œ": (0xE6, 0x25), "Œ": (0xE5, 0x25), "ÿ": (0xE6, 0x20),
         "Ÿ": (0xE5, 0x20), "θ": (0xE6, 0x47),
         "→": (0xE6, 0x91), "←": (0xE6, 0x90), "↑": (0xE6, 0x92), "↓": (0xE6, 0x93)}


def calc_code(ch):
    if ch in EXTRA:
        return EXTRA[ch]
    for table, lead, base in ((SMALL, 0xE6, 1), (SMALL2, 0xE6, 0x18), (CAPITAL, 0xE5, 1),
                              (CAPITAL2, 0xE5, 0x18)):
        k = table.find(ch)
        if k >= 0:
            return (lead, base + k)
    return None


def convert(text, gb, line_no):
    out = []
    for ch in text:
        code = ord(ch)
        if code < 0x7F:
            out.append(ch)
        elif gb and calc_code(ch) is None:
            try:
                b = ch.encode("gb2312")
            except UnicodeEncodeError:
                sys.exit("line %d: %r is not in GB2312" % (line_no, ch))
            out.append("".join("\\x%02X" % x for x in b))
        elif ch == "°" and not gb:
            out.append("\\x9C")  # the calculator's degree sign
        else:
            c = calc_code(ch)
            if c is None:
                sys.exit("line %d: %r has no calculator code" % (line_no, ch))
            if gb:  # a calculator character inside a GB text: \lead\second
                out.append("\\\\\\x%02X\\\\\\x%02X" % c)
            else:
                out.append("\\x%02X\\x%02X" % c)
    return "".join(out)


def main():
    gb = "--gb" in sys.argv[1:]
    for line_no, line in enumerate(sys.stdin.buffer.read().decode("utf-8").split("\n"), 1):
        if line == "":
            continue
        number, sep, text = line.partition("\t")
        if not sep or not number.isdigit():
            sys.exit("line %d: not number<TAB>text" % line_no)
        sys.stdout.write("%s\t%s\n" % (number, convert(text, gb, line_no)))


if __name__ == "__main__":
    main()
