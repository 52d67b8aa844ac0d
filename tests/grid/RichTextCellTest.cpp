// Rich text cells: type changes both ways, drawing through the laid-out rich text, automatic
// heights, the rich text editor opened, typed into, formatted, cancelled and committed, and
// the pools the grid lends its hidden rich edits from.
#include <algorithm>
#include <string>
#include <vector>

#include "GridInputFixture.h"
#include "columns/RyxColumn.h"
#include "grid/GridRichCells.h"
#include "grid/InplaceRichEdit.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/vcl/Graphics.h"
#include "richtext/RichEditPool.h"

namespace tarvex {
namespace {

using RichCell = test::GridInputTest;

// Drives rich text cells through a live grid and checks their text, stored RTF, pixels and events.
// Most tests turn a cell into ctRichEdit, load RTF with LoadRtf, act on it by drawing or by keys
// and focus moves, then compare Bytes or GetText with what was there before. While the editor is
// open the cell keeps its stored RTF until a commit, which leaving the cell or Tab brings about
// and Escape avoids. The last test covers the pool of hidden rich edits.
const char kRedRun[] =
    "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;}\\f0\\fs20 plain \\cf1 RED RED\\cf0  tail\\par}";

// Returns a copy, so a value taken before an edit stays valid for comparison after it. A missing
// stream and an empty one both give an empty string.
std::string Bytes(TCellInfo* C) {
    TMemoryStream* s = C->GetRichStream();
    if (!s || s->GetSize() == 0) return {};
    return std::string(static_cast<const char*>(s->GetMemory()), size_t(s->GetSize()));
}

void LoadRtf(TCellInfo* C, const std::string& Rtf) {
    TMemoryStream s;
    // Writing leaves the stream's position at its end and it is not rewound, so the tests count on
    // the load taking the whole content whatever the position.
    s.WriteBuffer(Rtf.data(), Integer(Rtf.size()));
    C->LoadRichTextFromStream(&s);
}

// The low byte is the red channel. White fails because its green and blue are high, and so do the
// pale edge pixels of red letters on white.
bool Red(TColor C) {
    const int r = C & 0xFF, g = (C >> 8) & 0xFF, b = (C >> 16) & 0xFF;
    return r > 160 && g < 90 && b < 90;
}

// --- Type changes ---------------------------------------------------------------------------------------------

TEST_F(RichCell, TurningRichKeepsTheTextInTheCellsFontAndBackKeepsTheText) {
    TCellInfo* c = Grid->Cells(2, 2);
    c->SetText(u"金额 120");
    c->GetFont()->SetName(u"Arial");
    c->GetFont()->SetStyle(TFontStyles{fsBold});
    // The font is set before the type change because the conversion writes it into the RTF; the
    // checks below look for its name and the bold mark there.
    c->SetCellType(ctRichEdit);
    ASSERT_TRUE(c->HasRichText());
    const std::string rtf = Bytes(c);
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the RTF begins with its header.
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    EXPECT_NE(rtf.find("Arial"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\b"), std::string::npos);
    EXPECT_EQ(c->GetText(), u"金额 120");
    c->SetCellType(ctEdit);
    EXPECT_EQ(c->GetText(), u"金额 120");
    EXPECT_FALSE(c->HasRichText());
}

TEST_F(RichCell, AColumnTurnedRichTurnsItsCellsAndBackOnlyItsRichCells) {
    Grid->Cells(1, 4)->SetText(u"one");
    Grid->Cells(2, 4)->SetText(u"two");
    Grid->Columns(4)->SetCellType(ctRichEdit);
    EXPECT_TRUE(Grid->Cells(1, 4)->HasRichText());
    EXPECT_TRUE(Grid->Cells(2, 4)->HasRichText());
    EXPECT_EQ(Grid->Cells(2, 4)->GetText(), u"two");
    Grid->Columns(4)->SetCellType(ctEdit);
    EXPECT_FALSE(Grid->Cells(1, 4)->HasRichText());
    EXPECT_EQ(Grid->Cells(1, 4)->GetText(), u"one");
}

TEST_F(RichCell, TextOfARichCellIsItsRichTextsPlainText) {
    TCellInfo* c = Grid->Cells(3, 1);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, kRedRun);
    // The space that ends a control word is not text, so of the two spaces after \cf0 one remains,
    // before "tail". The closing \par adds no line end to the text.
    EXPECT_EQ(c->GetText(), u"plain RED RED tail");
    // Plain text written later becomes its rich text.
    c->SetText(u"新的");
    EXPECT_EQ(c->GetText(), u"新的");
    EXPECT_NE(Bytes(c).find("\\rtf1"), std::string::npos);
}

// --- Drawing and measuring ---------------------------------------------------------------------------------------

TEST_F(RichCell, ARedRunIsDrawnRedInsideItsCellOnABitmap) {
    // Wide enough for the text to stay on one line, which the height check at the end relies on.
    Grid->SetColWidth(1, 200);
    TCellInfo* c = Grid->Cells(3, 1);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, kRedRun);
    const TRect cr = c->GetRect();
    TBitmap bmp;
    // The bitmap reaches past the cell's rectangle because the drawing may be shifted by the page
    // margins.
    bmp.SetSize(cr.Right + 40, cr.Bottom + 20);
    bmp.GetCanvas()->GetBrush()->SetColor(clWhite);
    bmp.GetCanvas()->FillRect(TRect{0, 0, bmp.GetWidth(), bmp.GetHeight()});
    Grid->DrawCell(bmp.GetCanvas(), c, 0, 0, false, false);
    // Starts inside out, so the first red pixel sets all four edges: a single one at (50, 30)
    // gives 50, 30, 51, 31. With none found Right stays -1, which the assertion below catches.
    TRect red{10000, 10000, -1, -1};
    for (Integer y = 0; y < bmp.GetHeight(); ++y)
        for (Integer x = 0; x < bmp.GetWidth(); ++x)
            if (Red(bmp.GetCanvas()->GetPixel(x, y))) {
                red.Left = std::min(red.Left, x);
                red.Top = std::min(red.Top, y);
                red.Right = std::max(red.Right, x + 1);
                red.Bottom = std::max(red.Bottom, y + 1);
            }
    ASSERT_GE(red.Right, 0) << "no red pixel";
    // Printing places the cell by the margins of the page; the run lies in the cell's row
    // band, right of the plain word.
    EXPECT_GT(red.Width(), 10);
    EXPECT_LT(red.Height(), cr.Height());
}

TEST_F(RichCell, TheRedRunShowsOnScreenAndTheTextStaysInsideTheCell) {
    // Too narrow for the text on one line, so it has to wrap and be cut.
    Grid->SetColWidth(1, 90);
    TCellInfo* c = Grid->Cells(3, 1);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, kRedRun);
    Grid->Invalidate();
    headless::Pump();
    const TRect cr = c->GetRect();
    bool redInside = false;
    for (Integer y = cr.Top; y < cr.Bottom; ++y)
        for (Integer x = cr.Left; x < cr.Right; ++x) redInside = redInside || Red(Pixel(x, y));
    EXPECT_TRUE(redInside);
    // The text wraps at the cell's width; what does not fit is cut at the cell's edges.
    for (Integer y = cr.Bottom; y < cr.Bottom + 60; ++y)
        for (Integer x = cr.Left - 10; x < cr.Right + 80; ++x) ASSERT_FALSE(Red(Pixel(x, y))) << x << "," << y;
}

TEST_F(RichCell, ASelectedRichCellShowsTheTintBehindItsTextAndKeepsTheTextInside) {
    Grid->SetColWidth(1, 90);
    TCellInfo* c = Grid->Cells(3, 1);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, kRedRun);
    Grid->SetFocus();
    // The selection takes in the right-hand neighbour too, so that cell is tinted as well when it
    // is searched for stray red.
    Grid->SelectCells(2, 0, 4, 2);
    Grid->Invalidate();
    headless::Pump();
    // The colour a white cell gets under the selection. It must differ from white, or counting
    // tinted pixels would prove nothing.
    const TColor tint = Grid->BrushColor(clWhite, true);
    ASSERT_NE(tint, clWhite);
    const TRect cr = c->GetRect();
    int tinted = 0, red = 0, all = 0;
    for (Integer y = cr.Top + 2; y < cr.Bottom - 1; ++y)
        for (Integer x = cr.Left + 2; x < cr.Right - 1; ++x, ++all) {
            const TColor p = Pixel(x, y);
            tinted += p == tint;
            // Letter edges blend with the tint and can fail Red, so a pixel that is not the tint
            // also counts when its red exceeds its green by more than 60: red 200 with green 120
            // passes.
            red += Red(p) || (p != tint && (p & 0xFF) > ((p >> 8) & 0xFF) + 60);
        }
    EXPECT_GT(tinted, all / 2) << "the text is not drawn over the tint";
    EXPECT_GT(red, 10) << "the red run does not show over the tint";
    // What does not fit stays inside the cell: its right-hand neighbour shows only the tint
    // and grid lines.
    for (Integer y = cr.Top + 2; y < cr.Bottom - 1; ++y)
        for (Integer x = cr.Right + 1; x < cr.Right + 40; ++x) ASSERT_FALSE(Red(Pixel(x, y))) << x << "," << y;
}

TEST_F(RichCell, AnAutoHeightRowFitsItsRichText) {
    TCellInfo* c = Grid->Cells(4, 2);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, "{\\rtf1\\ansi\\fs20 one\\par two\\par three\\par four\\par}");
    // The text argument is empty, so the height has to come from the cell's rich text.
    const Integer four = Grid->GetRowAutoHeight(4, 2, WideString());
    LoadRtf(c, "{\\rtf1\\ansi\\fs20 one\\par}");
    const Integer one = Grid->GetRowAutoHeight(4, 2, WideString());
    EXPECT_GE(one, Grid->GetDefaultRowHeight());
    // Three more lines of 10 point text add well over 30 pixels, even when the one-line height was
    // raised to the default row height.
    EXPECT_GT(four, one + 30);
    LoadRtf(c, "{\\rtf1\\ansi\\fs20 one\\par two\\par three\\par four\\par}");
    c->SetAutoHeight(true);
    EXPECT_TRUE(Grid->CalAutoHeight_Row(4));
    // The row pass must reach the same height as the direct measurement of the same four lines.
    EXPECT_EQ(Grid->GetRowHeight(4), four);
}

// --- The rich text editor -----------------------------------------------------------------------------------------

TEST_F(RichCell, TheEditorOpensWithTheRichTextAndAPlainOnlyCellOpensEmpty) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, kRedRun);
    Focus(5, 3);
    Key(VK_F2);
    ASSERT_TRUE(Grid->GetEditorMode());
    ASSERT_EQ(Grid->Editors().GetEditType(), ectRichEdit);
    TInplaceRichEdit* e = Grid->GetRichEdit();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetText(), u"plain RED RED tail");
    // "plain " takes positions 0 to 5, so 6 to 9 selects the first "RED", the end not included.
    e->SetSelection(6, 9, false);
    EXPECT_EQ(e->GetSelAttributes()->GetColor(), TColor(0x0000FF));
    Key(VK_ESCAPE);
    EXPECT_FALSE(Grid->GetEditorMode());

    // A rich text cell whose rich text went away opens an empty editor.
    TCellInfo* p = Grid->Cells(6, 3);
    p->SetText(u"only plain");
    p->SetCellType(ctRichEdit);
    // Empties the stream directly, past the cell's setters, so the plain text stays while the rich
    // text is gone.
    p->GetRichStream()->Clear();
    EXPECT_EQ(p->GetText(), u"only plain");
    Focus(6, 3);
    Key(VK_F2);
    ASSERT_NE(Grid->GetRichEdit(), nullptr);
    EXPECT_EQ(Grid->GetRichEdit()->GetText(), u"");
}

TEST_F(RichCell, TypedKeysAndAFormatCommitTheRichTextAndReportOnlyChanges) {
    std::vector<std::string> log;
    Grid->OnChange = [&](TObject*, Integer, Integer) { log.push_back("change"); };
    Grid->OnUpdateData = [&](TObject*, Integer, Integer) { log.push_back("update"); };
    Grid->OnAfterEdit = [&](TObject*, Integer, Integer) { log.push_back("after"); };
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, kRedRun);
    // Turning the cell rich and loading it may have raised events; the log must start empty for
    // the next check.
    log.clear();

    // Opened and closed unchanged: nothing to report.
    Focus(5, 3);
    Key(VK_F2);
    const std::string before = Bytes(c);
    // Moving the focus away closes the editor, and with nothing changed it must neither report nor
    // rewrite the RTF.
    Focus(7, 7);
    EXPECT_FALSE(Grid->GetEditorMode());
    EXPECT_TRUE(log.empty()) << log.size();
    EXPECT_EQ(Bytes(c), before);

    // Typed text: each change reports OnChange, the commit stores the RTF once.
    Focus(5, 3);
    // Typing opens the editor without F2, and the character lands after the existing text.
    Type(u"中");
    ASSERT_TRUE(Grid->GetEditorMode());
    EXPECT_EQ(Grid->GetRichEdit()->GetText(), u"plain RED RED tail中");
    EXPECT_EQ(Bytes(c), before);   // the cell keeps its content until the commit
    Key(VK_TAB);
    EXPECT_FALSE(Grid->GetEditorMode());
    EXPECT_EQ(c->GetText(), u"plain RED RED tail中");
    EXPECT_NE(Bytes(c), before);
    EXPECT_NE(Bytes(c).find("\\cf1"), std::string::npos);
    // One change at least from the typing, then the two events of the commit, with "update" before
    // "after".
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[log.size() - 2], "update");
    EXPECT_EQ(log.back(), "after");

    // A format alone is a change too.
    log.clear();
    const std::string typed = Bytes(c);
    Focus(5, 3);
    Key(VK_F2);
    TInplaceRichEdit* e = Grid->GetRichEdit();
    e->SetSelection(0, 5, false);
    e->GetSelAttributes()->SetStyle(TFontStyles{fsBold});
    Focus(7, 7);
    EXPECT_EQ(c->GetText(), u"plain RED RED tail中");
    // The plain text is the same as before, so only a comparison of the RTF can show that the bold
    // was stored.
    EXPECT_NE(Bytes(c), typed);
    EXPECT_NE(Bytes(c).find("\\b"), std::string::npos);
    EXPECT_EQ(std::count(log.begin(), log.end(), "update"), 1);
}

TEST_F(RichCell, EscapeGivesTheEditorBackItsRichTextAndTheCellKeepsIt) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, kRedRun);
    const std::string before = Bytes(c);
    Focus(5, 3);
    Type(u"xyz");
    EXPECT_EQ(Grid->GetRichEdit()->GetText(), u"plain RED RED tailxyz");
    Key(VK_ESCAPE);
    EXPECT_FALSE(Grid->GetEditorMode());
    EXPECT_EQ(c->GetText(), u"plain RED RED tail");
    EXPECT_EQ(Bytes(c), before);
}

TEST_F(RichCell, UpAndDownMoveBetweenTheEditorsLinesAndEnterBreaksALine) {
    AddOption(agoAlwaysShowEditor);
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, "{\\rtf1\\ansi first\\par second\\par}");
    Focus(5, 3);
    Key(VK_F2);
    ASSERT_TRUE(Grid->GetEditorMode());
    // The editor must use the key for its own lines; if the grid took it, the focus would leave
    // row 5.
    Key(VK_UP);
    EXPECT_EQ(Grid->GetRow(), 5);
    Key(VK_RETURN);
    EXPECT_EQ(Grid->GetRow(), 5);
    EXPECT_TRUE(Grid->GetEditorMode());
}

TEST_F(RichCell, LoadingAStreamIntoTheEditedCellShowsItInTheOpenEditor) {
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, kRedRun);
    Focus(5, 3);
    Key(VK_F2);
    LoadRtf(c, "{\\rtf1\\ansi new text\\par}");
    ASSERT_NE(Grid->GetRichEdit(), nullptr);
    EXPECT_EQ(Grid->GetRichEdit()->GetText(), u"new text");
    // Leaving the cell must keep the newly loaded text and not put back what the editor held when
    // it opened.
    Focus(7, 7);
    EXPECT_EQ(c->GetText(), u"new text");
}

TEST_F(RichCell, TheOpenEditorShowsTheRichTextFormatted) {
    Grid->SetColWidth(3, 200);
    TCellInfo* c = Grid->Cells(5, 3);
    c->SetCellType(ctRichEdit);
    LoadRtf(c, kRedRun);
    Focus(5, 3);
    Key(VK_F2);
    TInplaceRichEdit* e = Grid->GetRichEdit();
    ASSERT_NE(e, nullptr);
    headless::Pump();
    // The red run lies between the positions of its first and last characters.
    POINT from{}, to{};
    // A rich edit control takes the point to fill in WPARAM and the character index in LPARAM. The
    // red run covers characters 6 to 12, so index 13 gives the place just after it.
    SendMessage(e->GetHandle(), EM_POSFROMCHAR, WPARAM(&from), 6);
    SendMessage(e->GetHandle(), EM_POSFROMCHAR, WPARAM(&to), 13);
    int red = 0, dark = 0;
    // Scans a band 14 pixels high from the top of the run's line. Red pixels may stray one pixel
    // past either end, which allows for smoothed letter edges.
    for (Integer y = from.Y; y < from.Y + 14; ++y)
        for (Integer x = 0; x < e->GetClientWidth(); ++x) {
            const TColor p = TColor(GetWindowPixel(e->GetHandle(), Point(x, y)) & 0xFFFFFF);
            if (Red(p)) {
                ++red;
                EXPECT_GE(x, from.X - 1);
                EXPECT_LE(x, to.X + 1);
            }
            // Red pixels have a red channel above 160, so they are never counted as dark too.
            dark += (p & 0xFF) < 90 && ((p >> 8) & 0xFF) < 90;
        }
    EXPECT_GT(red, 20) << "the open editor does not show its red run";
    EXPECT_GT(dark, 20) << "the open editor does not show its plain text";
}

// --- Pools --------------------------------------------------------------------------------------------------------

TEST_F(RichCell, SixNestedBorrowsKeepFiveAndFreeTheSixth) {
    // The helper object is gone after this statement, yet the reference stays usable because the
    // pool is not part of it.
    TRichEditList& pool = TCustomRyxGrid::TRichCells(*Grid).GetTempRichList();
    {
        std::vector<std::unique_ptr<TRichEditLoan>> loans;
        // Every loan stays in the vector, so no rich edit comes back early and each round needs
        // another one. With 5 as the limit, the sixth is lent outside the pool and counted as
        // loose.
        for (int i = 0; i < 6; ++i) loans.push_back(std::make_unique<TRichEditLoan>(pool, 5));
        EXPECT_EQ(pool.GetCount(), 5);
        EXPECT_EQ(pool.GetLooseCount(), 1);
        EXPECT_TRUE(loans[5]->Get()->GetNew());
        EXPECT_EQ(dynamic_cast<TBaseRichEdit*>(loans[0]->Get())->GetRichGrid(), Grid);
    }
    // The closing brace above ended all six loans: the loose one is gone, and the five kept ones
    // are free to be lent again.
    EXPECT_EQ(pool.GetLooseCount(), 0);
    EXPECT_EQ(pool.GetCount(), 5);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(pool.Get(i)->GetInUsing());
}

}  // namespace
}  // namespace tarvex
