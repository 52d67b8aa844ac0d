// The grid's exchange part: grid files, cells blocks, the clipboard, workbooks and the BLOB
// viewer, done for one grid through its operations. Its members are defined beside the work
// they do (GridFile.cpp, CellBlocks.cpp, ClipboardExchange.cpp, Spreadsheet*.cpp,
// BlobFields.cpp, GridDataFiles.cpp); its maker in GridExchange.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "../grid/GridCellSupport.h"
#include "../grid/GridExchangePart.h"

namespace tarvex {

class TRecordReader;
struct TCellBlockHeader;
struct TSheetAside;
struct TLaterFrames;
struct TTextMarks;
class TGridBodyReader;
class TGridBodyWriter;

class TGridExchange final : public TGridExchangePart {
public:
    explicit TGridExchange(TCustomRyxGrid& Grid) : G(Grid) {}

    void SaveToStream(TStream* Stream, bool Compress, bool SaveAllRows) override;
    void LoadFromStream(TStream* Stream) override;
    void LoadFromGrid(TCustomRyxGrid* Source, bool SaveAllRows, bool SourceGoes) override;
    void BorrowFromGrid(TCustomRyxGrid* Source, bool SaveAllRows) override;
    void SaveToFile(const WideString& FileName, bool SaveAllRows) override;
    bool LoadFromFile(const WideString& FileName) override;

    void SaveCellsToStream(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount, TStream* Stream) override;
    void SaveSelectionToStream(TStream* Stream) override;
    void LoadCellsFromStream(TStream* Stream, Integer ARow, Integer ACol, bool ApplySize, bool SkipHidden) override;
    void LoadCellsFromStream_OnlyText(TStream* Stream, Integer ARow, Integer ACol) override;
    void SaveCellsToFile(Integer ARow, Integer ACol, Integer RowCount, Integer ColCount,
                         const WideString& FileName) override;
    void SaveSelectionToFile(const WideString& FileName) override;
    void LoadCellsFromFile(const WideString& FileName, Integer ARow, Integer ACol, bool ApplySize) override;

    void CopyCells(bool Cut) override;
    void PasteFromClipBoard(bool OnlyText) override;
    bool ClipboardTableSize(Integer& ARows, Integer& ACols) override;
    WideString ReadClipboardText() override;

    bool ExportToExcel(const WideString& FileName, const WideString& Title, TFont* TitleFont, bool ExportGridLine,
                       TProgressBar* ProgressBar, bool ExportPicture, Integer SheetIndex,
                       const WideString& SheetName) override;
    bool ImportFromExcel(const WideString& FileName, Integer FromRow, Integer FromCol, Integer ToRow, Integer ToCol,
                         Integer SheetIndex, TProgressBar* ProgressBar) override;
    bool GetExchanging() const override { return FExchanging; }
    const WideString& GetLastExchangeError() const override { return FLastExchangeError; }

    void ShowBlob() override;
    void ReleaseBlobViewer() override;
    void HideBlobViewer() override;

private:
    // The grid file.
    // LoadFromStream after its refusal of a bound grid: from the version and the magic on;
    // false, the grid untouched, when they are not a grid file's.
    // Cells: the grid whose body leaves its cells out (TGridBodyWriter::LeaveCellsOut), its
    // cells copied in after the body's frames.
    bool LoadFromBody(TGridBodyReader& Body, TGridBodyWriter* Cells = nullptr);
    // LoadFromStream of a file: data that is no grid file raises instead of a message box.
    bool LoadGridFile(TStream* Stream);
    // The grid's sheet set aside, let go and taken back, with its placed objects.
    void SetSheetAside(TSheetAside& Kept);
    void LetSheetGo(TSheetAside& Kept);
    void TakeSheetBack(TSheetAside& Kept);
    void ReadLegacyStructure(TGridBodyReader& Body);
    // Marks: what the file says of the form of its texts.
    void ReadGridBlock(TGridBodyReader& Body, Integer Version, TTextMarks& Marks);
    // The number and date texts of the cells read, from the file's form to this process's.
    void RetypeReadTexts(const TTextMarks& Marks);
    void RetypeReadNumbers(const WideString& NumberMarks);
    void RetypeReadDates(const WideString& DateMarks);
    struct TCellShape;
    void ReadFrames(TGridBodyReader& Body, Integer Version, TCellShape& Shape, TLaterFrames& Later);
    // Whether a plain cell's record may be made into a cell apart from the grid and put in its
    // empty slot (TCellInfo::FromPlainRecord): a fresh cell's text then needs nothing of it.
    bool PlainCellsMadeApart() const;
    // The cells of Source's body, as its frames would be read where ReadFrames reads them;
    // Kept, the grid's sheet set aside, learns whether cells it lent came back.
    void CopyCells(TGridBodyWriter& Source, Integer Version, TLaterFrames& Later, TSheetAside& Kept);
    // LoadFromGrid, or BorrowFromGrid with Borrow.
    void CopyGrid(TCustomRyxGrid* Source, bool SaveAllRows, bool SourceGoes, bool Borrow);
    // OuterVersion: the file-format version of the read around this one (14 when none).
    void ApplyLaterFrames(const TLaterFrames& Later, Integer Version, Integer OuterVersion);
    struct TFrameRun;
    struct TFrameWorkers;
    // Plain cells made on the threads that unpack Body's chunks, once Shape says where.
    void SetCellHook(TGridBodyReader& Body, const std::shared_ptr<TCellShape>& Shape);
    // The whole frames at the start of Bytes, a turn's worth; answers the bytes taken.
    size_t ReadFrameRun(TFrameWorkers& Workers, std::string_view Bytes, Integer Count, Integer Version,
                        TLaterFrames& Later);
    void TakeFrameRun(TFrameRun& Run, std::string_view Bytes, Integer Count, Integer Version,
                      TLaterFrames& Later);

    // Cells blocks and the clipboard.
    // The rectangle a copy takes; EditorCopied when the open editor takes the copy instead.
    TCellArea BlockSelectionArea(bool& EditorCopied);
    // Block placement: every attribute, stepping over hidden lines, or the texts alone.
    enum TBlockPlacement : uint8_t { bpFull, bpSkipHidden, bpTexts };
    void PlaceCellBlock(TStream* Stream, Integer ARow, Integer ACol, TBlockPlacement How, bool ApplySize);
    void PlaceCellEntries(TRecordReader& Rd, const TCellBlockHeader& H, Integer ARow, Integer ACol,
                          TBlockPlacement How, bool ApplySize);
    // The table a paste places: the "CSV" data, else a text holding a TAB; empty when none.
    std::vector<std::vector<WideString>> ReadClipboardTable();
    bool PasteCellBlock(bool OnlyText);
    // Spreads rows of texts over the cells from the focus on; a text a cell's value type
    // refuses is left out, and the first one is named once the paste is done.
    void PasteTextGrid(const std::vector<std::vector<WideString>>& Rows);

    TCustomRyxGrid& G;
    DWORD FCutSequence = 0;   // the clipboard's sequence number right after this grid's cut
    bool FExchanging = false;
    WideString FLastExchangeError;
};

// The grid's assigning state while the reading of a file or a block runs.
struct TAssigningGuard {
    TCustomRyxGrid* Grid;
    explicit TAssigningGuard(TCustomRyxGrid* G) : Grid(G) { TCustomRyxGrid::TCellSupport(*Grid).SetAssigning(true); }
    ~TAssigningGuard() { TCustomRyxGrid::TCellSupport(*Grid).SetAssigning(false); }
    TAssigningGuard(const TAssigningGuard&) = delete;
    TAssigningGuard& operator=(const TAssigningGuard&) = delete;
};

std::unique_ptr<TGridExchangePart> MakeGridExchange(TCustomRyxGrid& Grid);

}  // namespace tarvex
