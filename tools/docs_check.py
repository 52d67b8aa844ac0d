#!/usr/bin/env python3
"""Checks that the reference documents every public member of the listed classes and headers.

Reads Doxygen's XML output (docs/Doxyfile writes it beside the HTML) and the list of
docs/reference-classes.txt: a line names a class (`TRyxPrint`, `TCustomRyxGrid::TSortKey`) or
a header (`grid/GridTypes.h`, for the functions, variables, types and enumerations declared in
it at namespace level). Every public member of a listed class, and every namespace member of
a listed header, needs text of its own, and so does each value of their enumerations. What
sits in a `\\cond INTERNAL` section is not in the XML and so not counted; deleted functions
are no API and not counted either. Fails naming file:line and the member.
Usage: docs_check.py XML_FOLDER LIST_FILE
"""
import os
import sys
import xml.etree.ElementTree as ET

NAMESPACE = "tarvex::"


def text_of(node):
    return "".join(node.itertext()).strip() if node is not None else ""


def has_text(member):
    return any(text_of(member.find(part)) for part in ("briefdescription", "detaileddescription"))


def location(node):
    loc = node.find("location")
    if loc is None:
        return "?", 0
    return loc.get("declfile") or loc.get("file") or "?", int(loc.get("declline") or loc.get("line") or 0)


def short(name):
    return name[len(NAMESPACE):] if name.startswith(NAMESPACE) else name


def missing_in(members, scope):
    """(file, line, name) of each member of `members` (memberdef nodes) without text."""
    found = []
    for m in members:
        if m.get("prot", "public") != "public" or m.get("kind") == "friend":
            continue
        if "=delete" in (m.findtext("argsstring") or "").replace(" ", ""):
            continue
        name = scope + m.findtext("name", "")
        if not has_text(m):
            found.append((*location(m), name + ("()" if m.get("kind") == "function" else "") + " has no text"))
        for value in m.findall("enumvalue"):
            if value.get("prot", "public") == "public" and not has_text(value):
                # An enumerator carries no location of its own: its enumeration's is given.
                found.append((*location(m), name + "::" + value.findtext("name", "") + " has no text"))
    return found


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    xml_dir, list_file = sys.argv[1], sys.argv[2]
    try:
        index = ET.parse(os.path.join(xml_dir, "index.xml")).getroot()
    except (OSError, ET.ParseError) as e:
        sys.exit(f"docs_check: cannot read Doxygen's XML index in {xml_dir}: {e}")
    classes, namespaces, files = {}, [], []
    for c in index.findall("compound"):
        kind, name = c.get("kind"), c.findtext("name", "")
        if kind in ("class", "struct", "union"):
            classes[short(name)] = c.get("refid")
        elif kind == "namespace":
            namespaces.append(c.get("refid"))
        elif kind == "file":
            files.append(c.get("refid"))

    def compound(refid):
        return ET.parse(os.path.join(xml_dir, refid + ".xml")).getroot().find("compounddef")

    # Namespace members by the header that declares them, read once.
    by_file = {}
    for refid in namespaces:
        ns = compound(refid)
        name = ns.findtext("compoundname", "")
        for m in ns.iter("memberdef"):
            by_file.setdefault(location(m)[0], []).append((m, name, has_text(ns)))

    problems, checked = [], 0
    with open(list_file, encoding="utf-8") as f:
        entries = [(n, line.split("#", 1)[0].strip()) for n, line in enumerate(f, 1)]
    for number, entry in entries:
        if not entry:
            continue
        checked += 1
        if entry.endswith(".h"):
            members = by_file.get(entry)
            if members is None:
                # A header that declares only classes has no namespace members to check.
                if not any(location(compound(refid))[0] == entry for refid in files):
                    problems.append((list_file, number, f"{entry}: not in the reference (is it in INPUT?)"))
                continue
            for m, ns, documented in members:
                if documented:
                    problems += missing_in([m], short(ns + "::"))
                else:
                    # A namespace without text has no page, and so its members have none.
                    problems.append((*location(m), f"{m.findtext('name')}: not in the reference "
                                     f"(namespace {ns} has no text)"))
            continue
        refid = classes.get(short(entry))
        if refid is None:
            problems.append((list_file, number, f"{entry}: not in the reference (the class has no text "
                             "of its own, or its header is not in INPUT)"))
            continue
        cls = compound(refid)
        scope = short(cls.findtext("compoundname", "")) + "::"
        problems += missing_in(cls.iter("memberdef"), scope)

    for file, line, what in sorted(set(problems)):
        print(f"{file}:{line}: {what}", file=sys.stderr)
    if problems:
        print(f"docs_check: {len(set(problems))} members of the {checked} entries of {list_file} "
              "lack their text or their page", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
