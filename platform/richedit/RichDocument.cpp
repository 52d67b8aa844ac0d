/*
 * Keeps rich text as one UTF-16 string beside tables sorted by position: character runs, paragraph
 * starts with their formats, and embedded objects. Runs and paragraphs refer to formats by index
 * into interned tables, so equal formats share an entry. TRichFragment is a detached piece with
 * its own tables; TRichDocument::Copy produces one and Replace inserts one, translating its format
 * indexes. An edit has to shift the positions in every table by the same amount as the text.
 * Pictures of objects are decoded when first asked for.
 */
#include "RichDocument.h"

#include <algorithm>

#include "../gdi/DibInfo.h"
#include "../gdi/Gdi.h"
#include "../rtl/Exceptions.h"

namespace tarvex {

// --- Objects ------------------------------------------------------------------------------

namespace {

// A DIB's pixels as 32-bit ARGB through the drawing layer (any depth it reads).
std::shared_ptr<TArgbImage> DibToArgb(const TDib& Dib) {
    int w = Dib.Width(), h = std::abs(Dib.Height());
    // The product is taken in 64 bits, so it can't overflow before the test. The limit is
    // 67,108,864 pixels: 8192 by 8192 still passes, one more row doesn't.
    if (w <= 0 || h <= 0 || int64_t(w) * h > (int64_t(1) << 26)) return nullptr;
    std::vector<uint8_t> info = Dib.Info();
    HBITMAP bmp = CreateDIBitmap(nullptr, reinterpret_cast<const BITMAPINFOHEADER*>(info.data()), CBM_INIT,
                                 Dib.Bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS);
    if (!bmp) return nullptr;
    BITMAPINFO bi = TopDownDibInfo32(w, h);
    auto img = std::make_shared<TArgbImage>();
    img->Width = w;
    img->Height = h;
    img->Pixels.resize(size_t(w) * size_t(h));
    GetDIBits(nullptr, bmp, 0, UINT(h), img->Pixels.data(), &bi, DIB_RGB_COLORS);
    DeleteObject(bmp);
    // The fourth byte of a 32-bit DIB pixel carries no dependable alpha, so the picture is made
    // fully opaque.
    for (auto& p : img->Pixels) p |= 0xFF000000u;
    return img;
}

}  // namespace

std::shared_ptr<const TArgbImage> TRichObject::Image() const {
    if (FDecoded) return FImage;
    // Set before decoding, so a picture that fails isn't tried again; later calls return the same
    // null.
    FDecoded = true;
    const auto* d = reinterpret_cast<const uint8_t*>(PictData.data());
    size_t n = PictData.size();
    try {
        switch (PictType) {
            case ptPng: FImage = std::make_shared<TArgbImage>(DecodePng(d, n)); break;
            case ptJpeg: FImage = DibToArgb(DecodeJpeg(d, n)); break;
            case ptDib: FImage = DibToArgb(DecodePackedDib(d, n)); break;
            default: break;   // metafiles and device bitmaps show as a frame
        }
    } catch (const Exception&) {
        FImage = nullptr;
    }
    // Callers get either null or an image with a positive width and height.
    if (FImage && (FImage->Width <= 0 || FImage->Height <= 0)) FImage = nullptr;
    return FImage;
}

// --- Fragments ----------------------------------------------------------------------------

int TRichFragment::Intern(const TRichCharFormat* F) {
    // Returns the index of an equal format already held, or adds a copy. A null pointer gives -1,
    // meaning no explicit format. Buckets list indexes by hash, and the comparison decides, since
    // different formats may share a hash.
    if (!F) return -1;
    size_t h = F->Hash();
    auto& bucket = FIndex[h];
    for (int i : bucket)
        if (CharFormats[size_t(i)] == *F) return i;
    CharFormats.push_back(*F);
    bucket.push_back(int(CharFormats.size()) - 1);
    return int(CharFormats.size()) - 1;
}

void TRichFragment::Append(std::u16string_view S, const TRichCharFormat* F) {
    if (S.empty()) return;
    int idx = Intern(F);
    // The run starts at the present text length, so it must be added before the text. Appending
    // "ab" and "cd" with one format gives a single run at 0; a different format after that starts
    // a run at 4.
    if (Runs.empty() || Runs.back().Format != idx) Runs.push_back(TRun{int(Text.size()), idx});
    Text.append(S);
}

// Para belongs to the paragraph that this line end closes. Formats are matched to line ends by
// order alone, so each end needs its entry for Replace to pair them correctly.
void TRichFragment::AppendEnd(std::u16string_view Eol, const TRichCharFormat* F, const TRichParaFormat& Para) {
    Append(Eol, F);
    ParaFormats.push_back(Para);
}

void TRichFragment::AppendObject(TRichObjectRef Object, const TRichCharFormat* F) {
    // The position is taken before the placeholder character is appended, so it points at that
    // character.
    Objects.emplace_back(int(Text.size()), std::move(Object));
    Append(std::u16string_view(&kObjectChar, 1), F);
}

// Appends another fragment, adding effects to text that has an explicit format. Runs without a
// format and line ends keep what they had.
void TRichFragment::AppendFragment(const TRichFragment& O, DWORD AddEffects) {
    // Taken before the text grows, as the object positions of O are shifted by it below.
    int base = int(Text.size());
    const std::u16string_view text(O.Text);
    for (size_t r = 0; r < O.Runs.size(); ++r) {
        int s = O.Runs[r].Start;
        int e = r + 1 < O.Runs.size() ? O.Runs[r + 1].Start : int(O.Text.size());
        if (e <= s) continue;
        int f = O.Runs[r].Format;
        if (f < 0 || !AddEffects) {
            Append(text.substr(size_t(s), size_t(e - s)), f < 0 ? nullptr : &O.CharFormats[size_t(f)]);
            continue;
        }
        TRichCharFormat marked = O.CharFormats[size_t(f)];
        marked.Effects |= AddEffects;
        // Walks the run in stretches of either line-end or other characters: "ab\rcd" becomes "ab"
        // marked, "\r" in its original format and "cd" marked.
        for (int i = s; i < e;) {
            const bool eol = text[size_t(i)] == u'\r' || text[size_t(i)] == u'\n';
            int j = i;
            while (j < e && (text[size_t(j)] == u'\r' || text[size_t(j)] == u'\n') == eol) ++j;
            Append(text.substr(size_t(i), size_t(j - i)), eol ? &O.CharFormats[size_t(f)] : &marked);
            i = j;
        }
    }
    // Text without runs was not seen by the loop above and would be lost.
    if (O.Runs.empty()) Append(O.Text, nullptr);
    ParaFormats.insert(ParaFormats.end(), O.ParaFormats.begin(), O.ParaFormats.end());
    for (const auto& [pos, obj] : O.Objects) Objects.emplace_back(pos + base, obj);
}

// The first N characters as a fragment of their own, with N clamped to the text. Appending through
// Append interns again, so formats used only after N are left behind.
TRichFragment TRichFragment::Left(int N) const {
    TRichFragment f;
    N = std::clamp(N, 0, Length());
    for (size_t r = 0; r < Runs.size(); ++r) {
        int s = Runs[r].Start;
        int e = std::min(N, r + 1 < Runs.size() ? Runs[r + 1].Start : Length());
        if (e <= s) continue;
        int fmt = Runs[r].Format;
        f.Append(std::u16string_view(Text).substr(size_t(s), size_t(e - s)), fmt < 0 ? nullptr : &CharFormats[size_t(fmt)]);
    }
    if (Runs.empty()) f.Append(std::u16string_view(Text).substr(0, size_t(N)), nullptr);
    size_t ends = 0;
    // A line end has one "\r" in both its forms, so counting them tells how many paragraph formats
    // to keep: "a\rb\rc" cut at 3 keeps one.
    for (int i = 0; i < N; ++i)
        if (Text[size_t(i)] == u'\r') ++ends;
    f.ParaFormats.assign(ParaFormats.begin(), ParaFormats.begin() + std::min(ends, ParaFormats.size()));
    for (const auto& [pos, obj] : Objects)
        if (pos < N) f.Objects.emplace_back(pos, obj);
    return f;
}

const TRichCharFormat* TRichFragment::FormatAt(int I) const {
    auto it = std::upper_bound(Runs.begin(), Runs.end(), I, [](int v, const TRun& r) { return v < r.Start; });
    if (it == Runs.begin()) return nullptr;
    int f = std::prev(it)->Format;
    return f < 0 ? nullptr : &CharFormats[size_t(f)];
}

// --- Document -----------------------------------------------------------------------------

TRichDocument::TRichDocument(int EolLength) : FEol(EolLength == 2 ? 2 : 1) {
    // Entry 0 means no explicit format. It stays out of FCharIndex, so an explicit format equal to
    // it gets an index of its own and Copy can tell the two apart.
    FCharFormats.push_back(TRichCharFormat{});
    FParaFormats.push_back(TRichParaFormat{});
    // The first paragraph format is an ordinary entry, so it is indexed and can be found again.
    FParaIndex[FParaFormats[0].Hash()].push_back(0);
}

// Returns the index of an equal format or adds one. Indexes stay valid until Compact renumbers
// them.
int TRichDocument::InternChar(const TRichCharFormat& F) {
    size_t h = F.Hash();
    auto& bucket = FCharIndex[h];
    for (int i : bucket)
        if (FCharFormats[size_t(i)] == F) return i;
    FCharFormats.push_back(F);
    bucket.push_back(int(FCharFormats.size()) - 1);
    return int(FCharFormats.size()) - 1;
}

int TRichDocument::InternPara(const TRichParaFormat& F) {
    size_t h = F.Hash();
    auto& bucket = FParaIndex[h];
    for (int i : bucket)
        if (FParaFormats[size_t(i)] == F) return i;
    FParaFormats.push_back(F);
    bucket.push_back(int(FParaFormats.size()) - 1);
    return int(FParaFormats.size()) - 1;
}

// P must be an existing paragraph; it isn't checked.
void TRichDocument::SetParaFormat(int P, const TRichParaFormat& F) { FParaFmt[size_t(P)] = InternPara(F); }

// The position before the line end, where ParagraphLimit gives the one after it. For "ab\rcd" with
// one-character ends, paragraph 0 ends at 2 and its limit is 3; the last paragraph has no line
// end, so both give 5.
int TRichDocument::ParagraphEnd(int P) const {
    if (P + 1 >= ParagraphCount()) return Length();
    return FParaStarts[size_t(P) + 1] - FEol;
}

int TRichDocument::ParagraphLimit(int P) const {
    if (P + 1 >= ParagraphCount()) return Length();
    return FParaStarts[size_t(P) + 1];
}

// The last paragraph starting at or before Pos. A line end belongs to the paragraph it closes:
// with starts 0 and 3, position 2 is in paragraph 0 and 3 in paragraph 1.
int TRichDocument::ParagraphOf(int Pos) const {
    auto it = std::upper_bound(FParaStarts.begin(), FParaStarts.end(), Pos);
    return std::max(0, int(it - FParaStarts.begin()) - 1);
}

bool TRichDocument::IsEol(int Pos) const { return Pos >= 0 && Pos < Length() && FText[size_t(Pos)] == u'\r'; }

// Clamps a position to the text and moves it back from between "\r" and "\n", so an edit can't
// tear a two-character line end apart.
int TRichDocument::Snap(int Pos) const {
    Pos = std::clamp(Pos, 0, Length());
    if (FEol == 2 && Pos > 0 && Pos < Length() && FText[size_t(Pos) - 1] == u'\r' && FText[size_t(Pos)] == u'\n')
        --Pos;
    return Pos;
}

// The run covering Pos. It answers 0 even when there are no runs, so callers must test for that
// before using it.
int TRichDocument::RunIndex(int Pos) const {
    auto it = std::upper_bound(FRuns.begin(), FRuns.end(), Pos, [](int v, const TRun& r) { return v < r.Start; });
    return std::max(0, int(it - FRuns.begin()) - 1);
}

int TRichDocument::FormatIndexAt(int Pos) const {
    // At the end of the text no character carries a format, so FEndFormat stands in, also for an
    // empty document.
    if (Pos >= Length() || FRuns.empty()) return FEndFormat;
    return FRuns[size_t(RunIndex(std::max(0, Pos)))].Format;
}

TRichObjectRef TRichDocument::ObjectAt(int Pos) const {
    auto it = std::lower_bound(FObjects.begin(), FObjects.end(), Pos,
                               [](const auto& o, int v) { return o.first < v; });
    if (it != FObjects.end() && it->first == Pos) return it->second;
    return nullptr;
}

// Makes a run begin exactly at Pos without changing any format. The start and end of the text are
// borders already. The two halves are equal neighbours until MergeRuns joins them again.
void TRichDocument::SplitRun(int Pos) {
    if (Pos <= 0 || Pos >= Length() || FRuns.empty()) return;
    int r = RunIndex(Pos);
    if (FRuns[size_t(r)].Start != Pos) FRuns.insert(FRuns.begin() + r + 1, TRun{Pos, FRuns[size_t(r)].Format});
}

void TRichDocument::MergeRuns(int FromRun, int ToRun) {
    FromRun = std::max(1, FromRun);
    ToRun = std::min(ToRun, int(FRuns.size()) - 1);
    // Compares each run with the one before it, going down so that an erase doesn't move the runs
    // still to be compared.
    for (int i = ToRun; i >= FromRun; --i)
        if (FRuns[size_t(i)].Format == FRuns[size_t(i) - 1].Format) FRuns.erase(FRuns.begin() + i);
}

// Replaces the runs between From and To by the given ones. Starts must ascend, begin with From and
// stay below To, or the table loses its order or leaves a gap.
void TRichDocument::SetRunFormat(int From, int To, const std::vector<int>& Formats, const std::vector<int>& Starts) {
    SplitRun(From);
    SplitRun(To);
    auto first = std::lower_bound(FRuns.begin(), FRuns.end(), From, [](const TRun& r, int v) { return r.Start < v; });
    auto last = std::lower_bound(first, FRuns.end(), To, [](const TRun& r, int v) { return r.Start < v; });
    int at = int(first - FRuns.begin());
    FRuns.erase(first, last);
    std::vector<TRun> fresh;
    for (size_t i = 0; i < Starts.size(); ++i) fresh.push_back(TRun{Starts[i], Formats[i]});
    FRuns.insert(FRuns.begin() + at, fresh.begin(), fresh.end());
    // The range takes in the borders on both sides, so a new run equal to its outside neighbour
    // joins it.
    MergeRuns(at, at + int(fresh.size()));
}

TRichFragment TRichDocument::Copy(int From, int To) const {
    From = Snap(From);
    To = std::max(From, Snap(To));
    TRichFragment f;
    ForEachRun(From, To, [&](int s, int e, int fmt) {
        // Index 0 goes out as null, which the fragment stores as -1 and Replace turns back into 0.
        f.Append(std::u16string_view(FText).substr(size_t(s), size_t(e - s)),
                 fmt == 0 ? nullptr : &FCharFormats[size_t(fmt)]);
    });
    // A paragraph gives its format when its line end lies in the range. Copying "b\rc" from
    // "ab\rcd" yields one format, that of the first paragraph; the unfinished second one adds
    // none.
    for (int p = ParagraphOf(From); p + 1 < ParagraphCount() && FParaStarts[size_t(p) + 1] - FEol < To; ++p)
        if (FParaStarts[size_t(p) + 1] - FEol >= From) f.ParaFormats.push_back(ParaFormat(p));
    auto it = std::lower_bound(FObjects.begin(), FObjects.end(), From, [](const auto& o, int v) { return o.first < v; });
    for (; it != FObjects.end() && it->first < To; ++it) f.Objects.emplace_back(it->first - From, it->second);
    return f;
}

// Removes the range and inserts Piece in its place, handing the old content to Removed if wanted.
// Piece must use the document's line ends, and its objects must be in ascending order. The result
// names the first paragraph touched and how many stood there before and after.
TParaChange TRichDocument::Replace(int From, int To, const TRichFragment& Piece, TRichFragment* Removed) {
    From = Snap(From);
    To = std::max(From, Snap(To));
    if (Removed) *Removed = Copy(From, To);
    // Both must be found before anything is removed, since the old paragraph count depends on
    // them.
    int p0 = ParagraphOf(From), p1 = ParagraphOf(To);
    int removed = To - From;

    // Out with the old: runs, paragraphs (the last one keeps its format), objects, text.
    if (removed > 0) {
        SplitRun(From);
        // Without this split, a run reaching past To would be erased together with its remaining
        // part.
        SplitRun(To);
        auto first = std::lower_bound(FRuns.begin(), FRuns.end(), From, [](const TRun& r, int v) { return r.Start < v; });
        auto last = std::lower_bound(first, FRuns.end(), To, [](const TRun& r, int v) { return r.Start < v; });
        int at = int(first - FRuns.begin());
        FRuns.erase(first, last);
        for (size_t i = size_t(at); i < FRuns.size(); ++i) FRuns[i].Start -= removed;
        MergeRuns(at, at);
        if (p1 > p0) {
            // Starts go from p0 + 1 and formats from p0, so the joined paragraph has the first
            // one's start and the last one's format. From paragraph 1 into 3, starts 2 and 3 and
            // formats 1 and 2 go.
            FParaStarts.erase(FParaStarts.begin() + p0 + 1, FParaStarts.begin() + p1 + 1);
            FParaFmt.erase(FParaFmt.begin() + p0, FParaFmt.begin() + p1);
        }
        for (size_t i = size_t(p0) + 1; i < FParaStarts.size(); ++i) FParaStarts[i] -= removed;
        auto o0 = std::lower_bound(FObjects.begin(), FObjects.end(), From, [](const auto& o, int v) { return o.first < v; });
        auto o1 = std::lower_bound(o0, FObjects.end(), To, [](const auto& o, int v) { return o.first < v; });
        o0 = FObjects.erase(o0, o1);
        for (; o0 != FObjects.end(); ++o0) o0->first -= removed;
        // The text goes last because SplitRun measures positions against the full length.
        FText.erase(size_t(From), size_t(removed));
    }

    // In with the new.
    int n = Piece.Length();
    int ends = 0;
    if (n > 0) {
        std::vector<TRun> fresh;
        if (Piece.Runs.empty()) {
            fresh.push_back(TRun{From, 0});
        } else {
            for (size_t r = 0; r < Piece.Runs.size(); ++r) {
                int f = Piece.Runs[r].Format;
                int idx = f < 0 || f >= int(Piece.CharFormats.size()) ? 0 : InternChar(Piece.CharFormats[size_t(f)]);
                int s = std::clamp(Piece.Runs[r].Start, 0, n) + From;
                // Two runs at the same start would leave an empty one, so the later format wins.
                if (!fresh.empty() && fresh.back().Start == s) fresh.back().Format = idx;
                else fresh.push_back(TRun{s, idx});
            }
            // The inserted text must be covered from its first character, even if the first run of
            // Piece starts later.
            fresh.front().Start = From;
        }
        // Inserting inside a run cuts it in two, so that the second half moves behind the new
        // text.
        SplitRun(From);
        auto pos = std::lower_bound(FRuns.begin(), FRuns.end(), From, [](const TRun& r, int v) { return r.Start < v; });
        int at = int(pos - FRuns.begin());
        for (size_t i = size_t(at); i < FRuns.size(); ++i) FRuns[i].Start += n;
        FRuns.insert(FRuns.begin() + at, fresh.begin(), fresh.end());
        MergeRuns(at, at + int(fresh.size()));

        std::vector<int> starts, fmts;
        std::u16string_view eol = Eol();
        for (size_t i = Piece.Text.find(eol); i != std::u16string::npos; i = Piece.Text.find(eol, i + eol.size())) {
            // A paragraph starts right after its line end: "ab\rcd" inserted at 10 with
            // one-character ends gives 10 + 2 + 1 = 13.
            starts.push_back(From + int(i) + FEol);
            size_t k = fmts.size();
            // A line end without a format in Piece takes that of the paragraph being split.
            fmts.push_back(k < Piece.ParaFormats.size() ? InternPara(Piece.ParaFormats[k]) : FParaFmt[size_t(p0)]);
        }
        ends = int(starts.size());
        for (size_t i = size_t(p0) + 1; i < FParaStarts.size(); ++i) FParaStarts[i] += n;
        FParaStarts.insert(FParaStarts.begin() + p0 + 1, starts.begin(), starts.end());
        // New starts go behind the start of p0 but new formats before its format. So the
        // paragraphs closed by Piece take its formats, and the text after its last line end keeps
        // the old one.
        FParaFmt.insert(FParaFmt.begin() + p0, fmts.begin(), fmts.end());

        auto o = std::lower_bound(FObjects.begin(), FObjects.end(), From, [](const auto& ob, int v) { return ob.first < v; });
        for (auto it = o; it != FObjects.end(); ++it) it->first += n;
        std::vector<std::pair<int, TRichObjectRef>> objs;
        for (const auto& [p, ob] : Piece.Objects)
            if (p >= 0 && p < n && Piece.Text[size_t(p)] == kObjectChar) objs.emplace_back(p + From, ob);
        FObjects.insert(o, objs.begin(), objs.end());
        FText.insert(size_t(From), Piece.Text);
    }
    // Replacing a range over three paragraphs by a piece with one line end gives counts 3 and 2.
    return TParaChange{p0, p1 - p0 + 1, ends + 1};
}

// Puts the character formats of Piece back over the text from From on. Text, paragraph formats and
// objects stay as they are, so both paragraph counts in the result are equal.
TParaChange TRichDocument::RestoreFormats(int From, const TRichFragment& Piece) {
    int n = std::min(Piece.Length(), Length() - From);
    if (n <= 0) return TParaChange{ParagraphOf(From), 1, 1};
    std::vector<int> starts, fmts;
    for (size_t r = 0; r < Piece.Runs.size(); ++r) {
        int s = Piece.Runs[r].Start;
        if (s >= n) break;
        int f = Piece.Runs[r].Format;
        starts.push_back(From + s);
        fmts.push_back(f < 0 ? 0 : InternChar(Piece.CharFormats[size_t(f)]));
    }
    // SetRunFormat needs the first start to be From; anything before the first run of Piece gets
    // no explicit format.
    if (starts.empty() || starts.front() != From) {
        starts.insert(starts.begin(), From);
        fmts.insert(fmts.begin(), 0);
    }
    SetRunFormat(From, From + n, fmts, starts);
    // Measured at the last character changed, so a range ending with a line end doesn't count the
    // following paragraph.
    int p0 = ParagraphOf(From), p1 = ParagraphOf(From + n - 1);
    return TParaChange{p0, p1 - p0 + 1, p1 - p0 + 1};
}

// Leaves one empty paragraph and no runs. The format tables keep their entries until Compact.
void TRichDocument::Clear(const TRichParaFormat& Para) {
    FText.clear();
    FRuns.clear();
    FParaStarts.assign(1, 0);
    FParaFmt.assign(1, InternPara(Para));
    FObjects.clear();
    FEndFormat = 0;
}

// Drops formats that nothing refers to and renumbers the rest in order of first use. Indexes kept
// elsewhere are wrong afterwards. If runs use 3 and then 1, old 3 becomes 1 and old 1 becomes 2;
// character entry 0 keeps its place.
void TRichDocument::Compact() {
    std::vector<int> charMap(FCharFormats.size(), -1), paraMap(FParaFormats.size(), -1);
    std::vector<TRichCharFormat> chars{FCharFormats[0]};
    std::vector<TRichParaFormat> paras;
    charMap[0] = 0;
    auto useChar = [&](int& i) {
        if (charMap[size_t(i)] < 0) {
            charMap[size_t(i)] = int(chars.size());
            chars.push_back(FCharFormats[size_t(i)]);
        }
        i = charMap[size_t(i)];
    };
    for (auto& r : FRuns) useChar(r.Format);
    // The end format is a reference too and would otherwise point at a dropped or different entry.
    useChar(FEndFormat);
    for (int& f : FParaFmt) {
        if (paraMap[size_t(f)] < 0) {
            paraMap[size_t(f)] = int(paras.size());
            paras.push_back(FParaFormats[size_t(f)]);
        }
        f = paraMap[size_t(f)];
    }
    FCharFormats = std::move(chars);
    FParaFormats = std::move(paras);
    FCharIndex.clear();
    // Starts at 1 to keep entry 0 out of the index, as in the constructor.
    for (size_t i = 1; i < FCharFormats.size(); ++i) FCharIndex[FCharFormats[i].Hash()].push_back(int(i));
    FParaIndex.clear();
    for (size_t i = 0; i < FParaFormats.size(); ++i) FParaIndex[FParaFormats[i].Hash()].push_back(int(i));
}

// Brings text to the document's line end, counting "\r\n", a lone "\r" and a lone "\n" as one end:
// "a\r\nb\nc" has two.
std::u16string TRichDocument::NormalizeEols(std::u16string_view S) const {
    std::u16string out;
    out.reserve(S.size());
    std::u16string_view eol = Eol();
    for (size_t i = 0; i < S.size(); ++i) {
        char16_t c = S[i];
        if (c == u'\r') {
            if (i + 1 < S.size() && S[i + 1] == u'\n') ++i;
            out.append(eol);
        } else if (c == u'\n') {
            out.append(eol);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace tarvex
