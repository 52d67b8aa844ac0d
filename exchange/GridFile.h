// The grid file's plain body made and taken piece by piece, and its packing: the plain
// body's length, then the body as one zlib stream. The grid's own SaveToStream and
// LoadFromStream are in grid/RyxGrid.h.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../grid/GridSheetFile.h"
#include "../platform/rtl/Streams.h"
#include "DateTexts.h"
#include "NumberTexts.h"
#include "ZlibStreams.h"

namespace tarvex {

class Exception;
class TBlockBatch;
class TCompressionStream;
class TCellInfo;
class TCustomRyxGrid;
struct TCellRecordValues;

// CurrentGridFileVersion, the version every grid file is written in: grid/GridSheetFile.h.
// The level of the packed body, libdeflate's (PackWhole). Any level reads back alike.
constexpr int GridFilePackLevel = 6;
// The largest plain body of a grid file: a packed one states its length in 32 signed bits,
// and a reader takes a plain file, marker included, of no more.
constexpr Int64 MaxGridBodySize = INT32_MAX;

// The plain body of a grid as a grid file holds it, made piece by piece as it is asked
// for, so that a large grid is never held as a whole body. The version, the magic, the grid
// block, the print settings (which brings the grid's title and footer rows into range) and
// the frames of the OLE objects and charts are made at once; the frames of the cells, which
// come between them, as they are asked for.
class TGridBodyWriter {
public:
    TGridBodyWriter(TCustomRyxGrid* Grid, bool SaveAllRows);
    ~TGridBodyWriter();
    TGridBodyWriter(const TGridBodyWriter&) = delete;
    TGridBodyWriter& operator=(const TGridBodyWriter&) = delete;
    // The bytes of the whole body, counted without making it; a grid whose OnGetText
    // answers otherwise the next time makes a body of another size. The count stops once it
    // passes Enough: it then says only that the body is larger.
    Int64 Measure(Int64 Enough = INT64_MAX);
    // The next piece, about PieceSize bytes or one frame more; valid until the next call.
    // Empty at the end.
    std::string_view Next();
    // The same made in Piece (its bytes replaced, its room kept), about Size bytes or one
    // frame more; false at the end.
    bool NextInto(std::string& Piece, size_t Size = PieceSize);
    // For a grid given away as its body is read into another: each cell that nothing else
    // points to is freed once its record is made (TCustomRyxGrid::TSheetFile::LetWrittenCellGo),
    // so that the other grid's cells take its room instead of fresh memory.
    void LetCellsGo() { FLetGo = true; }
    // For a grid copied straight into another (TGridExchange::LoadFromGrid): the body leaves
    // the frames of the cells out, and the reader takes the cells position by position with
    // NextCell, each as its record's reader would make it (TakePlainCell) or from its frames
    // (PutCellFrames), in the body's order. The texts stay in this process's form: the reader
    // is this process, and takes them as they are.
    void LeaveCellsOut() {
        FCellsOut = true;
        FRetype = FRetypeDates = false;
    }
    // With LeaveCellsOut, for a reader that keeps the grid's plain cells at their places: they
    // are lent to it rather than copied (LendCell).
    void LendCells() { FLend = true; }
    // A position whose frames the body holds: its index in the body's sheet, and its row,
    // column and cell object (nil for none) in the grid. Lent: the cell is one the grid
    // borrowed from the grid the body is read into, still the lender's and unchanged here.
    struct TCellAt {
        Integer Index;
        Integer Row, Col;
        TCellInfo* Cell;
        bool Lent = false;
    };
    // The next such position, false after the last. A position passed over is let go at once
    // (LetCellsGo), one taken once TakePlainCell or PutCellFrames has it.
    bool NextCell(TCellAt& At);
    // The cell the reader of At's record makes of it in an empty slot (Row, Col) of Dest when
    // the record gives it its text alone (TCellInfo::PlainCopy): the grid's own cell, moved,
    // when it is given away and nothing else points to it, else a copy made of Blocks. Nil for
    // any other record, for PutCellFrames to give.
    TCellInfo* TakePlainCell(const TCellAt& At, TCustomRyxGrid* Dest, Integer Row, Integer Col, TBlockBatch& Blocks);
    // With LendCells: slot Index of Dest, vacant, borrows At's cell, a plain one at the same
    // place of a grid of the same shape (TCustomRyxGrid::TSheetFile::BorrowCell); false leaves
    // it to TakePlainCell.
    bool LendCell(const TCellAt& At, TCustomRyxGrid& Dest, Integer Index);
    // The frames of At as the body holds them (its record, its number format), appended to Out.
    void PutCellFrames(const TCellAt& At, std::string& Out);

    static constexpr size_t PieceSize = 1 << 20;
    // What a piece may take past its size: its last frame, mostly.
    static constexpr size_t PieceSlack = 64 << 10;

private:
    struct TRange {
        Integer From, To, Shift;
    };

    TCustomRyxGrid* FGrid;
    bool FLetGo = false;
    bool FCellsOut = false;
    bool FLend = false;
    // The number and date texts of this process's form go into the file in the file's.
    TNumberSeparators FSeparators;
    bool FRetype;
    TDateForm FDateForm, FFileDateForm;
    bool FRetypeDates;
    // Text of Cell (nil for none) in the file's form.
    void ToFileTexts(WideString& Text, const TCellInfo* Cell) const;
    std::string FHead, FTail;
    TRange FRanges[3] = {};
    int FRangeCount = 0;
    // Where Next goes on: the head, the cells' range and position (the tail after them), the end.
    enum TStage { wsHead, wsCells, wsDone } FStage = wsHead;
    int FRange = 0;
    Integer FIndex = 0;
    // The bytes of the body not made yet, as measured; -1 before it is measured.
    Int64 FLeft = -1;
    // Counts a piece of Bytes made; true when it holds any.
    bool Made(size_t Bytes);
    std::string FPiece;
    // One record's values, their texts' room kept from cell to cell.
    std::unique_ptr<TCellRecordValues> FValues;
    // The grid holds cells borrowed from another (no loan begins while a body is made).
    const bool FBorrows;
    // By column, made on first use: the values of a bare cell there, from which the records
    // of the column's bare cells are made without asking each of them every field.
    struct TBareColumn;
    std::vector<std::unique_ptr<TBareColumn>> FBare;
    // The frame of Cell, the cell object (or nil) at (R, C): Index, the record's length and
    // the record, appended to Out; a position without a record gets a frame of none.
    void PutFrame(Integer Index, TCellInfo* Cell, Integer R, Integer C, std::string& Out);
    // The same followed by the frame of the cell's workbook number format, when it has one.
    void PutFrames(Integer Index, TCellInfo* Cell, Integer R, Integer C, std::string& Out);
    // The size of its record, without making it; -1 when there is none.
    Int64 RecordSize(TCellInfo* Cell, Integer R, Integer C);
    // The values of the cell at (R, C) in FValues; false when there is none.
    bool GetRecordValues(const TCellInfo* Cell, Integer R, Integer C);
    // Cell's workbook number format; nil for none.
    static const WideString* NumberFormatOf(const TCellInfo* Cell);
    // The column's bare values made those of Cell, when it is bare; else nil. TextsOnly: only
    // its texts, enough to measure its record.
    TBareColumn* Bare(TCellInfo* Cell, Integer R, Integer C, bool TextsOnly = false);
};

// The threads a load makes plain cells on (TCellInfo::FromPlainRecord), its own included: 0
// as many as the cores the process may use (up to 8) for a body of a few megabytes or more, one for
// a smaller one; 1 its own alone, every record read into its cell in turn; more, that many
// whatever the body's size. The cells made are the same either way.
extern unsigned GridFileCellThreads;
constexpr unsigned MaxCellThreads = 8;
// What GridFileCellThreads comes to for a body of BodySize bytes.
unsigned GridFileThreadsFor(size_t BodySize);

// The grid file of Body into Stream, as its whole content, plain or packed, with its end
// marker. A body larger than Limit or than the format holds raises EWriteError: before
// anything is written or packed, or, where the caller throws the stream away when the save
// fails (CountFirst false), as soon as the bytes made pass the limit, which spares a large
// body the pass that counts it.
void WriteGridFile(TGridBodyWriter& Body, TStream* Stream, bool Compress, Int64 Limit = MaxGridBodySize,
                   bool CountFirst = true);

// The reader's errors say what is wrong with "the grid data"; a reader of a file names the
// file in its place (or in front, for errors of other kinds), keeping the error's class.
void NameGridFileInError(Exception& E, const WideString& FileName);

// Replaces the whole content of Stream by its packed form.
void PackGridStream(TStream* Stream);
// Replaces a packed body (from offset 0) by the plain one. A stated length below 0 or beyond
// what zlib can make of the packed bytes raises EDecompressionError before anything is
// reserved; packed data that ends early raises the stream's or the decompressor's error.
void UnpackGridStream(TStream* Stream);
// The same from bytes in memory into Plain.
void UnpackGridBody(std::string_view Packed, std::vector<Byte>& Plain);

class TRecordReader;
using TChunkResult = TChunkInflater::TChunkResult;

// The plain body of a grid file as its reader takes it, piece by piece: straight from the
// bytes of a plain body, or from a packed one unpacked whole (or, where its data is damaged,
// as it goes, so that what comes before the damage is read).
class TGridBodyReader {
public:
    explicit TGridBodyReader(std::string_view Plain);
    // The body as Source makes it. It states no length: it counts as longer than any file's
    // and ends where Source ends.
    explicit TGridBodyReader(TGridBodyWriter& Source);
    // A packed body: the stated plain length, then the zlib data. EDecompressionError for a
    // length below 0 or beyond what zlib can make of the packed bytes.
    TGridBodyReader(std::string_view Packed, bool IsPacked);
    ~TGridBodyReader();
    TGridBodyReader(const TGridBodyReader&) = delete;
    TGridBodyReader& operator=(const TGridBodyReader&) = delete;
    // The next Count bytes, taken: a reader valid until the next Take. False when fewer are
    // left; packed data that ends before its stated length raises EReadError or the
    // decompressor's error.
    bool Take(size_t Count, TRecordReader& Out);
    // The plain bytes not taken yet, by the stated length of a packed body.
    size_t Left() const { return FSize - FTaken; }
    // The bytes ahead that lie in one run, where nothing is gathered across pieces: the rest
    // of the current piece (the next one when it is used up) or of a body at hand whole; a
    // caller takes what it uses of them by Skip. Empty with fewer than 8 bytes left (Take then
    // answers without reading on).
    std::string_view Ahead();
    void Skip(size_t Count);
    // What Hook made of the piece Ahead answers, while none of that piece is taken: a piece
    // is a chunk the saving packed apart, and Hook runs on the threads that unpack them (for
    // chunks unpacked from now on). Nil for other bodies and pieces.
    void SetChunkHook(std::function<std::unique_ptr<TChunkResult>(std::string_view Plain)> Hook);
    TChunkResult* AheadResult() const { return FPieceAt == 0 && FStart == FEnd ? FPieceResult.get() : nullptr; }
    // The same, handed over: the caller is done with it (nil where AheadResult is).
    std::unique_ptr<TChunkResult> TakeAheadResult();
    size_t Size() const { return FSize; }

    // The length a body from a TGridBodyWriter counts as: beyond any stated one, and small
    // enough for the sums of the sheet's plausibility checks.
    static constexpr size_t UnstatedSize = size_t(1) << 48;

private:
    bool TakePieces(size_t Count, TRecordReader& Out);
    // The next piece of the writer, of the chunks or of the inflater; empty at the end.
    std::string_view NextPiece();
    // Reads on as it goes from where the pieces so far end, for zlib's account of a fault.
    void StartInflater(size_t Skip);

    std::string_view FPlain;
    size_t FSize = 0;
    size_t FTaken = 0;
    // Packed: in the chunks the saving wrote it in, unpacked ahead on worker threads; else
    // unpacked whole into FWhole, which FPlain then shows; where either fails, unpacked as it
    // goes from where the sound part ends.
    std::string_view FPackedData;
    std::unique_ptr<TChunkInflater> FChunks;
    struct TWholeBody;
    std::unique_ptr<TWholeBody> FWhole;
    std::unique_ptr<TMemoryStream> FPacked;
    std::unique_ptr<TDecompressionStream> FInflater;
    std::vector<Byte> FInflated;
    size_t FPulled = 0;   // the plain bytes of all pieces so far
    // Read in pieces (a writer's, the chunks', the inflater's): the current one, taken up to
    // FPieceAt; bytes that cross pieces are gathered in FBuffer from FStart to FEnd.
    TGridBodyWriter* FSource = nullptr;
    std::string_view FPiece;
    std::unique_ptr<TChunkResult> FPieceResult;
    size_t FPieceAt = 0;
    std::vector<Byte> FBuffer;
    size_t FStart = 0, FEnd = 0;
};

// Writes a packed body into a stream from its position, the plain bytes given piece by piece,
// packed in chunks on worker threads as they come (TChunkDeflater): one zlib stream, which
// any reader of the format unpacks, and which this reader unpacks in chunks again.
class TPackedBodyWriter {
public:
    // Threads 0: as many as the cores the process may use (UsableCores). Expected: the plain
    // bytes to come where they are known (TChunkDeflater), else 0.
    explicit TPackedBodyWriter(TStream* Dest, unsigned Threads = 0, size_t Expected = 0);
    ~TPackedBodyWriter();
    TPackedBodyWriter(const TPackedBodyWriter&) = delete;
    TPackedBodyWriter& operator=(const TPackedBodyWriter&) = delete;
    void Write(const void* Data, size_t Count);
    // The bytes of Piece, taken without a copy; Piece comes back empty.
    void Put(std::string& Piece);
    // Ends the packed data and puts the plain length in front of it; the stream stands
    // behind the packed data.
    void Finish();

    // The plain bytes of a chunk: large enough that a chunk starting without the bytes before
    // it costs the file little (half a percent), and with the frame that ends it, mostly
    // within the 2 MB run a reader unpacks it into.
    static constexpr size_t ChunkSize = (size_t(2) << 20) - (size_t(64) << 10);

private:
    void Count(size_t Bytes);

    TStream* FDest;
    Int64 FStart;
    std::unique_ptr<TChunkDeflater> FDeflater;
    std::string FChunk;
    size_t FPlainSize = 0;
};

}  // namespace tarvex
