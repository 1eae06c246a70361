#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Fails when the library's units include each other in a cycle.

A unit is a file pair name.h / name.cpp (public headers under include/velmo,
sources and private headers beside them, the private Qt seam in classlib/qt).
A header reaches every header it includes, and what those reach. Reported are:
  - a header that reaches itself;
  - a source that includes a header which reaches the source's own header:
    a unit built on this one, included by its implementation.
Sources of two units may include each other's headers (one unit calls the
other; a private header may declare what several sources define): that is no
include cycle as long as the headers do not loop. Prints every cycle found."""
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parent.parent
dirs = [root / 'include' / 'velmo', root / 'classlib', root / 'classlib' / 'qt', root / 'components']
include = re.compile(r'^\s*#\s*include\s*[<"](?:velmo/)?([^>"/]+(?:/[^>"/]+)*)\.h[>"]')

files = sorted(f for d in dirs if d.exists() for f in d.glob('*') if f.suffix in ('.h', '.cpp'))
headers = {}
for f in files:
    if f.suffix == '.h':
        if f.stem in headers:
            sys.exit(f'check_include_cycles: two headers named {f.stem}.h: {headers[f.stem]} and {f}')
        headers[f.stem] = f


def included(f):
    """The units whose headers `f` includes, in order, without its own."""
    out = []
    for line in f.read_text(encoding='utf-8', errors='replace').splitlines():
        m = include.match(line)
        if m:
            target = pathlib.PurePath(m.group(1)).name
            if target in headers and target not in out and not (f.suffix == '.cpp' and target == f.stem):
                out.append(target)
    return out


deps = {u: included(h) for u, h in headers.items()}


def path_between(start, goal):
    """The headers from `start` to `goal` along includes, or None."""
    seen = {start}
    todo = [[start]]
    while todo:
        trail = todo.pop(0)
        if trail[-1] == goal:
            return trail
        for v in deps[trail[-1]]:
            if v not in seen:
                seen.add(v)
                todo.append(trail + [v])
    return None


cycles = []
for u in sorted(headers):
    for v in deps[u]:
        trail = path_between(v, u)
        if trail is not None:
            cycle = [u] + trail
            # Each loop once, told from its first unit by name.
            first = cycle.index(min(cycle[:-1]))
            cycle = cycle[first:-1] + cycle[:first] + [cycle[first]]
            text = ' -> '.join(name + '.h' for name in cycle)
            if text not in cycles:
                cycles.append(text)
for f in files:
    if f.suffix != '.cpp' or f.stem not in headers:
        continue
    for v in included(f):
        trail = path_between(v, f.stem)
        if trail is not None:
            cycles.append(' -> '.join([f.name] + [name + '.h' for name in trail]))
for c in cycles:
    print('include cycle: ' + c, file=sys.stderr)
sys.exit(1 if cycles else 0)
