#!/usr/bin/env bash
# tools/docs.sh over a small tree built with the project's own docs/Doxyfile: a header whose
# public members all have text (some of them in a "\cond INTERNAL" section, which need none)
# passes; each case adds one line and expects a pass, or a failure naming the file, the line
# and the member.
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d /tmp/tarvex-docs-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

# base EXTRA: the tree, EXTRA added inside the class TSample, before its private part.
base() {
  rm -rf "$work/tree" "$work/out"
  mkdir -p "$work/tree/docs" "$work/tree/sample"
  { cat "$root/docs/Doxyfile"; printf 'INPUT = docs/tarvex.dox sample/Sample.h\nUSE_MDFILE_AS_MAINPAGE =\n'; } \
    >"$work/tree/docs/Doxyfile"
  cp "$root/docs/tarvex.dox" "$root/docs/DoxygenLayout.xml" "$work/tree/docs/"
  printf 'TSample  # the class\nsample/Sample.h\n' >"$work/tree/docs/reference-classes.txt"
  {
  cat <<'HEADER'
namespace tarvex {

/// The kinds of a sample.
enum TSampleKind { skOne, ///< the first
                   skTwo  ///< the second
};

/// Makes a sample.
int MakeSample();

/// A sample class.
class TSample {
public:
    /// Sets the value.
    void SetValue(int Value);
    /// The value.
    int Value = 0;
    /// \cond INTERNAL
    // The painting step, for the grid's own use.
    void Paint();
    int FCount = 0;
    /// \endcond
HEADER
  printf '%b\n' "$1"
  cat <<'HEADER'
protected:
    void PaintStep();
    int FProtected = 0;

private:
    void Helper();
    int FPrivate = 0;
};

}  // namespace tarvex
HEADER
  } >"$work/tree/sample/Sample.h"
}

# check EXTRA EXPECTED: EXPECTED is "pass" or a text the failure must print.
check() {
  local extra=$1 expected=$2 out status
  base "$extra"
  out=$("$root/tools/docs.sh" "$work/out" "$work/tree" 2>&1)
  status=$?
  if [ "$expected" = pass ]; then
    [ $status -eq 0 ] && return
  elif [ $status -ne 0 ] && grep -qF -- "$expected" <<<"$out"; then
    return
  fi
  echo "FAILED: with '$extra' (status $status), expected: $expected" >&2
  echo "$out" >&2
  failures=$((failures + 1))
}

check '' pass
check '    void Undocumented(int A);' 'sample/Sample.h:23: TSample::Undocumented() has no text'
check '    int Count = 0;' 'sample/Sample.h:23: TSample::Count has no text'
check '    /// \\cond INTERNAL\n    void Internal();\n    /// \\endcond' pass
check '    TSample(const TSample&) = delete;' pass
check '    /// Sets the count.\n    void SetCount(int Value);\n    void SetCount(double Value);' \
  'sample/Sample.h:25: TSample::SetCount() has no text'
check '    /// The kinds.\n    enum TKind { kA, ///< a\n                 kB };' 'sample/Sample.h:24: TSample::TKind::kB has no text'
check '    using TCallback = void (*)(int);' 'TSample::TCallback has no text'
# Doxygen's own warnings fail it too: a parameter that the function does not have.
check '    /// Sets the count.\n    /// \\param Missing nothing\n    void SetCount(int Value);' \
  "sample/Sample.h:24: error: argument 'Missing' of command @param is not found"
check '};\nclass TOther {\npublic:\n    void Open();' pass
check '};\n/// Another class.\nclass TOther {\npublic:\n    void Open();' pass

# The page of the class leaves the internals out; the search box and the indexes are there.
base ''
"$root/tools/docs.sh" "$work/out" "$work/tree" >/dev/null 2>&1
page="$work/out/html/classtarvex_1_1TSample.html"
grep -q 'SetValue' "$page" && ! grep -qE 'Paint|FCount|FProtected|Helper|FPrivate' "$page" \
  || { echo "FAILED: the class page lacks its API or shows its internals" >&2; failures=$((failures + 1)); }
for f in search/search.js classes.html functions.html namespacemembers.html; do
  [ -f "$work/out/html/$f" ] || { echo "FAILED: the reference has no $f" >&2; failures=$((failures + 1)); }
done

# The header's namespace members, and a class that the reference lacks; a namespace without
# text has no page in the HTML, and so its members are missing.
base ''
sed -i 's|^int MakeSample();|int MakeSample();\nvoid FreeSample();|' "$work/tree/sample/Sample.h"
out=$("$root/tools/docs.sh" "$work/out" "$work/tree" 2>&1)
grep -qF 'sample/Sample.h:10: FreeSample() has no text' <<<"$out" \
  || { echo "FAILED: an undocumented function of a listed header passed: $out" >&2; failures=$((failures + 1)); }
base ''
rm "$work/tree/docs/tarvex.dox"
sed -i 's|docs/tarvex.dox ||' "$work/tree/docs/Doxyfile"
out=$("$root/tools/docs.sh" "$work/out" "$work/tree" 2>&1)
grep -qF 'sample/Sample.h:9: MakeSample: not in the reference (namespace tarvex has no text)' <<<"$out" \
  || { echo "FAILED: members of a namespace without text passed: $out" >&2; failures=$((failures + 1)); }
base ''
printf 'TMissing\n' >>"$work/tree/docs/reference-classes.txt"
out=$("$root/tools/docs.sh" "$work/out" "$work/tree" 2>&1)
grep -qF 'docs/reference-classes.txt:3: TMissing: not in the reference' <<<"$out" \
  || { echo "FAILED: a listed class missing from the reference passed: $out" >&2; failures=$((failures + 1)); }

# What the search box answers a word typed into it, as its script finds it: the entries of the
# "All" index whose name begins with the word, each with the labels of what it leads to.
search() {
  /usr/bin/python3 - "$1/html/search" "$2" <<'PY'
import ast, os, re, sys
folder, typed = sys.argv[1], sys.argv[2].lower()
key = "".join(c if re.match(r"[a-z0-9\u0080-\uffff]", c) else "_%02x" % ord(c) for c in typed)
data = open(os.path.join(folder, "searchdata.js"), encoding="utf-8").read()
chars = re.search(r'\n\s*0:\s*"([^"]*)"', data).group(1)
if typed[0] not in chars:
    sys.exit(0)
text = open(os.path.join(folder, "all_%x.js" % chars.index(typed[0])), encoding="utf-8").read()
for ident, (title, *results) in ast.literal_eval(text[text.index("["):text.rindex("]") + 1]):
    if ident.lower().startswith(key):
        print(title, "|", " ; ".join(r[2] for r in results))
PY
}

# Topics: a word leads to its targets; one that names what the reference lacks fails, naming
# the line.
base ''
printf 'samples, making | Making samples | TSample::SetValue MakeSample\n' >"$work/tree/docs/search-topics.txt"
"$root/tools/docs.sh" "$work/out" "$work/tree" >/dev/null 2>&1 ||
  { echo "FAILED: a sound topic failed" >&2; failures=$((failures + 1)); }
grep -qF 'Making samples | TSample::SetValue ; MakeSample' <<<"$(search "$work/out" making)" \
  || { echo "FAILED: the search does not find a topic's word" >&2; failures=$((failures + 1)); }
printf 'gone | Gone | TSample::Missing\n' >>"$work/tree/docs/search-topics.txt"
out=$("$root/tools/docs.sh" "$work/out" "$work/tree" 2>&1)
grep -qF 'docs/search-topics.txt:2: TSample::Missing: not in the reference' <<<"$out" \
  || { echo "FAILED: a topic leading nowhere passed: $out" >&2; failures=$((failures + 1)); }

# The project's own reference passes, and a developer's words find the members and the guide's
# sections, beside the identifiers that begin with them.
"$root/tools/docs.sh" "$work/out" >/dev/null || failures=$((failures + 1))
for want in "clipboard:TCustomRyxGrid::PasteFromClipBoard" "clipboard:Guide: The events and their order" \
  "paste:TCustomRyxGrid::PasteFromClipBoard" "round:TCellInfo::SetDigits" \
  "round:Guide: Numbers, decimals and rounding" "filter:TCustomRyxGrid::DoFilter" \
  "filter:Guide: Sorting and filtering" "event loop:TApplication::GetWaitTimeout" "sdl:HandleSdlEvent" \
  "set:TSet::Include"; do
  word=${want%%:*}
  found=$(search "$work/out" "$word")
  grep -qF "${want#*:}" <<<"$found" \
    || { echo "FAILED: searching \"$word\" does not find ${want#*:}" >&2; failures=$((failures + 1)); }
done
found=$(search "$work/out" paste)
grep -q "^PasteFromClipBoard" <<<"$found" \
  || { echo "FAILED: the identifiers are no longer found beside the topics" >&2; failures=$((failures + 1)); }

[ $failures -eq 0 ] && echo "docs check: all cases pass"
exit $((failures > 0))
