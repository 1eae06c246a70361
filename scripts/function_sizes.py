#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Lists the longest functions of the given C++ sources (lines from the line
that opens the body to the closing brace). A rough count on brace depth,
for the house's figures, not a parser."""
import re
import signal
import sys

signal.signal(signal.SIGPIPE, signal.SIG_DFL)  # quiet under | head

head = re.compile(r'^\s*(?:[\w:<>,*&~\[\]]+\s+)*[\w:~<>]+\s*\([^;{}]*\)\s*(?:const)?\s*(?:override)?\s*(?:noexcept)?\s*(?::[^{;]*)?\{\s*$')
results = []
for path in sys.argv[1:]:
    lines = open(path, encoding='utf-8', errors='replace').read().split('\n')
    i = 0
    while i < len(lines):
        line = lines[i]
        if head.match(line) and not re.match(r'^\s*(if|for|while|switch|catch|else|do|return)\b', line):
            depth = 0
            j = i
            while j < len(lines):
                depth += lines[j].count('{') - lines[j].count('}')
                if depth <= 0:
                    break
                j += 1
            name = re.sub(r'\s+', ' ', line.strip())[:70]
            results.append((j - i + 1, path, i + 1, name))
            i = j + 1 if depth <= 0 and j - i < 400 else i + 1
            continue
        i += 1
results.sort(reverse=True)
top = 15
for n, path, at, name in results[:top]:
    print(f'{n:5d}  {path}:{at}  {name}')
