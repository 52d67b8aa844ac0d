// The content of a rich edit control: UTF-16 text whose paragraphs end in CR (CR LF for
// the old library), runs of character formats, a paragraph format per paragraph, and the
// objects standing behind U+FFFC characters. Edits go through Replace, which also gives
// back what it removed, so undo is Replace with the removed piece.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "../gdi/ImageCodecs.h"
#include "RichFormats.h"

namespace tarvex {

constexpr char16_t kObjectChar = 0xFFFC;

struct TRichLiveObject;

// A picture or embedded object, kept as the rich text group it was read from.
struct TRichObject {
    std::string Rtf;                     // "{\pict ...}" or "{\object ...}", braces included
    int WidthTwips = 0, HeightTwips = 0; // as shown
    enum TPictType : uint8_t { ptNone, ptPng, ptJpeg, ptDib, ptWmf, ptEmf, ptBitmap };
    TPictType PictType = ptNone;
    std::string PictData;                // the picture's bytes, for drawing
    // An "\object" group: embedded ("\objemb"), its class ("\objclass") and its data
    // ("\objdata", decoded).
    bool IsObject = false, Embedded = false;
    std::string ObjClass, ObjData;
    // The object made live when the container asks for it (RichEditOle.h).
    mutable std::shared_ptr<TRichLiveObject> Live;
    // The picture decoded on first use; null when it cannot be shown.
    std::shared_ptr<const TArgbImage> Image() const;

private:
    mutable std::shared_ptr<const TArgbImage> FImage;
    mutable bool FDecoded = false;
};
using TRichObjectRef = std::shared_ptr<const TRichObject>;

// A piece of rich text with its own formats, as copied out of a document, read from a
// stream or built by hand. Every paragraph end in Text has its paragraph's format in
// ParaFormats, in order. A run with Format -1 follows the document's default format.
struct TRichFragment {
    struct TRun {
        int Start;
        int Format;
        bool operator==(const TRun&) const = default;
    };
    std::u16string Text;
    std::vector<TRun> Runs;                       // ascending, the first at 0 when Text is not empty
    std::vector<TRichCharFormat> CharFormats;
    std::vector<TRichParaFormat> ParaFormats;     // one per paragraph end
    std::vector<std::pair<int, TRichObjectRef>> Objects;   // position of each U+FFFC

    // Building: text with one format (-1 for the default), a paragraph end, an object.
    void Append(std::u16string_view S, const TRichCharFormat* Format);
    void AppendEnd(std::u16string_view Eol, const TRichCharFormat* Format, const TRichParaFormat& Para);
    void AppendObject(TRichObjectRef Object, const TRichCharFormat* Format);
    // AddEffects go to every character of Other but its paragraph ends.
    void AppendFragment(const TRichFragment& Other, DWORD AddEffects = 0);
    int Length() const { return int(Text.size()); }
    // The first N characters with their formats, paragraph ends and objects.
    TRichFragment Left(int N) const;
    // The format of character I (null for the default).
    const TRichCharFormat* FormatAt(int I) const;

private:
    int Intern(const TRichCharFormat* Format);
    std::unordered_map<size_t, std::vector<int>> FIndex;
};

// Which paragraphs an edit touched: Count old ones from First became NewCount new ones.
struct TParaChange {
    int First = 0, Count = 0, NewCount = 0;
};

class TRichDocument {
public:
    explicit TRichDocument(int EolLength = 1);

    const std::u16string& Text() const { return FText; }
    int Length() const { return int(FText.size()); }
    int EolLength() const { return FEol; }
    std::u16string_view Eol() const { return FEol == 2 ? u"\r\n" : u"\r"; }

    // --- Paragraphs -----------------------------------------------------------------------
    int ParagraphCount() const { return int(FParaStarts.size()); }
    int ParagraphStart(int P) const { return FParaStarts[size_t(P)]; }
    // The end of the paragraph's text (its end mark, if any, starts there).
    int ParagraphEnd(int P) const;
    // Past the end mark (the next paragraph's start, or the length for the last).
    int ParagraphLimit(int P) const;
    int ParagraphOf(int Pos) const;
    const TRichParaFormat& ParaFormat(int P) const { return FParaFormats[size_t(FParaFmt[size_t(P)])]; }
    bool IsEol(int Pos) const;   // Pos starts a paragraph end mark
    // Moves a position that falls inside a CR LF pair to its start.
    int Snap(int Pos) const;

    // --- Character formats ----------------------------------------------------------------
    // The default format: text typed into an empty control follows it when it changes.
    const TRichCharFormat& DefaultFormat() const { return FCharFormats[0]; }
    void SetDefaultFormat(const TRichCharFormat& F) { FCharFormats[0] = F; }
    // The format of character Pos (the final paragraph mark's at the end).
    const TRichCharFormat& FormatAt(int Pos) const { return FCharFormats[size_t(FormatIndexAt(Pos))]; }
    int FormatIndexAt(int Pos) const;
    const TRichCharFormat& FormatByIndex(int I) const { return FCharFormats[size_t(I)]; }
    int InternChar(const TRichCharFormat& F);
    // Runs as (start, format index), ascending; they cover the text.
    struct TRun {
        int Start;
        int Format;
    };
    const std::vector<TRun>& Runs() const { return FRuns; }
    int FinalFormat() const { return FEndFormat; }
    void SetFinalFormat(int Index) { FEndFormat = Index; }
    // Runs overlapping From..To, clipped, with their formats.
    template <class F> void ForEachRun(int From, int To, F&& Fn) const;

    // --- Objects --------------------------------------------------------------------------
    const std::vector<std::pair<int, TRichObjectRef>>& Objects() const { return FObjects; }
    TRichObjectRef ObjectAt(int Pos) const;

    // --- Editing --------------------------------------------------------------------------
    // Replaces From..To with Piece (whose paragraph ends must be this document's); answers
    // the paragraphs touched. Removed receives the old piece when given.
    TParaChange Replace(int From, int To, const TRichFragment& Piece, TRichFragment* Removed = nullptr);
    TRichFragment Copy(int From, int To) const;
    // Applies Fn (format → format) to the characters From..To; answers the paragraphs touched.
    template <class F> TParaChange ChangeFormats(int From, int To, F&& Fn);
    // Sets the formats of characters From..To to the piece's runs (same length).
    TParaChange RestoreFormats(int From, const TRichFragment& Piece);
    void SetParaFormat(int P, const TRichParaFormat& F);
    int ParaFormatIndex(int P) const { return FParaFmt[size_t(P)]; }
    void SetParaFormatIndex(int P, int Index) { FParaFmt[size_t(P)] = Index; }
    int InternPara(const TRichParaFormat& F);
    // Empties the document, keeping the default format; the paragraph takes Para.
    void Clear(const TRichParaFormat& Para = {});
    // Drops formats nothing refers to any more (after a whole new content).
    void Compact();

    // Paragraph ends in S made this document's (CR, LF and CR LF each become one).
    std::u16string NormalizeEols(std::u16string_view S) const;

private:
    void SetRunFormat(int From, int To, const std::vector<int>& Formats, const std::vector<int>& Starts);
    void SplitRun(int Pos);
    void MergeRuns(int FromRun, int ToRun);
    int RunIndex(int Pos) const;   // the run holding Pos (Pos < length)

    std::u16string FText;
    int FEol;
    std::vector<TRun> FRuns;
    int FEndFormat = 0;
    std::vector<int> FParaStarts{0};
    std::vector<int> FParaFmt{0};
    std::vector<TRichCharFormat> FCharFormats;
    std::unordered_map<size_t, std::vector<int>> FCharIndex;
    std::vector<TRichParaFormat> FParaFormats;
    std::unordered_map<size_t, std::vector<int>> FParaIndex;
    std::vector<std::pair<int, TRichObjectRef>> FObjects;
};

template <class F>
void TRichDocument::ForEachRun(int From, int To, F&& Fn) const {
    if (To <= From || FRuns.empty()) return;
    for (int r = RunIndex(From); r < int(FRuns.size()) && FRuns[size_t(r)].Start < To; ++r) {
        int s = std::max(From, FRuns[size_t(r)].Start);
        int e = r + 1 < int(FRuns.size()) ? std::min(To, FRuns[size_t(r) + 1].Start) : To;
        if (e > s) Fn(s, e, FRuns[size_t(r)].Format);
    }
}

template <class F>
TParaChange TRichDocument::ChangeFormats(int From, int To, F&& Fn) {
    From = std::max(0, From);
    To = std::min(To, Length());
    std::vector<int> starts, formats;
    ForEachRun(From, To, [&](int s, int, int fmt) {
        starts.push_back(s);
        formats.push_back(InternChar(Fn(FCharFormats[size_t(fmt)])));
    });
    if (!starts.empty()) SetRunFormat(From, To, formats, starts);
    int p0 = ParagraphOf(From), p1 = ParagraphOf(std::max(From, To - 1));
    return TParaChange{p0, p1 - p0 + 1, p1 - p0 + 1};
}

}  // namespace tarvex
