// Reading PDF files back with poppler's command-line tools (pdfinfo, pdftotext, pdftoppm),
// which the test command installs; a test skips itself when they are missing.
#pragma once

#include <zlib.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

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

// A word pdftotext finds, with its box in points from the page's top-left.
struct TPdfWord {
    std::string Text;
    double Left, Top, Right, Bottom;
};

inline std::vector<TPdfWord> PdfWords(const std::string& File, int Page) {
    const std::string p = std::to_string(Page);
    const std::string out = RunCommand("pdftotext -enc UTF-8 -bbox -f " + p + " -l " + p + " '" + File + "' - 2>/dev/null");
    std::vector<TPdfWord> words;
    auto number = [&](size_t At, const char* Key) {
        const size_t k = out.find(Key, At);
        return k == std::string::npos ? 0.0 : std::atof(out.c_str() + k + std::strlen(Key));
    };
    for (size_t at = out.find("<word "); at != std::string::npos; at = out.find("<word ", at + 1)) {
        const size_t open = out.find('>', at), close = out.find("</word>", at);
        if (open == std::string::npos || close == std::string::npos) break;
        words.push_back({out.substr(open + 1, close - open - 1), number(at, "xMin=\""), number(at, "yMin=\""),
                         number(at, "xMax=\""), number(at, "yMax=\"")});
    }
    return words;
}

// The names of the fonts the document embeds or uses (pdffonts' first column).
inline std::string PdfFonts(const std::string& File) { return RunCommand("pdffonts '" + File + "' 2>/dev/null"); }

// One page rasterised by pdftoppm at Dpi, the part (X, Y, W, H) of it in that resolution's
// pixels (W 0: the whole page), as 0xRRGGBB values row by row; empty when it cannot be had.
struct TPdfRaster {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;
    uint32_t At(int X, int Y) const {
        return X >= 0 && Y >= 0 && X < Width && Y < Height ? Pixels[size_t(Y) * size_t(Width) + size_t(X)] : 0xFFFFFFFFu;
    }
};
inline TPdfRaster PdfRaster(const std::string& File, int Page, int Dpi, int X = 0, int Y = 0, int W = 0, int H = 0) {
    std::string cmd = "pdftoppm -r " + std::to_string(Dpi) + " -f " + std::to_string(Page) + " -l " +
                      std::to_string(Page);
    if (W > 0)
        cmd += " -x " + std::to_string(X) + " -y " + std::to_string(Y) + " -W " + std::to_string(W) + " -H " +
               std::to_string(H);
    const std::string ppm = RunCommand(cmd + " '" + File + "' 2>/dev/null");
    TPdfRaster r;
    int w = 0, h = 0, max = 0, used = 0;
    if (ppm.size() < 2 || std::sscanf(ppm.c_str(), "P6 %d %d %d%n", &w, &h, &max, &used) != 3 || max != 255) return r;
    const size_t start = size_t(used) + 1;
    if (ppm.size() < start + size_t(w) * size_t(h) * 3) return r;
    r.Width = w;
    r.Height = h;
    r.Pixels.resize(size_t(w) * size_t(h));
    for (size_t i = 0; i < r.Pixels.size(); ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(ppm.data() + start + i * 3);
        r.Pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return r;
}

// The inflated streams of a PDF file run together: the pages' drawing operators among them.
inline std::string PdfStreams(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string pdf = ss.str();
    std::string out;
    for (size_t at = pdf.find("stream"); at != std::string::npos; at = pdf.find("stream", at + 1)) {
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) continue;
        size_t start = at + 6;
        if (start < pdf.size() && pdf[start] == '\r') ++start;
        if (start < pdf.size() && pdf[start] == '\n') ++start;
        const size_t end = pdf.find("endstream", start);
        if (end == std::string::npos) break;
        z_stream z{};
        if (inflateInit(&z) != Z_OK) break;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(pdf.data() + start));
        z.avail_in = uInt(end - start);
        char buf[65536];
        int rc;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buf);
            z.avail_out = sizeof buf;
            rc = inflate(&z, Z_NO_FLUSH);
            out.append(buf, sizeof buf - z.avail_out);
        } while (rc == Z_OK && z.avail_out == 0);
        inflateEnd(&z);
        out += '\n';
        at = end;
    }
    return out;
}

// How often an operator stands as a token of its own in Streams.
inline int PdfOperatorCount(const std::string& Streams, const std::string& Op) {
    std::istringstream in(Streams);
    std::string token;
    int n = 0;
    while (in >> token) n += token == Op;
    return n;
}

}  // namespace tarvex::test
