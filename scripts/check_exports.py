#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that the shared libraries export what the public headers declare.

    python3 scripts/check_exports.py HEADERS_DIR LIBRARY.so...

Each symbol that a library exports must demangle to a name declared in the
headers: a function, variable or class of namespace velmo, or a member
declared in its class's body there (constructors, destructors and the
members that Qt's moc adds to a Q_OBJECT class count as declared); type
information, virtual tables and thunks count for their class. The other way
round, every name a header marks VELMO_EXPORT must be exported by one of the
libraries. scripts/check_install.sh runs this on a shared install.
"""

import pathlib
import re
import subprocess
import sys

# Symbols that are no declaration of ours: the linker's own, and the anchor
# that Velmo::components makes the link keep (components/CMakeLists.txt).
LINKER_SYMBOLS = {"_edata", "_end", "__bss_start", "_init", "_fini"}
ANCHORS = {"velmo_components_registered"}
# What moc generates for a Q_OBJECT class.
MOC_MEMBERS = {"staticMetaObject", "metaObject", "qt_metacast", "qt_metacall",
               "qt_static_metacall"}
CLASS_PREFIXES = ("typeinfo name for ", "typeinfo for ", "vtable for ", "VTT for ")
ENTITY_PREFIXES = ("non-virtual thunk to ", "virtual thunk to ",
                   "covariant return thunk to ", "guard variable for ")
OPERATOR = re.compile(r"\boperator\s*(\(\)|\[\]|<=>|<<=|>>=|<<|>>|<=|>=|->\*|->|&&|\|\||\+\+|--"
                      r"|[-+*/%^&|~!=<>,]=?|\s+new(\[\])?|\s+delete(\[\])?)")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    text = re.sub(r"//[^\n]*", " ", text)
    return re.sub(r'"(\\.|[^"\\])*"', '""', text)


def matching_brace(text, start):
    depth = 0
    for i in range(start, len(text)):
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
            if depth == 0:
                return i
    return len(text)


class Headers:
    def __init__(self, folder):
        self.text = ""
        self.classes = set()
        self.namespaces = set()
        self.bodies = {}  # class name -> the text of its body
        self.marked = set()  # names marked VELMO_EXPORT
        self.macros = {}  # the headers' own macros: name -> what they declare
        texts = [strip_comments(path.read_text(encoding="utf-8"))
                 for path in sorted(pathlib.Path(folder).glob("*.h"))]
        texts = [self.take_macros(text) for text in texts]
        for text in texts:
            self.read(text)
        self.tokens = set(re.findall(r"\b\w+\b", self.text))

    def take_macros(self, text):
        """The text without its preprocessor lines, whose macros are kept."""
        text = text.replace("\\\n", " ")
        for m in re.finditer(r"^\s*#\s*define\s+(\w+)(\([^)]*\))?(.*)$", text, flags=re.M):
            self.macros[m.group(1)] = m.group(3)
        return re.sub(r"^\s*#.*$", "", text, flags=re.M)

    def read(self, text):
        self.text += text + "\n"
        for m in re.finditer(r"\bnamespace\s+([\w:]+)\s*\{", text):
            self.namespaces.update(m.group(1).split("::"))
        for m in re.finditer(r"(\bfriend\s+|\benum\s+)?\b(?:class|struct|union)\s+"
                             r"(?:VELMO_EXPORT\s+)?(\w+)([^;{()]*)([;{])", text):
            if m.group(1):
                continue
            name = m.group(2)
            self.classes.add(name)
            if m.group(4) == "{":
                end = matching_brace(text, m.end(4) - 1)
                body = text[m.end(4):end]
                # What the class declares through the headers' macros.
                for macro in re.findall(r"\b[A-Z]\w*\b", body):
                    body += " " + self.macros.get(macro, "")
                self.bodies[name] = self.bodies.get(name, "") + body
        for m in re.finditer(r"\bVELMO_EXPORT\s+(?:(?:class|struct)\s+(\w+)|([^;{(=]*?)(\w+)\s*[(;=\[])",
                             text):
            self.marked.add(m.group(1) or m.group(3))

    def declares_member(self, owner, member, operator):
        body = self.bodies.get(owner)
        if member in (owner, "~" + owner):
            return True
        if body is None:
            return False
        if operator is not None:
            return re.search(r"\boperator\s*" + re.escape(operator.strip()), body) is not None
        if member in MOC_MEMBERS:
            return re.search(r"\bQ_(OBJECT|GADGET)\b", body) is not None
        return re.search(r"(?<![\w~])" + re.escape(member) + r"\b", body) is not None


def without_templates(name):
    out, depth = [], 0
    for c in name:
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif depth == 0:
            out.append(c)
    return "".join(out)


def qualified_name(demangled):
    """(kind, [scopes..., name], operator) of a demangled symbol."""
    kind = "entity"
    for prefix in CLASS_PREFIXES:
        if demangled.startswith(prefix):
            kind, demangled = "class", demangled[len(prefix):]
            break
    for prefix in ENTITY_PREFIXES:
        if demangled.startswith(prefix):
            demangled = demangled[len(prefix):]
            break
    name = re.sub(r"\[abi:\w+\]", "", demangled)
    operator = None
    m = OPERATOR.search(name)
    if m:
        operator = m.group(1)
        name = name[:m.start()] + "operator" + name[m.end():]
    name = without_templates(name)
    name = name.split("(", 1)[0].strip().split(" ")[-1]
    return kind, name.split("::"), operator


def exported_symbols(library):
    listing = subprocess.run(["nm", "-D", "--defined-only", "--format=posix", library],
                             check=True, capture_output=True, text=True).stdout
    mangled = [line.split()[0] for line in listing.splitlines() if line.strip()]
    demangled = subprocess.run(["c++filt"], input="\n".join(mangled), check=True,
                               capture_output=True, text=True).stdout.splitlines()
    return list(zip(mangled, demangled))


def undeclared(headers, mangled, demangled):
    """Why the symbol is not declared in the headers, or None."""
    if mangled == demangled and not mangled.startswith("_Z"):
        if mangled in LINKER_SYMBOLS or mangled in ANCHORS:
            return None
        return "a C name that no public header declares"
    if "(anonymous namespace)" in demangled:
        return "in an anonymous namespace"
    kind, parts, operator = qualified_name(demangled)
    if parts[0] != "velmo" or len(parts) < 2:
        return "outside namespace velmo"
    scopes, name = parts[1:-1], parts[-1]
    for scope in scopes:
        if scope not in headers.classes and scope not in headers.namespaces:
            return f"'{scope}' is no class or namespace of the public headers"
    if kind == "class":
        return None if name in headers.classes else f"'{name}' is no class of the public headers"
    if scopes and scopes[-1] in headers.classes:
        if headers.declares_member(scopes[-1], name, operator):
            return None
        return f"'{scopes[-1]}' declares no member '{name}' in the public headers"
    if operator is not None or name in headers.tokens:
        return None
    return f"'{name}' is declared in no public header"


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip().splitlines()[2].strip(), file=sys.stderr)
        return 2
    headers = Headers(argv[1])
    failures = []
    counted = []
    names = set()
    for library in argv[2:]:
        symbols = exported_symbols(library)
        counted.append(f"{len(symbols)} of {pathlib.Path(library).name}")
        for mangled, demangled in symbols:
            reason = undeclared(headers, mangled, demangled)
            if reason:
                failures.append(f"{pathlib.Path(library).name}: {demangled}: {reason}")
            names.update(qualified_name(demangled)[1])
    for name in sorted(headers.marked - names):
        failures.append(f"'{name}' is marked VELMO_EXPORT but no library exports it")
    if failures:
        shown = 40
        print("\n".join(failures[:shown]), file=sys.stderr)
        if len(failures) > shown:
            print(f"... and {len(failures) - shown} more", file=sys.stderr)
        print(f"check_exports: {len(failures)} exported symbols or marks do not match the public "
              "headers", file=sys.stderr)
        return 1
    print(f"check_exports: the exported symbols ({', '.join(counted)}) are what the public "
          "headers declare")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
