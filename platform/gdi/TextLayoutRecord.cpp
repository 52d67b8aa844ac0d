// A laid-out block as a metafile keeps it: the paragraphs it draws, in twips, with the
// resolution and width they were laid out for and the characters of its first and last line.
// Played, the paragraphs are laid out again for the target at the playing scale, so the same
// lines land on a page, a preview or a bitmap. Bytes from a file are checked field by field;
// a block that does not read back whole draws nothing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "EmfRecords.h"
#include "GdiInternal.h"
#include "TextLayout.h"

namespace tarvex {

using gdi::TRecordReader;
using gdi::TRecordWriter;

namespace {

// Flattens paragraphs into a byte block and rebuilds them from it. The functions Text, Style and
// Paragraph append fields through a TRecordWriter, and the TBlockReader methods of the same names
// take them off in the same order; no field carries a tag or an offset, so both sides have to
// change together. TextLayoutRecord stores whole paragraphs and marks the wanted lines by
// character positions, because line numbers may differ in another layout. PlayTextLayoutRecord
// reads the complete block before it draws, then finds the lines again from those positions.
constexpr uint32_t kVersion = 1;
constexpr uint32_t kMaxParagraphs = 1u << 16;
constexpr uint32_t kMaxChars = 1u << 20;       // over the whole block
constexpr uint32_t kMaxTabs = 64;
constexpr int64_t kMaxImagePixels = int64_t(1) << 24;
constexpr int kMaxTwips = 1 << 20;             // about 700 inches: any indent or object a page holds
constexpr int kMaxDpi = 4800;

// The count is in UTF-16 units and no terminator follows: the reader steps over 4 + 3 * 2 = 10
// bytes for three characters.
void Text(TRecordWriter& W, const std::u16string& S) {
    W.U32(uint32_t(S.size()));
    W.Raw(S.data(), S.size() * 2);
}

void Style(TRecordWriter& W, const TTextStyle& S) {
    Text(W, S.Face);
    W.I32(S.SizeTwips);
    W.I32(S.Weight);
    // The bit positions have to match the masks in TBlockReader::Style: italic with small caps
    // gives 1 + 8 = 9.
    W.U32(uint32_t(S.Italic) | uint32_t(S.StrikeOut) << 1 | uint32_t(S.AllCaps) << 2 | uint32_t(S.SmallCaps) << 3 |
          uint32_t(S.Hidden) << 4);
    W.U32(S.Underline);
    W.U32(S.Color);
    W.U32(S.BackColor);
    W.I32(S.OffsetTwips);
    W.I32(S.Script);
    W.I32(S.SpacingTwips);
    W.U32(S.CharSet);
    W.U32(S.PitchAndFamily);
}

void Paragraph(TRecordWriter& W, const TTextParagraph& P) {
    Text(W, P.Text);
    W.U32(uint32_t(P.Runs.size()));
    for (const TTextRun& r : P.Runs) {
        W.I32(r.Start);
        Style(W, r.Style);
    }
    W.U32(uint32_t(P.Objects.size()));
    for (const TTextObject& o : P.Objects) {
        W.I32(o.Position);
        W.I32(o.WidthTwips);
        W.I32(o.HeightTwips);
        // A picture without an image is written as 0 by 0 with neither alpha flag nor pixels after
        // it; the reader takes the zero width as the sign to skip both.
        const TArgbImage* img = o.Image.get();
        W.I32(img ? img->Width : 0);
        W.I32(img ? img->Height : 0);
        if (img) {
            W.U32(img->HasAlpha);
            W.Raw(img->Pixels.data(), img->Pixels.size() * 4);
        }
    }
    W.U32(P.Alignment);
    W.I32(P.StartIndent);
    W.I32(P.Offset);
    W.I32(P.RightIndent);
    W.U32(uint32_t(P.Tabs.size()));
    for (int t : P.Tabs) W.I32(t);
    W.I32(P.SpaceBefore);
    W.I32(P.SpaceAfter);
    W.U32(P.LineSpacingRule);
    W.I32(P.LineSpacing);
    Text(W, P.Label);
    Style(W, P.LabelStyle);
    W.I32(P.LabelTab);
}

// Reads fields in order; any field past the end or out of its range spoils the whole read.
class TBlockReader {
public:
    TBlockReader(const uint8_t* Data, size_t Size) : FR(Data, Size) {}
    // FOk is not set back to true once it is false, so one test after a group of reads covers the
    // whole group.
    bool Ok() const { return FOk && !FR.Short; }
    void Fail() { FOk = false; }
    uint32_t U32() {
        uint32_t v = FR.U32(FAt);
        FAt += 4;
        return v;
    }
    // The value comes back clamped even when it spoils the read, so that the casts and sizes that
    // use it before the next Ok test stay in range: an underline of 9 fails and comes back as
    // tuWave.
    int I32(int Min, int Max) {
        int32_t v = FR.I32(FAt);
        FAt += 4;
        if (v < Min || v > Max) Fail();
        return std::clamp<int>(v, Min, Max);
    }
    // Budget is shared by the strings of the whole block, face names and labels included. The
    // length is held against it and against the bytes left before S grows, so a false length
    // allocates nothing: 5 characters with 8 bytes left need 10 and fail.
    bool Text(std::u16string& S, uint32_t& Budget) {
        const uint32_t n = U32();
        if (!Ok() || n > Budget || !FR.Has(FAt, size_t(n) * 2)) return Fail(), false;
        Budget -= n;
        S.resize(n);
        if (n) std::memcpy(S.data(), FR.Ptr(FAt, size_t(n) * 2), size_t(n) * 2);
        FAt += size_t(n) * 2;
        return true;
    }
    bool Style(TTextStyle& S, uint32_t& Budget) {
        if (!Text(S.Face, Budget)) return false;
        S.SizeTwips = I32(1, 32767);
        S.Weight = I32(0, 1000);
        const uint32_t flags = U32();
        S.Italic = flags & 1;
        S.StrikeOut = flags & 2;
        S.AllCaps = flags & 4;
        S.SmallCaps = flags & 8;
        S.Hidden = flags & 16;
        S.Underline = TTextUnderline(I32(tuNone, tuWave));
        S.Color = U32();
        S.BackColor = U32();
        S.OffsetTwips = I32(-32767, 32767);
        S.Script = int8_t(I32(-1, 1));
        S.SpacingTwips = I32(-32767, 32767);
        S.CharSet = uint8_t(I32(0, 255));
        S.PitchAndFamily = uint8_t(I32(0, 255));
        return Ok();
    }
    bool Paragraph(TTextParagraph& P, uint32_t& Budget) {
        if (!Text(P.Text, Budget)) return false;
        const int len = int(P.Text.size());
        const uint32_t runs = U32();
        // One run is the least, since an empty paragraph takes its size from it; text of 3
        // characters may have up to 4 runs.
        if (!Ok() || runs == 0 || runs > uint32_t(len) + 1) return Fail(), false;
        P.Runs.resize(runs);
        for (uint32_t i = 0; i < runs && Ok(); ++i) {
            TTextRun& r = P.Runs[i];
            // The first run has to start at 0. Later ones may share a start with the run before
            // but not go back behind it.
            r.Start = I32(i == 0 ? 0 : P.Runs[i - 1].Start, i == 0 ? 0 : len);
            Style(r.Style, Budget);
        }
        const uint32_t objects = U32();
        if (!Ok() || objects > uint32_t(len)) return Fail(), false;
        P.Objects.resize(objects);
        for (uint32_t i = 0; i < objects && Ok(); ++i) {
            TTextObject& o = P.Objects[i];
            o.Position = I32(i == 0 ? 0 : P.Objects[i - 1].Position + 1, len - 1);
            o.WidthTwips = I32(0, kMaxTwips);
            o.HeightTwips = I32(0, kMaxTwips);
            const int w = I32(0, 1 << 16), h = I32(0, 1 << 16);
            // Two zero sides mean no image, one zero side is an error. Each side may reach 65536,
            // so the product is taken in 64 bits; 4096 by 4096 is just within the limit.
            if (!Ok() || (w == 0) != (h == 0) || int64_t(w) * h > kMaxImagePixels) return Fail(), false;
            if (w == 0) continue;
            auto img = std::make_shared<TArgbImage>();
            img->Width = w;
            img->Height = h;
            img->HasAlpha = U32() != 0;
            const size_t bytes = size_t(w) * size_t(h) * 4;
            // Tested before the resize, so pixel memory is taken only when the bytes are there to
            // fill it.
            if (!FR.Has(FAt, bytes)) return Fail(), false;
            img->Pixels.resize(size_t(w) * size_t(h));
            std::memcpy(img->Pixels.data(), FR.Ptr(FAt, bytes), bytes);
            FAt += bytes;
            o.Image = std::move(img);
        }
        P.Alignment = TTextAlignment(I32(txLeft, txJustify));
        P.StartIndent = I32(-kMaxTwips, kMaxTwips);
        P.Offset = I32(-kMaxTwips, kMaxTwips);
        P.RightIndent = I32(-kMaxTwips, kMaxTwips);
        const uint32_t tabs = U32();
        if (!Ok() || tabs > kMaxTabs) return Fail(), false;
        P.Tabs.resize(tabs);
        // This loop can do without an Ok test: it runs at most kMaxTabs times, and a failed read
        // still gives a clamped value.
        for (uint32_t i = 0; i < tabs; ++i) P.Tabs[i] = I32(i == 0 ? 0 : P.Tabs[i - 1], kMaxTwips);
        P.SpaceBefore = I32(-kMaxTwips, kMaxTwips);
        P.SpaceAfter = I32(-kMaxTwips, kMaxTwips);
        P.LineSpacingRule = uint8_t(I32(0, 5));
        P.LineSpacing = I32(-kMaxTwips, kMaxTwips);
        if (!Text(P.Label, Budget) || !Style(P.LabelStyle, Budget)) return false;
        P.LabelTab = I32(-kMaxTwips, kMaxTwips);
        return Ok();
    }

private:
    TRecordReader FR;
    // Byte offset of the next field. FR is read by offset, so the methods above have to move this
    // on themselves.
    size_t FAt = 0;
    bool FOk = true;
};

}  // namespace

// The line numbers count over the whole layout and are first split into a paragraph and a line
// within it. The paragraphs go out entire even when the block starts or ends in the middle of one,
// because their line breaks are worked out again from the full text.
std::vector<uint8_t> TextLayoutRecord(TParagraphLayout& Layout, int FirstLine, int LastLine, COLORREF TextColor,
                                      int Dpi) {
    const int p0 = Layout.ParagraphOfLine(FirstLine), p1 = Layout.ParagraphOfLine(LastLine);
    const TTextLine a = Layout.GetLine(p0, FirstLine - Layout.FirstLineOf(p0));
    const TTextLine b = Layout.GetLine(p1, LastLine - Layout.FirstLineOf(p1));
    TRecordWriter w(0);
    w.Bytes.clear();  // the block goes inside a record: no header of its own
    w.U32(kVersion);
    w.I32(Dpi);
    // The wrapping width goes from the layout's pixels to those of Dpi: 600 pixels at 96 dpi
    // become 3750 at 600 dpi.
    w.I32(int(std::lround(double(Layout.GetLineWidth()) * Dpi / Layout.GetDpi())));
    w.U32(Layout.GetWordWrap());
    w.U32(TextColor);
    w.I32(a.Start);
    // The last line's last character, not the one after it, which could belong to the next line:
    // start 40 and length 10 give 49. An empty line at 40 would give 39, so its start is used.
    w.I32(std::max(b.Start, b.Start + b.Length - 1));
    w.U32(uint32_t(p1 - p0 + 1));
    for (int p = p0; p <= p1; ++p) Paragraph(w, *Layout.GetParagraph(p));
    return std::move(w.Bytes);
}

bool PlayTextLayoutRecord(HDC DC, const uint8_t* Data, size_t Size, int X, int Y, double Scale) {
    gdi::TDC* d = gdi::DCOf(DC);
    if (!d || !Data) return false;
    TBlockReader r(Data, Size);
    if (r.U32() != kVersion) return false;
    const int dpi = r.I32(1, kMaxDpi), width = r.I32(0, 1 << 24);
    const bool wrap = r.U32() != 0;
    const COLORREF color = r.U32();
    const int firstChar = r.I32(0, int(kMaxChars)), lastChar = r.I32(0, int(kMaxChars));
    const uint32_t count = r.U32();
    if (!r.Ok() || count == 0 || count > kMaxParagraphs) return false;
    std::vector<TTextParagraphRef> paras;
    paras.reserve(count);
    uint32_t budget = kMaxChars;
    for (uint32_t i = 0; i < count; ++i) {
        auto p = std::make_shared<TTextParagraph>();
        if (!r.Paragraph(*p, budget)) return false;
        paras.push_back(std::move(p));
    }
    // The negated test also refuses a Scale that is not a number. The upper limits keep both
    // rounded values within int; 600 dpi at a scale of 0.16 gives 96.
    const double scaled = dpi * Scale;
    if (!(scaled >= 1 && scaled <= 100000) || !(width * Scale <= double(1 << 26))) return false;
    const int at = int(std::lround(scaled));
    TParagraphLayout layout(at, d->Kind, int(std::lround(width * Scale)), wrap);
    layout.Replace(0, 0, paras);
    const int last = int(count) - 1;
    // The stored positions were held only to kMaxChars, so they are brought within the paragraph's
    // own text before the lookup.
    const int f = layout.LineOfChar(0, std::min(firstChar, int(paras[0]->Text.size())));
    const int l = layout.FirstLineOf(last) + layout.LineOfChar(last, std::min(lastChar, int(paras[size_t(last)]->Text.size())));
    // Handing over the resolution keeps the playing scale; 0 would lay the lines out at the DC's
    // own.
    DrawTextLayout(DC, layout, X, Y, f, l, color, at);
    return true;
}

}  // namespace tarvex
