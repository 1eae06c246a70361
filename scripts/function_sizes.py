#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lists the longest functions of the given C++ sources (lines from the line
that opens the body to the closing brace). A signature may span lines: its
parameters wrapped, a constructor's initialisers below it. A rough count on
brace depth, for the house's figures, not a parser."""
import re
import signal
import sys

signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet under | head

head = re.compile(r'^\s*(?:[\w:<>,*&~\[\]]+\s+)*[\w:~<>]+\s*\([^;{}]*\)\s*(?:const)?\s*(?:override)?\s*(?:noexcept)?\s*(?::[^{;]*)?\{\s*$')
statement = re.compile(r'^\s*(if|for|while|switch|catch|else|do|return)\b')


def signature(lines, i):
    """Line i, which ends in `{`, with the lines above it that continue into it:
    wrapped parameters (a line ending in `,` or `(`) and, above a constructor's
    initialisers, the signature they follow. Returns the first line and the text."""
    start = i
    for _ in range(12):
        above = lines[start - 1].rstrip() if start > 0 else ''
        if above.endswith((',', '(')) or (lines[start].lstrip().startswith(':') and above.endswith(')')):
            start -= 1
        else:
            break
    return start, ' '.join(line.strip() for line in lines[start:i + 1])


results = []
for path in sys.argv[1:]:
    lines = open(path, encoding='utf-8', errors='replace').read().split('\n')
    i = 0
    while i < len(lines):
        if not lines[i].rstrip().endswith('{'):
            i += 1
            continue
        start, line = signature(lines, i)
        if head.match(line) and not statement.match(line):
            depth = 0
            j = i
            while j < len(lines):
                depth += lines[j].count('{') - lines[j].count('}')
                if depth <= 0:
                    break
                j += 1
            name = re.sub(r'\s+', ' ', line.strip())[:70]
            results.append((j - i + 1, path, start + 1, name))
            i = j + 1 if depth <= 0 and j - i < 400 else i + 1
            continue
        i += 1
results.sort(reverse=True)
top = 15
for n, path, at, name in results[:top]:
    print(f'{n:5d}  {path}:{at}  {name}')
