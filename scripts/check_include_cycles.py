#!/usr/bin/env python3
"""Fails when the library's units include each other in a cycle.

A unit is a file pair name.h / name.cpp (public headers under include/velmo,
sources and private headers beside them). Unit A depends on unit B when a file
of A includes B's header. Prints every cycle found."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
dirs = [root / 'include' / 'velmo', root / 'classlib', root / 'components']
include = re.compile(r'^\s*#\s*include\s*[<"](?:velmo/)?([^>"/]+(?:/[^>"/]+)*)\.h[>"]')

files = [f for d in dirs if d.exists() for f in d.rglob('*') if f.suffix in ('.h', '.cpp')]
units = {f.stem for f in files}
deps = {u: set() for u in units}
for f in files:
    for line in f.read_text(encoding='utf-8', errors='replace').splitlines():
        m = include.match(line)
        if m:
            target = pathlib.PurePath(m.group(1)).name
            if target in units and target != f.stem:
                deps[f.stem].add(target)

cycles = []
state = {}
stack = []


def visit(u):
    state[u] = 'open'
    stack.append(u)
    for v in sorted(deps[u]):
        if state.get(v) == 'open':
            cycles.append(stack[stack.index(v):] + [v])
        elif v not in state:
            visit(v)
    stack.pop()
    state[u] = 'done'


for u in sorted(units):
    if u not in state:
        visit(u)
for c in cycles:
    print('include cycle: ' + ' -> '.join(c), file=sys.stderr)
sys.exit(1 if cycles else 0)
