// What the grid hands to exchange/: its grid files, cells blocks, the clipboard, workbooks and
// the BLOB viewer. The grid's members of the same names forward here; the part is made the
// first time one of them is called (grid/GridParts.h) and does its work through the grid's
// own operations.
#pragma once

#include <memory>

#include "RyxGrid.h"

namespace tarvex {

class TGridExchangePart {
public:
    virtual ~TGridExchangePart() = default;

    // Grid files.
    virtual void SaveToStream(TStream* Stream, bool Compress, bool SaveAllRows) = 0;
    virtual void LoadFromStream(TStream* Stream) = 0;
    // SourceGoes: Source is given away, and its cells go as they are read (the Cell Designer's
    // grid as its design comes back).
    virtual void LoadFromGrid(TCustomRyxGrid* Source, bool SaveAllRows, bool SourceGoes) = 0;
    // LoadFromGrid with Source staying, which lends its plain cells instead of having them
    // copied: each is copied here when first read, or when Source changes its place; those
    // never read go back to Source as they are when this grid is given back to it with
    // LoadFromGrid (the Cell Designer's grid, opened on Source and closed with OK).
    virtual void BorrowFromGrid(TCustomRyxGrid* Source, bool SaveAllRows) = 0;
    virtual void SaveToFile(const WideString& FileName, bool SaveAllRows) = 0;
    virtual bool LoadFromFile(const WideString& FileName) = 0;

    // Cells blocks and cells files.
    virtual void SaveCellsToStream(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount,
                                   TStream* Stream) = 0;
    virtual void SaveSelectionToStream(TStream* Stream) = 0;
    virtual void LoadCellsFromStream(TStream* Stream, Integer ARow, Integer ACol, bool ApplySize,
                                     bool SkipHidden) = 0;
    virtual void LoadCellsFromStream_OnlyText(TStream* Stream, Integer ARow, Integer ACol) = 0;
    virtual void SaveCellsToFile(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount,
                                 const WideString& FileName) = 0;
    virtual void SaveSelectionToFile(const WideString& FileName) = 0;
    virtual void LoadCellsFromFile(const WideString& FileName, Integer ARow, Integer ACol, bool ApplySize) = 0;

    // The clipboard: CopyToClipBoard and CutToClipBoard are CopyCells.
    virtual void CopyCells(bool Cut) = 0;
    virtual void PasteFromClipBoard(bool OnlyText) = 0;
    // The rows and columns a paste would fill from the focus cell, a cells block's or those of a
    // table of texts; false when a paste would place no table.
    virtual bool ClipboardTableSize(Integer& ARows, Integer& ACols) = 0;
    virtual WideString ReadClipboardText() = 0;

    // Workbooks, and the state of their runs.
    virtual bool ExportToExcel(const WideString& FileName, const WideString& Title, TFont* TitleFont,
                               bool ExportGridLine, TProgressBar* ProgressBar, bool ExportPicture, Integer SheetIndex,
                               const WideString& SheetName) = 0;
    virtual bool ImportFromExcel(const WideString& FileName, Integer FromRow, Integer FromCol, Integer ToRow,
                                 Integer ToCol, Integer SheetIndex, TProgressBar* ProgressBar) = 0;
    // True while an export or import runs: the grid then takes no input and starts no other run.
    virtual bool GetExchanging() const = 0;
    virtual const WideString& GetLastExchangeError() const = 0;

    // The BLOB viewer, which every grid shares.
    virtual void ShowBlob() = 0;
    virtual void ReleaseBlobViewer() = 0;
    virtual void HideBlobViewer() = 0;
};

}  // namespace tarvex
