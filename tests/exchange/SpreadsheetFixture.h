// Spreadsheet files checked with an independent reader and writer: python3-openpyxl dumps
// what a workbook holds as "key<TAB>value" lines and writes the import fixtures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "grid/GridFixture.h"
#include "platform/rtl/Strings.h"

namespace tarvex::test {

// Per cell of every sheet: "<sheet>!<cell>.<what>" for value, type, fmt, font, fill, align,
// wrap, shrink, border and comment; "<sheet>!col.<letters>" and "<sheet>!row.<n>" for sizes;
// "<sheet>!merges" and "sheets" for the lists; "<sheet>!<cell>.cached" for what a formula
// computed, as a reader that does not compute sees it, and "<sheet>!<cell>.cachedtype" its kind.
constexpr const char* kDumpScript = R"py(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
values = openpyxl.load_workbook(sys.argv[1], data_only=True)
out = []
out.append(("sheets", ",".join(wb.sheetnames)))
def rgb(c):
    if c is None: return "none"
    if c.type == "rgb": return str(c.rgb)[-6:]
    return c.type + str(c.value)
for ws in wb.worksheets:
    n = ws.title
    out.append((n + "!merges", ",".join(sorted(str(m) for m in ws.merged_cells.ranges))))
    for k, d in ws.column_dimensions.items():
        out.append((n + "!col." + k, "%g %d" % (d.width or 0, 1 if d.hidden else 0)))
    for k, d in ws.row_dimensions.items():
        out.append((n + "!row." + str(k), "%g %d" % (d.height if d.height is not None else -1, 1 if d.hidden else 0)))
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style and c.comment is None: continue
            p = n + "!" + c.coordinate + "."
            out.append((p + "value", "" if c.value is None else str(c.value)))
            out.append((p + "type", c.data_type))
            if c.data_type == "f":
                v = values[n][c.coordinate].value
                out.append((p + "cached", "" if v is None else str(v)))
                out.append((p + "cachedtype", values[n][c.coordinate].data_type))
            out.append((p + "fmt", c.number_format))
            f = c.font
            out.append((p + "font", "%s|%g|%s|%d|%d|%d|%s" % (f.name, f.sz or 0, rgb(f.color), bool(f.b), bool(f.i), bool(f.strike), f.u or "none")))
            out.append((p + "fill", (rgb(c.fill.fgColor) if c.fill.fill_type == "solid" else "none")))
            out.append((p + "align", "%s|%s" % (c.alignment.horizontal, c.alignment.vertical)))
            out.append((p + "wrap", str(bool(c.alignment.wrap_text))))
            out.append((p + "shrink", str(bool(c.alignment.shrink_to_fit))))
            b = c.border
            out.append((p + "border", ",".join("%s:%s" % (s.style, rgb(s.color) if s.style else "-") for s in (b.left, b.top, b.right, b.bottom))))
            if c.comment is not None: out.append((p + "comment", c.comment.text))
with open(sys.argv[2], "w", encoding="utf-8") as o:
    for k, v in out: o.write(k + "\t" + v.replace("\n", "\\n") + "\n")
)py";

inline std::string ReadAll(const std::string& Name) {
    std::ifstream f(Name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

class SpreadsheetTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        char name[] = "/tmp/tarvex-xlsx-XXXXXX";
        Dir = mkdtemp(name);
    }
    void TearDown() override {
        std::filesystem::remove_all(Dir);
        GridTest::TearDown();
    }
    std::string File(const char* Name) const { return (Dir / Name).string(); }
    WideString WFile(const char* Name) const { return Utf8ToWide(File(Name)); }

    // Runs a Python script with the folder as its first argument and Extra after it.
    bool Python(const std::string& Script, const std::string& Extra = "") {
        const auto file = Dir / "script.py";
        std::ofstream(file) << Script;
        const std::string cmd = "/usr/bin/python3 " + file.string() + " " + Dir.string() + " " + Extra + " 2>&1";
        return std::system(cmd.c_str()) == 0;
    }

    // What openpyxl reads from the workbook.
    std::map<std::string, std::string> Dump(const std::string& Xlsx) {
        std::map<std::string, std::string> m;
        const auto script = Dir / "dump.py", out = Dir / "dump.txt";
        std::ofstream(script) << kDumpScript;
        const std::string cmd = "/usr/bin/python3 " + script.string() + " " + Xlsx + " " + out.string() + " 2>&1";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << "openpyxl could not read " << Xlsx;
        std::ifstream in(out);
        for (std::string line; std::getline(in, line);) {
            const size_t tab = line.find('\t');
            if (tab != std::string::npos) m[line.substr(0, tab)] = line.substr(tab + 1);
        }
        return m;
    }

    std::filesystem::path Dir;
};

}  // namespace tarvex::test
