// The grid file: version, magic "RGRD", the grid block (structure and settings), tagged
// frames for the cells and the objects, the body packed with zlib or plain, and the end
// marker "Encrypt" (packed) or "Decrypt" (plain). Older versions are read too.
#include "GridFile.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

#include "../cells/CellInfo.h"
#include "../cells/CellReference.h"
#include "../cells/CellRecord.h"
#include "../cells/LargeMemory.h"
#include "../cells/NameList.h"
#include "../cells/ObjList.h"
#include "../cells/RecordIO.h"
#include "../cells/RyxConsts.h"
#include "../columns/InnerPanel.h"
#include "../columns/RyxColumn.h"
#include "../embedded/ChartObject.h"
#include "../embedded/GridObjects.h"
#include "ChunkWorkers.h"
#include "DateTexts.h"
#include "GridExchange.h"
#include "NumberTexts.h"
#include "ZlibStreams.h"
#include "../grid/FormulaEngine.h"
#include "../grid/GridCellRecords.h"
#include "../grid/GridCellState.h"
#include "../grid/GridScrolling.h"
#include "../grid/PrintLink.h"
#include "../grid/RyxGrid.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/KeptList.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Strings.h"
#include "../platform/sheet/NumberFormat.h"
#include "../platform/user/MessageBox.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

constexpr char PackedMarker[] = "Encrypt";
constexpr char PlainMarker[] = "Decrypt";
constexpr size_t MarkerSize = 7;

// Raises the grid's update count for a whole load and gives back the file-format version
// when the load ends, also when it ends in an error (then an error of EndUpdate itself is
// not reported over the first one).
class TLoadBracket {
public:
    explicit TLoadBracket(TCustomRyxGrid* Grid) : FGrid(Grid), FVersion(GridFileVersion) { FGrid->BeginUpdate(); }
    ~TLoadBracket() {
        GridFileVersion = FVersion;
        if (std::uncaught_exceptions() > FUncaught) {
            try {
                FGrid->EndUpdate();
            } catch (const Exception&) {
            }
        } else {
            FGrid->EndUpdate();
        }
    }
    TLoadBracket(const TLoadBracket&) = delete;
    TLoadBracket& operator=(const TLoadBracket&) = delete;

private:
    TCustomRyxGrid* FGrid;
    Integer FVersion;
    int FUncaught = std::uncaught_exceptions();
};

}  // namespace

// --- Packing ---------------------------------------------------------------------------------

TPackedBodyWriter::TPackedBodyWriter(TStream* Dest, unsigned Threads, size_t Expected)
    : FDest(Dest), FStart(Dest->GetPosition()) {
    const Byte zero[4] = {};
    FDest->WriteBuffer(zero, 4);
    FDeflater = std::make_unique<TChunkDeflater>(GridFilePackLevel, Dest, Threads, Expected);
}

TPackedBodyWriter::~TPackedBodyWriter() = default;

void TPackedBodyWriter::Count(size_t Bytes) {
    if (Bytes > size_t(INT32_MAX) || Int64(FPlainSize) + Int64(Bytes) > INT32_MAX)
        throw EWriteError("Grid data too large for one grid file");
    FPlainSize += Bytes;
}

void TPackedBodyWriter::Write(const void* Data, size_t Count) {
    const auto* p = static_cast<const char*>(Data);
    this->Count(Count);
    while (Count > 0) {
        const size_t n = std::min(Count, ChunkSize - std::min(ChunkSize, FChunk.size()));
        FChunk.append(p, n);
        p += n;
        Count -= n;
        if (FChunk.size() >= ChunkSize) FDeflater->Put(FChunk);
    }
}

void TPackedBodyWriter::Put(std::string& Piece) {
    Count(Piece.size());
    if (!FChunk.empty()) FDeflater->Put(FChunk);
    FDeflater->Put(Piece);
}

void TPackedBodyWriter::Finish() {
    FDeflater->Put(FChunk);
    FDeflater->Finish();
    const Int64 end = FDest->GetPosition();
    FDest->SetPosition(FStart);
    const uint32_t n = static_cast<uint32_t>(FPlainSize);
    const Byte b[4] = {Byte(n), Byte(n >> 8), Byte(n >> 16), Byte(n >> 24)};
    FDest->WriteBuffer(b, 4);
    FDest->SetPosition(end);
}

void PackGridStream(TStream* Stream) {
    TMemoryStream plain;
    plain.LoadFromStream(Stream);
    Stream->SetSize(0);
    Stream->SetPosition(0);
    TPackedBodyWriter w(Stream);
    w.Write(plain.GetMemory(), size_t(plain.GetSize()));
    w.Finish();
}

void UnpackGridBody(std::string_view Packed, std::vector<Byte>& Plain) {
    Plain.clear();
    TGridBodyReader body(Packed, true);
    TRecordReader r(nullptr, 0);
    body.Take(body.Size(), r);
    Plain.assign(r.Here(), r.Here() + body.Size());
}

void UnpackGridStream(TStream* Stream) {
    TMemoryStream packed;
    packed.LoadFromStream(Stream);
    std::vector<Byte> plain;
    UnpackGridBody(std::string_view(static_cast<const char*>(packed.GetMemory()), size_t(packed.GetSize())), plain);
    Stream->SetSize(0);
    Stream->SetPosition(0);
    if (!plain.empty()) Stream->WriteBuffer(plain.data(), static_cast<Integer>(plain.size()));
    Stream->SetPosition(0);
}

// --- The body as the reader takes it ----------------------------------------------------------

TGridBodyReader::TGridBodyReader(std::string_view Plain) : FPlain(Plain), FSize(Plain.size()) {}

// A body unpacked whole, in large runs that go back to be kept for the next load: a body
// mapped afresh each time costs a fault and a clearing per page, which in a process that has
// used up its freed memory (the Cell Designer's copy of a grid) takes longer than the load.
struct TGridBodyReader::TWholeBody {
    explicit TWholeBody(size_t Size) : Data(Size ? static_cast<Byte*>(TakeLargeRun(Size)) : nullptr), Size(Size) {}
    ~TWholeBody() { GiveLargeRun(Data, Size); }
    TWholeBody(const TWholeBody&) = delete;
    TWholeBody& operator=(const TWholeBody&) = delete;
    Byte* const Data;
    const size_t Size;
};

TGridBodyReader::TGridBodyReader(std::string_view Packed, bool) {
    if (Packed.size() < 4) throw EReadError(WideString(GridData) + u" ends before its data");
    int32_t n;
    std::memcpy(&n, Packed.data(), 4);
    // zlib packs at best 1032 to 1: a larger stated length cannot be the truth.
    if (n < 0 || Int64(n) > MaxInflateRatio * Int64(Packed.size() - 4))
        throw EDecompressionError(WideString(GridData) + u" is damaged: it states " + IntToStr(n) +
                                  u" bytes of data, more than its packed data can hold");
    FSize = size_t(n);
    FPackedData = Packed.substr(4);
    // As many threads as the load makes cells on: the cells of a chunk are made where it is
    // unpacked (SetChunkHook), which is most of a load's work. A process held to one core
    // unpacks on the reading thread: workers there only take turns with it, and the chunks
    // they unpack ahead have left the cache by the time their cells are made.
    FChunks = TChunkInflater::Open(FPackedData, FSize,
                                   UsableCores() == 1 ? 1u : std::max(2u, GridFileThreadsFor(FSize)));
    if (FChunks) return;
    {
        auto whole = std::make_unique<TWholeBody>(FSize);
        if (UnpackWhole(FPackedData.data(), FPackedData.size(), whole->Data, FSize)) {
            FWhole = std::move(whole);
            FPlain = std::string_view(reinterpret_cast<const char*>(FWhole->Data), FSize);
            return;
        }
    }
    // Damaged, cut, or of another length than stated: read as it goes, for what stands before
    // the fault and zlib's account of it.
    StartInflater(0);
}

TGridBodyReader::TGridBodyReader(TGridBodyWriter& Source) : FSize(UnstatedSize), FSource(&Source) {}

TGridBodyReader::~TGridBodyReader() = default;

void TGridBodyReader::StartInflater(size_t Skip) {
    FPacked = std::make_unique<TMemoryStream>();
    FPacked->WriteBuffer(FPackedData.data(), static_cast<Integer>(FPackedData.size()));
    FPacked->SetPosition(0);
    FInflater = std::make_unique<TDecompressionStream>(FPacked.get());
    if (Skip == 0) return;
    std::vector<Byte> drop(std::min(Skip, size_t(1) << 20));
    while (Skip > 0) {
        const Integer want = static_cast<Integer>(std::min(Skip, drop.size()));
        if (FInflater->Read(drop.data(), want) < want) throw EReadError(WideString(GridData) + u" ends before its data");
        Skip -= size_t(want);
    }
}

std::string_view TGridBodyReader::NextPiece() {
    if (FSource) return FSource->Next();
    try {
        FPieceResult.reset();
        if (FChunks) {
            std::string_view piece;
            if (FChunks->Next(piece, FPieceResult)) {
                FPulled += piece.size();
                return piece;
            }
            // What the chunks gave so far is sound; zlib reads on from there for its account.
            FChunks.reset();
            StartInflater(FPulled);
        }
        if (!FInflater) return {};
        const size_t want = std::min(FSize - FPulled, size_t(1) << 20);
        if (FInflated.size() < want) FInflated.resize(want);
        const auto got = size_t(std::max(FInflater->Read(FInflated.data(), static_cast<Integer>(want)), 0));
        FPulled += got;
        return std::string_view(reinterpret_cast<const char*>(FInflated.data()), got);
    } catch (EZlibError& e) {
        // Where: the file's byte, behind the stated length, at which zlib found the fault.
        if (FInflater && FInflater->GetCutShort()) e.SetMessage(WideString(GridData) + u" ends before its data");
        else if (FInflater)
            e.SetMessage(WideString(GridData) + u" is damaged at byte " + IntToStr(4 + FInflater->GetPackedTaken()) + u": " +
                         e.GetMessage());
        else e.SetMessage(WideString(GridData) + u" is damaged: " + e.GetMessage());
        throw;
    }
}

bool TGridBodyReader::TakePieces(size_t Count, TRecordReader& Out) {
    // Straight from the piece when it holds the bytes and nothing is gathered.
    if (FStart == FEnd) {
        if (FPieceAt == FPiece.size()) {
            FPiece = NextPiece();
            FPieceAt = 0;
        }
        if (FPiece.size() - FPieceAt >= Count) {
            Out = TRecordReader(FPiece.data() + FPieceAt, Count);
            FPieceAt += Count;
            FTaken += Count;
            return true;
        }
    }
    // Across pieces: gathered behind what is left from before.
    if (FEnd > FStart) std::memmove(FBuffer.data(), FBuffer.data() + FStart, FEnd - FStart);
    FEnd -= FStart;
    FStart = 0;
    if (FBuffer.size() < Count) FBuffer.resize(Count);
    while (FEnd < Count) {
        if (FPieceAt == FPiece.size()) {
            FPiece = NextPiece();
            FPieceAt = 0;
            if (FPiece.empty()) {
                if (FSource) return false;
                throw EReadError(WideString(GridData) + u" ends before its data");
            }
        }
        const size_t n = std::min(Count - FEnd, FPiece.size() - FPieceAt);
        std::memcpy(FBuffer.data() + FEnd, FPiece.data() + FPieceAt, n);
        FEnd += n;
        FPieceAt += n;
    }
    Out = TRecordReader(FBuffer.data(), Count);
    FStart = Count;
    FTaken += Count;
    return true;
}

std::unique_ptr<TChunkResult> TGridBodyReader::TakeAheadResult() {
    return FPieceAt == 0 && FStart == FEnd ? std::move(FPieceResult) : nullptr;
}

void TGridBodyReader::SetChunkHook(std::function<std::unique_ptr<TChunkResult>(std::string_view Plain)> Hook) {
    if (FChunks) FChunks->SetHook(std::move(Hook));
}

std::string_view TGridBodyReader::Ahead() {
    if (Left() < 8) return {};
    if (!FSource && !FChunks && !FInflater) return FPlain.substr(FTaken);
    if (FStart != FEnd) return {};
    if (FPieceAt == FPiece.size()) {
        FPiece = NextPiece();
        FPieceAt = 0;
    }
    return FPiece.substr(FPieceAt, std::min(FPiece.size() - FPieceAt, Left()));
}

void TGridBodyReader::Skip(size_t Count) {
    FTaken += Count;
    if (FSource || FChunks || FInflater) FPieceAt += Count;
}

bool TGridBodyReader::Take(size_t Count, TRecordReader& Out) {
    if (FSource) return TakePieces(Count, Out);
    if (Count > Left()) return false;
    if (!FChunks && !FInflater) {
        Out = TRecordReader(FPlain.data() + FTaken, Count);
        FTaken += Count;
        return true;
    }
    return TakePieces(Count, Out);
}

// --- Writing ---------------------------------------------------------------------------------

void TGridExchange::SaveToStream(TStream* Stream, bool Compress, bool SaveAllRows) {
    TGridBodyWriter body(&G, SaveAllRows);
    WriteGridFile(body, Stream, Compress);
}

// --- The body made piece by piece --------------------------------------------------------------

struct TGridBodyWriter::TBareColumn {
    TCellRecordValues Values;
    TBareRecordWriter Records;
};

TGridBodyWriter::TGridBodyWriter(TCustomRyxGrid* Grid, bool SaveAllRows)
    : FGrid(Grid), FSeparators(ProcessNumberSeparators()), FRetype(FSeparators != FileNumberSeparators),
      FDateForm(ProcessDateForm()), FFileDateForm(FileDateForm()), FRetypeDates(!ProcessKeepsDateTexts(FFileDateForm, true)),
      FValues(std::make_unique<TCellRecordValues>()), FBorrows(Grid->SheetFile().BorrowsCells()) {
    Grid->SheetFile().WriteBodyHead(FHead, SaveAllRows);
    const Integer cols = Grid->GetCols();
    if (cols > 0) {
        const Integer n = Grid->GetRows() * cols, title = Grid->GetTitleRows() * cols,
                      footer = Grid->GetFooterRows() * cols;
        FRanges[FRangeCount++] = {0, title, 0};
        if (SaveAllRows) FRanges[FRangeCount++] = {title, n - footer, 0};
        FRanges[FRangeCount++] = {n - footer, n, SaveAllRows ? 0 : n - footer - title};
        FIndex = FRanges[0].From;
    }
    // The OLE objects, then the charts.
    TRecordWriter w(FTail);
    auto frame = [&](Integer Index, const std::string& Payload) {
        if (Payload.empty()) return;
        w.I32(Index);
        w.I32(static_cast<int32_t>(Payload.size()));
        w.Bytes(Payload.data(), Payload.size());
    };
    TGridObjects& objects = PlacedObjectsOf(*Grid);
    for (Integer k = 0; k < objects.GetOleObjectCount(); ++k) frame(k, objects.OleFramePayload(k));
    for (Integer k = 0; k < objects.GetRyxChartCount(); ++k) frame(k, objects.ChartFramePayload(k));
}

TGridBodyWriter::~TGridBodyWriter() = default;

Int64 TGridBodyWriter::Measure(Int64 Enough) {
    Int64 size = Int64(FHead.size()) + Int64(FTail.size());
    const Integer cols = FGrid->GetCols();
    for (int k = 0; k < FRangeCount; ++k) {
        for (Integer i = FRanges[k].From; i < FRanges[k].To; ++i) {
            if (size > Enough) {
                // Larger than that: each piece takes its whole room.
                if (FStage == wsHead) FLeft = INT64_MAX;
                return size;
            }
            const Integer r = i / cols, c = i % cols;
            TCellInfo* cell = FGrid->GetCellByIndex(i);
            if (!FGrid->CellChanged(cell, r, c)) continue;
            size += 8 + std::max<Int64>(RecordSize(cell, r, c), 0);
            if (const WideString* code = NumberFormatOf(cell))
                size += 8 + Int64(NumberFormatTag.size()) + 4 + 2 * Int64(code->size());
        }
    }
    if (FStage == wsHead) FLeft = size;
    return size;
}

bool TGridBodyWriter::Made(size_t Bytes) {
    if (FLeft >= 0) FLeft = std::max<Int64>(FLeft - Int64(Bytes), 0);
    return Bytes > 0;
}

namespace {

// Whether a cell's date text is read through its workbook code (a date cell of a workbook
// keeps the text its code shows), which means the same day wherever it is read.
bool DateByItsCode(const TCellInfo* Cell, const WideString& Text) {
    if (!Cell || Cell->GetNumberFormat().empty()) return false;
    double serial = 0;
    return ReadSheetDate(WideToUtf8(Text), WideToUtf8(Cell->GetNumberFormat()), serial);
}

}  // namespace

void TGridBodyWriter::ToFileTexts(WideString& Text, const TCellInfo* Cell) const {
    if ((!FRetype && !FRetypeDates) || IsFormulaText(Text)) return;
    WideString t;
    if ((FRetypeDates && ToFileDateText(Text, FDateForm, FFileDateForm, t) && !DateByItsCode(Cell, Text)) ||
        (FRetype && RetypeNumberText(Text, FSeparators, FileNumberSeparators, t)))
        Text = std::move(t);
}

TGridBodyWriter::TBareColumn* TGridBodyWriter::Bare(TCellInfo* Cell, Integer R, Integer C, bool TextsOnly) {
    if (!Cell || !Cell->IsBare()) return nullptr;
    if (FBare.size() <= size_t(C)) FBare.resize(size_t(FGrid->GetCols()));
    std::unique_ptr<TBareColumn>& bare = FBare[size_t(C)];
    if (!bare) {
        bare = std::make_unique<TBareColumn>();
        TCellInfo blank(FGrid, R, C);
        blank.GetRecordValues(bare->Values);
    }
    if (TextsOnly) Cell->GetBareRecordTexts(bare->Values);
    else Cell->GetBareRecordValues(bare->Values);
    ToFileTexts(bare->Values.Text, Cell);
    return bare.get();
}

const WideString* TGridBodyWriter::NumberFormatOf(const TCellInfo* Cell) {
    return Cell && !Cell->GetNumberFormat().empty() ? &Cell->GetNumberFormat() : nullptr;
}

void TGridBodyWriter::PutFrames(Integer Index, TCellInfo* Cell, Integer R, Integer C, std::string& Out) {
    PutFrame(Index, Cell, R, C, Out);
    // A workbook's number format follows in a frame of its own, which readers that know no
    // such frame pass over: the record keeps its layout.
    if (const WideString* code = NumberFormatOf(Cell)) {
        TRecordWriter w(Out);
        w.I32(Index);
        w.I32(static_cast<int32_t>(NumberFormatTag.size() + 4 + 2 * code->size()));
        WriteNumberFormatFrame(w, *code);
    }
}

void TGridBodyWriter::PutFrame(Integer Index, TCellInfo* Cell, Integer R, Integer C, std::string& Out) {
    if (TBareColumn* bare = Bare(Cell, R, C)) {
        bare->Records.WriteFrame(Index, bare->Values, Out);
        return;
    }
    TRecordWriter w(Out);
    w.I32(Index);
    const size_t at = w.Size();
    w.I32(0);
    if (GetRecordValues(Cell, R, C)) WriteCellRecord(*FValues, Out);
    w.PatchI32(at, static_cast<int32_t>(Out.size() - at - 4));
}

Int64 TGridBodyWriter::RecordSize(TCellInfo* Cell, Integer R, Integer C) {
    if (TBareColumn* bare = Bare(Cell, R, C, true)) return Int64(bare->Records.Size(bare->Values));
    return GetRecordValues(Cell, R, C) ? Int64(CellRecordSize(*FValues)) : -1;
}

bool TGridBodyWriter::GetRecordValues(const TCellInfo* Cell, Integer R, Integer C) {
    if (!TCustomRyxGrid::TCellRecords(*FGrid).GetCellRecordValues(R, C, *FValues)) return false;
    ToFileTexts(FValues->Text, Cell);
    return true;
}

std::string_view TGridBodyWriter::Next() {
    NextInto(FPiece);
    return FPiece;
}

bool TGridBodyWriter::NextInto(std::string& Piece, size_t Size) {
    Piece.clear();
    if (FStage == wsDone) return false;
    // Room for the piece at once: grown as it fills, it would be copied on each growth. No
    // more than the rest of a measured body: a small grid saved again and again would take
    // and give back a piece's whole room every time.
    if (FLeft >= 0) {
        const size_t room = size_t(std::min<Int64>(FLeft, Int64(Size + PieceSlack)));
        if (Piece.capacity() < room) Piece.reserve(room);
    }
    // The head goes with the first cells and the tail with the last: a small body is one piece.
    if (FStage == wsHead) {
        Piece.append(FHead);
        FHead = std::string();
        FStage = wsCells;
    }
    TCellAt at;
    while (!FCellsOut && NextCell(at)) {
        PutCellFrames(at, Piece);
        if (Piece.size() >= Size) return Made(Piece.size());
    }
    Piece.append(FTail);
    FTail = std::string();
    FStage = wsDone;
    return Made(Piece.size());
}

bool TGridBodyWriter::NextCell(TCellAt& At) {
    const Integer cols = FGrid->GetCols(), last = FGrid->GetRows() * cols - 1;
    while (FRange < FRangeCount) {
        const TRange range = FRanges[FRange];
        while (FIndex < range.To) {
            const Integer i = FIndex++;
            if (FGrid->OnSaveProgress) FGrid->OnSaveProgress(FGrid, last, i);
            const Integer r = i / cols, c = i % cols;
            // A cell borrowed is taken as it lies, not copied by reading it.
            TCellInfo* lent = FBorrows ? FGrid->SheetFile().LentCell(i) : nullptr;
            TCellInfo* cell = lent ? lent : FGrid->GetCellByIndex(i);
            if (FGrid->CellChanged(cell, r, c)) {
                At = {i - range.Shift, r, c, cell, lent != nullptr};
                return true;
            }
            if (FLetGo) FGrid->SheetFile().LetWrittenCellGo(i);
        }
        if (++FRange < FRangeCount) FIndex = FRanges[FRange].From;
    }
    return false;
}

TCellInfo* TGridBodyWriter::TakePlainCell(const TCellAt& At, TCustomRyxGrid* Dest, Integer Row, Integer Col,
                                          TBlockBatch& Blocks) {
    // A text written in the file's number separators is read back in this process's after
    // the whole sheet is read: it goes by its record.
    if (FRetype || !At.Cell || !At.Cell->CopiesPlain()) return nullptr;
    const Integer index = At.Row * FGrid->GetCols() + At.Col;
    if (At.Lent) {
        // The reader's own cell, lent to this grid and never read here: it goes back as it is.
        if (At.Cell->GetOwner() == Dest && At.Cell->GetRow() == Row && At.Cell->GetCol() == Col) {
            FGrid->SheetFile().ForgetLentCell(index);
            return At.Cell;
        }
    } else if (FLetGo) {
        if (std::unique_ptr<TCellInfo> own = FGrid->SheetFile().TakeWrittenCell(index)) {
            own->MoveTo(Dest, Row, Col);
            return own.release();
        }
    }
    return At.Cell->PlainCopy(Dest, Row, Col, Blocks);
}

bool TGridBodyWriter::LendCell(const TCellAt& At, TCustomRyxGrid& Dest, Integer Index) {
    if (!FLend || FRetype || FLetGo || !At.Cell || At.Lent || !At.Cell->CopiesPlain()) return false;
    if (Dest.GetCols() != FGrid->GetCols() || Index != At.Row * FGrid->GetCols() + At.Col) return false;
    return Dest.SheetFile().BorrowCell(Index, At.Cell, *FGrid);
}

void TGridBodyWriter::PutCellFrames(const TCellAt& At, std::string& Out) {
    PutFrames(At.Index, At.Cell, At.Row, At.Col, Out);
    if (FLetGo) FGrid->SheetFile().LetWrittenCellGo(At.Row * FGrid->GetCols() + At.Col);
}

namespace {

// The room a save makes its pieces in, kept for the next save (a user saves again and again):
// fresh, its pages cost a fault each at every save. The packer hands back a room of its own
// for each piece it takes, which is the one kept then.
class TPieceRoom {
public:
    TPieceRoom() : FRoom(TKept::Take()) {
        if (!FRoom) FRoom = std::make_unique<std::string>();
    }
    ~TPieceRoom() {
        TKept::Give(FRoom, [](std::string& Room) {
            Room.clear();
            return Room.capacity() <= MaxKept;
        });
    }
    TPieceRoom(const TPieceRoom&) = delete;
    TPieceRoom& operator=(const TPieceRoom&) = delete;
    std::string& Bytes() { return *FRoom; }

private:
    using TKept = TKeptList<std::string, 1>;
    static constexpr size_t MaxKept = size_t(4) << 20;
    std::unique_ptr<std::string> FRoom;
};

}  // namespace

void WriteGridFile(TGridBodyWriter& Body, TStream* Stream, bool Compress, Int64 Limit, bool CountFirst) {
    // A reader takes a plain file, its marker included, of up to the same size.
    Limit = std::min(Limit, Compress ? MaxGridBodySize : MaxGridBodySize - Int64(MarkerSize));
    auto refuse = [Limit](Int64 Size) {
        throw EWriteError(u"Grid too large for a grid file: its data takes " + IntToStr(Size) +
                          u" bytes, more than the " + IntToStr(Limit) + u" a grid file holds");
    };
    // Counted first, so that a grid too large is refused before anything is packed or written;
    // else only as far as the packer needs to know (whether the stream is small enough to keep
    // for the next save), the limit checked as the body is made.
    const Int64 measured = Body.Measure(CountFirst ? INT64_MAX : Int64(TChunkDeflater::MaxKeptStream));
    if (measured > Limit && CountFirst) refuse(measured);
    Stream->SetPosition(0);
    std::unique_ptr<TPackedBodyWriter> packer;
    if (Compress) packer = std::make_unique<TPackedBodyWriter>(Stream, 0, size_t(measured));
    Int64 written = 0;
    // Packed, each piece is a chunk of its own, taken as it is made.
    TPieceRoom room;
    std::string& piece = room.Bytes();
    while (Body.NextInto(piece, Compress ? TPackedBodyWriter::ChunkSize : TGridBodyWriter::PieceSize)) {
        // A grid whose OnGetText answers longer texts now than when it was counted.
        if (written + Int64(piece.size()) > Limit) refuse(written + Int64(piece.size()));
        written += Int64(piece.size());
        if (packer) packer->Put(piece);
        else Stream->WriteBuffer(piece.data(), static_cast<Integer>(piece.size()));
    }
    if (packer) packer->Finish();
    Stream->WriteBuffer(Compress ? PackedMarker : PlainMarker, MarkerSize);
    Stream->SetSize(Stream->GetPosition());
}

// --- Reading ---------------------------------------------------------------------------------

namespace {

// A copy of a file's bytes; a large one in large runs kept from the last load (cells/LargeMemory.h):
// fresh, its pages would cost a fault and a clearing each at every load.
class TFileCopy {
public:
    TFileCopy() = default;
    TFileCopy(const TFileCopy&) = delete;
    TFileCopy& operator=(const TFileCopy&) = delete;
    ~TFileCopy() { GiveLargeRun(FLarge, FLargeSize); }
    char* Make(size_t Size) {
        if (Size < LargeRunBytes) {
            FSmall.resize(Size);
            return FSmall.data();
        }
        FLarge = TakeLargeRun(Size);
        FLargeSize = Size;
        return static_cast<char*>(FLarge);
    }

private:
    std::string FSmall;
    void* FLarge = nullptr;
    size_t FLargeSize = 0;
};

// A large file read in parts side by side: the copy's fresh pages are faulted in, and the
// bytes copied, on several threads at once, before anything of the load can start. False
// where a part came short: the caller reads again in one go, for the stream's own account.
bool ReadInParts(const TFileStream& File, char* Bytes, size_t Size) {
    constexpr size_t PartBytes = size_t(2) << 20;
    if (Size / PartBytes < 2) return false;
    // Up to four parts of whole huge pages of the copy: a page two threads fill is faulted in
    // by one of them while the other waits.
    const size_t part = ((Size + 3) / 4 + PartBytes - 1) / PartBytes * PartBytes;
    const size_t parts = (Size + part - 1) / part;
    auto read = [&File, Bytes, Size, part](size_t K) {
        const size_t from = K * part, n = std::min(part, Size - from);
        return File.ReadAt(Int64(from), Bytes + from, static_cast<Integer>(n)) == static_cast<Integer>(n);
    };
    std::vector<std::future<bool>> others;
    for (size_t k = 1; k < parts; ++k) others.push_back(TChunkWorkers::Shared().Submit([read, k] { return read(k); }));
    bool whole = read(0);
    for (auto& f : others) whole = f.get() && whole;
    return whole;
}

// The bytes of a grid file: the stream's own memory when it is a memory stream, else a copy.
std::string_view FileBytes(TStream* Stream, TFileCopy& Copy) {
    const Int64 size = Stream->GetSize();
    if (size > INT32_MAX) throw EReadError(u"Grid data too large");
    if (auto* m = dynamic_cast<TMemoryStream*>(Stream))
        return std::string_view(static_cast<const char*>(m->GetMemory()), size_t(std::max<Int64>(size, 0)));
    const size_t n = size_t(std::max<Int64>(size, 0));
    char* bytes = Copy.Make(n);
    auto* file = dynamic_cast<TFileStream*>(Stream);
    if (file && ReadInParts(*file, bytes, n)) {
        Stream->SetPosition(size);
    } else {
        Stream->SetPosition(0);
        if (n > 0) Stream->ReadBuffer(bytes, static_cast<Integer>(n));
    }
    return std::string_view(bytes, n);
}

// The body of a grid file with its marker cut off; nil when the data is too short to hold a
// version and a magic, however it is packed.
std::unique_ptr<TGridBodyReader> OpenBody(std::string_view All) {
    bool packed = false;
    if (All.size() >= MarkerSize &&
        (All.substr(All.size() - MarkerSize) == PackedMarker || All.substr(All.size() - MarkerSize) == PlainMarker)) {
        packed = All.substr(All.size() - MarkerSize) == PackedMarker;
        All.remove_suffix(MarkerSize);
        if (All.size() < (packed ? 4 : 8)) return nullptr;
    } else {
        // Without a marker, a first number above 10 is the length of a packed body, which
        // zlib's two-byte header begins: other bytes are no grid file at all.
        if (All.size() < 8) return nullptr;
        int32_t first;
        std::memcpy(&first, All.data(), 4);
        packed = first > 10;
        if (packed) {
            const WideString notGridFile = WideString(GridData) + u" is not a grid file";
            if (Int64(first) > MaxInflateRatio * Int64(All.size() - 4)) throw EDecompressionError(notGridFile);
            const auto cmf = Byte(All[4]), flg = Byte(All[5]);
            if ((cmf & 0x0F) != 8 || (cmf * 256 + flg) % 31 != 0) throw ECompressionError(notGridFile);
        }
    }
    return packed ? std::make_unique<TGridBodyReader>(All, true) : std::make_unique<TGridBodyReader>(All);
}

// Loading is refused while the grid's rows come from a dataset with records.
bool RefusedWhileBound(TCustomRyxGrid* Grid) {
    TDataSource* source = Grid->GetDataSource();
    TDataSet* set = source ? source->GetDataSet() : nullptr;
    if (!set || !set->GetActive() || !TCustomRyxGrid::DataSetRecordCount(set)) return false;
    Grid->MessageBox(SLinkDataError(), SErrorCaption(), MB_ICONINFORMATION);
    return true;
}

}  // namespace

void NameGridFileInError(Exception& E, const WideString& FileName) {
    const WideString& m = E.GetMessage();
    const WideString name = u"\"" + FileName + u"\"";
    if (std::u16string_view(m).substr(0, GridData.size()) == GridData) E.SetMessage(name + m.substr(GridData.size()));
    else E.SetMessage(name + u": " + m);
}

void TGridExchange::LoadFromStream(TStream* Stream) {
    if (RefusedWhileBound(&G)) return;
    TFileCopy copy;
    std::unique_ptr<TGridBodyReader> body = OpenBody(FileBytes(Stream, copy));
    if (!body || !LoadFromBody(*body)) G.MessageBox(SInvalidDataType(), SErrorCaption(), MB_ICONINFORMATION);
}

bool TGridExchange::LoadGridFile(TStream* Stream) {
    if (RefusedWhileBound(&G)) return false;
    TFileCopy copy;
    std::unique_ptr<TGridBodyReader> body = OpenBody(FileBytes(Stream, copy));
    // Too short for a version and a magic, the file was cut (an empty one too).
    if (!body) throw ECompressionError(WideString(GridData) + u" ends before its data");
    if (!LoadFromBody(*body)) throw EDecompressionError(WideString(GridData) + u" is not a grid file");
    return true;
}

void TGridExchange::LoadFromGrid(TCustomRyxGrid* Source, bool SaveAllRows, bool SourceGoes) {
    CopyGrid(Source, SaveAllRows, SourceGoes, false);
}

void TGridExchange::BorrowFromGrid(TCustomRyxGrid* Source, bool SaveAllRows) {
    CopyGrid(Source, SaveAllRows, false, true);
}

void TGridExchange::CopyGrid(TCustomRyxGrid* Source, bool SaveAllRows, bool SourceGoes, bool Borrow) {
    TGridBodyWriter source(Source, SaveAllRows);
    if (RefusedWhileBound(&G)) return;
    if (SourceGoes) source.LetCellsGo();
    if (Borrow) source.LendCells();
    // The body carries everything but the cells, which are copied straight from the source
    // once the rest is read: no record of a cell is made and parsed that need not be.
    source.LeaveCellsOut();
    TGridBodyReader body(source);
    if (!LoadFromBody(body, &source)) G.MessageBox(SInvalidDataType(), SErrorCaption(), MB_ICONINFORMATION);
}

bool TGridExchange::LoadFromBody(TGridBodyReader& Body, TGridBodyWriter* Cells) {
    // Plain cells are made as the chunks are unpacked from the first on, before the sheet's
    // shape is read; with one thread, or bound to a dataset, the load reads every cell itself.
    const auto shape = std::make_shared<TCellShape>();
    if (!G.GetBinding() && Body.Size() != TGridBodyReader::UnstatedSize && GridFileThreadsFor(Body.Size()) > 1)
        SetCellHook(Body, shape);
    // The version and the magic are checked before anything of the grid changes.
    TRecordReader r(nullptr, 0);
    Integer version;
    char magic[4];
    if (!Body.Take(8, r) || !r.I32(version) || !r.Tag(magic) || !r.IsTag(magic, "RGRD")) return false;
    // Rich text cells of the file may hold charts.
    RegisterChartObjectClass();

    if (G.GetEditorMode()) G.HideEditor();
    {
        TLoadBracket bracket(&G);
        {
            TAssigningGuard assigning(&G);
            // The file is read into a fresh sheet; the user's comes back when the reading fails.
            TSheetAside kept;
            SetSheetAside(kept);
            struct TGiveBack {
                TGridExchange* Part;
                TSheetAside& Kept;
                bool Armed = true;
                int Uncaught = std::uncaught_exceptions();
                ~TGiveBack() {
                    if (!Armed || std::uncaught_exceptions() <= Uncaught) return;
                    // The load's own error is the one reported.
                    try {
                        Part->TakeSheetBack(Kept);
                    } catch (const std::exception&) {
                    }
                }
            } giveBack{this, kept};
            TCustomRyxGrid::TScrolling::ScrollToOrigin(G);
            const Integer outer = GridFileVersion;
            GridFileVersion = version;
            TTextMarks marks;
            if (version < 4) ReadLegacyStructure(Body);
            else ReadGridBlock(Body, version, marks);
            TLaterFrames later;
            ReadFrames(Body, version, *shape, later);
            if (Cells) CopyCells(*Cells, version, later, kept);
            // Cells copied from a grid of this process are in its form already.
            if (!Cells) RetypeReadTexts(marks);
            giveBack.Armed = false;
            LetSheetGo(kept);
            ApplyLaterFrames(later, version, outer);
        }
        G.SheetFile().SettleLoadedSheet();
    }
    if (TInnerPanel* top = G.GetTopPanel()) top->Invalidate();
    if (TInnerPanel* left = G.GetLeftPanel()) left->Invalidate();
    if (G.OnLeftTopChange) G.OnLeftTopChange(&G);
    return true;
}

// --- The user's sheet while a file is read ------------------------------------------------------

// The placed OLE objects and charts are set aside with the sheet: made before anything moves,
// and swapped once the sheet's lists are.
void TGridExchange::SetSheetAside(TSheetAside& Kept) {
    if (G.SheetFile().HasPlacedObjects()) Kept.Objects = std::make_unique<TGridObjects>(&G);
    G.SheetFile().SetSheetAside(Kept);
    if (Kept.Objects) PlacedObjectsOf(G).SwapOleAndCharts(*Kept.Objects);
}

void TGridExchange::LetSheetGo(TSheetAside& Kept) {
    G.SheetFile().FreeSheetAside(Kept);
    Kept.Objects.reset();
}

void TGridExchange::TakeSheetBack(TSheetAside& Kept) {
    G.SheetFile().SwapSheet(Kept);
    // Freeing a sheet empties the grid's object lists: the user's objects come back after.
    G.SheetFile().FreeSheetAside(Kept);
    if (Kept.Objects) PlacedObjectsOf(G).SwapOleAndCharts(*Kept.Objects);
    G.SheetFile().RestoreSheetAside(Kept);
}

// --- Number texts --------------------------------------------------------------------------------

namespace {

// Visit(cell, text) for each cell of the grid read whose text is neither empty nor a formula.
template <class F>
void EachPlainText(TCustomRyxGrid& G, F Visit) {
    for (Integer i = 0, n = G.GetCellCount(); i < n; ++i)
        if (TCellInfo* c = G.GetCellByIndex(i))
            if (const WideString* t = c->PeekStoredText().Text; t && !t->empty() && !IsFormulaText(*t)) Visit(c, *t);
}

}  // namespace

void TGridExchange::RetypeReadTexts(const TTextMarks& Marks) {
    RetypeReadNumbers(Marks.Numbers);
    RetypeReadDates(Marks.Dates);
}

void TGridExchange::RetypeReadNumbers(const WideString& NumberMarks) {
    const TNumberSeparators own = ProcessNumberSeparators();
    auto each = [this](auto Visit) { EachPlainText(G, Visit); };
    TNumberSeparators file;
    if (NumberMarks.size() == 2) {
        file = {NumberMarks[0], NumberMarks[1]};
    } else {
        // A file that does not say them (one of an older version) is judged by its texts.
        TSeparatorGuess guess;
        each([&guess](TCellInfo*, const WideString& T) { guess.Add(T); });
        file = guess.Guess(own);
    }
    if (file == own) return;
    WideString retyped;
    each([&](TCellInfo* C, const WideString& T) {
        if (RetypeNumberText(T, file, own, retyped)) C->InternalSetText(retyped);
    });
}

void TGridExchange::RetypeReadDates(const WideString& DateMarks) {
    auto each = [this](auto Visit) { EachPlainText(G, Visit); };
    WideString retyped;
    if (TDateForm file; ReadDateFormMarks(DateMarks, file)) {
        if (ProcessKeepsDateTexts(file, false)) return;
        const TDateForm own = ProcessDateForm();
        each([&](TCellInfo* C, const WideString& T) {
            if (FromFileDateText(T, file, own, retyped) && !DateByItsCode(C, T)) C->InternalSetText(retyped);
        });
        return;
    }
    // A file that does not say it (one of an older version) is judged by its texts: a text
    // this process reads as the day the file means stays as it is.
    TDateGuess guess;
    each([&guess](TCellInfo*, const WideString& T) { guess.Add(T); });
    each([&](TCellInfo* C, const WideString& T) {
        TDateTime meant = 0, read = 0;
        if (!guess.Retype(T, retyped) || !TryStrToDateTime(retyped, meant) || DateByItsCode(C, T)) return;
        if (!TryStrToDateTime(T, read) || read != meant) C->InternalSetText(retyped);
    });
}

void TGridExchange::ReadLegacyStructure(TGridBodyReader& Body) {
    TRecordReader r(nullptr, 0);
    Integer rows, cols;
    if (!Body.Take(8, r) || !r.I32(rows) || !r.I32(cols)) GridFileMalformed("no row and column counts");
    if (rows < 0 || cols < 0 || (Int64(rows) + cols) * 16 > Int64(Body.Left()))
        GridFileMalformed("counts past the data");
    G.SheetFile().ResetShape(rows, cols, Body.Size());
    Body.Take(size_t(Int64(rows) + cols) * 16, r);
    G.SheetFile().ReadSizeRecords(r, false);
    G.SheetFile().CheckSheetTotals();
}

void TGridExchange::ReadGridBlock(TGridBodyReader& Body, Integer Version, TTextMarks& Marks) {
    TRecordReader r(nullptr, 0);
    Integer length;
    if (!Body.Take(4, r) || !r.I32(length)) GridFileMalformed("no grid block");
    if (length < 0 || size_t(length) > Body.Left()) GridFileMalformed("grid block past the data");
    Body.Take(size_t(length), r);
    G.SheetFile().ReadGridBlock(r, Version, Marks, Body.Size());
}

unsigned GridFileCellThreads = 0;

namespace {

// Below this a thread's start costs more than its share of the cells.
constexpr size_t MinBodyForCellThreads = size_t(4) << 20;

// Whether the plain cells of a body are made apart from the grid, in runs (TFrameRun), on the
// threads GridFileThreadsFor answers: on one alone too where that is all the process may use,
// for the making apart costs less than reading each record into its cell.
bool CellsMadeApart(size_t BodySize) {
    if (GridFileCellThreads > 0) return GridFileCellThreads > 1;
    return BodySize >= MinBodyForCellThreads;
}

}  // namespace

unsigned GridFileThreadsFor(size_t BodySize) {
    if (GridFileCellThreads > 0) return std::min(GridFileCellThreads, MaxCellThreads);
    if (BodySize < MinBodyForCellThreads) return 1;
    return std::clamp(UsableCores(), 1u, MaxCellThreads);
}

// The frames of plain cells are made side by side on worker threads (where the chunks are
// unpacked, else in shares); everything that touches the grid, and the order of it, stays on
// the reading thread.
struct TGridExchange::TFrameRun : TChunkResult {
    struct TFrameAt {
        size_t At;   // the payload's first byte
        Integer Index, Length;
    };
    std::vector<TFrameAt> Frames;
    std::vector<std::unique_ptr<TCellInfo>> Made;
    size_t Used = 0;   // the bytes of the frames

    // The whole frame at At in Bytes, At then past it; false when no whole frame starts there.
    static bool NextFrame(std::string_view Bytes, size_t& At, TFrameAt& Frame) {
        if (Bytes.size() - At < 8) return false;
        int32_t head[2];
        std::memcpy(head, Bytes.data() + At, 8);
        if (head[1] < 0 || size_t(head[1]) > Bytes.size() - At - 8) return false;
        Frame = {At + 8, head[0], head[1]};
        At += 8 + size_t(head[1]);
        // The frames lie one after another: the next one is on its way while this one is read.
        for (size_t line = 0; line < 320 && At + line < Bytes.size(); line += 64)
            __builtin_prefetch(Bytes.data() + At + line);
        return true;
    }
    // The whole frames at the start of Bytes, up to Most of them.
    void Find(std::string_view Bytes, size_t Most) {
        Frames.clear();
        Frames.reserve(std::min(Most, Bytes.size() / 256 + 16));
        Used = 0;
        TFrameAt frame;
        while (Frames.size() < Most && NextFrame(Bytes, Used, frame)) Frames.push_back(frame);
        Made.clear();
        Made.resize(Frames.size());
    }
    void Make(TCustomRyxGrid* Grid, std::string_view Bytes, Integer Count, Integer Cols, size_t From, size_t To) {
        TBlockBatch blocks(TCellInfo::Pool());
        for (size_t k = From; k < To; ++k) {
            const TFrameAt& f = Frames[k];
            if (k + 1 < To)
                for (size_t line = 0; line < 320 && Frames[k + 1].At + line < Bytes.size(); line += 64)
                    __builtin_prefetch(Bytes.data() + Frames[k + 1].At + line);
            if (f.Index < 0 || (Placed && f.Index >= Count) || f.Length < 4) continue;
            Made[k].reset(TCellInfo::FromPlainRecord(Grid, Placed ? f.Index / Cols : 0, Placed ? f.Index % Cols : 0,
                                                     Bytes.data() + f.At, size_t(f.Length), blocks));
        }
    }
    // False while the sheet's shape is not known: the cells are made at row and column 0, and
    // placed (or let go, when outside the sheet) as they are taken.
    bool Placed = true;
};

// What the threads that unpack a body's chunks make of their plain cells. Their hook is set
// before the first chunk is unpacked, while the sheet's shape is still unknown; it becomes known
// once the grid block is read, or the making stops where the load takes cells otherwise.
struct TGridExchange::TCellShape {
    enum TState : int { csUnknown, csKnown, csNone };
    std::atomic<int> State{csUnknown};
    Integer Count = 0, Cols = 0;   // set before State becomes csKnown

    void Know(Integer ACount, Integer ACols) {
        Count = ACount;
        Cols = ACols;
        State.store(csKnown, std::memory_order_release);
    }

    // The runs the reader has taken go back for chunks to come, and from one load to the next:
    // their lists, a few hundred kilobytes a chunk, are then not allocated and faulted in
    // afresh for every chunk. Freed, they would also let the unpacking threads' heaps give
    // back the room of the cells' texts, which the next load would fault in again.
    ~TCellShape() {
        TKeptRuns::Give(Spare, [](TFrameRun& Run) {
            if (Run.Frames.capacity() > MaxKeptFrames) return false;
            Run.Frames.clear();
            Run.Made.clear();
            return true;
        });
    }
    std::unique_ptr<TFrameRun> TakeRun() {
        {
            std::lock_guard<std::mutex> hold(SpareLock);
            if (!Spare.empty()) {
                std::unique_ptr<TFrameRun> run = std::move(Spare.back());
                Spare.pop_back();
                return run;
            }
        }
        if (std::unique_ptr<TFrameRun> run = TKeptRuns::Take()) return run;
        return std::make_unique<TFrameRun>();
    }
    void GiveRun(std::unique_ptr<TChunkResult> Run) {
        if (!Run) return;
        std::unique_ptr<TFrameRun> run(static_cast<TFrameRun*>(Run.release()));
        std::lock_guard<std::mutex> hold(SpareLock);
        Spare.push_back(std::move(run));
    }
    std::mutex SpareLock;
    std::vector<std::unique_ptr<TFrameRun>> Spare;

    // As many as a load on the most threads has under way; a run of a chunk of tiny frames,
    // whose lists grew large, is not kept.
    using TKeptRuns = TKeptList<TFrameRun, 2 * MaxCellThreads>;
    static constexpr size_t MaxKeptFrames = size_t(1) << 16;
};

void TGridExchange::SetCellHook(TGridBodyReader& Body, const std::shared_ptr<TCellShape>& Shape) {
    Body.SetChunkHook([grid = &G, Shape](std::string_view Plain) -> std::unique_ptr<TChunkResult> {
        const int state = Shape->State.load(std::memory_order_acquire);
        if (state == TCellShape::csNone) return nullptr;
        std::unique_ptr<TFrameRun> run = Shape->TakeRun();
        run->Find(Plain, SIZE_MAX);
        run->Placed = state == TCellShape::csKnown;
        if (run->Placed) run->Make(grid, Plain, Shape->Count, Shape->Cols, 0, run->Frames.size());
        else run->Make(grid, Plain, 0, 1, 0, run->Frames.size());
        return run;
    });
}

// Frames found on the reading thread, made in shares by the workers and the reading thread.
struct TGridExchange::TFrameWorkers {
    explicit TFrameWorkers(unsigned Threads) : Threads(Threads) {}
    const unsigned Threads;
    TFrameRun Run;
};

void TGridExchange::ReadFrames(TGridBodyReader& Body, Integer Version, TCellShape& Shape,
                               TLaterFrames& Later) {
    const Integer count = G.GetCellCount();
    // Plain cells are made off the grid only where a fresh cell's text needs nothing of it:
    // no bound fields, no editor, no repaint and no formula work while the file loads.
    // A body a writer makes as it is read (a grid copied into another) is taken in runs on the
    // reading thread alone: its pieces are made there, between the runs.
    const bool fromWriter = Body.Size() == TGridBodyReader::UnstatedSize;
    const bool apart = fromWriter || CellsMadeApart(Body.Size());
    std::unique_ptr<TFrameWorkers> workers;
    if (apart && Version >= 9 && PlainCellsMadeApart()) {
        workers = std::make_unique<TFrameWorkers>(fromWriter ? 1u : GridFileThreadsFor(Body.Size()));
        // A chunk the saving packed apart starts with a frame: its frames are found and their
        // cells made where it is unpacked, and taken when the reading reaches its start.
        Shape.Know(count, G.GetCols());
    } else {
        Shape.State.store(TCellShape::csNone, std::memory_order_release);
    }
    TRecordReader r(nullptr, 0);
    for (;;) {
        if (workers) {
            const std::string_view ahead = Body.Ahead();
            auto* made = dynamic_cast<TFrameRun*>(Body.AheadResult());
            if (made && made->Used > 0) {
                const size_t used = made->Used;
                TakeFrameRun(*made, ahead, count, Version, Later);
                Shape.GiveRun(Body.TakeAheadResult());
                Body.Skip(used);
                continue;
            }
            const size_t used = ReadFrameRun(*workers, ahead, count, Version, Later);
            if (used > 0) {
                Body.Skip(used);
                continue;
            }
        }
        // A frame across pieces, or without worker threads.
        Integer index, length;
        if (!Body.Take(8, r) || !r.I32(index) || !r.I32(length)) return;
        if (length < 0 || size_t(length) > Body.Left()) GridFileMalformed("frame past the data");
        Body.Take(size_t(length), r);
        G.SheetFile().ReadFrame(index, r.Here(), length, count, Version, Later);
    }
}

bool TGridExchange::PlainCellsMadeApart() const {
    // No bound fields, no editor, no repaint and no formula work while the file loads.
    return !G.GetBinding() && !G.GetEditorMode() && TCustomRyxGrid::TCellState(G).GetAssigning() &&
           TCustomRyxGrid::TCellState(G).IsUpdating() && G.GetCols() > 0;
}

void TGridExchange::CopyCells(TGridBodyWriter& Source, Integer Version, TLaterFrames& Later, TSheetAside& Kept) {
    // In the body's order, as ReadFrameRun takes the frames on one thread: a plain cell made
    // into (or lent to) its slot while that is empty, any other read from its frames.
    const Integer count = G.GetCellCount(), cols = G.GetCols();
    const bool apart = Version >= 9 && PlainCellsMadeApart();
    TBlockBatch blocks(TCellInfo::Pool());
    TCustomRyxGrid::TSheetFile& sheet = G.SheetFile();
    std::string frames;
    TGridBodyWriter::TCellAt at;
    while (Source.NextCell(at)) {
        const Integer index = at.Index;
        if (apart && index >= 0 && index < count && index < G.GetCellCount() && sheet.SlotVacant(index)) {
            if (Source.LendCell(at, G, index)) continue;
            if (TCellInfo* made = Source.TakePlainCell(at, &G, index / cols, index % cols, blocks)) {
                // A cell the grid lent comes back: the sheet set aside holds it too.
                if (at.Lent && made == at.Cell) Kept.SharesCells = true;
                sheet.PutMadeCell(index, made);
                continue;
            }
        }
        frames.clear();
        Source.PutCellFrames(at, frames);
        TFrameRun::TFrameAt frame;
        size_t used = 0;
        while (TFrameRun::NextFrame(frames, used, frame))
            sheet.ReadFrame(frame.Index, reinterpret_cast<const Byte*>(frames.data() + frame.At), frame.Length, count,
                            Version, Later);
    }
}

size_t TGridExchange::ReadFrameRun(TFrameWorkers& Workers, std::string_view Bytes, Integer Count, Integer Version,
                                   TLaterFrames& Later) {
    if (Workers.Threads == 1) {
        // Alone, the reading thread makes each plain cell and puts it in its slot as it comes
        // to its frame, in the order TakeFrameRun keeps: no list of the frames found nor of
        // the cells made, and a frame's bytes are read while they are at hand.
        TBlockBatch blocks(TCellInfo::Pool());
        void** slots = G.SheetFile().CellSlots();
        const Integer cols = G.GetCols();
        size_t used = 0;
        TFrameRun::TFrameAt frame;
        while (TFrameRun::NextFrame(Bytes, used, frame)) {
            const char* payload = Bytes.data() + frame.At;
            const Integer index = frame.Index, length = frame.Length;
            if (index >= 0 && index < Count && length >= 4 && index < G.GetCellCount() && !slots[index]) {
                if (TCellInfo* made = TCellInfo::FromPlainRecord(&G, index / cols, index % cols, payload,
                                                                 size_t(length), blocks)) {
                    slots[index] = made;
                    continue;
                }
            }
            G.SheetFile().ReadFrame(index, reinterpret_cast<const Byte*>(payload), length, Count, Version, Later);
            slots = G.SheetFile().CellSlots();
        }
        return used;
    }
    // A few thousand frames a turn: the threads take their shares of them.
    TFrameRun& run = Workers.Run;
    run.Find(Bytes, 8192);
    const size_t n = run.Frames.size();
    if (n == 0) return 0;
    const size_t part = (n + Workers.Threads - 1) / Workers.Threads;
    std::vector<std::future<void>> parts;
    for (size_t from = part; from < n; from += part)
        parts.push_back(TChunkWorkers::Shared().Submit(
            [&run, grid = &G, Bytes, Count, cols = G.GetCols(), from, to = std::min(n, from + part)] {
                run.Make(grid, Bytes, Count, cols, from, to);
            }));
    std::exception_ptr failed;
    try {
        run.Make(&G, Bytes, Count, G.GetCols(), 0, std::min(n, part));
    } catch (...) {
        failed = std::current_exception();
    }
    // Every part ends before anything of them is used or let go.
    for (auto& p : parts) p.wait();
    for (auto& p : parts) {
        try {
            p.get();
        } catch (...) {
            if (!failed) failed = std::current_exception();
        }
    }
    if (failed) std::rethrow_exception(failed);
    TakeFrameRun(run, Bytes, Count, Version, Later);
    return run.Used;
}

// In the file's order: a plain cell into its slot while that is empty (a frame before may have
// made the cell), any other frame read as one frame alone is.
void TGridExchange::TakeFrameRun(TFrameRun& Run, std::string_view Bytes, Integer Count, Integer Version,
                                 TLaterFrames& Later) {
    // This is the one part of a load that runs on the reading thread alone, a slot a cell: the
    // slots are written straight, and looked up again only after a frame read otherwise.
    void** slots = G.SheetFile().CellSlots();
    for (size_t k = 0; k < Run.Frames.size(); ++k) {
        const TFrameRun::TFrameAt& f = Run.Frames[k];
        std::unique_ptr<TCellInfo>& made = Run.Made[k];
        if (made && !Run.Placed) {
            if (f.Index < Count) {
                made->SetRow(f.Index / G.GetCols());
                made->SetCol(f.Index % G.GetCols());
            } else {
                made.reset();
            }
        }
        if (made && f.Index < G.GetCellCount() && !slots[f.Index]) {
            slots[f.Index] = made.release();
            continue;
        }
        made.reset();
        G.SheetFile().ReadFrame(f.Index, reinterpret_cast<const Byte*>(Bytes.data() + f.At), f.Length, Count, Version,
                                Later);
        slots = G.SheetFile().CellSlots();
    }
}

void TGridExchange::ApplyLaterFrames(const TLaterFrames& Later, Integer Version, Integer OuterVersion) {
    for (const std::string& frame : Later.Payloads) {
        const auto* p = reinterpret_cast<const Byte*>(frame.data());
        if (frame.compare(0, 4, "OleD") == 0) {
            PlacedObjectsOf(G).LoadOleFrame(p, frame.size());
        } else if (frame.compare(0, 4, "ChtD") == 0) {
            PlacedObjectsOf(G).LoadChartFrame(p, frame.size());
        } else if (G.GetPrintControl()) {
            // Read as the file's version, then back to the version of the read around it.
            TMemoryStream settings;
            settings.WriteBuffer(p, Integer(frame.size()));
            settings.SetPosition(0);
            struct TVersionBack {
                TGridPrintLink* Link;
                Integer Version;
                ~TVersionBack() { Link->SetVersion(Version); }
            } back{G.GetPrintControl(), OuterVersion};
            G.GetPrintControl()->SetVersion(Version);
            G.GetPrintControl()->LoadFromStream(&settings);
        }
    }
}

}  // namespace tarvex
