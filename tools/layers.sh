#!/usr/bin/env bash
# Checks that the source folders include each other only along the layers: every include of a
# file of the tree by the platform, the system and the apps must land in a folder that the
# including folder may use (itself, or one below it in the map at the end of this file). An
# include is resolved as the compiler finds it: "../cells/X.h" and "X.h" from the including
# file's folder, "cells/X.h" and <cells/X.h> from the root, <tarvex/cells/X.h> from the root
# of the installed headers. A member defined in a folder for a class declared in another
# (`void TCustomRyxGrid::Paint() {` in embedded/) uses the folder of the class's header as an
# include would: it must be one the defining folder may use, or an exception listed below with
# its reason. A member of a class of grid/, nested classes' included, is defined in grid/ or a
# folder of the grid's own library (a folder grid/ may use), never above it, whatever the
# layers let that folder include (the libraries above the grid are linked only by the programs
# that use them; what they do for the grid they do through the parts it owns). Fails naming the
# file, the line and the edge that breaks a layer. Needs no build: CI runs it first.
# With a build tree, the object files say what the sources do not: a file that uses (calls,
# reads, takes the type of) a name defined in a folder it may not use breaks the layers as an
# include would, and so does a member of a class of grid/ defined outside its library whose
# definition the sources do not show as one (made by a macro, say). Fails naming the symbol and
# both files.
# Usage: tools/layers.sh [--graph | --members] [--build BUILD] [ROOT]
#   --graph    prints which folders each folder includes (its direct edges) and checks nothing
#   --members  prints, per folder, the classes of other folders it defines members of, how many
#              and whether the layers allow them, and checks nothing
#   --build    reads the symbols of BUILD's object files too (a CMake build tree of ROOT, built)
#   ROOT     the source tree to read (the one this script lies in when not given)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec /usr/bin/python3 - "$root" "$@" <<'PY'
import collections
import functools
import os
import re
import subprocess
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
    # The rich text control wraps the rich edit window class; the grid's rich cells use it.
    "richtext": ["platform/vcl", "platform/richedit", "platform/ole"],
    **{f: [g for g in GROUP if g != f] + ["gif", "controls", "richtext"] + PLATFORM_ALL for f in GROUP},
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
    # Printing makes published grids, whose constructor is the one parts/ defines.
    "print": GROUP + ["embedded", "parts"],
    "designer": ["print"],
}

APPS = {
    "apps/tarvex": ["designer", "print", "exchange", "embedded"] + GROUP,
    "apps/tarvex-designer": ["designer", "print", "exchange", "embedded"] + GROUP,
}

ALLOWED = {**PLATFORM, **SYSTEM, **APPS}

# Folders whose classes have every member defined in the folder itself or a folder it may use
# (its own library), as the sources and, with --build, the object files show.
CLOSED = ["grid"]

# Members defined in a folder that may not use their class's folder, or outside a closed
# folder, each kept for a reason: (defining file, class) -> why. An entry that matches no
# definition any more fails the check too.
MEMBER_EXCEPTIONS = {
}

# Uses of a name defined in a folder the using file may not use (--build), each kept for a
# reason: (using file, defining file) -> why. An entry that matches no use any more fails too.
USE_EXCEPTIONS = {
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


@functools.cache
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
    """(line, class, member) of every member defined at namespace scope in the file; a member of
    a nested class is named from the outermost class (TGrid, TScroll::Line)."""
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as src:
        for number, line in enumerate(src, 1):
            if not line.strip() or line[0].isspace() or line.startswith(NOT_DEFINITION):
                continue
            m = MEMBER.search(line)
            if m and not any(c in line[:m.start()] for c in "(="):
                yield number, m.group(1), (m.group(2)[2:] + "::" if m.group(2) else "") + m.group(3)


def outside_closed(f, home, allowed):
    """Whether folder f stands outside the library of home, a closed folder whose class it
    defines a member of: the folders home may use build with it."""
    return home in CLOSED and f != home and f not in allowed[home]


def closed_text(cls, home, header):
    return (f"a member of {cls} of {header}; a member of a class of {home}/ is defined in {home}/ or a "
            f"folder it may use")


def check_members(root, folders, allowed, problems):
    """Members defined outside their class's folder: (allowed by the layers, listed exceptions)."""
    classes = class_folders(root, frozenset(folders))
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
            if (rel, cls) in MEMBER_EXCEPTIONS:
                used.add((rel, cls))
                kinds["exception"] += 1
                families[(f, cls, header, "exception")] += 1
                continue
            if f in allowed and owner not in allowed[f]:
                may = ", ".join(sorted(allowed[f])) or "nothing outside itself"
                problems.append(f"{rel}:{number}: {f} -> {owner} (defines {cls}::{member} of {header}) "
                                f"breaks the layers; {f} may use only: {may}")
                families[(f, cls, header, "against the layers")] += 1
                continue
            if outside_closed(f, owner, allowed):
                problems.append(f"{rel}:{number}: defines {cls}::{member}, {closed_text(cls, owner, header)}")
                families[(f, cls, header, f"outside {owner}/")] += 1
                continue
            kinds["allowed"] += 1
            families[(f, cls, header, "allowed")] += 1
    # An exception of a file the tree does not hold (a small tree of the check's own tests)
    # is not this tree's to use.
    for rel, cls in sorted(k for k in set(MEMBER_EXCEPTIONS) - used if os.path.isfile(os.path.join(root, k[0]))):
        problems.append(f"{rel}: the exception for {cls} in tools/layers.sh is no longer needed; remove it")
    kinds["families"] = families
    return kinds


def object_files(root, build, folders):
    """The object file of each source of the folders, the newest where an older target left one."""
    found = {}
    base = os.path.join(build, "CMakeFiles")
    if not os.path.isdir(base):
        return {}
    for target in os.scandir(base):
        if not target.name.endswith(".dir") or not target.is_dir():
            continue
        for dirpath, _, files in os.walk(target.path):
            for name in files:
                if not name.endswith(".o"):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path[:-2], target.path)
                if folder_of(rel) not in folders or not os.path.isfile(os.path.join(root, rel)):
                    continue
                mtime = os.stat(path).st_mtime
                if rel not in found or mtime > found[rel][0]:
                    found[rel] = (mtime, path)
    return {rel: path for rel, (_, path) in found.items()}


# Symbols an object defines for other objects to use (global ones: not the weak copies of
# inline functions and templates every user of a header holds), and the ones it uses from
# others. readelf reads the symbol tables several times faster than nm.
def read_symbols(objects):
    """(defined: symbol -> files, used: file -> symbols) of the object files."""
    by_path = {path: rel for rel, path in objects.items()}
    paths = sorted(by_path)
    chunks = [paths[i::3] for i in range(3) if paths[i::3]]
    # Only the global symbols leave readelf's pipe: the local ones are most of its output.
    script = 'readelf -W --syms "$@" | grep -E "^File: | GLOBAL "; exit ${PIPESTATUS[0]}'
    runs = [(subprocess.Popen(["bash", "-c", script, "readelf", *chunk], stdout=subprocess.PIPE, text=True), chunk)
            for chunk in chunks]
    defined = collections.defaultdict(set)
    used = collections.defaultdict(set)
    for run, chunk in runs:
        out, _ = run.communicate()
        if run.returncode:
            raise SystemExit("tarvex layers: readelf failed on the object files of the build")
        # readelf names each file it reads only when it reads several.
        rel = by_path[chunk[0]] if len(chunk) == 1 else None
        for line in out.splitlines():
            if line.startswith("File: "):
                rel = by_path.get(line[6:])
                continue
            if rel is None:
                continue
            # Num: Value Size Type Bind Vis Ndx Name
            fields = line.split()
            if len(fields) < 8:
                continue
            if fields[6] == "UND":
                used[rel].add(fields[7])
            else:
                defined[fields[7]].add(rel)
    return defined, used


# The first name inside namespace tarvex of a mangled nested name (_ZN6tarvex5TGrid5PaintEv,
# _ZNK6tarvex..., a constructor _ZN6tarvex5TGridC2E...), when more names follow it: the class
# whose member the symbol is.
NESTED = re.compile(r"_ZN[rVKRO]*6tarvex(\d+)")


def class_of(symbol):
    m = NESTED.match(symbol)
    if not m:
        return None
    start = m.end()
    name = symbol[start:start + int(m.group(1))]
    rest = symbol[start + int(m.group(1)):]
    return name if rest and rest[0] != "E" else None


def demangle(symbols):
    out = subprocess.run(["c++filt"], input="\n".join(symbols), capture_output=True, text=True).stdout
    names = out.splitlines()
    return dict(zip(symbols, names)) if len(names) == len(symbols) else {s: s for s in symbols}


def check_symbols(root, build, folders, allowed, problems):
    """Uses across the layers and members of closed folders' classes defined outside them, as
    the object files of the build tree say. Returns how many object files were read."""
    objects = object_files(root, build, folders)
    if not objects:
        problems.append(f"{build}: no object files of the tree's sources; build it first")
        return 0
    defined, used = read_symbols(objects)
    classes = class_folders(root, frozenset(folders))
    found = []   # (file, symbol, text with {} for the symbol's name)
    excepted = set()
    for rel in sorted(used):
        f = folder_of(rel)
        if f not in allowed:
            continue
        for symbol in sorted(used[rel]):
            owners = defined.get(symbol)
            if not owners or any(folder_of(o) == f or folder_of(o) in allowed[f] for o in owners):
                continue
            owner = min(owners)
            if (rel, owner) in USE_EXCEPTIONS:
                excepted.add((rel, owner))
                continue
            found.append((rel, symbol, f"{rel}: {f} -> {folder_of(owner)} (uses {{}}, defined in {owner}) "
                                       f"breaks the layers"))
    for symbol in sorted(defined):
        cls = class_of(symbol)
        homes = {o for o, _ in classes.get(cls, ())}
        if len(homes) != 1 or not homes <= set(CLOSED):
            continue
        (home, header), = classes[cls]
        for rel in sorted(defined[symbol]):
            if not outside_closed(folder_of(rel), home, allowed) or (rel, cls) in MEMBER_EXCEPTIONS:
                continue
            found.append((rel, symbol, f"{rel}: defines {{}}, {closed_text(cls, home, header)}"))
    names = demangle(sorted({symbol for _, symbol, _ in found}))
    for rel, symbol, text in found:
        problems.append(text.format(names[symbol]))
    for rel, owner in sorted(k for k in set(USE_EXCEPTIONS) - excepted if os.path.isfile(os.path.join(root, k[0]))):
        problems.append(f"{rel}: the exception for its use of {owner} in tools/layers.sh is no longer needed; "
                        "remove it")
    return len(objects)


def main(argv):
    root = argv[1]
    args = argv[2:]
    graph = "--graph" in args
    members = "--members" in args
    args = [a for a in args if a not in ("--graph", "--members")]
    build = None
    if "--build" in args:
        i = args.index("--build")
        if i + 1 >= len(args):
            print("tarvex layers: --build needs the build tree", file=sys.stderr)
            return 2
        build = os.path.abspath(args[i + 1])
        del args[i:i + 2]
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
    objects = check_symbols(root, build, folders, allowed, problems) if build and not (members or graph) else 0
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
        print(f"tarvex layers: {len(problems)} break(s) of the layers", file=sys.stderr)
        return 1
    print(f"tarvex layers: {len(folders)} folders include only along their layers; members defined "
          f"outside their class's folder: {kinds['allowed']} allowed by the layers, "
          f"{kinds['exception']} listed exceptions"
          + (f"; the symbols of {objects} object files use and define only along them" if build else ""))
    return 0


sys.exit(main(sys.argv))
PY
