// The rich text reader: one pass over the bytes with a stack of group states. Every count
// and number is checked against the data, and damage ends the reading quietly.
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "Rtf.h"
#include "../rtl/CodePages.h"
#include "../rtl/Strings.h"

namespace tarvex {

namespace {

// The group stack keeps a state for each group that opens in another state than the one
// before it, up to this many; beyond, groups share the last state kept (their text is read,
// their formats go back to that state at the end of any of them). Bounds the stack's memory.
constexpr size_t kMaxKeptStates = 4096;
// Bounds the font and the colour table; once a table holds this many entries, further ones are
// dropped. A colour index past the end then reads as automatic.
constexpr size_t kMaxTableEntries = 65536;
constexpr int kMaxSkip = 64;

// Where the bytes and words of the current group go. The value is part of the group state, so a
// nested group starts with the destination of the group around it, and whatever is nested in a
// dSkip group is skipped as well.
enum TDest : uint8_t {
    dNormal, dSkip, dFontTable, dColorTable, dPict, dObject, dObjectResult, dObjClass, dObjData, dPn, dPnTextA, dPnTextB,
    dListTable, dListOverrides, dLevelText
};

// What a group inherits from the group around it and gives up at its closing brace. Whatever must
// outlive a brace belongs in the reader instead. The comparison lets nested groups in one state
// share a kept copy, so a new member has to take part in it.
struct TState {
    TRichCharFormat C;
    TRichParaFormat P;
    // The raw numbers of \li, \fi, \sl and \slmult. They are combined in ParaNow when a paragraph
    // ends, because the words may come in any order.
    int Li = 0, Fi = 0, Sl = 0, SlMult = 0;
    int Uc = 1;
    TDest Dest = dNormal;
    // Not owned: the main piece, or the Inst or Result of an open field. Fields are held by
    // unique_ptr, so these addresses stay good while the list of fields grows.
    TRichFragment* Target = nullptr;
    int TabAlign = 0, TabLeader = 0;
    bool InTable = false;
    bool StarNext = false;     // "\*" seen: the next keyword is an optional destination
    bool FontSet = false;      // a \f or \plain was read (else the default font applies)
    int Font = -1;             // the number of the font read last
    bool operator==(const TState&) const = default;
};

// A state the end of Count nested groups goes back to.
struct TKeptState {
    TState State;
    // How many open groups go back to this state; the entry is popped when the count reaches zero.
    size_t Count = 1;
};

// A font as the table describes it, looked up later by its \f number. Its code page decodes both
// its own face name and the text set in it.
struct TFontEntry {
    std::u16string Name;
    int CharSet = DEFAULT_CHARSET;
    BYTE PitchFamily = 0;
    int CodePage = 0;          // from \cpg; 0: the one its character set implies
};

// A field being read. Its two parts are gathered apart and joined to Parent when the field closes,
// since the instruction decides whether the result becomes a link.
struct TField {
    size_t Depth = 0;
    TRichFragment Inst, Result;
    // The target text had when \field was read, which may be a part of an outer field. Inner
    // fields close first, so it still exists when this one is appended to it.
    TRichFragment* Parent = nullptr;
};

// A picture group being read. Depth tells which closing brace ends it, and Start is the offset of
// the keyword's backslash, from which the group is later copied as it was written.
struct TPict {
    size_t Depth = 0, Start = 0;
    TRichObject::TPictType Type = TRichObject::ptNone;
    int PicW = 0, PicH = 0, GoalW = 0, GoalH = 0, ScaleX = 100, ScaleY = 100;
    std::string Data;
    // The high half of a hex byte whose low half has not come yet, or -1. Keeping it here lets
    // blanks and line breaks fall between the two digits.
    int Nibble = -1;
};

// An embedded or linked object being read. Format is the one at the \object word, and Pict is a
// picture found inside the group, which supplies the object's look and its size where \objw and
// \objh give none.
struct TObj {
    size_t Depth = 0, Start = 0;
    int W = 0, H = 0;
    bool Embedded = false;
    std::string Class, Data;
    int Nibble = -1;
    bool HasPict = false;
    TPict Pict;
    TRichCharFormat Format;
};

// One list of the list table. Just one numbering format and one level text are kept, the first the
// list gives, whatever its number of levels; Nfc is -1 until a format has been read.
struct TList {
    int Id = 0;
    int Nfc = -1;
    std::string LevelText;
};

// Answers -1 for a character that is no hex digit; callers use that to pass over blanks in hex
// data.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads one document and is then used up. Run splits the bytes into braces, control words and
// text. Text gathers in FBytes, is decoded into FWide and goes to FCur.Target by Flush, with the
// format FCur holds at that moment. So a word that changes a character format, a target or a
// destination has to flush first, or text already read would take the new state. Results of
// pictures, objects, fields and lists are completed in EndGroup, when the brace at their recorded
// depth closes.
class TRtfReader {
public:
    // An Eol of 2 gives CR LF; any other value gives CR.
    TRtfReader(std::string_view In, int Eol, size_t MaxChars) : FIn(In), FMaxChars(MaxChars) {
        FEol = Eol == 2 ? u"\r\n" : u"\r";
    }

    void Run(TRtfContent& Out) {
        FMain = &Out.Piece;
        FCur.Target = FMain;
        // No font table has been read yet, so the face is empty here; EndGroup fills in the
        // default font when the table is complete.
        FCur.C = PlainFormat();
        while (FPos < FIn.size() && !FStop) {
            char c = FIn[FPos];
            if (c == '{') {
                ++FPos;
                Flush();
                FSkip = 0;
                // A group opened in the state already on top only raises its count, so "{{{{"
                // keeps one state and not four.
                if (!FStack.empty() && (FStack.back().State == FCur || FStack.size() >= kMaxKeptStates))
                    ++FStack.back().Count;
                else
                    FStack.push_back({FCur, 1});
                ++FDepth;
                FCur.StarNext = false;
            } else if (c == '}') {
                ++FPos;
                Flush();
                FSkip = 0;
                // ReadRtf hands over the data after the first brace, so the document itself is
                // depth 0 and its own closing brace finds no open group.
                if (FDepth == 0) {
                    FStop = true;   // the document's closing brace
                    break;
                }
                // A cell end read inside a field stays in the field.
                if (FPendingTab && FPendingTabTarget != Outer().Target) PutPendingTab();
                EndGroup();
            } else if (c == '\\') {
                ++FPos;
                Control();
            } else if (c == '\r' || c == '\n' || c == 0) {
                // Line breaks in the source are layout and not text. They are passed over without
                // using up a fallback character.
                ++FPos;
            } else {
                ++FPos;
                if (FSkip > 0) {
                    --FSkip;
                    continue;
                }
                TextByte(uint8_t(c));
            }
        }
        Flush();
        // Fields and objects left open by damaged data keep what they had.
        while (!FFields.empty()) CloseField();
        // A cell end that nothing followed writes no tab, just as the last cell end of a row
        // writes none.
        if (FPendingTab) FPendingTab = false;
        TRichFragment& piece = *FMain;
        // The fields are closed by now, so the cells they held are in the text. This must also
        // come before the last paragraph's format is taken out below, so that a final row has its
        // edges.
        FitRows(piece);
        // The paragraph after the last end takes the state that reading finished in, unless the
        // final end is turned into the last mark below.
        Out.LastPara = ParaNow(FCur);
        Out.LastChar = FCur.C;
        // With Whole and CR ends, "{\rtf1 a\par}" is first read as "a" and CR with one paragraph
        // format. This takes the CR and the format away again, leaving "a" with LastPara holding
        // the format. Without Whole the CR stays and an empty paragraph follows it.
        if (FWhole && FLastWasEnd && !piece.ParaFormats.empty() && piece.Text.size() >= FEol.size() &&
            std::u16string_view(piece.Text).substr(piece.Text.size() - FEol.size()) == FEol) {
            // The final paragraph end is the document's last paragraph mark.
            const TRichCharFormat* f = piece.FormatAt(int(piece.Text.size()) - 1);
            if (f) Out.LastChar = *f;
            Out.LastPara = piece.ParaFormats.back();
            piece.ParaFormats.pop_back();
            size_t n = piece.Text.size() - FEol.size();
            // Runs starting at or after the new end go with the removed paragraph end, or they
            // would describe text that is no longer there.
            piece.Text.resize(n);
            while (!piece.Runs.empty() && piece.Runs.back().Start >= int(n)) piece.Runs.pop_back();
        }
    }

    // To be set before Run; it is consulted once the whole text is read.
    bool FWhole = false;

private:
    // Each table row gets an edge for every cell its text holds, counted once the whole
    // paragraph is read: parts of it may have come through fields.
    static void FitRows(TRichFragment& Piece) {
        size_t para = 0;
        // Tabs stand between cells, so the count starts at one: "a", tab, "b", tab, "c" is three
        // cells. With CR LF ends the LF is neither tab nor CR and changes nothing.
        int cells = 1;
        for (char16_t c : Piece.Text) {
            if (c == u'\t') ++cells;
            if (c != u'\r') continue;
            if (para < Piece.ParaFormats.size() && Piece.ParaFormats[para].IsTableRow())
                FitRowCells(Piece.ParaFormats[para], cells);
            ++para;
            cells = 1;
        }
    }

    // --- Formats ----------------------------------------------------------------------------
    TRichCharFormat PlainFormat() const {
        TRichCharFormat f;
        // 240 twips are 12 points, the size rich text has where no \fs is given. The defaults of
        // TRichCharFormat are replaced here, as they are not those of the file format.
        f.Height = 240;
        f.Face.clear();
        f.CharSet = DEFAULT_CHARSET;
        auto it = FFonts.find(FDefFont);
        if (it != FFonts.end()) ApplyFont(f, it->second);
        return f;
    }

    // Replaces the face, character set and pitch and leaves size, colours and effects alone.
    static void ApplyFont(TRichCharFormat& F, const TFontEntry& E) {
        F.Face = E.Name;
        F.CharSet = BYTE(E.CharSet);
        F.PitchAndFamily = E.PitchFamily;
    }

    TRichParaFormat ParaNow(const TState& S) const {
        TRichParaFormat p = S.P;
        // \li counts from the margin to the other lines and \fi from there to the first line; the
        // record counts from the first line. With \li720\fi-360 the first line starts at 360 and
        // Offset is 360, which puts the other lines at 720.
        p.StartIndent = S.Li + S.Fi;
        p.Offset = -S.Fi;
        if (!p.Numbering) p.NumberingStart = p.NumberingTab = p.NumberingStyle = 0;   // no list, no list details
        if (S.Sl == 0) {
            p.LineSpacingRule = 0;
            p.LineSpacing = 0;
        } else if (S.SlMult) {
            // Twentieths of a line; one and a half and double lines have rules of their own.
            const int twentieths = S.Sl / 12;
            // Here \sl counts 240 to a line, so 12 are a twentieth. \sl360 gives 30, rule 1;
            // \sl480 gives 40, rule 2; \sl276 gives 23 and stays a count under rule 5. Negative
            // values and those below 12 fall back to single spacing.
            if (twentieths <= 0) p.LineSpacingRule = 0, p.LineSpacing = 0;
            else if (twentieths == 30) p.LineSpacingRule = 1, p.LineSpacing = 0;
            else if (twentieths == 40) p.LineSpacingRule = 2, p.LineSpacing = 0;
            else p.LineSpacingRule = 5, p.LineSpacing = twentieths;
        } else if (S.Sl > 0) {
            // Without \slmult a positive \sl is a least height in twips, and a negative one below
            // is an exact height.
            p.LineSpacingRule = 3, p.LineSpacing = S.Sl;
        } else {
            p.LineSpacingRule = 4, p.LineSpacing = -S.Sl;
        }
        return p;
    }

    // A font's own code page wins over the one its character set implies.
    int FontCodePage(const TFontEntry& E) const { return E.CodePage ? E.CodePage : CharsetToCodePage(E.CharSet, FAnsiCp); }

    // Code page for text bytes: the \cpg of the font in force, else the one implied by the
    // character set of the current format. Until a \f or \plain is read, the font in force is the
    // one \deff names.
    int CodePage() const {
        auto it = FFonts.find(FCur.FontSet ? FCur.Font : FDefFont);
        if (it != FFonts.end() && it->second.CodePage) return it->second.CodePage;
        return CharsetToCodePage(FCur.C.CharSet, FAnsiCp);
    }

    // --- Text -------------------------------------------------------------------------------
    void TextByte(uint8_t B) {
        // Sends one byte to the current destination. Those not listed, such as an object's result,
        // drop it, so the text in a \result group does not appear beside the object.
        switch (FCur.Dest) {
            case dNormal:
                // The code page is settled at the first byte of a run and kept until the run is
                // decoded. A font change flushes before it takes effect, so one run does not mix
                // the bytes of two fonts.
                if (FBytes.empty()) FBytesCp = CodePage();
                FBytes.push_back(char(B));
                break;
            case dFontTable:
                // A semicolon ends a font entry; the bytes before it are decoded as a whole in
                // CommitFont or FontChar.
                if (B == ';') {
                    CommitFont();
                } else {
                    FFontName.push_back(char(B));
                }
                break;
            case dColorTable:
                if (B == ';') CommitColor();
                break;
            case dPict: PictByte(B); break;
            case dObjClass: FObj->Class.push_back(char(B)); break;
            case dObjData: ObjDataByte(B); break;
            case dPnTextA: FPnA.push_back(char(B)); break;
            case dPnTextB: FPnB.push_back(char(B)); break;
            case dLevelText: FLevelText.push_back(char(B)); break;
            default: break;
        }
    }

    void WideChar(char16_t C) {
        switch (FCur.Dest) {
            case dNormal:
                // Bytes read earlier come before this character, so they are decoded into FWide
                // first.
                FlushBytes();
                FWide.push_back(C);
                break;
            case dFontTable: FontChar(C); break;
            // The texts around a number are kept in bytes because EndGroup compares them with
            // plain brackets and periods.
            case dPnTextA: FPnA += WideToAnsi(std::u16string(1, C)); break;
            case dPnTextB: FPnB += WideToAnsi(std::u16string(1, C)); break;
            default: break;
        }
    }

    // Whether byte B ends a double-byte character whose lead byte is the last one pending
    // (of the text, or of the face name being read).
    bool CompletesPendingCharacter(char B) const {
        // The pending bytes are decoded alone and then with B added. If they end in U+FFFD alone,
        // and B makes that last character a real one without adding another, B was its second
        // byte. In code page 932 the byte 0x83 followed by 0x5C is such a pair: the backslash
        // belongs to a katakana letter there.
        const bool face = FCur.Dest == dFontTable;
        const std::string& bytes = face ? FFontName : FBytes;
        if (bytes.empty()) return false;
        const int cp = face ? FontCodePage(FFontEntry) : FBytesCp;
        const WideString alone = CodePageToWide(cp, bytes);
        if (alone.empty() || alone.back() != 0xFFFD) return false;
        const WideString joined = CodePageToWide(cp, bytes + B);
        return joined.size() == alone.size() && joined.back() != 0xFFFD;
    }

    // Decodes the run as a whole, since a double-byte character cut between two calls would be
    // lost.
    void FlushBytes() {
        if (FBytes.empty()) return;
        FWide += CodePageToWide(FBytesCp, FBytes);
        FBytes.clear();
    }

    // Writes the tab of a held cell end. \cell only notes it, because whether a tab is due depends
    // on what follows: text, another cell or a paragraph end brings it out, while \row drops it.
    // "a\cell b\cell\row" thus gives "a", tab, "b" and the paragraph end.
    void PutPendingTab() {
        if (!FPendingTab) return;
        FPendingTab = false;
        // A cell end read in a field's group, outside its parts, follows what the field holds
        // so far: when the field's text goes on, the cell end goes before it.
        if (FPendingTabField) {
            // Climbs from the current target through the parents of the fields opened inside the
            // noted one. If that arrives at one of the noted field's own parts, the tab goes
            // there, ahead of the coming text; otherwise it stays with the target noted at \cell.
            TRichFragment* to = FCur.Target;
            for (size_t i = FFields.size(); i > 0 && FFields[i - 1].get() != FPendingTabField; --i)
                if (to == &FFields[i - 1]->Inst || to == &FFields[i - 1]->Result) to = FFields[i - 1]->Parent;
            if (to == &FPendingTabField->Inst || to == &FPendingTabField->Result) FPendingTabTarget = to;
        }
        FPendingTabTarget->Append(u"\t", &FPendingTabFormat);
        FPendingTabField = nullptr;
        ++FChars;
    }

    // Everything read since the last format change goes out with the format it was read in.
    void Flush() {
        // Leaves early when there is nothing to write, which keeps a cell end pending through
        // format words that stand between \cell and \row.
        FlushBytes();
        if (FWide.empty()) return;
        std::u16string text;
        text.swap(FWide);
        text.erase(std::remove(text.begin(), text.end(), char16_t(0)), text.end());
        for (auto& c : text)
            if (c == u'\r' || c == u'\n') c = u' ';
        if (text.empty()) return;
        PutPendingTab();
        // Text over the limit is cut to what still fits and reading stops: with a limit of 10 and
        // 8 characters read, 2 of the next 5 are kept. The comparison inside keeps the unsigned
        // subtraction from wrapping.
        if (FChars + text.size() > FMaxChars) {
            text.resize(FMaxChars > FChars ? FMaxChars - FChars : 0);
            FStop = true;
        }
        FChars += text.size();
        FCur.Target->Append(text, &FCur.C);
        FLastWasEnd = false;
    }

    void ParagraphEnd(bool Row) {
        Flush();
        if (FCur.Dest != dNormal) return;
        // The last cell end of a row needs no tab, since the paragraph end closes that cell. A
        // normal paragraph end writes a tab that is still held.
        if (Row) {
            FPendingTab = false;
        } else {
            PutPendingTab();
        }
        // The paragraph end goes in whole or not at all, so CR LF is not split at the limit.
        if (FChars + FEol.size() > FMaxChars) {
            FStop = true;
            return;
        }
        TRichParaFormat p = ParaNow(FCur);
        // In the platform's headers PFE_TABLEROW is a mask of two bits and PFE_TABLECELL is one of
        // them. Clearing the mask and setting the bit marks the paragraph so that IsTableRow still
        // answers true. The right edges from \cellx take the place of the tab stops, and unused
        // places are zeroed so that equal rows compare equal.
        if (Row) {
            p.Effects = WORD((p.Effects & ~PFE_TABLEROW) | PFE_TABLECELL);
            p.TabCount = SHORT(std::min<size_t>(FCellx.size(), MAX_TAB_STOPS));
            for (int i = 0; i < MAX_TAB_STOPS; ++i) p.Tabs[i] = i < p.TabCount ? FCellx[size_t(i)] : 0;
        }
        FChars += FEol.size();
        FCur.Target->AppendEnd(FEol, &FCur.C, p);
        // An end that went into a field does not count, because Run may only take an end off the
        // main piece.
        FLastWasEnd = FCur.Target == FMain;
    }

    void Special(char16_t C) {
        if (FCur.Dest == dNormal) {
            FlushBytes();
            FWide.push_back(C);
        } else {
            WideChar(C);
        }
    }

    // --- Tables of the header -----------------------------------------------------------------
    void CommitFont() {
        // A semicolon before any \f has no number to file a name under and is ignored. A later
        // entry with the same number replaces the earlier one while the table has room.
        if (FFontNum >= 0 && FFonts.size() < kMaxTableEntries) {
            TFontEntry e = FFontEntry;
            // Decodes the last bytes of the name while FFontEntry still holds this font's
            // character set; the reset below would lose it.
            FontChar(0);
            // Control characters mean nothing in a face name.
            std::erase_if(FFontWide, [](char16_t C) { return C < u' '; });
            e.Name = Trim(FFontWide);
            FFonts[FFontNum] = e;
        }
        FFontNum = -1;
        FFontName.clear();
        FFontWide.clear();
        FFontEntry = TFontEntry{};
    }

    // A character of a face name after the bytes before it (0 only ends those).
    void FontChar(char16_t C) {
        // The bytes are decoded at this point, not as they come, because the code page depends on
        // \fcharset and \cpg, which are read before the name.
        if (!FFontName.empty()) {
            FFontWide += CodePageToWide(FontCodePage(FFontEntry), FFontName);
            FFontName.clear();
        }
        if (C) FFontWide.push_back(C);
    }

    void CommitColor() {
        // An entry without colour words is stored empty and means automatic. In
        // "{\colortbl;\red255\green0\blue0;}" entry 0 is empty and entry 1 is red.
        if (FColors.size() < kMaxTableEntries) {
            if (FColorSet) FColors.push_back(RGB(FRed, FGreen, FBlue));
            else FColors.push_back(std::nullopt);
        }
        FRed = FGreen = FBlue = 0;
        FColorSet = false;
    }

    std::optional<COLORREF> Color(int N) const {
        // Index 0, an index past the table and an empty entry all answer nothing, which the
        // callers take as the automatic colour.
        if (N <= 0 || size_t(N) >= FColors.size()) return std::nullopt;
        return FColors[size_t(N)];
    }

    // --- Pictures and objects ----------------------------------------------------------------
    void PictByte(uint8_t B) {
        // Pairs hex digits into bytes: "4" is held, then "D" makes 4 * 16 + 13 = 0x4D. Other
        // characters are passed over and leave a held digit waiting.
        int v = HexValue(char(B));
        if (v < 0) return;
        if (FPict.Nibble < 0) {
            FPict.Nibble = v;
        } else {
            FPict.Data.push_back(char(FPict.Nibble * 16 + v));
            FPict.Nibble = -1;
        }
    }

    void ObjDataByte(uint8_t B) {
        // Pairs digits as PictByte does, with a half of its own, so a picture inside the object
        // cannot disturb it.
        const int v = HexValue(char(B));
        if (v < 0) return;
        if (FObj->Nibble < 0) {
            FObj->Nibble = v;
        } else {
            FObj->Data.push_back(char(FObj->Nibble * 16 + v));
            FObj->Nibble = -1;
        }
    }

    static void PictSize(const TPict& P, int& W, int& H) {
        // Works in 64 bits, since a size near the upper limit times a scale of 10000 percent does
        // not fit in 32.
        auto scaled = [](int v, int s) { return int(std::clamp<int64_t>(int64_t(v) * std::clamp(s, 1, 10000) / 100, 0, 0x7FFFFF)); };
        int w = P.GoalW, h = P.GoalH;
        bool metafile = P.Type == TRichObject::ptWmf || P.Type == TRichObject::ptEmf;
        // The goal size is used when given. Otherwise metafile sizes are hundredths of a
        // millimetre, 2540 to the inch of 1440 twips, and other pictures are pixels of 15 twips,
        // so 100 pixels are 1500 twips. The pixel count is clamped before it is multiplied, to
        // keep the product in range.
        if (w <= 0) w = metafile ? int(int64_t(std::max(0, P.PicW)) * 1440 / 2540) : std::clamp(P.PicW, 0, 0x7FFFFF / 15) * 15;
        if (h <= 0) h = metafile ? int(int64_t(std::max(0, P.PicH)) * 1440 / 2540) : std::clamp(P.PicH, 0, 0x7FFFFF / 15) * 15;
        W = scaled(w, P.ScaleX);
        H = scaled(h, P.ScaleY);
        // A picture with no usable size still gets one inch, so that it does not vanish.
        if (W <= 0) W = 1440;
        if (H <= 0) H = 1440;
    }

    void InsertObject(const std::shared_ptr<TRichObject>& O, const TRichCharFormat& F) {
        // Text and a held cell end read before the object have to go in ahead of it. F is the
        // format noted at the keyword, as the group may have changed the current one since.
        Flush();
        PutPendingTab();
        if (FChars + 1 > FMaxChars) {
            FStop = true;
            return;
        }
        // An object stands in the text as one character and counts as one against the limit.
        ++FChars;
        FCur.Target->AppendObject(O, &F);
        FLastWasEnd = false;
    }

    // A picture or object group as it was read, from its keyword to its closing brace: what
    // its group held before the keyword was read as text of its own.
    std::string Verbatim(size_t Start, size_t End) const {
        // Start is at the keyword's backslash, so the opening brace is put back to make a complete
        // group again.
        return "{" + std::string(FIn.substr(Start, End - Start));
    }

    void EndPict() {
        size_t end = FPos;   // just past the closing brace
        // A picture deeper than the open object is that object's look, not a character of its own.
        // When the object holds several, the last one read stays.
        if (FObj && FObj->Depth < FPict.Depth) {
            FObj->HasPict = true;
            FObj->Pict = FPict;
            return;
        }
        auto o = std::make_shared<TRichObject>();
        o->Rtf = Verbatim(FPict.Start, end);
        o->PictType = FPict.Type;
        o->PictData = std::move(FPict.Data);
        PictSize(FPict, o->WidthTwips, o->HeightTwips);
        InsertObject(o, FPictFormat);
    }

    void EndObject() {
        size_t end = FPos;
        auto o = std::make_shared<TRichObject>();
        o->Rtf = Verbatim(FObj->Start, end);
        o->IsObject = true;
        o->Embedded = FObj->Embedded;
        o->ObjClass = std::move(FObj->Class);
        o->ObjData = std::move(FObj->Data);
        // The picture gives the size first, \objw and \objh override it where they are positive,
        // and one inch fills whatever is still missing.
        if (FObj->HasPict) {
            o->PictType = FObj->Pict.Type;
            o->PictData = FObj->Pict.Data;
            PictSize(FObj->Pict, o->WidthTwips, o->HeightTwips);
        }
        if (FObj->W > 0) o->WidthTwips = FObj->W;
        if (FObj->H > 0) o->HeightTwips = FObj->H;
        if (o->WidthTwips <= 0) o->WidthTwips = 1440;
        if (o->HeightTwips <= 0) o->HeightTwips = 1440;
        // Copied out because the reset on the next line frees the object. With it gone, a later
        // \object in the text is accepted again.
        TRichCharFormat f = FObj->Format;
        FObj.reset();
        InsertObject(o, f);
    }

    // --- Fields ---------------------------------------------------------------------------------
    void CloseField() {
        std::unique_ptr<TField> f = std::move(FFields.back());
        FFields.pop_back();
        // The field is freed when this function returns, so a held cell end must not go on
        // pointing to it.
        if (FPendingTabField == f.get()) FPendingTabField = nullptr;
        // A link puts its instruction into the text as hidden characters just before the result.
        // For other fields the instruction is dropped and the result stays as plain text: a PAGE
        // field showing 3 leaves "3".
        const bool link = IsLinkInstruction(f->Inst.Text);
        // A paragraph end is never part of a link.
        if (link) f->Parent->AppendFragment(f->Inst, CFE_LINK | CFE_HIDDEN);
        f->Parent->AppendFragment(f->Result, link ? CFE_LINK : 0);
        // Whatever a field adds to the main piece comes after the last paragraph end, so that end
        // is no longer the final one.
        if (f->Parent == FMain && (f->Inst.Length() > 0 || f->Result.Length() > 0)) FLastWasEnd = false;
    }

    // --- Groups ---------------------------------------------------------------------------------
    void EndGroup() {
        // Completes what began at this depth and then restores the outer state. The steps before
        // the restore read the group's own destination, numbering and target from FCur. The
        // recorded depths use 0 for none, which cannot match, as this runs with at least one group
        // open.
        size_t depth = Depth();
        switch (FCur.Dest) {
            case dFontTable:
                if (FFontNum >= 0) CommitFont();
                // Each font may stand in a group of its own inside the table, so the table is
                // complete only when the group around this one is no longer part of it.
                if (Outer().Dest != dFontTable) {
                    // The table is complete: text without a font of its own takes the default.
                    auto it = FFonts.find(FDefFont);
                    // The kept states were copied before the fonts were known. FCur needs no
                    // change of its own, since it is replaced from the stack below.
                    if (it != FFonts.end())
                        for (TKeptState& k : FStack)
                            if (!k.State.FontSet) ApplyFont(k.State.C, it->second);
                }
                break;
            case dPnTextA:
            case dPnTextB:
            case dLevelText:
                break;
            default: break;
        }
        // The picture is ended before the object is checked: a picture inside an object has to be
        // handed over while FObj still exists.
        if (FPictActive && FPict.Depth == depth) {
            FPictActive = false;
            EndPict();
        }
        if (FObj && FObj->Depth == depth) EndObject();
        std::optional<TRichParaFormat> numbered;
        if (FPnDepth == depth) {
            FPnDepth = 0;
            // The numbering leaves this group with the paragraph state around it.
            TRichParaFormat& p = numbered.emplace(Outer().P);
            // The rest of the group's paragraph state is discarded at the brace, so just the
            // numbering is carried over to a copy of the outer state.
            p.Numbering = FCur.P.Numbering;
            p.NumberingStart = FCur.P.NumberingStart;
            p.NumberingTab = FCur.P.NumberingTab;
            // A number given by \pnnumstyle wins over the texts. Otherwise "(" before with ")"
            // after means both brackets, ")" alone one bracket, "." a period, and anything else a
            // plain number.
            if (FPnStyle) {
                p.NumberingStyle = *FPnStyle;
            } else if (p.Numbering == PFN_BULLET) {
                p.NumberingStyle = PFNS_PAREN;
            } else {
                std::string a = Trim(FPnA), b = Trim(FPnB);
                if (b == "(" && a == ")") p.NumberingStyle = PFNS_PARENS;
                else if (a == ")") p.NumberingStyle = PFNS_PAREN;
                else if (a == ".") p.NumberingStyle = PFNS_PERIOD;
                else p.NumberingStyle = PFNS_PLAIN;
            }
        }
        if (FListDepth == depth && FCur.Dest == dListTable) FListDepth = 0;
        if (FListEntryDepth == depth) {
            FLists.push_back(FList);
            FListEntryDepth = 0;
        }
        if (FLevelDepth == depth) FLevelDepth = 0;
        if (FLevelTextDepth == depth) {
            // Levels after the first find the text already set, so it describes the first level
            // that has one.
            if (FList.LevelText.empty()) FList.LevelText = FLevelText;
            FLevelTextDepth = 0;
        }
        if (FOverrideDepth == depth) {
            // An override takes effect as its group closes, when both \listid and \ls have been
            // read, in either order.
            if (FOverrideLs > 0) FOverrides[FOverrideLs] = FOverrideId;
            FOverrideDepth = 0;
        }
        // Fields end with their group, the innermost first; two fields begun in one group both
        // end there, and nothing read later is written into either.
        while (!FFields.empty() && FFields.back()->Depth >= depth) CloseField();

        FCur = Outer();
        // Must follow the restore, which would otherwise overwrite the numbering just worked out.
        if (numbered) FCur.P = *numbered;
        if (--FStack.back().Count == 0) FStack.pop_back();
        --FDepth;
    }

    void SetDest(TDest D) { FCur.Dest = D; }

    // How deep the group being read is, and the state its end goes back to.
    size_t Depth() const { return FDepth; }
    // Valid only while a group is open, because the stack is empty at depth 0.
    const TState& Outer() const { return FStack.back().State; }

    // --- Control words ----------------------------------------------------------------------
    void Control() {
        // Called with FPos just after the backslash; a backslash that ends the data is ignored.
        if (FPos >= FIn.size()) return;
        char c = FIn[FPos];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
            ++FPos;
            Symbol(c);
            return;
        }
        size_t start = FPos;
        // The offset of the backslash, kept for \pict and \object, which copy their group from
        // there.
        FWordStart = start - 1;
        while (FPos < FIn.size() && FPos - start < 32 &&
               ((FIn[FPos] >= 'a' && FIn[FPos] <= 'z') || (FIn[FPos] >= 'A' && FIn[FPos] <= 'Z')))
            ++FPos;
        while (FPos < FIn.size() && ((FIn[FPos] >= 'a' && FIn[FPos] <= 'z') || (FIn[FPos] >= 'A' && FIn[FPos] <= 'Z')))
            ++FPos;   // an over-long word is cut, not split into text
        std::string_view word = FIn.substr(start, std::min<size_t>(FPos - start, 32));
        bool has = false, neg = false;
        int64_t value = 0;
        // A hyphen belongs to the word only when a digit follows it; in "\tab-x" it is text.
        if (FPos < FIn.size() && FIn[FPos] == '-' && FPos + 1 < FIn.size() && FIn[FPos + 1] >= '0' && FIn[FPos + 1] <= '9') {
            neg = true;
            ++FPos;
        }
        int digits = 0;
        while (FPos < FIn.size() && FIn[FPos] >= '0' && FIn[FPos] <= '9') {
            // Ten digits already exceed 32 bits and cannot overflow 64. Further digits are read
            // but not counted, and the clamp below turns 99999999999 into 2147483647.
            if (digits < 10) value = value * 10 + (FIn[FPos] - '0');
            ++digits;
            ++FPos;
            has = true;
        }
        // One blank ends the word and is not text; a second blank is.
        if (FPos < FIn.size() && FIn[FPos] == ' ') ++FPos;
        value = std::clamp<int64_t>(neg ? -value : value, INT32_MIN, INT32_MAX);
        // Handled before the skipping and the destinations, since the raw bytes may hold braces
        // and backslashes that must not be read as such. A count larger than the remaining data
        // stops the reading.
        if (word == "bin") {
            // Raw bytes: skipped everywhere, kept only as picture data.
            int64_t n = has ? value : 0;
            if (n < 0 || uint64_t(n) > FIn.size() - FPos) {
                FStop = true;
                return;
            }
            // The word and its bytes together use up one fallback character.
            if (FSkip > 0) {
                --FSkip;
            } else if (FCur.Dest == dPict) {
                FPict.Data.append(FIn.substr(FPos, size_t(n)));
            }
            FPos += size_t(n);
            return;
        }
        // A control word among the fallback characters counts as one of them and is not carried
        // out.
        if (FSkip > 0) {
            --FSkip;
            return;
        }
        Keyword(word, int(value), has);
    }

    void Symbol(char c) {
        if (c == '\'') {
            // Both hex digits must be there. If they are cut off by the end of the data, reading
            // stops; if they are not hex, they are dropped.
            if (FPos + 2 > FIn.size()) {
                FStop = true;
                return;
            }
            int h = HexValue(FIn[FPos]), l = HexValue(FIn[FPos + 1]);
            FPos += 2;
            if (h < 0 || l < 0) return;
            if (FSkip > 0) {
                --FSkip;
                return;
            }
            if (FCur.Dest == dPict) return;   // escaped bytes are no picture data
            TextByte(uint8_t(h * 16 + l));
            return;
        }
        if (FSkip > 0) {
            --FSkip;
            return;
        }
        switch (c) {
            // Escaped, these are the characters themselves in any font, in text and in face
            // names alike (in a Korean (Johab) run the byte 0x5C is the won sign, and the
            // writer writes that as \'5c), save as the second byte of a double-byte character
            // the bytes before them began.
            case '\\': case '{': case '}':
                if ((FCur.Dest == dNormal || FCur.Dest == dFontTable) && !CompletesPendingCharacter(c))
                    WideChar(char16_t(c));
                else TextByte(uint8_t(c));
                break;
            case '*': FCur.StarNext = true; break;
            case '~': Special(0x00A0); break;
            case '-': Special(0x00AD); break;
            case '_': Special(0x2011); break;
            // A backslash before a line break is another way to write \par.
            case '\r': case '\n': if (FCur.Dest == dNormal) Keyword("par", 0, false); break;
            case '\t': Special(u'\t'); break;
            default: break;
        }
    }

    // A bare word switches on, as does a number other than 0; \b0 switches off.
    bool Toggle(int Value, bool Has) const { return !Has || Value != 0; }

    void Effect(DWORD Bit, int Value, bool Has) {
        Flush();
        if (Toggle(Value, Has)) FCur.C.Effects |= Bit;
        else FCur.C.Effects &= ~Bit;
        // Weight and the bold effect say the same thing in two fields and have to change together.
        if (Bit == CFE_BOLD) FCur.C.Weight = Toggle(Value, Has) ? FW_BOLD : FW_NORMAL;
    }

    void Underline(BYTE Type) {
        Flush();
        FCur.C.UnderlineType = Type;
        if (Type) FCur.C.Effects |= CFE_UNDERLINE;
        else FCur.C.Effects &= ~CFE_UNDERLINE;
    }

    void Keyword(std::string_view W, int V, bool Has) {
        // "\*" applies to the next word alone, so it is taken and cleared at once.
        bool star = FCur.StarNext;
        FCur.StarNext = false;
        TDest dest = FCur.Dest;
        if (dest == dSkip) return;

        // An object's class and data, read only inside its group.
        if ((W == "objclass" || W == "objdata") && dest == dObject) {
            Flush();
            SetDest(W == "objclass" ? dObjClass : dObjData);
            return;
        }
        // Destinations; the tables only where text could stand (not in a picture, say). A nested
        // table's cells are read as text, so its stand-in for readers without them is skipped.
        const bool table = W == "fonttbl" || W == "colortbl" || W == "listtable" || W == "listoverridetable";
        if (table && dest != dNormal) { Flush(); SetDest(dSkip); return; }
        if (W == "fonttbl") { Flush(); SetDest(dFontTable); return; }
        if (W == "colortbl") { Flush(); SetDest(dColorTable); return; }
        // These turn the rest of their group into skipped text. \pntext and \listtext repeat a
        // paragraph's label as plain text, which is taken from the paragraph format here, and
        // \nonshppict repeats the picture that \shppict holds.
        if (W == "stylesheet" || W == "info" || W == "header" || W == "footer" || W == "headerl" ||
            W == "headerr" || W == "headerf" || W == "footerl" || W == "footerr" || W == "footerf" ||
            W == "footnote" || W == "annotation" || W == "pntext" || W == "listtext" || W == "xe" ||
            W == "tc" || W == "rxe" || W == "txe" || W == "revtbl" || W == "filetbl" || W == "objdata" ||
            W == "objclass" || W == "objname" || W == "template" || W == "atnid" || W == "atnauthor" ||
            W == "nonshppict" || W == "nonesttables") {
            Flush();
            SetDest(dSkip);
            return;
        }
        if (W == "listtable") { SetDest(dListTable); FListDepth = Depth(); return; }
        if (W == "listoverridetable") { SetDest(dListOverrides); return; }
        // The list tables have words of their own and must be served before the general rules,
        // where "\*" would skip groups inside them.
        if (dest == dListTable || dest == dListOverrides || dest == dLevelText) {
            ListKeyword(W, V, Has);
            return;
        }
        if (W == "field") {
            Flush();
            if (dest != dNormal) return;
            auto f = std::make_unique<TField>();
            f->Depth = Depth();
            f->Parent = FCur.Target;
            f->Result.CharFormats.reserve(1);
            FFields.push_back(std::move(f));
            return;
        }
        if (W == "fldinst") {
            Flush();
            TField* f = FFields.empty() ? nullptr : FFields.back().get();
            // A part without an open field, or outside normal text, is skipped. Otherwise it
            // belongs to the innermost field, and the target goes back by itself when the part's
            // group closes.
            if (!f || dest != dNormal) { SetDest(dSkip); return; }
            FCur.Target = &f->Inst;
            return;
        }
        if (W == "fldrslt") {
            Flush();
            TField* f = FFields.empty() ? nullptr : FFields.back().get();
            if (!f || dest != dNormal) { SetDest(dSkip); return; }
            FCur.Target = &f->Result;
            return;
        }
        if (W == "pict") {
            Flush();
            // One picture is read at a time, in the text or in an object's result; elsewhere its
            // group is skipped so that the hex digits do not turn into text.
            if (FPictActive || (dest != dNormal && dest != dObjectResult)) { SetDest(dSkip); return; }
            FPict = TPict{};
            FPict.Depth = Depth();
            FPict.Start = FWordStart;
            FPictFormat = FCur.C;
            FPictActive = true;
            SetDest(dPict);
            return;
        }
        if (W == "shppict") return;   // its picture is read where it stands
        if (W == "object") {
            Flush();
            // An object inside another is skipped, which lets a single FObj serve the whole
            // reader.
            if (FObj || dest != dNormal) { SetDest(dSkip); return; }
            FObj = std::make_unique<TObj>();
            FObj->Depth = Depth();
            FObj->Start = FWordStart;
            FObj->Format = FCur.C;
            SetDest(dObject);
            return;
        }
        if (W == "result") {
            if (dest == dObject) SetDest(dObjectResult);
            return;
        }
        if (W == "pn") {
            Flush();
            if (dest != dNormal) { SetDest(dSkip); return; }
            SetDest(dPn);
            FPnDepth = Depth();
            FPnA.clear();
            FPnB.clear();
            FPnStyle.reset();
            // Arabic numbers are the start value; PnKeyword changes the kind, and EndGroup carries
            // the result out of the group.
            FCur.P.Numbering = PFN_ARABIC;
            FCur.P.NumberingStart = 0;
            FCur.P.NumberingTab = 0;
            return;
        }
        // Skips the rest of the group the word stands in, so other numbering words are still read
        // only if this one has a group of its own.
        if (W == "pnnumstyle" && dest == dPn) { FPnStyle = WORD(std::clamp(V, 0, 65535)); SetDest(dSkip); return; }
        if (W == "pntxta") { if (dest == dPn) SetDest(dPnTextA); else SetDest(dSkip); return; }
        if (W == "pntxtb") { if (dest == dPn) SetDest(dPnTextB); else SetDest(dSkip); return; }
        if (star && dest != dNormal) {
            Flush();
            SetDest(dSkip);
            return;
        }

        switch (dest) {
            case dFontTable: FontKeyword(W, V, Has); return;
            case dColorTable:
                // One component is enough to make the entry a colour; the others stay 0.
                if (W == "red") FRed = std::clamp(V, 0, 255), FColorSet = true;
                else if (W == "green") FGreen = std::clamp(V, 0, 255), FColorSet = true;
                else if (W == "blue") FBlue = std::clamp(V, 0, 255), FColorSet = true;
                return;
            case dPict: PictKeyword(W, V); return;
            case dObject:
                if (W == "objemb") FObj->Embedded = true;
                else if (W == "objw") FObj->W = std::clamp(V, 0, 0x7FFFFF);
                else if (W == "objh") FObj->H = std::clamp(V, 0, 0x7FFFFF);
                return;
            case dPn: PnKeyword(W, V); return;
            case dObjectResult:
            case dObjClass:
            case dObjData: return;
            default: break;
        }
        if (dest == dPnTextA || dest == dPnTextB) {
            if (W == "u") WideChar(char16_t(V < 0 ? V + 65536 : V));
            else if (W == "bullet") WideChar(0x2022);
            return;
        }
        if (dest != dNormal) return;
        // "\*" makes the rest of the group an optional destination only when this reader does
        // not know the word after it; a word it knows is read wherever the "\*" stands.
        if (!BodyKeyword(W, V, Has) && star) {
            Flush();
            SetDest(dSkip);
        }
    }

    void FontKeyword(std::string_view W, int V, bool Has) {
        if (W == "f") {
            // A new \f also ends an entry that came without its semicolon.
            if (FFontNum >= 0) CommitFont();
            // Negative numbers are raised to 0, because -1 in FFontNum means no font is open.
            FFontNum = std::max(0, V);
        } else if (W == "fcharset") {
            // A set no font can have (some writers give 256) says nothing: the document's code
            // page applies, as for the default set.
            FFontEntry.CharSet = V >= 0 && V <= 255 ? V : DEFAULT_CHARSET;
        } else if (W == "cpg") {
            // An unknown code page is ignored, which leaves the one the character set implies.
            if (IsKnownCodePage(V)) FFontEntry.CodePage = V;
        } else if (W == "fprq") {
            // The low bits hold the pitch and the high four the family, so each word changes its
            // own part: \fswiss with \fprq2 gives 0x22 in either order.
            FFontEntry.PitchFamily = BYTE((FFontEntry.PitchFamily & 0xF0) | std::clamp(V, 0, 2));
        } else if (W == "fnil" || W == "froman" || W == "fswiss" || W == "fmodern" || W == "fscript" || W == "fdecor") {
            // The order matters: an index shifted left by four is the platform's family value,
            // such as 0x20 for \fswiss.
            static const char* names[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
            for (int i = 0; i < 6; ++i)
                if (W == names[i]) FFontEntry.PitchFamily = BYTE((i << 4) | (FFontEntry.PitchFamily & 3));
        } else if (W == "u") {
            FontChar(char16_t(V < 0 ? V + 65536 : V));
            FSkip = std::min(FCur.Uc, kMaxSkip);
        } else if (W == "uc") {
            FCur.Uc = std::clamp(V, 0, kMaxSkip);
        }
        (void)Has;
    }

    void PictKeyword(std::string_view W, int V) {
        if (W == "pngblip") FPict.Type = TRichObject::ptPng;
        else if (W == "jpegblip") FPict.Type = TRichObject::ptJpeg;
        else if (W == "dibitmap") FPict.Type = TRichObject::ptDib;
        else if (W == "wmetafile") FPict.Type = TRichObject::ptWmf;
        else if (W == "emfblip") FPict.Type = TRichObject::ptEmf;
        else if (W == "wbitmap") FPict.Type = TRichObject::ptBitmap;
        else if (W == "picw") FPict.PicW = std::clamp(V, 0, 0x7FFFFF);
        else if (W == "pich") FPict.PicH = std::clamp(V, 0, 0x7FFFFF);
        else if (W == "picwgoal") FPict.GoalW = std::clamp(V, 0, 0x7FFFFF);
        else if (W == "pichgoal") FPict.GoalH = std::clamp(V, 0, 0x7FFFFF);
        else if (W == "picscalex") FPict.ScaleX = std::clamp(V, 1, 10000);
        else if (W == "picscaley") FPict.ScaleY = std::clamp(V, 1, 10000);
    }

    void PnKeyword(std::string_view W, int V) {
        TRichParaFormat& p = FCur.P;
        // A bullet wins over the number kinds, whichever comes first: it replaces them here, and
        // they leave it alone below.
        if (W == "pnlvlblt") p.Numbering = PFN_BULLET;
        else if (W == "pndec") { if (p.Numbering != PFN_BULLET) p.Numbering = PFN_ARABIC; }
        else if (W == "pnlcltr") { if (p.Numbering != PFN_BULLET) p.Numbering = PFN_LCLETTER; }
        else if (W == "pnucltr") { if (p.Numbering != PFN_BULLET) p.Numbering = PFN_UCLETTER; }
        else if (W == "pnlcrm") { if (p.Numbering != PFN_BULLET) p.Numbering = PFN_LCROMAN; }
        else if (W == "pnucrm") { if (p.Numbering != PFN_BULLET) p.Numbering = PFN_UCROMAN; }
        else if (W == "pnstart") p.NumberingStart = WORD(std::clamp(V, 0, 65535));
        else if (W == "pnindent") p.NumberingTab = WORD(std::clamp(V, 0, 65535));
    }

    void ListKeyword(std::string_view W, int V, bool) {
        if (FCur.Dest == dListTable) {
            // Starts a fresh list, which is added to FLists when this depth closes. The format
            // test two lines down keeps the first level's number format, as later levels find it
            // already set.
            if (W == "list") { FList = TList{}; FListEntryDepth = Depth(); }
            else if (W == "listlevel") { if (FLevelDepth == 0) { FLevelDepth = Depth(); ++FLevelCount; } }
            else if (W == "levelnfc" || W == "levelnfcn") { if (FList.Nfc < 0) FList.Nfc = V; }
            else if (W == "listid") FList.Id = V;
            else if (W == "leveltext") { FLevelText.clear(); FLevelTextDepth = Depth(); SetDest(dLevelText); }
        } else if (FCur.Dest == dListOverrides) {
            if (W == "listoverride") { FOverrideDepth = Depth(); FOverrideId = 0; FOverrideLs = 0; }
            else if (W == "listid") FOverrideId = V;
            else if (W == "ls") FOverrideLs = V;
        } else if (FCur.Dest == dLevelText) {
            if (W == "u") FLevelText += WideToAnsi(std::u16string(1, char16_t(V < 0 ? V + 65536 : V)));
        }
    }

    void ApplyList(int Ls) {
        // Goes from the \ls number to a list id, and from there to the first list with that id. If
        // none matches, the paragraph keeps its numbering as it was.
        auto o = FOverrides.find(Ls);
        int id = o == FOverrides.end() ? -1 : o->second;
        for (const TList& l : FLists) {
            if (l.Id != id) continue;
            TRichParaFormat& p = FCur.P;
            // Number formats without a counterpart in the paragraph record leave the paragraph
            // unnumbered.
            switch (l.Nfc) {
                case 0: p.Numbering = PFN_ARABIC; break;
                case 1: p.Numbering = PFN_UCROMAN; break;
                case 2: p.Numbering = PFN_LCROMAN; break;
                case 3: p.Numbering = PFN_UCLETTER; break;
                case 4: p.Numbering = PFN_LCLETTER; break;
                case 23: p.Numbering = PFN_BULLET; break;
                default: p.Numbering = 0; break;
            }
            if (p.Numbering && p.Numbering != PFN_BULLET) {
                // The style comes from the last sign of the level text once closing semicolons and
                // blanks are gone: "\'02\'00.;" ends in a period and gives PFNS_PERIOD.
                std::string t = l.LevelText;
                while (!t.empty() && (t.back() == ';' || t.back() == ' ')) t.pop_back();
                char last = t.empty() ? 0 : t.back();
                p.NumberingStyle = last == '.' ? PFNS_PERIOD : last == ')' ? PFNS_PAREN : PFNS_PLAIN;
            }
            return;
        }
    }

    // Answers whether this reader knows the word.
    bool BodyKeyword(std::string_view W, int V, bool Has) {
        TRichCharFormat& c = FCur.C;
        TRichParaFormat& p = FCur.P;
        // Text and paragraph structure.
        if (W == "par" || W == "sect" || W == "page") {
            // A row is a single paragraph with its cells parted by tabs, so a paragraph end inside
            // a cell becomes a line break; a real one would cut the row in two.
            if (FCur.InTable) { Special(0x0B); return true; }
            ParagraphEnd(false);
            return true;
        }
        if (W == "line") { Special(0x0B); return true; }
        if (W == "tab") { Special(u'\t'); return true; }
        if (W == "cell" || W == "nestcell") {
            Flush();
            // An earlier cell end is written before this one is noted, so empty cells still count:
            // "\cell\cell\row" leaves one tab, which is two cells.
            PutPendingTab();
            FPendingTab = true;
            FPendingTabFormat = c;
            FPendingTabTarget = FCur.Target;
            // Set only when the cell end stands in the field's group but outside its instruction
            // and result; PutPendingTab then settles where it goes.
            FPendingTabField = !FFields.empty() && FFields.back()->Parent == FCur.Target ? FFields.back().get() : nullptr;
            return true;
        }
        if (W == "row" || W == "nestrow") { ParagraphEnd(true); return true; }
        if (W == "u") {
            Special(char16_t(V < 0 ? V + 65536 : V));
            FSkip = std::min(FCur.Uc, kMaxSkip);
            return true;
        }
        // These come before the Flush below, as they change no format and can stay in one run with
        // the text around them.
        static const std::pair<const char*, char16_t> specials[] = {
            {"emdash", 0x2014}, {"endash", 0x2013}, {"emspace", 0x2003}, {"enspace", 0x2002},
            {"qmspace", 0x2005}, {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019},
            {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"zwj", 0x200D}, {"zwnj", 0x200C},
            {"ltrmark", 0x200E}, {"rtlmark", 0x200F}, {"zwbo", 0x200B}, {"zwnbo", 0xFEFF}};
        for (const auto& [name, ch] : specials)
            if (W == name) { Special(ch); return true; }

        // Document settings.
        if (W == "uc") { FCur.Uc = std::clamp(V, 0, kMaxSkip); return true; }
        // The last of these words wins, so "\ansi\ansicpg936" leaves 936.
        if (W == "ansicpg") { if (IsKnownCodePage(V)) FAnsiCp = V; return true; }
        if (W == "ansi") { FAnsiCp = 1252; return true; }
        if (W == "mac") { FAnsiCp = 10000; return true; }
        if (W == "pc") { FAnsiCp = 437; return true; }
        if (W == "pca") { FAnsiCp = 850; return true; }
        // The font table usually follows this word, so the number is stored without being looked
        // up; EndGroup applies it when the table closes.
        if (W == "deff") { FDefFont = V; return true; }

        // The words from here on may change a format, so the text before them is written with the
        // old one.
        Flush();
        // Character formats.
        if (W == "plain") { c = PlainFormat(); FCur.FontSet = true; FCur.Font = FDefFont; return true; }
        if (W == "b") { Effect(CFE_BOLD, V, Has); return true; }
        if (W == "i") { Effect(CFE_ITALIC, V, Has); return true; }
        if (W == "strike" || W == "striked") { Effect(CFE_STRIKEOUT, V, Has); return true; }
        if (W == "v") { Effect(CFE_HIDDEN, V, Has); return true; }
        if (W == "protect") { Effect(CFE_PROTECTED, V, Has); return true; }
        if (W == "caps") { Effect(CFE_ALLCAPS, V, Has); return true; }
        if (W == "scaps") { Effect(CFE_SMALLCAPS, V, Has); return true; }
        if (W == "outl") { Effect(CFE_OUTLINE, V, Has); return true; }
        if (W == "shad") { Effect(CFE_SHADOW, V, Has); return true; }
        if (W == "embo") { Effect(CFE_EMBOSS, V, Has); return true; }
        if (W == "impr") { Effect(CFE_IMPRINT, V, Has); return true; }
        if (W == "revised") { Effect(CFE_REVISED, V, Has); return true; }
        if (W == "disabled") { Effect(CFE_DISABLED, V, Has); return true; }
        // Dashed lines are kept as a plain underline, and dash-dot lines further down as a dotted
        // one.
        if (W == "ul" || W == "ulth" || W == "uldash" || W == "ulldash" || W == "ulthdash") {
            Underline(Toggle(V, Has) ? CFU_UNDERLINE : CFU_UNDERLINENONE);
            return true;
        }
        if (W == "ulnone") { Underline(CFU_UNDERLINENONE); return true; }
        if (W == "ulw") { Underline(Toggle(V, Has) ? CFU_UNDERLINEWORD : 0); return true; }
        if (W == "uldb") { Underline(Toggle(V, Has) ? CFU_UNDERLINEDOUBLE : 0); return true; }
        if (W == "uld" || W == "ulthd" || W == "uldashd" || W == "uldashdd") {
            Underline(Toggle(V, Has) ? CFU_UNDERLINEDOTTED : 0);
            return true;
        }
        if (W == "ulwave" || W == "ulhwave" || W == "ululdbwave") { Underline(Toggle(V, Has) ? CFU_UNDERLINEWAVE : 0); return true; }
        // The two positions exclude each other, so setting one clears the other.
        if (W == "sub") { c.Effects = (c.Effects & ~CFE_SUPERSCRIPT) | CFE_SUBSCRIPT; return true; }
        if (W == "super") { c.Effects = (c.Effects & ~CFE_SUBSCRIPT) | CFE_SUPERSCRIPT; return true; }
        if (W == "nosupersub") { c.Effects &= ~(CFE_SUBSCRIPT | CFE_SUPERSCRIPT); return true; }
        if (W == "up") { c.Offset = std::clamp(Has ? V : 6, -3276, 3276) * 10; return true; }
        if (W == "dn") { c.Offset = -std::clamp(Has ? V : 6, -3276, 3276) * 10; return true; }
        // Sizes are half-points as well, so \fs24 is 240 twips. A missing or zero size leaves the
        // current one.
        if (W == "fs") { if (Has && V > 0) c.Height = std::clamp(V, 2, 3276) * 10; return true; }
        if (W == "f") {
            auto it = FFonts.find(V);
            if (it != FFonts.end()) FCur.Font = V, ApplyFont(c, it->second);
            else if (!FCur.FontSet) FCur.Font = FDefFont;   // the text keeps the font it had
            // Set even for an unknown number, so that the end of a font table does not give this
            // text the default font.
            FCur.FontSet = true;
            return true;
        }
        if (W == "cf") {
            auto col = Color(V);
            if (col) c.Effects &= ~CFE_AUTOCOLOR, c.TextColor = *col;
            else c.Effects |= CFE_AUTOCOLOR, c.TextColor = 0;
            return true;
        }
        if (W == "highlight" || W == "cb" || W == "chcbpat") {
            auto col = Color(V);
            if (col) c.Effects &= ~CFE_AUTOBACKCOLOR, c.BackColor = *col;
            else c.Effects |= CFE_AUTOBACKCOLOR, c.BackColor = 0;
            return true;
        }
        if (W == "expndtw") { c.Spacing = SHORT(std::clamp(V, -32768, 32767)); return true; }
        // Quarter-points, at 5 twips each. The clamp comes before the multiplication and keeps the
        // product within a SHORT.
        if (W == "expnd") { c.Spacing = SHORT(std::clamp(V, -6553, 6553) * 5); return true; }
        if (W == "kerning") { c.Kerning = WORD(std::clamp(V, 0, 6553) * 10); return true; }
        if (W == "lang") { c.Lcid = DWORD(std::max(0, V)); return true; }
        if (W == "cs") { c.Style = SHORT(std::clamp(V, -32768, 32767)); return true; }
        if (W == "animtext") { c.Animation = BYTE(std::clamp(V, 0, 255)); return true; }
        if (W == "revauth") { c.RevAuthor = BYTE(std::clamp(V, 0, 255)); return true; }

        // Paragraph formats.
        if (W == "pard") {
            // The raw indents and line spacing below have to be cleared too, or ParaNow would put
            // the old values back into the fresh format.
            p = TRichParaFormat{};
            FCur.Li = FCur.Fi = FCur.Sl = FCur.SlMult = 0;
            FCur.InTable = false;
            FCur.TabAlign = FCur.TabLeader = 0;
            return true;
        }
        if (W == "ql") { p.Alignment = PFA_LEFT; return true; }
        if (W == "qr") { p.Alignment = PFA_RIGHT; return true; }
        if (W == "qc") { p.Alignment = PFA_CENTER; return true; }
        if (W == "qj" || W == "qd") { p.Alignment = PFA_JUSTIFY; return true; }
        if (W == "fi") { FCur.Fi = std::clamp(V, -0x3FFFFF, 0x3FFFFF); return true; }
        if (W == "li") { FCur.Li = std::clamp(V, -0x3FFFFF, 0x3FFFFF); return true; }
        if (W == "ri") { p.RightIndent = std::clamp(V, -0x3FFFFF, 0x3FFFFF); return true; }
        if (W == "sb") { p.SpaceBefore = std::clamp(V, 0, 0x7FFFFF); return true; }
        if (W == "sa") { p.SpaceAfter = std::clamp(V, 0, 0x7FFFFF); return true; }
        if (W == "sl") { FCur.Sl = std::clamp(V, -0x3FFFFF, 0x3FFFFF); return true; }
        if (W == "slmult") { FCur.SlMult = V ? 1 : 0; return true; }
        if (W == "s") { p.Style = SHORT(std::clamp(V, -32768, 32767)); return true; }
        if (W == "outlinelevel") { p.OutlineLevel = BYTE(std::clamp(V, 0, 255)); return true; }
        if (W == "shading") { p.ShadingWeight = WORD(std::clamp(V, 0, 65535)); return true; }
        if (W == "intbl") { FCur.InTable = true; return true; }
        if (W == "trowd") { FCellx.clear(); return true; }
        // Edges stay in FCellx after \row, so a following row without \trowd of its own uses them
        // again.
        if (W == "cellx") { if (FCellx.size() < MAX_TAB_STOPS) FCellx.push_back(std::clamp(V, 0, 0xFFFFFF)); return true; }
        // Alignment and leader wait here for the next \tx or \tb, which uses them up.
        if (W == "tqr") { FCur.TabAlign = 2; return true; }
        if (W == "tqc") { FCur.TabAlign = 1; return true; }
        if (W == "tqdec") { FCur.TabAlign = 3; return true; }
        if (W == "tldot") { FCur.TabLeader = 1; return true; }
        if (W == "tlhyph") { FCur.TabLeader = 2; return true; }
        if (W == "tlul") { FCur.TabLeader = 3; return true; }
        if (W == "tlth") { FCur.TabLeader = 4; return true; }
        if (W == "tleq") { FCur.TabLeader = 5; return true; }
        if (W == "tx" || W == "tb") {
            int align = W == "tb" ? 4 : FCur.TabAlign;
            // The position takes the low 24 bits, the alignment the next four and the leader the
            // top four: \tqr\tldot\tx1440 gives 0x120005A0. Stops beyond the limit are dropped.
            if (p.TabCount < MAX_TAB_STOPS)
                p.Tabs[p.TabCount++] = (std::clamp(V, 0, 0xFFFFFF)) | (align << 24) | (FCur.TabLeader << 28);
            FCur.TabAlign = FCur.TabLeader = 0;
            return true;
        }
        if (W == "ls") { ApplyList(V); return true; }
        return false;
    }

    // A view of the caller's bytes, which have to stay in place until Run returns.
    std::string_view FIn;
    size_t FPos = 0;
    size_t FMaxChars;
    // Counts the characters written to any piece, field instructions included, even those dropped
    // later.
    size_t FChars = 0;
    std::u16string FEol;
    bool FStop = false;
    int FSkip = 0;
    TState FCur;
    // The states closing braces go back to, the innermost last. The counts in it add up to FDepth.
    std::vector<TKeptState> FStack;
    size_t FDepth = 0;      // groups open
    TRichFragment* FMain = nullptr;
    TRichFragment* FPendingTabTarget = nullptr;
    bool FLastWasEnd = false;

    int FAnsiCp = 1252;
    int FDefFont = 0;
    // Undecoded bytes come after whatever FWide holds, which is why they are decoded before a wide
    // character is added.
    std::string FBytes;
    int FBytesCp = 1252;
    std::u16string FWide;

    std::map<int, TFontEntry> FFonts;
    int FFontNum = -1;
    TFontEntry FFontEntry;
    size_t FWordStart = 0;   // the backslash of the control word being read
    std::string FFontName;
    std::u16string FFontWide;
    std::vector<std::optional<COLORREF>> FColors;
    int FRed = 0, FGreen = 0, FBlue = 0;
    bool FColorSet = false;

    // Open fields, the innermost last; they are closed from the back so that an inner one reaches
    // its parent in time.
    std::vector<std::unique_ptr<TField>> FFields;
    TPict FPict;
    bool FPictActive = false;
    TRichCharFormat FPictFormat;
    std::unique_ptr<TObj> FObj;

    size_t FPnDepth = 0;
    std::string FPnA, FPnB;
    std::optional<WORD> FPnStyle;   // a style the texts of the numbering cannot say

    std::vector<int> FCellx;
    bool FPendingTab = false;
    TRichCharFormat FPendingTabFormat;
    TField* FPendingTabField = nullptr;   // the field whose group the pending cell end was read in

    std::vector<TList> FLists;
    TList FList;
    // The group depths at which each of these parts began, with 0 for none open.
    size_t FListDepth = 0, FListEntryDepth = 0, FLevelDepth = 0, FLevelTextDepth = 0, FOverrideDepth = 0;
    int FLevelCount = 0;
    std::string FLevelText;
    // From the number \ls gives to the id of its list.
    std::map<int, int> FOverrides;
    int FOverrideId = 0, FOverrideLs = 0;
};

}  // namespace

bool LooksLikeRtf(std::string_view Data) {
    size_t i = 0;
    while (i < Data.size() && (Data[i] == ' ' || Data[i] == '\t' || Data[i] == '\r' || Data[i] == '\n')) ++i;
    // The substring is shorter than five characters when the data is, and then simply compares
    // unequal.
    return Data.substr(i, 5) == "{\\rtf";
}

void FitRowCells(TRichParaFormat& P, int Cells) {
    const int want = std::min(Cells, int(MAX_TAB_STOPS));
    for (int i = P.TabCount; i < want; ++i) {
        // The mask takes off the bits above the position. With edges at 1000 and 2000 and four
        // cells, the new ones are 3440 and 4880; a row without edges starts at 1440.
        const LONG last = i > 0 ? (P.Tabs[i - 1] & 0xFFFFFF) : 0;
        P.Tabs[i] = std::min<LONG>(last + 1440, 0xFFFFFF);
    }
    // The count does not shrink, so edges beyond the cells the text holds are kept.
    P.TabCount = SHORT(std::max<int>(P.TabCount, want));
}

bool IsLinkInstruction(std::u16string_view Text) {
    const std::u16string inst = Trim(std::u16string(Text));
    // Compares the first nine characters, the length of the word, without regard to case; the
    // target after it is not looked at.
    return inst.empty() || UpperCase(inst.substr(0, 9)) == u"HYPERLINK";
}

bool ReadRtf(std::string_view Data, int EolLength, bool Whole, size_t MaxChars, TRtfContent& Out) {
    // Cleared before the check, so a false answer also leaves Out empty.
    Out = TRtfContent{};
    if (!LooksLikeRtf(Data)) return false;
    // Just blanks can stand before the brace after the check above, so it is found and is the
    // document's own. The reader starts behind it and takes an unmatched closing brace as the end.
    size_t i = Data.find('{');
    TRtfReader r(Data.substr(i + 1), EolLength, MaxChars);
    r.FWhole = Whole;
    r.Run(Out);
    // True also when damage or the limit ended the reading early; Out then holds what was read up
    // to there.
    return true;
}

}  // namespace tarvex
