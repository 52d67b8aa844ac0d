// The grid's members whose work is exchange/'s: grid files, cells blocks, the clipboard,
// workbooks and the BLOB viewer, forwarded to the grid's exchange part (GridExchangePart.h).
#include "GridExchangePart.h"
#include "GridParts.h"
#include "RyxGrid.h"
#include "../platform/rtl/Exceptions.h"

namespace tarvex {

TGridExchangePart& TCustomRyxGrid::ExchangePart() {
    if (!FExchangePart) {
        auto make = GridPartMakers().Exchange;
        if (!make) throw Exception("The grid's exchange part (files, the clipboard, workbooks) is not installed");
        FExchangePart = make(*this);
    }
    return *FExchangePart;
}

// --- Grid files ---------------------------------------------------------------------------------

void TCustomRyxGrid::SaveToStream(TStream* Stream, bool Compress, bool SaveAllRows) {
    ExchangePart().SaveToStream(Stream, Compress, SaveAllRows);
}
void TCustomRyxGrid::LoadFromStream(TStream* Stream) { ExchangePart().LoadFromStream(Stream); }
void TCustomRyxGrid::LoadFromGrid(TCustomRyxGrid* Source, bool SaveAllRows) {
    ExchangePart().LoadFromGrid(Source, SaveAllRows);
}
void TCustomRyxGrid::SaveToFile(const WideString& FileName, bool SaveAllRows) {
    ExchangePart().SaveToFile(FileName, SaveAllRows);
}
bool TCustomRyxGrid::LoadFromFile(const WideString& FileName) { return ExchangePart().LoadFromFile(FileName); }

// --- Cells blocks -------------------------------------------------------------------------------

void TCustomRyxGrid::SaveCellsToStream(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount,
                                       TStream* Stream) {
    ExchangePart().SaveCellsToStream(ARow, ACol, RowCount, ColCount, Stream);
}
void TCustomRyxGrid::SaveSelectionToStream(TStream* Stream) { ExchangePart().SaveSelectionToStream(Stream); }
void TCustomRyxGrid::LoadCellsFromStream(TStream* Stream, Integer ARow, Integer ACol, bool ApplySize, bool SkipHidden) {
    ExchangePart().LoadCellsFromStream(Stream, ARow, ACol, ApplySize, SkipHidden);
}
void TCustomRyxGrid::LoadCellsFromStream_OnlyText(TStream* Stream, Integer ARow, Integer ACol) {
    ExchangePart().LoadCellsFromStream_OnlyText(Stream, ARow, ACol);
}
void TCustomRyxGrid::SaveCellsToFile(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount,
                                     const WideString& FileName) {
    ExchangePart().SaveCellsToFile(ARow, ACol, RowCount, ColCount, FileName);
}
void TCustomRyxGrid::SaveSelectionToFile(const WideString& FileName) { ExchangePart().SaveSelectionToFile(FileName); }
void TCustomRyxGrid::LoadCellsFromFile(const WideString& FileName, Integer ARow, Integer ACol, bool ApplySize) {
    ExchangePart().LoadCellsFromFile(FileName, ARow, ACol, ApplySize);
}

// --- The clipboard ------------------------------------------------------------------------------

void TCustomRyxGrid::CopyToClipBoard() { ExchangePart().CopyCells(false); }
void TCustomRyxGrid::CutToClipBoard() { ExchangePart().CopyCells(true); }
void TCustomRyxGrid::PasteFromClipBoard(bool OnlyText) { ExchangePart().PasteFromClipBoard(OnlyText); }
bool TCustomRyxGrid::ClipboardTableSize(Integer& ARows, Integer& ACols) {
    return ExchangePart().ClipboardTableSize(ARows, ACols);
}
WideString TCustomRyxGrid::ReadClipboardText() { return ExchangePart().ReadClipboardText(); }

// --- Workbooks ----------------------------------------------------------------------------------

bool TCustomRyxGrid::ExportToExcel(const WideString& FileName, const WideString& Title, TFont* TitleFont,
                                   bool ExportGridLine, TProgressBar* ProgressBar, bool ExportPicture,
                                   Integer SheetIndex, const WideString& SheetName) {
    return ExchangePart().ExportToExcel(FileName, Title, TitleFont, ExportGridLine, ProgressBar, ExportPicture,
                                        SheetIndex, SheetName);
}

bool TCustomRyxGrid::ExportToExcel(const WideString& FileName, TProgressBar* ProgressBar) {
    return ExportToExcel(FileName, WideString(), nullptr, false, ProgressBar, true, 0, WideString());
}

bool TCustomRyxGrid::ImportFromExcel(const WideString& FileName, Integer FromRow, Integer FromCol, Integer ToRow,
                                     Integer ToCol, Integer SheetIndex, TProgressBar* ProgressBar) {
    return ExchangePart().ImportFromExcel(FileName, FromRow, FromCol, ToRow, ToCol, SheetIndex, ProgressBar);
}

bool TCustomRyxGrid::ImportFromExcel(const WideString& FileName, TProgressBar* ProgressBar) {
    if (FEditorMode) HideEditor();
    return ImportFromExcel(FileName, 0, 0, -1, -1, 0, ProgressBar);
}

// A grid that never ran one has no part to ask.
bool TCustomRyxGrid::GetExchanging() const { return FExchangePart && FExchangePart->GetExchanging(); }

const WideString& TCustomRyxGrid::GetLastExchangeError() const {
    static const WideString none;
    return FExchangePart ? FExchangePart->GetLastExchangeError() : none;
}

// --- The BLOB viewer ----------------------------------------------------------------------------

void TCustomRyxGrid::ShowBlob() { ExchangePart().ShowBlob(); }
void TCustomRyxGrid::ReleaseBlobViewer() { ExchangePart().ReleaseBlobViewer(); }

}  // namespace tarvex
