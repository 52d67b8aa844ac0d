#!/usr/bin/env python3
"""Doxygen's input filter for the .cpp files of docs/Doxyfile: the long text of a member lives
above its definition, and nothing else of the file may reach the reference. Prints the file with
only the /// blocks and the signatures they document (bodies emptied), every other line blank,
so that line numbers stay and no file-local helper is seen."""
import sys


def signature_end(lines, start):
    """The line and column where the signature starting at lines[start] ends: the closing
    parenthesis of its parameters, with what follows up to an initializer list or the body."""
    depth = 0
    opened = False
    for n in range(start, len(lines)):
        text = lines[n]
        for c, ch in enumerate(text):
            if ch == '(':
                depth += 1
                opened = True
            elif ch == ')':
                depth -= 1
                if opened and depth == 0:
                    rest = text[c + 1:]
                    cut = len(rest)
                    for stop in ('{', ' : ', ';'):
                        at = rest.find(stop)
                        if at >= 0:
                            cut = min(cut, at)
                    return n, c + 1 + cut
    raise SystemExit(f'{sys.argv[1]}:{start + 1}: no signature after a /// block')


def main():
    with open(sys.argv[1], encoding='utf-8') as f:
        lines = f.read().split('\n')
    out = [''] * len(lines)
    n = 0
    while n < len(lines):
        if lines[n].lstrip().startswith('///'):
            while n < len(lines) and lines[n].lstrip().startswith('///'):
                out[n] = lines[n]
                n += 1
            end, col = signature_end(lines, n)
            out[n:end] = lines[n:end]
            out[end] = lines[end][:col].rstrip() + ' {}'
            n = end + 1
        else:
            n += 1
    out[0] = 'namespace tarvex { ' + out[0]
    out[-1] = out[-1] + ' }'
    sys.stdout.write('\n'.join(out))


if __name__ == '__main__':
    main()
