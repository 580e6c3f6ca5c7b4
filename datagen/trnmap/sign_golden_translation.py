#!/usr/bin/env python3
"""Signs the golden translation file of foundation/text/tests/golden/ with its integrity code.

The code is worked out here from the description of the translation-file format alone, without
the program's ComputeTranslationCheck, so that the test that loads the signed file checks the
program against an independent reading of the format:

  - lines of UTF-8; a byte-order mark at the start of the first line is dropped;
  - each line is a key-value line: blanks and tabs, then "key", optionally = "value", optionally
    a comment from #; anything else is malformed and skipped; escapes \\" \\' \\0 \\? \\\\ \\a \\b
    \\f \\n \\r \\t \\v, and a backslash before any other character is kept with it;
  - the first pair with a non-empty key is the header and takes no part; of the others a later
    duplicate wins, and the pair "%%CHECK%%" is left out;
  - a 24-byte buffer starts at zero; for each pair in bytewise key order, byte i of the key is
    XORed into buffer byte i mod 24, then byte j of the value into byte (key length + j) mod 24;
  - the buffer as 8 groups of 3 bytes b0 + 256 b1 + 65536 b2, each written as 4 characters of
    the alphabet, (n AND 63) first, then n shifted right by 6.

Usage: sign_golden_translation.py <unsigned file> <signed file>
The signed file is the unsigned one followed by the line "%%CHECK%%" = "<code>".
"""
import sys

ALPHABET = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
ESCAPES = {ord('"'): b'"', ord("'"): b"'", ord("0"): b"\0", ord("?"): b"?", ord("\\"): b"\\",
           ord("a"): b"\a", ord("b"): b"\b", ord("f"): b"\f", ord("n"): b"\n", ord("r"): b"\r",
           ord("t"): b"\t", ord("v"): b"\v"}
BLANKS = b" \t"


def quoted(line, i):
    """The text of the quoted string whose opening quote is at i, and the index after its
    closing quote; None when the line ends first."""
    out = bytearray()
    i += 1
    while i < len(line):
        c = line[i]
        if c == ord('"'):
            return bytes(out), i + 1
        if c == ord("\\") and i + 1 < len(line):
            nxt = line[i + 1]
            out += ESCAPES.get(nxt, bytes([c, nxt]))
            i += 2
            continue
        out.append(c)
        i += 1
    return None


def skip_blanks(line, i):
    while i < len(line) and line[i] in BLANKS:
        i += 1
    return i


def parse(line):
    """(key, value) of a well-formed line (both empty for a blank or comment line); None for a
    malformed one."""
    i = skip_blanks(line, 0)
    if i == len(line) or line[i] == ord("#"):
        return b"", b""
    if line[i] != ord('"'):
        return None
    got = quoted(line, i)
    if got is None:
        return None
    key, i = got
    i = skip_blanks(line, i)
    if i == len(line) or line[i] == ord("#"):
        return key, b""
    if line[i] != ord("="):
        return None
    i = skip_blanks(line, i + 1)
    if i == len(line) or line[i] != ord('"'):
        return None
    got = quoted(line, i)
    if got is None:
        return None
    value, i = got
    i = skip_blanks(line, i)
    if i == len(line) or line[i] == ord("#"):
        return key, value
    return None


def check_code(data):
    pairs = {}
    header_seen = False
    for number, line in enumerate(data.split(b"\n")):
        if number == 0 and line.startswith(b"\xef\xbb\xbf"):
            line = line[3:]
        parsed = parse(line)
        if parsed is None or not parsed[0]:
            continue
        if not header_seen:
            header_seen = True
            continue
        pairs[parsed[0]] = parsed[1]
    buffer = bytearray(24)
    for key in sorted(pairs):
        if key == b"%%CHECK%%":
            continue
        for i, byte in enumerate(key):
            buffer[i % 24] ^= byte
        for j, byte in enumerate(pairs[key]):
            buffer[(len(key) + j) % 24] ^= byte
    code = bytearray()
    for group in range(8):
        n = buffer[3 * group] + 256 * buffer[3 * group + 1] + 65536 * buffer[3 * group + 2]
        for _ in range(4):
            code.append(ALPHABET[n & 63])
            n >>= 6
    return code.decode("ascii")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[-1])
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    if b"\r" in data or not data.endswith(b"\n"):
        sys.exit("the unsigned file must end its lines with a line feed alone")
    if b"%%CHECK%%" in data:
        sys.exit("the unsigned file must not hold a %%CHECK%% line")
    with open(sys.argv[2], "wb") as f:
        f.write(data + b'"%%CHECK%%" = "' + check_code(data).encode("ascii") + b'"\n')


if __name__ == "__main__":
    main()
