// The Report tab: its dispatcher, one handler per row writing one print setting of the
// designer's print component, the section font editors, the paper list behind PageSize and
// the refresh that writes the settings back into the rows.
#include <string_view>

#include "../cells/RyxConsts.h"
#include "../controls/RyxDialogs.h"
#include "CellDesigner.h"
#include "PrinterPapers.h"
#include "PropertyTables.h"
#include "PropertyWindow.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"
#include "../print/ReportObj.h"
#include "../print/RyxPrint.h"

namespace tarvex {

namespace {

// The setting written, then the design changed.
template <class F>
void Setting(TfrmDesign* D, F Set) {
    // The setter works on the designer's own print component, so a new value takes effect at once;
    // there is no pending copy to apply or cancel.
    Set(*D->GetRyxPrint());
    // Old and new value are not compared, so writing the value a setting already has marks the
    // design as changed too.
    D->FModified = true;
}

}  // namespace

// Entry point for an edit in the Report tab. Item is the inspector's row number; it is turned into
// the row's name, the name into an entry of the report table, and that entry's Set is run with the
// designer and the new value. The name is the only link between row and table, so the two must be
// kept spelled alike.
void TfrmDesign::OnReportModify(int Item) {
    // UpdateReportProperty holds this flag while it fills the rows. Without the test, a refresh
    // that raised this event would write the values straight back into the print component and
    // mark an untouched design as changed.
    if (Updating) return;
    TInspector* insp = frmInspForm->GetReportInspector();
    // The name is the search key, so blanks around the inspector's text are cut off first.
    const WideString name = Trim(insp->GetItemName(Item));
    const Variant value = insp->GetPropValue(Item);
    FModified = true;
    // Two misses are tolerated: a name the table does not know and a row whose Set is empty. In
    // both cases nothing is written to the print component.
    if (const TReportRow* row = FindReportRow(name); row && row->Set) row->Set(*this, value);
}

// Setting calls the lambda before it returns and keeps no copy of it, so V can be captured by
// reference here and in the handlers that follow. A new handler only has to pick the setter and
// the Variant conversion that suit its row.
void TfrmDesign::ColorPrinterChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetColorPrinter(V.AsBoolean()); }); }
void TfrmDesign::DisablePrintChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetDisablePrint(V.AsBoolean()); }); }
void TfrmDesign::DocumentNameChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.SetDocumentName(V.AsWideString()); });
}
// The Footer_ handlers fetch the section object anew on each call and set one property of it; the
// section's other properties are not written.
void TfrmDesign::Footer_RightTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetFooter()->SetRightText(V.AsWideString()); });
}
void TfrmDesign::Footer_LeftTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetFooter()->SetLeftText(V.AsWideString()); });
}
void TfrmDesign::Footer_MiddleTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetFooter()->SetMiddleText(V.AsWideString()); });
}
void TfrmDesign::Footer_ColorChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetFooter()->SetColor(TColor(V.AsInteger())); });
}
// This count and the footer rows below are set on the print component itself, not on the object
// behind GetFooter(), so they are separate from the Footer_ rows.
void TfrmDesign::FooterColumnsChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetFooterColumns(V.AsInteger()); }); }
void TfrmDesign::ReportFooterRowsChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.SetFooterRows(V.AsInteger()); });
}
void TfrmDesign::HorzAutoCenterChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.SetHorzAutoCenter(V.AsBoolean()); });
}
void TfrmDesign::HorzSpaceToBreakChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.SetHorzSpaceToBreak(V.AsInteger()); });
}
void TfrmDesign::ModalPreviewChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetModalPreview(V.AsBoolean()); }); }
void TfrmDesign::OrientationChange(const Variant& V) {
    // The Variant carries the enumerator's number, so the values behind this row must follow the
    // order of TPrinterOrientation. Just the low byte survives the cast, which limits them to 0 to
    // 255.
    Setting(this, [&](TRyxPrint& P) { P.SetOrientation(TPrinterOrientation(uint8_t(V.AsInteger()))); });
}
void TfrmDesign::PageColumnsChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetPageColumns(V.AsInteger()); }); }
void TfrmDesign::PageHeightChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetPageHeight(V.AsInteger()); }); }
// The number is passed on as it stands. It has to be a paper code as collected by GetSettings
// below, not a position in the paper list: for the two fallback papers that means 9 or 256, not 0
// or 1.
void TfrmDesign::PageSizeChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetPageSize(V.AsInteger()); }); }
void TfrmDesign::PageWidthChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetPageWidth(V.AsInteger()); }); }
void TfrmDesign::ShowProgressChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetShowProgress(V.AsBoolean()); }); }
// As with the footer, the title counts are set on the print component, while the ReportTitle_
// handlers write to the title object.
void TfrmDesign::TitleColumnsChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetTitleColumns(V.AsInteger()); }); }
void TfrmDesign::ReportTitleRowsChange(const Variant& V) { Setting(this, [&](TRyxPrint& P) { P.SetTitleRows(V.AsInteger()); }); }
void TfrmDesign::VertAutoCenterChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.SetVertAutoCenter(V.AsBoolean()); });
}
void TfrmDesign::VertSpaceToBreakChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.SetVertSpaceToBreak(V.AsInteger()); });
}
void TfrmDesign::PageFooter_RightTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageFooter()->SetRightText(V.AsWideString()); });
}
void TfrmDesign::PageFooter_MiddleTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageFooter()->SetMiddleText(V.AsWideString()); });
}
void TfrmDesign::PageFooter_LeftTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageFooter()->SetLeftText(V.AsWideString()); });
}
void TfrmDesign::PageFooter_ColorChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageFooter()->SetColor(TColor(V.AsInteger())); });
}
void TfrmDesign::PageHeader_RightTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageHeader()->SetRightText(V.AsWideString()); });
}
void TfrmDesign::PageHeader_MiddleTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageHeader()->SetMiddleText(V.AsWideString()); });
}
void TfrmDesign::PageHeader_LeftTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageHeader()->SetLeftText(V.AsWideString()); });
}
void TfrmDesign::PageHeader_ColorChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageHeader()->SetColor(TColor(V.AsInteger())); });
}
// This text has its own alignment row and is set apart from the header's left, middle and right
// texts, none of which is written here.
void TfrmDesign::PageHeader_TextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageHeader()->SetText(V.AsWideString()); });
}
void TfrmDesign::PageHeader_AlignChange(const Variant& V) {
    // The rule for Orientation holds here and for the report title: the row's values must follow
    // the order of TAlignment.
    Setting(this, [&](TRyxPrint& P) { P.GetPageHeader()->SetAlign(TAlignment(uint8_t(V.AsInteger()))); });
}
void TfrmDesign::PageMargins_TopChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageMargins()->SetTop(V.AsInteger()); });
}
void TfrmDesign::PageMargins_RightChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageMargins()->SetRight(V.AsInteger()); });
}
void TfrmDesign::PageMargins_LeftChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageMargins()->SetLeft(V.AsInteger()); });
}
void TfrmDesign::PageMargins_BottomChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetPageMargins()->SetBottom(V.AsInteger()); });
}
void TfrmDesign::ReportTitle_TextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetReportTitle()->SetText(V.AsWideString()); });
}
void TfrmDesign::ReportTitle_ColorChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetReportTitle()->SetColor(TColor(V.AsInteger())); });
}
void TfrmDesign::ReportTitle_AlignChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetReportTitle()->SetAlign(TAlignment(uint8_t(V.AsInteger()))); });
}
void TfrmDesign::Summary_RightTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetSummary()->SetRightText(V.AsWideString()); });
}
void TfrmDesign::Summary_LeftTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetSummary()->SetLeftText(V.AsWideString()); });
}
void TfrmDesign::Summary_MiddleTextChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetSummary()->SetMiddleText(V.AsWideString()); });
}
void TfrmDesign::Summary_ColorChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.GetSummary()->SetColor(TColor(V.AsInteger())); });
}
void TfrmDesign::DirectToPrinterChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.SetDirectToPrinter(V.AsBoolean()); });
}
void TfrmDesign::PrintZoomChange(const Variant& V) {
    // The print component keeps its zoom for a value it refuses: the row must not show it.
    const Integer zoom = V.AsInteger();
    // Both limits are allowed: 10 and 1000 pass, 9 and 1001 throw. The throw comes before Setting,
    // so the print component is not called at all, and the message carries the entered text
    // without its outer blanks.
    if (zoom < 10 || zoom > 1000) throw EConvertError(u"PrintZoom " + WideString(Trim(V.AsWideString())));
    Setting(this, [&](TRyxPrint& P) { P.SetPrintZoom(zoom); });
}
void TfrmDesign::PrintGridLineChange(const Variant& V) {
    Setting(this, [&](TRyxPrint& P) { P.SetPrintGridLine(V.AsBoolean()); });
}

// --- Section fonts ----------------------------------------------------------------------------

namespace {

// Lends the designer's one font dialog to a section. Font is the section's live font object,
// changed in place, so the caller has nothing to write back.
void EditSectionFont(TfrmDesign* D, TFont* Font) {
    // Starts the dialog from the section's present font and overwrites what an earlier edit of
    // another section left in it.
    D->FontDialog->GetFont()->Assign(Font);
    if (D->FontDialog->Execute()) {
        D->FModified = true;
        // Reached only when the dialog is accepted; after a cancel the section's font and the
        // modified flag stay as they were.
        Font->Assign(D->FontDialog->GetFont());
    }
    // Runs after acceptance and cancel alike, so the keyboard returns to the grid either way.
    D->FocusGrid();
}

}  // namespace

// The Sel handlers differ only in the font they hand over. They do not go through Setting, which
// is why EditSectionFont marks the design as changed itself.
void TfrmDesign::SelFooterFont(TObject*) { EditSectionFont(this, FRyxPrint->GetFooter()->GetFont()); }
void TfrmDesign::SelPageFooterFont(TObject*) { EditSectionFont(this, FRyxPrint->GetPageFooter()->GetFont()); }
void TfrmDesign::SelPageHeaderFont(TObject*) { EditSectionFont(this, FRyxPrint->GetPageHeader()->GetFont()); }
// The page header is edited through two fonts; this one is its detail font, the handler above
// takes the main one.
void TfrmDesign::SelPageHeaderDetailFont(TObject*) {
    EditSectionFont(this, FRyxPrint->GetPageHeader()->GetDetailFont());
}
void TfrmDesign::SelReportTitleFont(TObject*) { EditSectionFont(this, FRyxPrint->GetReportTitle()->GetFont()); }
void TfrmDesign::SelSummaryFont(TObject*) { EditSectionFont(this, FRyxPrint->GetSummary()->GetFont()); }

// --- Paper list and refresh -------------------------------------------------------------------

void TfrmDesign::GetSettings() {
    // Without a printer (or one whose papers cannot be read) the two papers every printer offers.
    TPrinterPapers papers;
    if (!ReadPrinterPapers(papers)) {
        // Codes and Names run in parallel, entry i of one belonging to entry i of the other, so a
        // change to the fallback must keep both the same length.
        papers.Codes = {9, 256};
        papers.Names = {u"A4", u"[Custom]"};
    }
    // The tables are as long as the printer's list, however many papers it has.
    Lists.PageSizeList->Clear();
    // Both bounds are inclusive, hence the size less one: the two fallback papers give an array
    // from 0 to 1.
    Variant values = VarArrayCreate(0, int(papers.Codes.size()) - 1);
    // One loop fills names and codes, so a position in the list finds its code at the same index.
    // In the fallback, position 1 is "[Custom]" in the list and 256 in the array.
    for (size_t i = 0; i < papers.Codes.size(); ++i) {
        Lists.PageSizeList->Add(papers.Names[i]);
        values[int(i)] = Variant(int(papers.Codes[i]));
    }
    Lists.PageSizeValues = values;
}

// The way back from OnReportModify: each row's Get reads the print component and the result is
// shown in the row. It is needed after the settings were changed outside the tab, as the
// page-setup command does.
void TfrmDesign::UpdateReportProperty() {
    TInspector* insp = frmInspForm->GetReportInspector();
    // Held until the function returns, so it covers the ItemsChanged call as well as the loop.
    TFlagScope updating(Updating);
    for (const TReportRow& row : ReportTabRows())
        if (row.Get) insp->SetPropValueByName(row.Look.Name, row.Get(*FRyxPrint));
    // Called once after the loop, when the rows already hold their new values.
    insp->ItemsChanged();
}

}  // namespace tarvex
