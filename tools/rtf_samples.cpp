// Writes rich text documents as the control streams them out, for tools/check-rtf-libreoffice.sh:
// for each, NAME.rtf and NAME.txt, the text a word processor exports from it as plain text
// (hidden text too, but not a link's instruction; one line per paragraph; UTF-8).
//   rtf_samples FOLDER [COUNT]
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/richedit/Rtf.h"
#include "platform/rtl/Strings.h"
#include "tests/platform/richedit/RichRandomDoc.h"

using namespace tarvex;

namespace {

std::u16string VisibleText(const TRichDocument& D) {
    std::u16string out;
    for (int i = 0; i < D.Length(); ++i) {
        const char16_t c = D.Text()[size_t(i)];
        if (c == u'\r') {
            out += u'\n';
            continue;
        }
        const TRichCharFormat& f = D.FormatAt(i);
        if ((f.Hidden() && f.Link()) || c == kObjectChar) continue;
        out += c;
    }
    return out;
}

bool Save(const std::string& Path, const std::string& Bytes) {
    std::ofstream f(Path, std::ios::binary);
    f << Bytes;
    return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: rtf_samples FOLDER [COUNT]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const int count = argc > 2 ? std::atoi(argv[2]) : 20;
    for (int seed = 1; seed <= count; ++seed) {
        test::TRandomDoc gen(unsigned(seed) * 101);
        TRichDocument d = gen.Document(gen.Int(1, 12));
        // LibreOffice (7.4) loses text raised or lowered as super- or subscript in some places
        // (before a paragraph or cell end, between the two): the samples have none.
        d.ChangeFormats(0, d.Length(), [](TRichCharFormat F) {
            F.Effects &= ~(CFE_SUPERSCRIPT | CFE_SUBSCRIPT);
            return F;
        });
        TRichCharFormat last = d.FormatByIndex(d.FinalFormat());
        last.Effects &= ~(CFE_SUPERSCRIPT | CFE_SUBSCRIPT);
        d.SetFinalFormat(d.InternChar(last));
        const std::string name = folder + "/sample-" + std::to_string(seed);
        if (!Save(name + ".rtf", WriteRtf(d, 0, d.Length(), true, false)) ||
            !Save(name + ".txt", WideToUtf8(VisibleText(d)))) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
