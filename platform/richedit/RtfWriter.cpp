// The rich text writer: a font and colour table of what the text uses, then the text with
// each format written as its difference from the one before, so that reading the output
// gives back the same document and writing that again the same bytes.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "Rtf.h"
#include "../rtl/CodePages.h"

namespace tarvex {

namespace {

// Fallback for charsets CharsetToCodePage does not list; it has to agree with the \ansicpg936 that
// Header writes as a literal.
constexpr int kAnsiCodePage = 936;

// Good for one run over one range: the tables, the current format and the output all build up in
// the members, and Run moves the output out. The document is held by reference and has to outlive
// the writer.
class TRtfWriter {
public:
    TRtfWriter(const TRichDocument& Doc, int From, int To, bool Whole, bool NoObjects)
        : D(Doc), FFrom(From), FTo(To), FWhole(Whole), FNoObjects(NoObjects) {}

    // The order matters. Header writes the tables Collect has filled, and Body looks up font and
    // colour numbers in them; a font first met in Body would get number 0 from the map's
    // operator[] and have no entry in the table.
    std::string Run() {
        Collect();
        Header();
        Body();
        Out += "}\r\n";
        return std::move(Out);
    }

private:
    // All three parts identify a table entry, so one face used with two charsets gets two entries.
    // The charset has to count, because it picks the code page in which text of that font is
    // written.
    struct TFontKey {
        std::u16string Face;
        BYTE CharSet;
        BYTE PitchFamily;
        bool operator<(const TFontKey& o) const {
            return std::tie(Face, CharSet, PitchFamily) < std::tie(o.Face, o.CharSet, o.PitchFamily);
        }
    };

    static TFontKey KeyOf(const TRichCharFormat& F) { return TFontKey{F.Face, F.CharSet, F.PitchAndFamily}; }

    // Gives new fonts and colours their numbers in order of first use. Fonts count from 0 and
    // colours from 1, because colour 0 is the automatic one: the first explicit colour is written
    // as \cf1.
    void UseFormat(const TRichCharFormat& F) {
        TFontKey k = KeyOf(F);
        if (!FFontIndex.count(k)) {
            FFontIndex[k] = int(FFonts.size());
            FFonts.push_back(k);
        }
        auto color = [&](COLORREF C) {
            if (!FColorIndex.count(C)) {
                FColorIndex[C] = int(FColors.size()) + 1;
                FColors.push_back(C);
            }
        };
        // The colour fields count only when the automatic bit is off; Delta makes the same test,
        // so it looks up no colour that was left out here.
        if (!(F.Effects & CFE_AUTOCOLOR)) color(F.TextColor);
        if (!(F.Effects & CFE_AUTOBACKCOLOR)) color(F.BackColor);
    }

    void Collect() {
        D.ForEachRun(FFrom, FTo, [&](int, int, int f) { UseFormat(D.FormatByIndex(f)); });
        // The format of the document's last paragraph mark is asked for apart from the runs, and
        // Body writes it only for a whole document.
        if (FWhole) UseFormat(D.FormatByIndex(D.FinalFormat()));
        // An empty range has no runs, yet \deff0 needs a font 0 to refer to.
        if (FFonts.empty()) UseFormat(D.FormatAt(FFrom));
        int p0 = D.ParagraphOf(FFrom), p1 = D.ParagraphOf(FTo);
        for (int p = p0; p <= p1; ++p)
            if (D.ParaFormat(p).Style != 0) FStyles.insert(D.ParaFormat(p).Style);
    }

    // --- Output primitives -----------------------------------------------------------------------
    void Kw(const char* W) {
        Out += '\\';
        Out += W;
        // A control word runs on into letters or digits after it, so a blank has to part it from
        // plain text. The blank is put off until the next output is known: \b before x gives "\b
        // x", while \b before \i needs none.
        FNeedSpace = true;
    }
    void Kw(const char* W, long long V) {
        Out += '\\';
        Out += W;
        Out += std::to_string(V);
        FNeedSpace = true;
    }
    // A blank written here right after a control word comes out as two: the reader takes the first
    // as the delimiter and the second as text.
    void Literal(char C) {
        if (FNeedSpace) Out += ' ';
        FNeedSpace = false;
        Out += C;
    }
    // The backslash ends a pending control word and the length is fixed at two digits, so no blank
    // is needed on either side.
    void HexByte(uint8_t B) {
        static const char* hex = "0123456789abcdef";
        Out += "\\'";
        Out += hex[B >> 4];
        Out += hex[B & 15];
        FNeedSpace = false;
    }
    void UnicodeChar(char16_t C) {
        Kw("u", int16_t(C));
        Out += '?';
        FNeedSpace = false;
    }
    // Drops a pending delimiter without writing it, so after a control word S must not begin with
    // a letter, a digit, a minus or a blank that is meant as text.
    void Raw(std::string_view S) {
        Out += S;
        FNeedSpace = false;
    }

    // Text in a code page: ASCII as it is, other characters as \'hh where the code page
    // has them exactly, else \uN.
    void Text(std::u16string_view S, int CodePage, bool Table) {
        size_t i = 0;
        while (i < S.size()) {
            char16_t c = S[i];
            if (c >= 0x20 && c < 0x7F) {
                // The escape's own backslash ends a pending control word, so the delimiter is
                // dropped, not written.
                if (c == u'\\' || c == u'{' || c == u'}') {
                    Out += '\\';
                    Out += char(c);
                    FNeedSpace = false;
                } else {
                    Literal(char(c));
                }
                ++i;
                continue;
            }
            // In a table row the tabs of the text part the cells. The last cell has no tab after
            // it; Body closes that one.
            if (c == u'\t') {
                Kw(Table ? "cell" : "tab");
                ++i;
                continue;
            }
            if (c == 0x0B) {
                Kw("line");
                ++i;
                continue;
            }
            if (c < 0x20 || c == 0x7F || c == kObjectChar) {
                // Line ends are dropped here because Body writes paragraph ends itself as \par or
                // \row.
                if (c != u'\r' && c != u'\n') UnicodeChar(c);
                ++i;
                continue;
            }
            // The character at i is 0x80 or above here, since the branches before took the rest,
            // so the stretch from i to j is not empty. Encoding it in one go spares a conversion
            // for each character.
            size_t j = i;
            while (j < S.size() && S[j] >= 0x80 && S[j] != kObjectChar) ++j;
            std::string bytes;
            size_t n = EncodeInCodePage(CodePage, S.substr(i, j - i), bytes);
            for (unsigned char b : bytes) HexByte(b);
            i += n;
            if (i < j) {
                UnicodeChar(S[i]);
                if (S[i] >= 0xD800 && S[i] <= 0xDBFF && i + 1 < j) UnicodeChar(S[++i]);
                ++i;
            }
        }
    }

    // --- Header ------------------------------------------------------------------------------
    void Header() {
        Raw("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl");
        static const char* families[] = {"fnil", "froman", "fswiss", "fmodern", "fscript", "fdecor"};
        for (size_t i = 0; i < FFonts.size(); ++i) {
            const TFontKey& f = FFonts[i];
            Raw("{");
            Kw("f", long(i));
            // The family sits in the high four bits and the pitch in the low two: 0x22 gives
            // \fswiss\fprq2. Families above 5 are written as \fnil.
            int family = f.PitchFamily >> 4;
            Kw(families[family <= 5 ? family : 0]);
            if (f.PitchFamily & 3) Kw("fprq", f.PitchFamily & 3);
            Kw("fcharset", f.CharSet);
            // The face name is written in the code page of its own charset, as the text in that
            // font will be.
            Text(f.Face, CharsetToCodePage(f.CharSet, kAnsiCodePage), false);
            Literal(';');
            Raw("}");
        }
        Raw("}");
        if (!FColors.empty()) {
            // The semicolon before the first colour is the empty entry 0, which stands for the
            // automatic colour and makes the entries match the numbers from UseFormat.
            Raw("\r\n{\\colortbl ;");
            for (COLORREF c : FColors) {
                Kw("red", GetRValue(c));
                Kw("green", GetGValue(c));
                Kw("blue", GetBValue(c));
                Raw(";");
            }
            Raw("}");
        }
        if (!FStyles.empty()) {
            Raw("\r\n{\\stylesheet{ Normal;}");
            for (int s : FStyles) {
                Raw("{");
                Kw("s", s);
                Literal(' ');
                Raw("heading " + std::to_string(s) + ";}");
            }
            Raw("}");
        }
        Raw("\r\n");
        Kw("viewkind4");
        Kw("uc1");
        // No font yet: the first text states its own, as readers that ignore \deff for the
        // code page need (the size is the format's default, 12 points).
        FCur.Face = u"\1";
        // In twips, so Delta leaves out \fs for 12-point text and writes it for any other height.
        FCur.Height = 240;
    }

    // --- Formats -----------------------------------------------------------------------------
    void Toggle(DWORD Bit, const char* On, const TRichCharFormat& T) {
        // The exclusive or leaves the bit set only where the two formats differ. Going from bold
        // to plain writes \b0, and bold to bold writes nothing.
        if ((FCur.Effects ^ T.Effects) & Bit) {
            if (T.Effects & Bit) Kw(On);
            else Kw(On, 0);
        }
    }

    // FCur stands for the state a reader has reached. Each difference is written against it and
    // then T takes its place, so a property added to the format needs a line here, or its change
    // is lost without notice.
    void Delta(const TRichCharFormat& T) {
        if (KeyOf(FCur) < KeyOf(T) || KeyOf(T) < KeyOf(FCur)) Kw("f", FFontIndex[KeyOf(T)]);
        // Heights are in twips and \fs counts half points: 240 becomes \fs24. Offset and kerning
        // below are divided by 10 for the same reason, while \expndtw takes twips as they are.
        if (FCur.Height != T.Height) Kw("fs", T.Height / 10);
        Toggle(CFE_BOLD, "b", T);
        Toggle(CFE_ITALIC, "i", T);
        Toggle(CFE_STRIKEOUT, "strike", T);
        Toggle(CFE_PROTECTED, "protect", T);
        Toggle(CFE_HIDDEN, "v", T);
        Toggle(CFE_ALLCAPS, "caps", T);
        Toggle(CFE_SMALLCAPS, "scaps", T);
        Toggle(CFE_OUTLINE, "outl", T);
        Toggle(CFE_SHADOW, "shad", T);
        Toggle(CFE_EMBOSS, "embo", T);
        Toggle(CFE_IMPRINT, "impr", T);
        Toggle(CFE_REVISED, "revised", T);
        Toggle(CFE_DISABLED, "disabled", T);
        if (((FCur.Effects ^ T.Effects) & CFE_UNDERLINE) || FCur.UnderlineType != T.UnderlineType) {
            static const char* kinds[] = {"ulnone", "ul", "ulw", "uldb", "uld", "ulwave"};
            Kw(T.Effects & CFE_UNDERLINE ? kinds[std::clamp<int>(T.UnderlineType, 1, 5)] : "ulnone");
        }
        DWORD script = CFE_SUBSCRIPT | CFE_SUPERSCRIPT;
        if ((FCur.Effects ^ T.Effects) & script) {
            // From one to the other through neither, as word processors write it and some
            // readers need it.
            if ((FCur.Effects & script) && (T.Effects & script)) Kw("nosupersub");
            Kw(T.Effects & CFE_SUBSCRIPT ? "sub" : T.Effects & CFE_SUPERSCRIPT ? "super" : "nosupersub");
        }
        if (FCur.Offset != T.Offset) {
            if (T.Offset >= 0) Kw("up", T.Offset / 10);
            else Kw("dn", -T.Offset / 10);
        }
        // Two automatic colours are equal whatever their colour fields hold, so a leftover value
        // there causes no output.
        bool autoOld = FCur.Effects & CFE_AUTOCOLOR, autoNew = T.Effects & CFE_AUTOCOLOR;
        if (autoOld != autoNew || (!autoNew && FCur.TextColor != T.TextColor))
            Kw("cf", autoNew ? 0 : FColorIndex[T.TextColor]);
        autoOld = FCur.Effects & CFE_AUTOBACKCOLOR;
        autoNew = T.Effects & CFE_AUTOBACKCOLOR;
        if (autoOld != autoNew || (!autoNew && FCur.BackColor != T.BackColor))
            Kw("highlight", autoNew ? 0 : FColorIndex[T.BackColor]);
        if (FCur.Spacing != T.Spacing) Kw("expndtw", T.Spacing);
        if (FCur.Kerning != T.Kerning) Kw("kerning", T.Kerning / 10);
        if (FCur.Lcid != T.Lcid) Kw("lang", T.Lcid);
        if (FCur.Style != T.Style) Kw("cs", T.Style);
        if (FCur.Animation != T.Animation) Kw("animtext", T.Animation);
        if (FCur.RevAuthor != T.RevAuthor) Kw("revauth", T.RevAuthor);
        // No keyword here says that text is a link; the field group around it does. The link bit
        // of FCur therefore stays as it was, while the rest is taken from T.
        DWORD keep = FCur.Effects & CFE_LINK;
        FCur = T;
        FCur.Effects = (FCur.Effects & ~CFE_LINK) | keep;
        // Only the bold bit is written, so the weight is set to what that bit alone tells a
        // reader.
        FCur.Weight = (FCur.Effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
    }

    static TRichCharFormat Without(TRichCharFormat F, DWORD Effects) {
        F.Effects &= ~Effects;
        return F;
    }

    // Unlike Delta, this starts from \pard, which resets a reader's paragraph properties. That is
    // why zero values can be left out and no earlier paragraph has to be compared.
    void ParaProps(const TRichParaFormat& P) {
        Kw("pard");
        if (P.IsTableRow()) Kw("intbl");
        if (P.Alignment == PFA_RIGHT) Kw("qr");
        else if (P.Alignment == PFA_CENTER) Kw("qc");
        else if (P.Alignment == PFA_JUSTIFY) Kw("qj");
        // The document gives the first line's indent and the offset of the later lines from it;
        // RTF gives the later lines' indent and the first line relative to that. StartIndent 300
        // with Offset 100 becomes \fi-100\li400.
        long long fi = -(long long)P.Offset, li = (long long)P.StartIndent + P.Offset;
        if (fi) Kw("fi", fi);
        if (li) Kw("li", li);
        if (P.RightIndent) Kw("ri", P.RightIndent);
        if (P.SpaceBefore) Kw("sb", P.SpaceBefore);
        if (P.SpaceAfter) Kw("sa", P.SpaceAfter);
        // With \slmult1 the value is in 240ths of a line, so 360 is one and a half lines and 480
        // is two. Rule 5 counts twentieths of a line, hence the factor 12: 20 gives 240, a single
        // line. A negative \sl means exactly that height, a positive one at least that.
        switch (P.LineSpacingRule) {
            case 1: Kw("sl", 360); Kw("slmult", 1); break;
            case 2: Kw("sl", 480); Kw("slmult", 1); break;
            case 3: Kw("sl", P.LineSpacing); Kw("slmult", 0); break;
            case 4: Kw("sl", -(long long)P.LineSpacing); Kw("slmult", 0); break;
            case 5: Kw("sl", (long long)P.LineSpacing * 12); Kw("slmult", 1); break;
            default: break;
        }
        if (P.Style) Kw("s", P.Style);
        if (P.OutlineLevel) Kw("outlinelevel", P.OutlineLevel);
        if (P.ShadingWeight) Kw("shading", P.ShadingWeight);
        // In a table row the tab array holds the cell edges, which RowPrefix has written as
        // \cellx.
        if (!P.IsTableRow())
            for (int i = 0; i < P.TabCount && i < MAX_TAB_STOPS; ++i) {
                LONG t = P.Tabs[i];
                // One value packs the position in the low 24 bits, the alignment in the next four
                // and the leader in the top four: 0x120005A0 is \tqr\tldot\tx1440. Alignment 0, a
                // left tab, has no keyword, and 4 is a bar tab, which takes \tb in place of \tx.
                // The alignment and leader keywords have to come before the position they belong
                // to.
                int align = (t >> 24) & 0xF, leader = (t >> 28) & 0xF;
                static const char* aligns[] = {nullptr, "tqc", "tqr", "tqdec"};
                static const char* leaders[] = {nullptr, "tldot", "tlhyph", "tlul", "tlth", "tleq"};
                if (align >= 1 && align <= 3) Kw(aligns[align]);
                if (leader >= 1 && leader <= 5) Kw(leaders[leader]);
                Kw(align == 4 ? "tb" : "tx", t & 0xFFFFFF);
            }
        if (P.Numbering) {
            Raw("{\\*");
            Kw("pn");
            if (P.Numbering == PFN_BULLET) {
                Kw("pnlvlblt");
            } else {
                Kw("pnlvlbody");
                static const char* kinds[] = {nullptr, nullptr, "pndec", "pnlcltr", "pnucltr", "pnlcrm", "pnucrm"};
                // The clamp keeps the index off the two null entries and inside the table.
                Kw(kinds[std::clamp<int>(P.Numbering, 2, 6)]);
            }
            if (P.NumberingStart) Kw("pnstart", P.NumberingStart);
            if (P.NumberingTab) Kw("pnindent", P.NumberingTab);
            // The texts around the number say its style to every reader; a style they cannot
            // say (any for a bullet but the first) follows in a group other readers skip.
            WORD said = PFNS_PAREN;
            if (P.Numbering == PFN_BULLET) {
                Raw("{");
                Kw("pntxtb");
                UnicodeChar(0x2022);
                Raw("}");
            } else {
                switch (P.NumberingStyle & 0xFF00) {
                    case PFNS_PARENS: Raw("{\\pntxtb (}{\\pntxta )}"); said = PFNS_PARENS; break;
                    case PFNS_PERIOD: Raw("{\\pntxta .}"); said = PFNS_PERIOD; break;
                    // A paragraph whose number is not shown looks like the plain style to other
                    // readers, so the value differs from said and goes out in the extra group.
                    case PFNS_PLAIN: case PFNS_NONUMBER: said = PFNS_PLAIN; break;
                    default: Raw("{\\pntxta )}"); break;
                }
            }
            // The whole value is compared, not just the bits the switch looked at, so any other
            // bit set in the style also brings the group.
            if (P.NumberingStyle != said) {
                Raw("{\\*");
                Kw("pnnumstyle", P.NumberingStyle);
                Raw("}");
            }
            Raw("}");
        }
    }

    // The row definition of paragraph Para: an edge for every cell its text has.
    void RowPrefix(TRichParaFormat P, int Para) {
        // P comes by value, so fitting the edges to the cells leaves the document's own paragraph
        // alone.
        Kw("trowd");
        Kw("trgaph", 108);
        Kw("trleft", -108);
        const std::u16string_view text = std::u16string_view(D.Text()).substr(
            size_t(D.ParagraphStart(Para)), size_t(D.ParagraphEnd(Para) - D.ParagraphStart(Para)));
        // A text with two tabs has three cells. The count has to match the \cell words that
        // follow: one for each tab from Text and one from Body at the row's end.
        FitRowCells(P, 1 + int(std::count(text.begin(), text.end(), u'\t')));
        for (int i = 0; i < P.TabCount && i < MAX_TAB_STOPS; ++i) Kw("cellx", P.Tabs[i] & 0xFFFFFF);
    }

    // --- Body --------------------------------------------------------------------------------
    int CodePageOf(const TRichCharFormat& F) const { return CharsetToCodePage(F.CharSet, kAnsiCodePage); }

    // The range has to lie within one format run, since F gives the code page for all of it. The
    // text is cut at object characters, and each stands for one object.
    void Chars(int S, int E, const TRichCharFormat& F, bool Table) {
        const std::u16string& t = D.Text();
        int i = S;
        while (i < E) {
            int j = i;
            while (j < E && t[size_t(j)] != kObjectChar) ++j;
            Text(std::u16string_view(t).substr(size_t(i), size_t(j - i)), CodePageOf(F), Table);
            if (j < E) {
                TRichObjectRef o = D.ObjectAt(j);
                // An object character with no object behind it is kept as a character, so the text
                // keeps its length.
                if (!o) UnicodeChar(kObjectChar);
                else if (FNoObjects) Literal(' ');
                else Raw(o->Rtf);
                ++j;
            }
            i = j;
        }
    }

    // Where the hidden link runs from R end, and their text: a link's instruction when it
    // reads as one.
    int LinkHiddenEnd(int R, const std::vector<std::pair<int, int>>& Runs, const std::vector<int>& Fmts,
                      std::u16string& Text) const {
        // Answers R itself, with an empty text, when the run there is not a hidden link run.
        Text.clear();
        for (; R < int(Runs.size()); ++R) {
            const TRichCharFormat& f = D.FormatByIndex(Fmts[size_t(R)]);
            if (!f.Link() || !f.Hidden()) break;
            Text += D.Text().substr(size_t(Runs[size_t(R)].first), size_t(Runs[size_t(R)].second - Runs[size_t(R)].first));
        }
        return R;
    }

    // A link from run R on: its instruction (the hidden runs there, when they read as one;
    // none otherwise), then its result: the visible link runs and the hidden ones no reader
    // takes for the next link's instruction, which a reader marks as the link's again.
    void Field(int& R, const std::vector<std::pair<int, int>>& Runs, const std::vector<int>& Fmts, bool Table) {
        // Formatting set inside an RTF group ends with the group. FCur is put back after each of
        // the two groups, so that the next Delta starts from the state the reader has fallen back
        // to.
        TRichCharFormat saved = FCur;
        std::u16string inst;
        int e = LinkHiddenEnd(R, Runs, Fmts, inst);
        Raw("{\\field{\\*\\fldinst{");
        // Hidden runs that do not read as an instruction are not used up here; they stay for the
        // result below, and the instruction group stays empty.
        if (e > R && IsLinkInstruction(inst)) {
            for (; R < e; ++R) {
                const TRichCharFormat& f = D.FormatByIndex(Fmts[size_t(R)]);
                // The instruction group is not shown in any case, so the hidden bit is left out
                // there. In the result it is kept and written as \v.
                Delta(Without(f, CFE_LINK | CFE_HIDDEN));
                Chars(Runs[size_t(R)].first, Runs[size_t(R)].second, f, Table);
            }
        }
        Raw("}}");
        FCur = saved;
        Raw("{\\fldrslt{");
        while (R < int(Runs.size()) && D.FormatByIndex(Fmts[size_t(R)]).Link()) {
            const TRichCharFormat& f = D.FormatByIndex(Fmts[size_t(R)]);
            if (f.Hidden()) {
                e = LinkHiddenEnd(R, Runs, Fmts, inst);
                // This hidden text opens the next link, so the field ends before it and
                // ParagraphText calls again from there. R has moved on by at least one run by
                // then, provided it stood on a link run at the call, so the caller's loop comes to
                // an end.
                if (IsLinkInstruction(inst)) break;
            } else {
                e = R + 1;
            }
            for (; R < e; ++R) {
                const TRichCharFormat& g = D.FormatByIndex(Fmts[size_t(R)]);
                Delta(Without(g, CFE_LINK));
                Chars(Runs[size_t(R)].first, Runs[size_t(R)].second, g, Table);
            }
        }
        Raw("}}}");
        FCur = saved;
    }

    // The runs are gathered first because Field has to look ahead over several of them.
    void ParagraphText(int A, int B, bool Table) {
        std::vector<std::pair<int, int>> runs;
        std::vector<int> fmts;
        D.ForEachRun(A, B, [&](int s, int e, int f) {
            runs.emplace_back(s, e);
            fmts.push_back(f);
        });
        for (int r = 0; r < int(runs.size());) {
            const TRichCharFormat& f = D.FormatByIndex(fmts[size_t(r)]);
            if (f.Link()) {
                Field(r, runs, fmts, Table);
                continue;
            }
            Delta(f);
            Chars(runs[size_t(r)].first, runs[size_t(r)].second, f, Table);
            ++r;
        }
    }

    void Body() {
        int p0 = D.ParagraphOf(FFrom), p1 = D.ParagraphOf(FTo);
        bool first = true;
        TRichParaFormat last;
        int number = 0;
        WORD numbering = 0;
        for (int p = 0; p < p0; ++p) {
            // Numbers continue from the paragraphs before the range.
            const TRichParaFormat& f = D.ParaFormat(p);
            // A change of numbering kind starts a new list at NumberingStart, or at 1 when that is
            // 0; within a list the start values of later paragraphs are ignored. ParagraphLabel
            // counts by the same rule, and the two have to stay in step.
            if (f.Numbering != numbering) number = f.NumberingStart ? f.NumberingStart : 1;
            else ++number;
            numbering = f.Numbering;
            if (!numbering) number = 0;
        }
        for (int p = p0; p <= p1; ++p) {
            const TRichParaFormat& pf = D.ParaFormat(p);
            if (pf.Numbering != numbering) number = pf.NumberingStart ? pf.NumberingStart : 1;
            else ++number;
            numbering = pf.Numbering;
            int ps = D.ParagraphStart(p), pe = D.ParagraphEnd(p);
            bool table = pf.IsTableRow();
            bool lastPara = p + 1 == D.ParagraphCount();
            // The paragraph's mark stands at pe, so it is written only if the range goes past it.
            // The last paragraph has no such mark; its end is written for a whole document alone.
            bool endInRange = pe < FTo && !lastPara;
            bool finalMark = FWhole && lastPara && FTo >= D.Length();
            int a = std::max(FFrom, ps), b = std::min(FTo, pe);
            // A range that ends right at the start of a paragraph takes nothing from it, not even
            // its properties. The first paragraph is exempt, so that an empty range still gives
            // its paragraph format.
            if (b <= a && !endInRange && !finalMark && !first) break;
            // Each row repeats its definition and properties, while other paragraphs rely on \par
            // handing the properties on and write them only when they change.
            if (table) {
                RowPrefix(pf, p);
                ParaProps(pf);
            } else if (first || !(pf == last)) {
                ParaProps(pf);
            }
            first = false;
            last = pf;
            // A paragraph entered in its middle gets no label text, though its \pn properties are
            // still written. The label is plain text for readers that do not know \pn, and its
            // group keeps it apart from the paragraph's own text.
            if (pf.Numbering && ps >= FFrom) {
                std::u16string label = NumberingLabel(pf, number);
                Raw("{");
                Kw("pntext");
                Text(label, CodePageOf(FCur), false);
                Kw("tab");
                Raw("}");
            }
            ParagraphText(a, b, table);
            if (endInRange || finalMark) {
                // The paragraph mark has a format of its own, which has to be in force before the
                // \par or \row that stands for it.
                Delta(endInRange ? D.FormatAt(pe) : D.FormatByIndex(D.FinalFormat()));
                if (table) {
                    Kw("cell");
                    Kw("row");
                } else {
                    Kw("par");
                }
                Raw("\r\n");
            }
        }
    }

    const TRichDocument& D;
    int FFrom, FTo;
    bool FWhole, FNoObjects;
    std::string Out;
    bool FNeedSpace = false;
    std::vector<TFontKey> FFonts;
    std::map<TFontKey, int> FFontIndex;
    std::vector<COLORREF> FColors;
    std::map<COLORREF, int> FColorIndex;
    // A set, so the style sheet comes out in ascending order with each style once.
    std::set<int> FStyles;
    TRichCharFormat FCur;
};

}  // namespace

// To is clamped against the From already settled, so a reversed range becomes an empty one: From
// 10 and To 4 give To 10 before snapping. Whole overrides both ends and also brings in the
// document's final paragraph mark.
std::string WriteRtf(const TRichDocument& Doc, int From, int To, bool Whole, bool NoObjects) {
    From = Doc.Snap(std::clamp(From, 0, Doc.Length()));
    To = Doc.Snap(std::clamp(To, From, Doc.Length()));
    if (Whole) {
        From = 0;
        To = Doc.Length();
    }
    return TRtfWriter(Doc, From, To, Whole, NoObjects).Run();
}

namespace {
// Hex of Bytes in lines of 128 digits.
void AppendHexLines(std::string& Out, std::string_view Bytes) {
    static const char* hex = "0123456789abcdef";
    Out.reserve(Out.size() + Bytes.size() * 2 + Bytes.size() / 64 + 2);
    for (size_t i = 0; i < Bytes.size(); ++i) {
        // The first byte also gets a line break before it. It parts the digits from the control
        // word the caller has just written; without it, \pichgoal1440 would run on into the
        // picture's first digits.
        if (i % 64 == 0) Out += '\n';
        const auto b = uint8_t(Bytes[i]);
        Out += hex[b >> 4];
        Out += hex[b & 15];
    }
}
}  // namespace

// Builds one self-contained group: the object's data and, for readers that cannot use it, a
// picture as its result. DibWidth and DibHeight go into the picture's own size, while the sizes in
// twips say how large both object and picture are shown.
std::string ObjectGroupRtf(std::string_view ClassName, std::string_view ObjData, int WidthTwips, int HeightTwips,
                           std::string_view Dib, int DibWidth, int DibHeight) {
    std::string out = "{\\object\\objemb{\\*\\objclass ";
    for (char c : ClassName) {
        // Bare braces or backslashes in the name would end the group early or read as control
        // words.
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    out += "}\\objw" + std::to_string(WidthTwips) + "\\objh" + std::to_string(HeightTwips) + "{\\*\\objdata";
    AppendHexLines(out, ObjData);
    out += "\n}{\\result{\\pict\\dibitmap0\\picw" + std::to_string(DibWidth) + "\\pich" + std::to_string(DibHeight) +
           "\\picwgoal" + std::to_string(WidthTwips) + "\\pichgoal" + std::to_string(HeightTwips);
    AppendHexLines(out, Dib);
    out += "\n}}}";
    return out;
}

// Walks back over neighbours of the same numbering kind to the list's first paragraph, whose start
// value counts for the whole list. With a start of 3, the third paragraph is numbered 5. The
// label's style comes from the paragraph itself. An unnumbered paragraph gives an empty text.
std::u16string ParagraphLabel(const TRichDocument& Doc, int P) {
    const TRichParaFormat& f = Doc.ParaFormat(P);
    if (!f.Numbering) return {};
    int first = P;
    while (first > 0 && Doc.ParaFormat(first - 1).Numbering == f.Numbering) --first;
    int start = Doc.ParaFormat(first).NumberingStart;
    return NumberingLabel(f, (start ? start : 1) + (P - first));
}

}  // namespace tarvex
