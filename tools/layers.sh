#!/usr/bin/env bash
# Checks that the source folders include each other only along the layers: every include of a
# file of the tree by the platform, the system and the apps must land in a folder that the
# including folder may use (itself, or one below it in the map at the end of this file). An
# include is resolved as the compiler finds it: "../cells/X.h" and "X.h" from the including
# file's folder, "cells/X.h" and <cells/X.h> from the root, <tarvex/cells/X.h> from the root
# of the installed headers. A member defined in a folder for a class declared in another
# (`void TCustomRyxGrid::Paint() {` in embedded/) uses the folder of the class's header as an
# include would: it must be one the defining folder may use, or an exception listed below with
# its reason. Fails naming the file, the line and the edge that breaks a layer.
# Usage: tools/layers.sh [--graph | --members] [ROOT]
#   --graph    prints which folders each folder includes (its direct edges) and checks nothing
#   --members  prints, per folder, the classes of other folders it defines members of, how many
#              and whether the layers allow them, and checks nothing
#   ROOT     the source tree to read (the one this script lies in when not given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec /usr/bin/python3 - "$root" "$@" <<'PY'
import collections
import os
import re
import sys

# What each folder may include directly, besides itself; what those may include it may
# include too. The platform follows the dependencies of its libraries in CMakeLists.txt.
PLATFORM = {
    "platform/rtl": [],
    "platform/gdi": ["platform/rtl"],
    "platform/user": ["platform/gdi"],
    "platform/backend": ["platform/user"],
    "platform/vcl": ["platform/user", "platform/backend"],
    "platform/db": ["platform/rtl", "platform/vcl"],
    "platform/ole": ["platform/vcl"],
    "platform/richedit": ["platform/vcl", "platform/ole"],
    "platform/chart": ["platform/vcl"],
    "platform/sheet": ["platform/rtl"],
    "platform/metafile": ["platform/vcl"],
}
PLATFORM_ALL = list(PLATFORM)

# These folders still call each other and build as one library: each may include the others.
# The group shrinks as folders leave it; a folder that leaves gets a line of its own below.
GROUP = ["cells", "grid", "columns"]

SYSTEM = {
    "gif": ["platform/vcl"],
    # The support controls stand on the class library alone; the grid reaches down to them.
    "controls": ["platform/vcl"],
    **{f: [g for g in GROUP if g != f] + ["gif", "controls"] + PLATFORM_ALL for f in GROUP},
    # The objects placed on a grid (OLE objects, user controls, charts): the grid makes them
    # through the maker parts/ installs and reaches them through grid/GridObjectsLink.h, so
    # the grid includes nothing of them.
    "embedded": GROUP,
    # The grid's sorting, filtering, moving and finding: a part the grid makes through
    # grid/GridOperationsPart.h, so the grid includes nothing of it.
    "operations": GROUP,
    # Grid files, spreadsheet files, the clipboard and blocks of cells: the grid's exchange
    # part (grid/GridExchangePart.h), which nothing below includes.
    "exchange": GROUP + ["embedded"],
    # The published grid, which installs the makers of the parts above the grid.
    "parts": GROUP + ["exchange", "embedded", "operations"],
    "print": GROUP + ["embedded"],
    "designer": ["print"],
}

APPS = {
    "apps/tarvex": ["designer", "print", "exchange", "embedded"] + GROUP,
    "apps/tarvex-designer": ["designer", "print", "exchange", "embedded"] + GROUP,
}

ALLOWED = {**PLATFORM, **SYSTEM, **APPS}

# Members defined in a folder that may not use their class's folder, each kept for a reason:
# (defining file, class) -> why. An entry no definition needs any more fails the check too.
MEMBER_EXCEPTIONS = {
}

# Top-level folders that hold no library code of their own.
NOT_SOURCE = {"tests", "fuzz", "bench", "examples", "tools", "docs", "samples", "cmake", "build"}
SOURCE_EXT = (".h", ".hpp", ".cpp", ".c", ".inc")
INCLUDE = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
# A class or struct defined (not only declared) on this line.
CLASS_HEAD = re.compile(r"^\s*(?:class|struct)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?::(?!:)[^;]*)?(?:\{.*)?$")
# A member defined at namespace scope: an unindented line naming Class::Member( before any "=".
MEMBER = re.compile(r"\b([A-Za-z_]\w*)(?:<[^<>;]*>)?((?:::[A-Za-z_]\w*)*)::(~?[A-Za-z_]\w*|operator\s*[^\s(]+)\s*\(")
NOT_DEFINITION = ("#", "/", "}", "{", "namespace", "using", "template", "static_assert", "extern", "return")


def resolve(root, rel, quote, target):
    """The path from the root of the file an include names, or None for a file outside the tree.

    A quoted include is looked for beside the including file first, then from the root; an
    angle-bracket one from the root, <tarvex/...> from the root of the installed headers."""
    here = os.path.dirname(rel)
    if quote == '"':
        beside = os.path.normpath(os.path.join(here, target))
        if target.startswith(("./", "../")) or os.path.isfile(os.path.join(root, beside)):
            return beside
    elif target.startswith("tarvex/"):
        target = target[len("tarvex/"):]
    return os.path.normpath(target)


def closure(folder):
    seen, todo = set(), list(ALLOWED[folder])
    while todo:
        f = todo.pop()
        if f not in seen:
            seen.add(f)
            todo.extend(ALLOWED[f])
    seen.discard(folder)
    return seen


def folder_of(path):
    parts = path.split("/")
    if parts[0] in ("platform", "apps"):
        return "/".join(parts[:2]) if len(parts) > 2 else None
    return parts[0] if len(parts) > 1 else None


def source_folders(root):
    """Every folder of the tree that holds sources, as folder_of names it."""
    found = set()
    for top in sorted(os.listdir(root)):
        if top.startswith(".") or top.startswith("build") or top in NOT_SOURCE:
            continue
        if not os.path.isdir(os.path.join(root, top)):
            continue
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith(SOURCE_EXT):
                    rel = os.path.relpath(os.path.join(dirpath, name), root)
                    f = folder_of(rel)
                    if f:
                        found.add(f)
    return found


def source_files(root, folders):
    for f in sorted(folders):
        for dirpath, _, files in sorted(os.walk(os.path.join(root, f))):
            for name in sorted(files):
                if name.endswith(SOURCE_EXT):
                    yield f, os.path.relpath(os.path.join(dirpath, name), root)


def class_folders(root, folders):
    """Each class of the tree and the files that define it."""
    found = {}
    for f, rel in source_files(root, folders):
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as src:
            for line in src:
                m = CLASS_HEAD.match(line)
                if m:
                    found.setdefault(m.group(1), set()).add((f, rel))
    return found


def member_definitions(root, rel):
    """(line, class, member) of every member defined at namespace scope in the file."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as src:
        for number, line in enumerate(src, 1):
            if not line.strip() or line[0].isspace() or line.startswith(NOT_DEFINITION):
                continue
            m = MEMBER.search(line)
            if m and not any(c in line[:m.start()] for c in "(="):
                yield number, m.group(1), m.group(3)


def check_members(root, folders, allowed, problems):
    """Members defined outside their class's folder: (allowed by the layers, listed exceptions)."""
    classes = class_folders(root, folders)
    kinds = {"allowed": 0, "exception": 0}
    families = collections.Counter()
    used = set()
    for f, rel in source_files(root, folders):
        for number, cls, member in member_definitions(root, rel):
            owners = classes.get(cls)
            # Namespaces, the standard library's and other libraries' classes.
            if not owners or f in {o for o, _ in owners}:
                continue
            if len({o for o, _ in owners}) > 1:
                where = ", ".join(sorted(h for _, h in owners))
                problems.append(f"{rel}:{number}: {cls}::{member} is a member of a class defined in "
                                f"several folders ({where}); tools/layers.sh cannot place it")
                continue
            (owner, header), = owners
            if f in allowed and owner not in allowed[f]:
                reason = MEMBER_EXCEPTIONS.get((rel, cls))
                if reason:
                    used.add((rel, cls))
                    kinds["exception"] += 1
                    families[(f, cls, header, "exception")] += 1
                    continue
                may = ", ".join(sorted(allowed[f])) or "nothing outside itself"
                problems.append(f"{rel}:{number}: {f} -> {owner} (defines {cls}::{member} of {header}) "
                                f"breaks the layers; {f} may use only: {may}")
                families[(f, cls, header, "against the layers")] += 1
                continue
            kinds["allowed"] += 1
            families[(f, cls, header, "allowed")] += 1
    for rel, cls in sorted(set(MEMBER_EXCEPTIONS) - used):
        problems.append(f"{rel}: the exception for {cls} in tools/layers.sh is no longer needed; remove it")
    kinds["families"] = families
    return kinds


def main(argv):
    root = argv[1]
    args = argv[2:]
    graph = "--graph" in args
    members = "--members" in args
    args = [a for a in args if a not in ("--graph", "--members")]
    if args:
        root = os.path.abspath(args[0])
    problems = []
    folders = source_folders(root)
    for f in sorted(folders - set(ALLOWED)):
        problems.append(f"{f}/: a folder of sources that tools/layers.sh does not place; "
                        "add it to the map of layers")
    edges = {f: set() for f in folders}
    allowed = {f: closure(f) for f in ALLOWED}
    for f in sorted(folders):
        for dirpath, _, files in sorted(os.walk(os.path.join(root, f))):
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), root)
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as src:
                    for number, line in enumerate(src, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        quote, written = m.group(1), m.group(2)
                        path = resolve(root, rel, quote, written)
                        shown = f'"{written}"' if quote == '"' else f"<{written}>"
                        if path.startswith(".."):
                            problems.append(f"{rel}:{number}: #include {shown} climbs out of the tree")
                            continue
                        target = folder_of(path)
                        # A header of a library outside the tree, or a generated file.
                        if target is None or not os.path.isdir(os.path.join(root, target)):
                            continue
                        if target == f:
                            continue
                        edges[f].add(target)
                        if f in allowed and target not in allowed[f]:
                            may = ", ".join(sorted(allowed[f])) or "nothing outside itself"
                            problems.append(f"{rel}:{number}: {f} -> {target} (#include {shown}) "
                                            f"breaks the layers; {f} may include only: {may}")
    kinds = check_members(root, folders, allowed, problems)
    if members:
        for (f, cls, header, kind), n in sorted(kinds["families"].items()):
            print(f"{f}: {n} member(s) of {cls} ({header}): {kind}")
        return 0
    if graph:
        for f in sorted(edges, key=lambda f: (f.startswith("platform/"), f.startswith("apps/"), f)):
            print(f"{f} -> {', '.join(sorted(edges[f])) or '(nothing)'}")
        return 0
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"tarvex layers: {len(problems)} include(s) against the layers", file=sys.stderr)
        return 1
    print(f"tarvex layers: {len(folders)} folders include only along their layers; members defined "
          f"outside their class's folder: {kinds['allowed']} allowed by the layers, "
          f"{kinds['exception']} listed exceptions")
    return 0


sys.exit(main(sys.argv))
PY
