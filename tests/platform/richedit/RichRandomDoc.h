// Random documents in the form rich text keeps exactly: sizes in half points, offsets and
// kerning in tens of twips, hidden link text that is a HYPERLINK instruction, bullets with
// the plain numbering style, table rows whose cell stops carry no alignment.
#pragma once

#include <algorithm>
#include <random>

#include "platform/richedit/Rtf.h"

namespace tarvex::test {

// Draws pseudo-random rich text documents from one seeded generator. Document strings together
// runs of formatted text, link pairs and pictures, closes each paragraph but the last with a drawn
// format, and then sets the last paragraph's format and the final mark apart from the text. All
// choices come from the one generator, so a seed fixes the sequence, and adding, dropping or
// reordering a draw changes whatever is drawn after it. Ranges have to stay within what the rich
// text keywords can express, since a value that is rounded on the way out comes back different.
class TRandomDoc {
public:
    explicit TRandomDoc(unsigned Seed) : R(Seed) {}

    // Both bounds are included, so an index into an array of n entries needs Int(0, n - 1).
    int Int(int Lo, int Hi) { return std::uniform_int_distribution<int>(Lo, Hi)(R); }
    // Int(0, 99) has a hundred equally likely values, so Chance(15) holds for 0 to 14; 0 never
    // holds and 100 always does.
    bool Chance(int Percent) { return Int(0, 99) < Percent; }

    TRichCharFormat CharFormat() {
        static const struct { const char16_t* Face; BYTE CharSet, Pf; } fonts[] = {
            {u"宋体", 134, 0}, {u"Arial", 0, 0x22}, {u"Tahoma", 0, 0x20}, {u"黑体", 134, 0x02},
            {u"Courier New", 0, 0x31}, {u"Times New Roman", 0, 0x12}};
        TRichCharFormat f;
        // The upper bound is the last index of the six fonts and has to follow the table when an
        // entry is added or removed.
        const auto& font = fonts[Int(0, 5)];
        f.Face = font.Face;
        f.CharSet = font.CharSet;
        f.PitchAndFamily = font.Pf;
        // Twips, 80 to 720. A half point is ten twips, so a multiple of ten divides evenly into
        // the half points that \fs counts.
        f.Height = Int(8, 72) * 10;
        f.Effects = CFE_AUTOCOLOR | CFE_AUTOBACKCOLOR;
        static const DWORD effects[] = {CFE_BOLD, CFE_ITALIC, CFE_STRIKEOUT, CFE_PROTECTED, CFE_HIDDEN, CFE_ALLCAPS,
                                        CFE_SMALLCAPS, CFE_OUTLINE, CFE_SHADOW, CFE_EMBOSS, CFE_IMPRINT, CFE_REVISED,
                                        CFE_DISABLED};
        for (DWORD e : effects)
            if (Chance(15)) f.Effects |= e;
        if (Chance(20)) {
            f.Effects |= CFE_UNDERLINE;
            f.UnderlineType = BYTE(Int(1, 5));
        }
        // One draw decides both, so a run is never subscript and superscript at once; 0 and 3 to 6
        // leave it on the line.
        int script = Int(0, 6);
        if (script == 1) f.Effects |= CFE_SUBSCRIPT;
        if (script == 2) f.Effects |= CFE_SUPERSCRIPT;
        if (Chance(15)) f.Offset = Int(-20, 20) * 10;
        // An explicit colour has to clear the automatic flag as well; the comma keeps both
        // assignments under the one condition.
        if (Chance(40)) f.Effects &= ~CFE_AUTOCOLOR, f.TextColor = RGB(Int(0, 255), Int(0, 255), Int(0, 255));
        if (Chance(20)) f.Effects &= ~CFE_AUTOBACKCOLOR, f.BackColor = RGB(Int(0, 255), Int(0, 255), Int(0, 255));
        if (Chance(10)) f.Spacing = SHORT(Int(-40, 200));
        if (Chance(10)) f.Kerning = WORD(Int(1, 30) * 10);
        if (Chance(15)) f.Lcid = DWORD(Int(0, 1) ? 2052 : 1033);
        if (Chance(5)) f.Style = SHORT(Int(1, 5));
        if (Chance(5)) f.Animation = BYTE(Int(1, 6));
        if (Chance(5)) f.RevAuthor = BYTE(Int(1, 9));
        // Follows the bold bit, so it has to come after the loop that draws the effects.
        f.Weight = (f.Effects & CFE_BOLD) ? FW_BOLD : FW_NORMAL;
        return f;
    }

    TRichParaFormat ParaFormat() {
        TRichParaFormat p;
        p.Alignment = WORD(Int(1, 4));
        if (Chance(40)) p.StartIndent = Int(0, 2000);
        // Counts from the first line to the lines after it: -500 starts them 500 twips to the left
        // of the first, a positive value makes a hanging indent.
        if (Chance(40)) p.Offset = Int(-500, 1000);
        if (Chance(30)) p.RightIndent = Int(0, 1000);
        if (Chance(30)) {
            p.TabCount = SHORT(Int(1, 6));
            int x = 0;
            for (int i = 0; i < p.TabCount; ++i) {
                // Each step is at least 100, so the stops rise strictly; six steps of 1500 reach
                // 9000, well inside the low 24 bits that hold the position.
                x += Int(100, 1500);
                // Position in the low 24 bits, alignment in the next four, leader in the top four:
                // a right-aligned stop at 2000 with dots is 2000 | (2 << 24) | (1 << 28).
                p.Tabs[i] = x | (Int(0, 4) << 24) | (Int(0, 5) << 28);
            }
        }
        if (Chance(30)) p.SpaceBefore = Int(0, 600);
        if (Chance(30)) p.SpaceAfter = Int(0, 600);
        switch (Int(0, 8)) {
            case 1: p.LineSpacingRule = 1; break;
            case 2: p.LineSpacingRule = 2; break;
            case 3: p.LineSpacingRule = 3, p.LineSpacing = Int(1, 800); break;
            case 4: p.LineSpacingRule = 4, p.LineSpacing = Int(1, 800); break;
            // Twentieths of a line: 20 is single, 50 to 120 is two and a half to six lines. 30 and
            // 40 stay out because they are read back as rules 1 and 2.
            case 5: p.LineSpacingRule = 5, p.LineSpacing = Int(0, 1) ? 20 : Int(50, 120); break;
            default: break;
        }
        if (Chance(10)) p.Style = SHORT(Int(1, 9));
        if (Chance(10)) p.OutlineLevel = BYTE(Int(1, 8));
        if (Chance(5)) p.ShadingWeight = WORD(Int(1, 100));
        // Style, start and tab are drawn only together with a numbering, as the reader drops these
        // details from a paragraph that has none.
        if (Chance(30)) {
            p.Numbering = WORD(Int(1, 6));
            if (p.Numbering != PFN_BULLET) {
                static const WORD styles[] = {PFNS_PAREN, PFNS_PARENS, PFNS_PERIOD, PFNS_PLAIN};
                p.NumberingStyle = styles[Int(0, 3)];
            }
            if (Chance(50)) p.NumberingStart = WORD(Int(1, 30));
            if (Chance(30)) p.NumberingTab = WORD(Int(1, 720));
        }
        if (Chance(8)) {
            p.Effects = PFE_TABLECELL;
            p.TabCount = SHORT(Int(1, 6));
            int x = 0;
            // The plain tab stops drawn above may have filled more entries than the row will have;
            // six old stops under a new count of two would leave four behind.
            for (int i = 0; i < MAX_TAB_STOPS; ++i) p.Tabs[i] = 0;
            // These edges are provisional: the number of cells is known only from the text, and
            // Document fits the row to it.
            for (int i = 0; i < p.TabCount; ++i) p.Tabs[i] = (x += Int(300, 2000));
        }
        return p;
    }

    std::u16string Text(int N) {
        // Holds the characters that need escaping, tabs and line breaks, and letters from several
        // code pages. It has no carriage return, which would end a paragraph, and no double quote,
        // which would end a link's address early.
        static const char16_t pool[] = u"abcdefgXYZ 0129 ,.;!?\\{}中文字体表格宋黑年月日ßé€\u2022\u00a0\u2014\t\u000b\u0101";
        std::u16string s;
        for (int i = 0; i < N; ++i) {
            if (Chance(2)) {
                // Appends a surrogate pair, so the result can be longer than N code units.
                s += u"\U0001F600";   // outside every code page
                continue;
            }
            s.push_back(pool[Int(0, int(std::char_traits<char16_t>::length(pool)) - 1)]);
        }
        return s;
    }

    std::shared_ptr<TRichObject> Picture() {
        auto o = std::make_shared<TRichObject>();
        int w = Int(1, 4), h = Int(1, 4);
        // The hexadecimal digits after the keywords spell the same four bytes as PictData below,
        // and the goals equal the twip sizes; the three have to be changed together.
        o->Rtf = "{\\pict\\dibitmap0\\picw" + std::to_string(w) + "\\pich" + std::to_string(h) +
                 "\\picwgoal" + std::to_string(w * 300) + "\\pichgoal" + std::to_string(h * 300) + " 28000000}";
        o->WidthTwips = w * 300;
        o->HeightTwips = h * 300;
        o->PictType = TRichObject::ptDib;
        // The length is given because the bytes contain NULs, at which a plain C string would end.
        o->PictData = std::string("\x28\0\0\0", 4);
        return o;
    }

    TRichDocument Document(int Paragraphs) {
        TRichDocument d;
        TRichFragment f;
        // A table row has an edge for each of its cells, as the reader makes it.
        auto fit = [](TRichParaFormat P, std::u16string_view Text) {
            // Cells are parted by tabs, so a text with two tabs has three cells and gets three
            // edges.
            if (P.IsTableRow()) FitRowCells(P, 1 + int(std::count(Text.begin(), Text.end(), u'\t')));
            return P;
        };
        size_t start = 0;
        for (int p = 0; p < Paragraphs; ++p) {
            // May be 0, which gives an empty paragraph.
            int pieces = Int(0, 5);
            for (int i = 0; i < pieces; ++i) {
                TRichCharFormat c = CharFormat();
                int kind = Int(0, 12);
                if (kind == 0) {
                    TRichCharFormat inst = c, res = c;
                    inst.Effects |= CFE_HIDDEN | CFE_LINK;
                    // The drawn format may itself be hidden; the bit is cleared so that the result
                    // stays visible and differs from its instruction.
                    res.Effects = (res.Effects | CFE_LINK) & ~CFE_HIDDEN;
                    f.Append(u"HYPERLINK \"http://example.com/" + Text(3) + u"\"", &inst);
                    f.Append(u"link " + Text(Int(1, 6)), &res);
                } else if (kind == 1) {
                    f.AppendObject(Picture(), &c);
                } else {
                    c.Effects &= ~CFE_LINK;
                    f.Append(Text(Int(1, 12)), &c);
                }
            }
            if (p + 1 < Paragraphs) {
                TRichCharFormat c = CharFormat();
                // The text from start on is the whole paragraph, links' instructions included, so
                // tabs in those count as cells too. The format is worked out before the end mark
                // is appended.
                f.AppendEnd(u"\r", &c, fit(ParaFormat(), std::u16string_view(f.Text).substr(start)));
                start = f.Text.size();
            }
        }
        d.Replace(0, 0, f);
        // The last paragraph has no end mark to carry its format, so it is set on the document,
        // after Replace has brought in the paragraphs; start still points at its first character.
        d.SetParaFormat(d.ParagraphCount() - 1, fit(ParaFormat(), std::u16string_view(f.Text).substr(start)));
        d.SetFinalFormat(d.InternChar(CharFormat()));
        return d;
    }

    std::mt19937 R;
};

}  // namespace tarvex::test
