#!/usr/bin/env bash
# Generates the API reference (docs/Doxyfile) into build/docs/html (or FOLDER/html), then checks
# that every public member of the classes and headers of docs/reference-classes.txt has text
# (tools/docs_check.py, over the XML written beside the HTML). Any warning about the documented
# members, or a listed member without text, fails it, naming the file, the line and the member.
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
echo "tarvex docs: the reference is in $TARVEX_DOCS_OUT/html/index.html"
