#!/usr/bin/env python3
"""Adds the topics of docs/search-topics.txt to the reference's search box.

Doxygen's search finds identifiers and page titles by their beginning only: "clipboard" finds
nothing, since the members are CopyToClipBoard and PasteFromClipBoard. Each topic gives words a
developer types and what they lead to: the guide's sections and the members that do the task.
The topics join the search's "All" index as entries of their own, listed before the identifiers
they share a beginning with; choosing one shows its targets. Run after Doxygen over the HTML and
XML it wrote (tools/docs.sh does). Fails naming the line of a target that is not in the
reference, so that no topic leads nowhere.
Usage: docs_topics.py DOCS_OUT TOPICS_FILE
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET

NAMESPACE = "tarvex::"
# The pages of the guide and of the formulas page, by the name a topic gives them.
PAGES = {"guide": "index.html", "formulas": "md_docs_formulas.html"}


def convert_to_id(text):
    """The search's own conversion of what is typed (search.js, convertToId)."""
    out = []
    for ch in text:
        if re.match(r"[a-z0-9\u0080-\uffff]", ch):
            out.append(ch)
        else:
            out.append("_%02x" % ord(ch))
    return "".join(out)


def js_string(text):
    return "'" + text.replace("\\", "\\\\").replace("'", "\\'") + "'"


def read_reference(xml_dir):
    """Every documented class and member by its name without "tarvex::": its page and anchor."""
    index = ET.parse(os.path.join(xml_dir, "index.xml")).getroot()
    where = {}
    for c in index.findall("compound"):
        kind, name, refid = c.get("kind"), c.findtext("name", ""), c.get("refid")
        short = name[len(NAMESPACE):] if name.startswith(NAMESPACE) else name
        if kind in ("class", "struct", "union"):
            where.setdefault(short, (refid + ".html", ""))
        if kind in ("class", "struct", "union", "namespace"):
            scope = "" if kind == "namespace" and name == "tarvex" else short + "::"
            for m in c.findall("member"):
                member = m.get("refid")
                page, _, anchor = member.rpartition("_1")
                where.setdefault(scope + m.findtext("name", ""), (page + ".html", anchor))
    return where


def page_sections(html_dir):
    """The anchors of the guide's and the formulas page's sections."""
    found = {}
    for key, page in PAGES.items():
        path = os.path.join(html_dir, page)
        text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
        for anchor in re.findall(r'id="([^"]+)"', text):
            heading = re.search(r'<a class="anchor" id="%s"></a>\s*([^<]+)</h' % re.escape(anchor), text)
            if not heading:
                continue
            found[key + "#" + anchor] = (page, anchor, heading.group(1).strip())
    return found


def read_topics(path, where, sections):
    topics, problems, seen = [], [], set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|")]
            if len(parts) != 3:
                problems.append(f"{path}:{number}: not \"words | title | targets\"")
                continue
            words = [w.strip().lower() for w in parts[0].split(",") if w.strip()]
            targets = []
            for t in parts[2].split():
                if t in sections:
                    page, anchor, heading = sections[t]
                    label = ("Guide: " if t.startswith("guide#") else "Formulas: ") + heading
                    targets.append(("../%s#%s" % (page, anchor), label))
                elif t in where:
                    page, anchor = where[t]
                    targets.append(("../" + page + ("#" + anchor if anchor else ""), t))
                else:
                    problems.append(f"{path}:{number}: {t}: not in the reference")
            for w in words:
                if w in seen:
                    problems.append(f"{path}:{number}: \"{w}\" is already a topic's word")
                seen.add(w)
            topics.append((words, parts[1], targets))
    return topics, problems


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1])
    out, topics_file = sys.argv[1], sys.argv[2]
    html, search = os.path.join(out, "html"), os.path.join(out, "html", "search")
    topics, problems = read_topics(topics_file, read_reference(os.path.join(out, "xml")), page_sections(html))
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        return 1

    # The "All" index: one file of entries per first character, numbered by that character's
    # place in indexSectionsWithContent[0].
    data_path = os.path.join(search, "searchdata.js")
    data = open(data_path, encoding="utf-8").read()
    chars_match = re.search(r'(\n\s*0:\s*")([^"]*)(")', data)
    chars = chars_match.group(2)
    entries = {}
    for i, ch in enumerate(chars):
        text = open(os.path.join(search, "all_%x.js" % i), encoding="utf-8").read()
        entries[ch] = [l for l in text.split("\n") if l.startswith("  [")]
    added = {}
    for n, (words, title, targets) in enumerate(topics):
        results = ",".join("[%s,1,%s]" % (js_string(url), js_string(label)) for url, label in targets)
        for w in words:
            ident = "%s_topic%d" % (convert_to_id(w), n)
            added.setdefault(w[0], []).append("  [%s,[%s,%s]]" % (js_string(ident), js_string(title), results))
    template = open(os.path.join(search, "all_0.html"), encoding="utf-8").read()
    for f in glob.glob(os.path.join(search, "all_*.js")) + glob.glob(os.path.join(search, "all_*.html")):
        os.remove(f)
    new_chars = "".join(sorted(set(chars) | set(added)))
    for i, ch in enumerate(new_chars):
        lines = sorted(added.get(ch, [])) + entries.get(ch, [])
        with open(os.path.join(search, "all_%x.js" % i), "w", encoding="utf-8") as f:
            f.write("var searchData=\n[\n" + ",\n".join(l.rstrip(",") for l in lines) + "\n];\n")
        with open(os.path.join(search, "all_%x.html" % i), "w", encoding="utf-8") as f:
            f.write(template.replace('src="all_0.js"', 'src="all_%x.js"' % i))
    data = data[:chars_match.start(2)] + new_chars + data[chars_match.end(2):]
    open(data_path, "w", encoding="utf-8").write(data)
    print(f"tarvex docs: {sum(len(w) for w, _, _ in topics)} words of {len(topics)} topics in the search")
    return 0


if __name__ == "__main__":
    sys.exit(main())
