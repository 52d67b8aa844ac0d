// Reading PDF files back with poppler's command-line tools (pdfinfo, pdftotext, pdftoppm),
// which the test command installs; a test skips itself when they are missing.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace tarvex::test {

inline bool HavePoppler() { return std::system("pdfinfo -v > /dev/null 2>&1") == 0; }

inline std::string RunCommand(const std::string& Cmd) {
    std::string out;
    FILE* p = popen(Cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

// pdfinfo's "Key: value" lines; with First/Last the page sizes of those pages too
// ("Page    2 size").
inline std::map<std::string, std::string> PdfInfo(const std::string& File, int First = 0, int Last = 0) {
    std::string cmd = "pdfinfo ";
    if (First > 0) cmd += "-f " + std::to_string(First) + " -l " + std::to_string(Last) + " ";
    std::map<std::string, std::string> m;
    std::string out = RunCommand(cmd + "'" + File + "' 2>/dev/null");
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        size_t colon = line.find(':');
        if (colon != std::string::npos) {
            size_t v = line.find_first_not_of(' ', colon + 1);
            m[line.substr(0, colon)] = v == std::string::npos ? "" : line.substr(v);
        }
        at = end + 1;
    }
    return m;
}

inline int PdfPageCount(const std::string& File) {
    auto m = PdfInfo(File);
    return m.count("Pages") ? std::atoi(m["Pages"].c_str()) : -1;
}

// The text of one page (0: all pages), UTF-8, in reading order.
inline std::string PdfText(const std::string& File, int Page = 0) {
    std::string cmd = "pdftotext -enc UTF-8 -layout ";
    if (Page > 0) cmd += "-f " + std::to_string(Page) + " -l " + std::to_string(Page) + " ";
    return RunCommand(cmd + "'" + File + "' - 2>/dev/null");
}

}  // namespace tarvex::test
