#!/usr/bin/env bash
# Generates the API reference (docs/Doxyfile) into build/docs/html (or FOLDER/html), then checks
# that every public member of the classes and headers of docs/reference-classes.txt has text
# (tools/docs_check.py, over the XML written beside the HTML), and adds the topics of
# docs/search-topics.txt to the search box (tools/docs_topics.py). Any warning about the
# documented members, a listed member without text, or a topic leading to something the reference
# lacks fails it, naming the file, the line and the member.
# Usage: tools/docs.sh [FOLDER [ROOT]]
#   ROOT  the source tree whose docs/ to build (the one this script lies in when not given)
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
root=$(cd "${2:-$tools/..}" && pwd)
out="${1:-$root/build/docs}"
mkdir -p "$out"
export TARVEX_DOCS_OUT
TARVEX_DOCS_OUT=$(cd "$out" && pwd)
cd "$root"
# The XML of a class that left the reference would otherwise linger from an earlier run.
rm -rf "$TARVEX_DOCS_OUT/xml"
doxygen docs/Doxyfile
/usr/bin/python3 "$tools/docs_check.py" "$TARVEX_DOCS_OUT/xml" docs/reference-classes.txt
# The search box finds identifiers by their beginning; the topics add the words a developer
# types ("clipboard", "round", "filter") with the guide's sections and members they lead to.
if [ -f docs/search-topics.txt ]; then
  /usr/bin/python3 "$tools/docs_topics.py" "$TARVEX_DOCS_OUT" docs/search-topics.txt
fi
echo "tarvex docs: the reference is in $TARVEX_DOCS_OUT/html/index.html"
