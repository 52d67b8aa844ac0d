// Formatted paragraphs laid out into lines at a device's resolution, measured, hit-tested
// and drawn by one call. Paragraphs are described in twips, so the same description lays
// out on the screen, a bitmap, a 600-dpi page or a metafile replayed at another scale;
// a drawing call records the paragraphs it draws, never the glyphs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Gdi.h"
#include "ImageCodecs.h"

namespace tarvex {

enum TTextUnderline : uint8_t { tuNone, tuSingle, tuWord, tuDouble, tuDotted, tuWave };
enum TTextAlignment : uint8_t { txLeft, txRight, txCenter, txJustify };

// How a run of characters looks.
struct TTextStyle {
    std::u16string Face;
    int SizeTwips = 180;               // em height
    int Weight = FW_NORMAL;
    bool Italic = false, StrikeOut = false, AllCaps = false, SmallCaps = false;
    bool Hidden = false;               // takes no room and draws nothing
    TTextUnderline Underline = tuNone;
    COLORREF Color = CLR_INVALID;      // CLR_INVALID: the colour the drawing call gives
    COLORREF BackColor = CLR_INVALID;  // CLR_INVALID: no background
    int OffsetTwips = 0;               // baseline raised by this much (lowered when negative)
    int8_t Script = 0;                 // 1 superscript, -1 subscript: smaller and shifted
    int SpacingTwips = 0;              // extra room after every character
    uint8_t CharSet = DEFAULT_CHARSET;
    uint8_t PitchAndFamily = 0;
    bool operator==(const TTextStyle&) const = default;
};

struct TTextRun {
    int Start = 0;                     // into the paragraph's text
    TTextStyle Style;
    bool operator==(const TTextRun&) const = default;
};

// A picture standing for one U+FFFC of the text; without an image a frame is drawn.
struct TTextObject {
    int Position = 0;
    int WidthTwips = 0, HeightTwips = 0;
    std::shared_ptr<const TArgbImage> Image;
    bool operator==(const TTextObject& o) const {
        return Position == o.Position && WidthTwips == o.WidthTwips && HeightTwips == o.HeightTwips &&
               Image == o.Image;
    }
};

// One paragraph. Lengths in twips; the left edge of the first line is StartIndent, of the
// others StartIndent + Offset. A label (bullet or number) sits at StartIndent and pushes the
// first line's text to StartIndent + Offset, or past the label and LabelTab when wider.
// Line spacing rules: 0 single, 1 one and a half, 2 double, 3 at least LineSpacing,
// 4 exactly LineSpacing, 5 LineSpacing / 20 lines.
struct TTextParagraph {
    std::u16string Text;               // without the paragraph mark; VT breaks a line
    std::vector<TTextRun> Runs;        // ascending starts, the first at 0; the last run's style
                                       // also sizes an empty paragraph
    std::vector<TTextObject> Objects;  // ascending positions
    TTextAlignment Alignment = txLeft;
    int StartIndent = 0, Offset = 0, RightIndent = 0;
    std::vector<int> Tabs;             // from the left edge, ascending
    int SpaceBefore = 0, SpaceAfter = 0;
    uint8_t LineSpacingRule = 0;
    int LineSpacing = 0;
    std::u16string Label;
    TTextStyle LabelStyle;
    int LabelTab = 0;
    bool operator==(const TTextParagraph&) const = default;
};

using TTextParagraphRef = std::shared_ptr<const TTextParagraph>;

// A line, in device pixels: Top from its paragraph's top, Left from the layout's left edge.
struct TTextLine {
    int Start = 0, Length = 0;         // its characters in the paragraph's text
    int Top = 0, Height = 0, Baseline = 0;
    int Left = 0, Width = 0;
};

// Paragraphs laid out for one resolution and kind of device, on demand and paragraph by
// paragraph: asking for a position lays out only what lies above it.
class TParagraphLayout {
public:
    // Width in device pixels: lines wrap at it with WordWrap, and right, centred and
    // justified paragraphs align to it; without WordWrap lines break only at VT.
    TParagraphLayout(HDC DC, int Width, bool WordWrap);
    TParagraphLayout(int Dpi, TDeviceKind Kind, int Width, bool WordWrap);
    ~TParagraphLayout();
    TParagraphLayout(const TParagraphLayout&) = delete;
    TParagraphLayout& operator=(const TParagraphLayout&) = delete;

    int GetDpi() const;
    TDeviceKind GetKind() const;
    int GetLineWidth() const;
    bool GetWordWrap() const;
    void SetLineWidth(int Pixels, bool WordWrap);
    // Whether this layout measures as DC does (same resolution and kind).
    bool Fits(HDC DC) const;

    // Replaces Count paragraphs from Index with Paras; an equal paragraph keeps its lines.
    void Replace(int Index, int Count, const std::vector<TTextParagraphRef>& Paras);
    void Clear();
    int GetParagraphCount() const;
    const TTextParagraphRef& GetParagraph(int Index) const;

    int ParagraphTop(int Index);       // from the top of the first paragraph
    int ParagraphHeight(int Index);
    int GetHeight();                   // all paragraphs
    int GetWidth();                    // the widest line's right edge
    int LineCount(int Para);
    int TotalLines();
    int FirstLineOf(int Para);         // the paragraph's first line among all lines
    int ParagraphOfLine(int Line);     // clamped to the paragraphs
    TTextLine GetLine(int Para, int Index);
    int LineOfChar(int Para, int Index);                // within the paragraph
    // The caret position before character Index: x from the left edge, y the top of its
    // line (both from the paragraph's top-left); Height that line's height.
    TPoint CharPos(int Para, int Index, int* Height = nullptr);
    // The character position nearest to (X, Y), Y from the paragraph's top.
    int HitTest(int Para, int X, int Y);
    // The left and right edges of the characters From..To-1 on line Index of Para, as
    // ranges (more than one where bidirectional text interleaves).
    std::vector<std::pair<int, int>> LineRanges(int Para, int Index, int From, int To);

    // Draws lines FirstLine..LastLine as DrawTextLayout below says.
    void Draw(HDC DC, int X, int Y, int FirstLine, int LastLine, COLORREF TextColor, int Dpi = 0);

private:
    struct TImpl;
    std::unique_ptr<TImpl> F;
};

// Draws lines FirstLine..LastLine (inclusive, counted over all paragraphs) with the top of
// FirstLine at (X, Y) in logical units. Runs without a colour use TextColor. When DC
// measures differently the lines are laid out again for it, so every kind of device shows
// the same lines; Dpi other than 0 lays them out for that resolution instead of DC's (a
// metafile played at a scale). On a metafile DC the call is one record holding the
// paragraphs drawn, laid out again wherever it is played.
void DrawTextLayout(HDC DC, TParagraphLayout& Layout, int X, int Y, int FirstLine, int LastLine, COLORREF TextColor,
                    int Dpi = 0);

// The record's bytes: what DrawTextLayout keeps on a metafile for lines FirstLine..LastLine
// drawn at Dpi (the metafile DC's resolution).
std::vector<uint8_t> TextLayoutRecord(TParagraphLayout& Layout, int FirstLine, int LastLine, COLORREF TextColor, int Dpi);
// Draws a block kept by TextLayoutRecord with its top-left at (X, Y), Scale times the size it
// was recorded at. Bytes from a file are checked first: anything unsound draws nothing and
// answers false.
bool PlayTextLayoutRecord(HDC DC, const uint8_t* Data, size_t Size, int X, int Y, double Scale);

}  // namespace tarvex
