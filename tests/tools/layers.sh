#!/usr/bin/env bash
# tools/layers.sh over small trees: each case adds one file to a tree that keeps its layers
# and expects the check to pass, or to fail naming the file, the line and the edge.
# Usage: tests/tools/layers.sh [BUILD]   (BUILD: the built tree of this one, whose symbols are
# checked too). CXX: the compiler of the small trees' objects.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/tarvex-layers-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree whose folders include only downward.
base() {
  rm -rf "$work/tree"
  mkdir -p "$work/tree"/{platform/rtl,platform/gdi,platform/user,platform/vcl,platform/richedit,gif,cells,grid,richtext,embedded,exchange,print,designer,tests/grid}
  printf '#include "platform/rtl/Types.h"\n' >"$work/tree/platform/gdi/Dc.h"
  printf 'class TCellInfo {\npublic:\n    int Row() const;\n};\n' >"$work/tree/cells/CellInfo.h"
  printf 'class TGrid : public TCustomControl {\npublic:\n    void Paint();\n    struct TScroll {\n        void Line(int By);\n    };\n};\n' >"$work/tree/grid/Grid.h"
  printf 'template <class T>\nclass TPrint\n    : public TComponent {\n};\nclass TGrid;\n' >"$work/tree/print/Print.h"
  printf '#include "platform/gdi/Dc.h"\n#include "gif/GIFImage.h"\n#include "cells/CellInfo.h"\n' >"$work/tree/grid/Grid.cpp"
  printf '#include "grid/Grid.h"\n#include "cells/CellInfo.h"\n' >"$work/tree/print/Print.cpp"
  printf '#include "grid/Grid.h"\n' >"$work/tree/exchange/GridFile.cpp"
  printf '#include "print/Print.h"\n#include <SDL2/SDL.h>\n#include "pugixml.hpp"\n' >"$work/tree/designer/Designer.cpp"
  # Tests may include anything.
  printf '#include "designer/Designer.h"\n' >"$work/tree/tests/grid/GridTest.cpp"
}

# case FILE CONTENT EXPECTED: EXPECTED is "pass" or a text the failure must print.
check() {
  local file=$1 content=$2 expected=$3 out status
  base
  mkdir -p "$(dirname "$work/tree/$file")"
  printf '%b' "$content" >>"$work/tree/$file"
  out=$("$root/tools/layers.sh" "$work/tree" 2>&1)
  status=$?
  if [ "$expected" = pass ]; then
    [ $status -eq 0 ] && return
  elif [ $status -ne 0 ] && grep -qF -- "$expected" <<<"$out"; then
    return
  fi
  echo "FAILED: $file with '$content' (status $status), expected: $expected" >&2
  echo "$out" >&2
  failures=$((failures + 1))
}

check grid/More.cpp '#include "cells/CellInfo.h"\n' pass
check grid/More.cpp '#include "zlib/zlib.h"\n#include "More.inc"\n' pass
# Includes relative to the including file land in the folder they name.
check grid/More.cpp '#include "../cells/CellInfo.h"\n#include "Grid.h"\n' pass
check platform/gdi/More.cpp '#include "../rtl/Types.h"\n#include "../../platform/rtl/Types.h"\n' pass
check grid/Bad.cpp '#include "../print/Print.h"\n' 'grid/Bad.cpp:1: grid -> print (#include "../print/Print.h") breaks the layers'
check platform/rtl/Bad.cpp '#include "../gdi/Dc.h"\n' 'platform/rtl/Bad.cpp:1: platform/rtl -> platform/gdi (#include "../gdi/Dc.h")'
check platform/gdi/Bad.cpp '#include "../../designer/Designer.h"\n' 'platform/gdi/Bad.cpp:1: platform/gdi -> designer'
check grid/Bad.cpp '#include "../../outside.h"\n' 'grid/Bad.cpp:1: #include "../../outside.h" climbs out of the tree'
# Angle-bracket includes of the tree's folders, as the installed headers are named too.
check print/More.cpp '#include <tarvex/grid/Grid.h>\n#include <cells/CellInfo.h>\n#include <vector>\n' pass
check gif/Bad.cpp '#include <tarvex/grid/Grid.h>\n' 'gif/Bad.cpp:1: gif -> grid (#include <tarvex/grid/Grid.h>)'
check cells/Bad.h '#include <print/Print.h>\n' 'cells/Bad.h:1: cells -> print'
check platform/rtl/Bad.cpp '// a comment\n\n#include "grid/Grid.h"\n' \
  'platform/rtl/Bad.cpp:3: platform/rtl -> grid (#include "grid/Grid.h") breaks the layers'
check platform/gdi/Bad.cpp '#include "platform/user/Window.h"\n' 'platform/gdi/Bad.cpp:1: platform/gdi -> platform/user'
check gif/Bad.cpp '#include "grid/Grid.h"\n' 'gif/Bad.cpp:1: gif -> grid'
check grid/Bad.cpp '#  include "print/Print.h"\n' 'grid/Bad.cpp:1: grid -> print'
check cells/Bad.h '#include "designer/Designer.h"\n' 'cells/Bad.h:1: cells -> designer'
check print/Bad.cpp '#include "designer/Designer.h"\n' 'print/Bad.cpp:1: print -> designer'
check grid/Bad.cpp '#include "exchange/GridFile.h"\n' 'grid/Bad.cpp:1: grid -> exchange'
# The placed objects stand above the grid, which reaches them through an interface of its own.
check embedded/More.cpp '#include "../grid/Grid.h"\n' pass
check grid/Bad.cpp '#include "../embedded/GridObjects.h"\n' 'grid/Bad.cpp:1: grid -> embedded'
check exchange/More.cpp '#include "../embedded/GridObjects.h"\n' pass
# The rich text control stands below the grid, on the class library and the rich edit window.
check grid/More.cpp '#include "../richtext/RyxRichEdit.h"\n' pass
check richtext/More.cpp '#include "../platform/richedit/RichEdit.h"\n#include "../platform/vcl/Forms.h"\n' pass
check richtext/Bad.cpp '#include "../cells/RyxConsts.h"\n' 'richtext/Bad.cpp:1: richtext -> cells'
check widgets/Widget.cpp '#include "grid/Grid.h"\n' 'widgets/: a folder of sources that tools/layers.sh does not place'

# A member defined in a folder uses the folder of its class's header: a lower folder defining a
# member of an upper folder's class breaks the layers; the other way is the layers' own. The
# grid's classes keep their members in the grid's library (grid/ and the folders it may use):
# a folder above it that defines one breaks the layers too.
check print/PrintCells.cpp '#include "cells/CellInfo.h"\nint TCellInfo::Row() const {\n    return 0;\n}\n' pass
check grid/Grid.cpp 'void TGrid::Paint() {}\nTGrid::~TGrid() = default;\nvoid TGrid::TScroll::Line(int By) {}\n' pass
check cells/GridCells.cpp '#include "grid/Grid.h"\nvoid TGrid::TScroll::Line(int By) {}\n' pass
check print/PrintGrid.cpp '#include "grid/Grid.h"\nvoid TGrid::Print(int Copies) {\n    TGrid::Paint();\n}\n' \
  'print/PrintGrid.cpp:2: defines TGrid::Print, a member of TGrid of grid/Grid.h; a member of a class of grid/ is defined in grid/ or a folder it may use'
check exchange/GridFile.cpp 'namespace tarvex {\nvoid TGrid::TScroll::Line(int By) {\n}\n}\n' \
  'exchange/GridFile.cpp:3: defines TGrid::TScroll::Line, a member of TGrid of grid/Grid.h'
check grid/Bad.cpp 'namespace tarvex {\n\nvoid TPrint::Paint(TCanvas* Canvas) {\n}\n' \
  'grid/Bad.cpp:3: grid -> print (defines TPrint::Paint of print/Print.h) breaks the layers'
check cells/Bad.cpp 'template <class T>\nbool TPrint<T>::operator==(const TPrint& Other) const {\n' \
  'cells/Bad.cpp:2: cells -> print (defines TPrint::operator== of print/Print.h)'
check gif/Bad.cpp 'std::unique_ptr<TGrid>\nTGrid::Make(int Rows,\n           int Cols) {\n' 'gif/Bad.cpp:2: gif -> grid (defines TGrid::Make'
check grid/Bad.cpp 'TPrint<int>::~TPrint() {}\n' 'grid/Bad.cpp:1: grid -> print (defines TPrint::~TPrint'
# Calls, declarations and initialisers name members without defining them; a class only
# declared ahead (class TGrid;) is not placed by that.
check grid/More.cpp 'void Paint() {\n    TPrint<int>::Paint(0);\n}\nconst int Pages = TPrint<int>::Count();\nstd::string_view Name();\n' pass
check gif/More.cpp 'namespace tarvex::gif {\nvoid Palette::Load(int Size) {}\n}\n' pass

# --members names each family of members defined outside their class's folder.
base
printf 'void TGrid::Print() {}\nvoid TGrid::Preview() {}\n' >"$work/tree/print/PrintGrid.cpp"
printf 'void TGrid::Cells() {}\n' >"$work/tree/cells/GridCells.cpp"
printf 'int TCellInfo::Row() const { return 0; }\n' >"$work/tree/print/PrintCells.cpp"
out=$("$root/tools/layers.sh" --members "$work/tree" 2>&1)
for family in "print: 2 member(s) of TGrid (grid/Grid.h): outside grid/" \
              "cells: 1 member(s) of TGrid (grid/Grid.h): allowed" \
              "print: 1 member(s) of TCellInfo (cells/CellInfo.h): allowed"; do
  grep -qF "$family" <<<"$out" || {
    echo "FAILED: --members printed: $out" >&2
    failures=$((failures + 1))
  }
done

# With a build tree, the symbols of the object files: a tree whose grid/ includes nothing above
# it may still define a grid member above grid/, or call from grid/ a name defined above it.
# Each case compiles the tree's sources into a build tree laid out as CMake lays it out.
cxx=${CXX:-c++}
symbols_base() {
  rm -rf "$work/sym"
  mkdir -p "$work/sym"/{tree/grid,tree/exchange,tree/cells,build/CMakeFiles}
  printf 'namespace tarvex {\nclass TGrid {\npublic:\n    void Paint();\n    void Save();\n};\n}\n' \
    >"$work/sym/tree/grid/Grid.h"
  printf '#include "Grid.h"\nnamespace tarvex {\nvoid TGrid::Paint() {}\n}\n' >"$work/sym/tree/grid/Grid.cpp"
  # Cells and the grid are one library: each defines the other's members and calls the other.
  printf '#include "../grid/Grid.h"\nnamespace tarvex {\nint CellCount() { return 1; }\nvoid TGrid::Save() {}\n}\n' \
    >"$work/sym/tree/cells/Cells.cpp"
  printf '#include "../grid/Grid.h"\nnamespace tarvex {\nvoid WriteGridFile(TGrid& Grid) { Grid.Paint(); }\n}\n' \
    >"$work/sym/tree/exchange/GridFile.cpp"
}

# symcheck FILE CONTENT EXPECTED: as check, over the symbols of the compiled tree.
symcheck() {
  local file=$1 content=$2 expected=$3 out status src obj
  symbols_base
  printf '%b' "$content" >>"$work/sym/tree/$file"
  for src in "$work"/sym/tree/*/*.cpp; do
    obj="$work/sym/build/CMakeFiles/tarvex_lib.dir/${src#"$work/sym/tree/"}.o"
    mkdir -p "$(dirname "$obj")"
    "$cxx" -std=c++20 -c "$src" -o "$obj" || { failures=$((failures + 1)); return; }
  done
  out=$("$root/tools/layers.sh" --build "$work/sym/build" "$work/sym/tree" 2>&1)
  status=$?
  if [ "$expected" = pass ]; then
    [ $status -eq 0 ] && return
  elif [ $status -ne 0 ] && grep -qF -- "$expected" <<<"$out"; then
    return
  fi
  echo "FAILED: symbols of $file with '$content' (status $status), expected: $expected" >&2
  echo "$out" >&2
  failures=$((failures + 1))
}

symcheck grid/More.cpp 'namespace tarvex {\nint CellCount();\nint Count() { return CellCount(); }\n}\n' pass
symcheck exchange/More.cpp '#include "../grid/Grid.h"\nnamespace tarvex {\nvoid Print(TGrid& G) { G.Save(); }\n}\n' pass
symcheck exchange/GridFile.cpp 'namespace tarvex {\nvoid TGrid::Save() {}\n}\n' \
  'exchange/GridFile.cpp: defines tarvex::TGrid::Save(), a member of TGrid of grid/Grid.h; a member of a class of grid/ is defined in grid/ or a folder it may use'
symcheck grid/Grid.cpp 'namespace tarvex {\nvoid WriteGridFile(TGrid& Grid);\nvoid Store(TGrid& G) { WriteGridFile(G); }\n}\n' \
  'grid/Grid.cpp: grid -> exchange (uses tarvex::WriteGridFile(tarvex::TGrid&), defined in exchange/GridFile.cpp) breaks the layers'
# A build tree without the tree's objects checks nothing: it fails.
symbols_base
out=$("$root/tools/layers.sh" --build "$work/sym/build" "$work/sym/tree" 2>&1) && {
  echo "FAILED: an empty build tree passed: $out" >&2
  failures=$((failures + 1))
}

# The tree itself keeps its layers, and with the build tree the test runs in, its symbols too.
"$root/tools/layers.sh" >/dev/null || failures=$((failures + 1))
if [ -n "${1:-}" ]; then
  "$root/tools/layers.sh" --build "$1" >/dev/null || failures=$((failures + 1))
fi
[ $failures -eq 0 ] || { echo "tools/layers.sh: $failures case(s) failed" >&2; exit 1; }
echo "tools/layers.sh: every case as expected"
