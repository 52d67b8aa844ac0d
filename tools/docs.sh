#!/usr/bin/env bash
# Generates the API reference (docs/Doxyfile) into build/docs/html (or FOLDER/html); any
# warning about the documented classes fails it.
# Usage: tools/docs.sh [FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="${1:-$root/build/docs}"
mkdir -p "$out"
export TARVEX_DOCS_OUT
TARVEX_DOCS_OUT=$(cd "$out" && pwd)
cd "$root"
doxygen docs/Doxyfile
echo "tarvex docs: the reference is in $TARVEX_DOCS_OUT/html/index.html"
