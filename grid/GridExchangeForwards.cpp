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

/// \details SaveAllRows false leaves out the body rows between the title and the footer rows (the rows of a bound
/// dataset), and their cells.
void TCustomRyxGrid::SaveToStream(TStream* Stream, bool Compress, bool SaveAllRows) {
    ExchangePart().SaveToStream(Stream, Compress, SaveAllRows);
}
/// \details Refused with a message box, the grid unchanged, while bound to a dataset with records and for data that is
/// no grid file; damaged data raises a stream or zlib error and leaves the grid as it was.
void TCustomRyxGrid::LoadFromStream(TStream* Stream) { ExchangePart().LoadFromStream(Stream); }
/// \details The file is written beside the old one and takes its place only when complete: a failed save keeps the old
/// file.
/// \throws EFCreateError when the file is read-only or cannot be written (naming it); EWriteError when the disk fails
///         during the write.
void TCustomRyxGrid::SaveToFile(const WideString& FileName, bool SaveAllRows) {
    ExchangePart().SaveToFile(FileName, SaveAllRows);
}
/// \details A missing file is no error and changes nothing (false); false too when refused while bound. Anything else
/// there that is no grid file, or cannot be read, raises naming it.
bool TCustomRyxGrid::LoadFromFile(const WideString& FileName) { return ExchangePart().LoadFromFile(FileName); }

// --- Cells blocks -------------------------------------------------------------------------------

/// \details The block holds texts, formats, merges and sizes; nothing is written for a rectangle that does not lie
/// wholly in the grid.
void TCustomRyxGrid::SaveCellsToStream(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount,
                                       TStream* Stream) {
    ExchangePart().SaveCellsToStream(ARow, ACol, RowCount, ColCount, Stream);
}
/// \details With the editor open and no block selected, the cell's text goes to the clipboard instead.
void TCustomRyxGrid::SaveSelectionToStream(TStream* Stream) { ExchangePart().SaveSelectionToStream(Stream); }
/// \details The stream is left after the block's last entry. Data that is no cells block, an empty stream or a position
/// out of range places nothing.
/// \param Stream the block, read from its position.
/// \param ARow the row the block's first row lands on.
/// \param ACol the column the block's first column lands on.
/// \param ApplySize the rows and columns also take the block's heights and widths.
/// \param SkipHidden hidden rows and columns are stepped over, the block landing on the shown ones.
void TCustomRyxGrid::LoadCellsFromStream(TStream* Stream, Integer ARow, Integer ACol, bool ApplySize, bool SkipHidden) {
    ExchangePart().LoadCellsFromStream(Stream, ARow, ACol, ApplySize, SkipHidden);
}
void TCustomRyxGrid::LoadCellsFromStream_OnlyText(TStream* Stream, Integer ARow, Integer ACol) {
    ExchangePart().LoadCellsFromStream_OnlyText(Stream, ARow, ACol);
}
/// \throws EFCreateError when the file cannot be created.
void TCustomRyxGrid::SaveCellsToFile(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount,
                                     const WideString& FileName) {
    ExchangePart().SaveCellsToFile(ARow, ACol, RowCount, ColCount, FileName);
}
/// \throws EFCreateError when the file cannot be created.
void TCustomRyxGrid::SaveSelectionToFile(const WideString& FileName) { ExchangePart().SaveSelectionToFile(FileName); }
/// \throws EFOpenError when the file cannot be opened.
void TCustomRyxGrid::LoadCellsFromFile(const WideString& FileName, Integer ARow, Integer ACol, bool ApplySize) {
    ExchangePart().LoadCellsFromFile(FileName, ARow, ACol, ApplySize);
}

// --- The clipboard ------------------------------------------------------------------------------

/// \details It goes as "CSV", Unicode text and the grid's cells block; with an editor open, the editor's selected text
/// goes instead.
void TCustomRyxGrid::CopyToClipBoard() { ExchangePart().CopyCells(false); }
void TCustomRyxGrid::CutToClipBoard() { ExchangePart().CopyCells(true); }
/// \details A cells block (only its texts when OnlyText), else a table of texts ("CSV" or tab-separated) spread from
/// the current cell, else plain text or a picture into the cell. Read-only cells and texts a cell's value type refuses
/// are left out (named in a message box). Nothing without agoEditing or a current cell. A text or table fires OnChange
/// and OnUpdateData for each cell it sets, as TCellInfo::SetText does; a cells block fires no cell event (see the
/// guide's events).
void TCustomRyxGrid::PasteFromClipBoard(bool OnlyText) { ExchangePart().PasteFromClipBoard(OnlyText); }

// --- Workbooks ----------------------------------------------------------------------------------

/// \details False when any step failed, the file then left as it was, and GetLastExchangeError says why. OnExportCell
/// is asked for each cell and OnImportExportProgress reports the work.
/// \param FileName the workbook; an existing one keeps its other sheets.
/// \param Title a text put in the first row above the cells (empty: none).
/// \param TitleFont the title's font (nil: the sheet's).
/// \param ExportGridLine the grid lines are written as thin cell borders.
/// \param ProgressBar shows the progress when given (nil: none).
/// \param ExportPicture the cells' pictures are written too.
/// \param SheetIndex the 0-based sheet written; in an existing workbook that sheet is replaced, and sheets are added up
///         to it.
/// \param SheetName the sheet's new name (empty: kept).
bool TCustomRyxGrid::ExportToExcel(const WideString& FileName, const WideString& Title, TFont* TitleFont,
                                   bool ExportGridLine, TProgressBar* ProgressBar, bool ExportPicture,
                                   Integer SheetIndex, const WideString& SheetName) {
    return ExchangePart().ExportToExcel(FileName, Title, TitleFont, ExportGridLine, ProgressBar, ExportPicture,
                                        SheetIndex, SheetName);
}

/// \details As the full ExportToExcel otherwise.
bool TCustomRyxGrid::ExportToExcel(const WideString& FileName, TProgressBar* ProgressBar) {
    return ExportToExcel(FileName, WideString(), nullptr, false, ProgressBar, true, 0, WideString());
}

/// \details False when any step failed (a file that cannot be read leaves the grid as it was), and GetLastExchangeError
/// says why. OnImportCell may change each value as it comes in.
/// \param FileName the workbook read.
/// \param FromRow the rectangle's first sheet row, 0-based (kept inside the sheet's used range).
/// \param FromCol the rectangle's first sheet column, 0-based (likewise).
/// \param ToRow the last sheet row, 0-based; -1 (or beyond the used range) for the last used one.
/// \param ToCol the last sheet column, 0-based; -1 as ToRow.
/// \param SheetIndex the 0-based sheet read.
/// \param ProgressBar shows the progress when given (nil: none).
bool TCustomRyxGrid::ImportFromExcel(const WideString& FileName, Integer FromRow, Integer FromCol, Integer ToRow,
                                     Integer ToCol, Integer SheetIndex, TProgressBar* ProgressBar) {
    return ExchangePart().ImportFromExcel(FileName, FromRow, FromCol, ToRow, ToCol, SheetIndex, ProgressBar);
}

/// \details As the full ImportFromExcel otherwise.
bool TCustomRyxGrid::ImportFromExcel(const WideString& FileName, TProgressBar* ProgressBar) {
    if (GetEditorMode()) HideEditor();
    return ImportFromExcel(FileName, 0, 0, -1, -1, 0, ProgressBar);
}

/// \details After one that succeeded: empty, or the cells an import could not take as their file has them, the sheets
/// it left out and the worksheet it took in place of a macro sheet.
const WideString& TCustomRyxGrid::GetLastExchangeError() const {
    static const WideString none;
    return FExchangePart ? FExchangePart->GetLastExchangeError() : none;
}

}  // namespace tarvex
