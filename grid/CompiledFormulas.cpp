// The grid's formula engine. Every formula is compiled once (cells/FormulaTemplate.h): the
// positions it reads and a program for the rest of its text. Evaluating it reads those
// positions as values (numbers as numbers, ranges walked over the cell list) and runs the
// program. Where the values would change how the formula's rewritten text reads, the
// evaluation takes the rewrite itself, which is the definition the compiled path follows:
// the references and ranges replaced by the values written as text and the result handed
// to the formula component.
//
// Bookkeeping is by position (grid/FormulaPositions.h): the formula record of each cell,
// the mark of the recalculation in progress (a number per pass instead of a set of keys) and
// the dependants. Referenced formulas are evaluated first on an explicit work list, and
// dependants are recalculated depth first on another, so that neither a long chain of
// references nor a long chain of dependants needs a deep stack.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <exception>
#include <new>
#include <random>

#include "../cells/CellInfo.h"
#include "../cells/CellReference.h"
#include "../cells/ExpressionProgram.h"
#include "../cells/FatExpression.h"
#include "../cells/FormulaErrors.h"
#include "../cells/FormulaScan.h"
#include "../cells/FormulaText.h"
#include "../cells/FormulaTemplate.h"
#include "../cells/LineMap.h"
#include "../cells/LargeMemory.h"
#include "../cells/RyxConsts.h"
#include "../columns/SortData.h"
#include "ChunkedVector.h"
#include "FormulaEngine.h"
#include "GridFormulas.h"
#include "FormulaPositions.h"
#include "GridBoundFields.h"
#include "GridFormulaSteps.h"
#include "GridRearrange.h"
#include "GridUtils.h"
#include "RyxGrid.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/FloatText.h"
#include "../platform/rtl/NumberText.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

// Stands for an empty referenced cell in the rewritten text until it is known whether the
// texts met were numbers.
constexpr std::u16string_view kPlaceholder = u"\\*_*\\";

// A run of empty positions beyond the sheet stands in the rewritten text as one mark around
// its count, between two blanks written out: the text then costs what the sheet holds, and
// the run is handed to the formula component as a range's values are. A cell's own text
// never holds the mark: it is swapped for a character that reads and converts alike.
constexpr char16_t kRunMark = u'\uFFFF';
constexpr char16_t kRunMarkStandIn = u'\uFFFE';
// Runs of fewer blanks are written out.
constexpr Int64 kShortestRun = 4;

void Unmark(WideString& S) {
    for (char16_t& c : S)
        if (c == kRunMark) c = kRunMarkStandIn;
}

// Count blanks separated by commas, as a range's empty positions are written.
void AppendBlanks(WideString& Out, Int64 Count) {
    constexpr Int64 most = Int64(UINT32_MAX) - 2;
    bool first = true;
    while (Count > 0) {
        if (!first) Out += u',';
        first = false;
        if (Count < kShortestRun) {
            Out += kPlaceholder;
            --Count;
            continue;
        }
        const Int64 inner = std::min(Count - 2, most);
        char digits[24];
        const auto r = std::to_chars(digits, digits + sizeof(digits), inner);
        Out += kPlaceholder;
        Out += u',';
        Out += kRunMark;
        Out.append(digits, r.ptr);
        Out += kRunMark;
        Out += u',';
        Out += kPlaceholder;
        Count -= inner + 2;
    }
}

// Visits a text with runs in order: Piece(text) for the text between runs (one more than the
// runs), Run(count) for each run.
template <class P, class R>
void SplitRuns(std::u16string_view S, P&& Piece, R&& Run) {
    size_t from = 0;
    for (;;) {
        const size_t open = S.find(kRunMark, from);
        if (open == std::u16string_view::npos) break;
        const size_t close = S.find(kRunMark, open + 1);
        Piece(S.substr(from, open - from));
        Int64 count = 0;
        for (size_t i = open + 1; i < close; ++i) count = count * 10 + (S[i] - u'0');
        Run(count);
        from = close + 1;
    }
    Piece(S.substr(from));
}

// The runs written out, each with at most Most of its blanks.
WideString WithoutRuns(std::u16string_view S, Int64 Most = INT64_MAX) {
    WideString out;
    SplitRuns(
        S, [&](std::u16string_view Text) { out.append(Text); },
        [&](Int64 Count) {
            for (Int64 i = 0; i < std::min(Count, Most); ++i) {
                if (i) out += u',';
                out += kPlaceholder;
            }
        });
    return out;
}

// A rewritten text as the formula component reads it: blanks as "0" or as empty quoted
// texts, quoted texts as bracketed names (cells/FormulaScan.h). Number tells whether the
// value is taken as a number: it is unless the text holds a quoted one.
void ReadableText(std::u16string_view S, bool NonNumeric, bool& Number, WideString& Out) {
    Out = TrimView(ReplaceStr(S, kPlaceholder, NonNumeric ? std::u16string_view(u"\"\"") : u"0"));
    Number = !BracketQuotedTexts(Out);
}

// Whether a range at [From, From + Length) of S stands alone between "(" and ")": left
// without values, it leaves a call without arguments, which counts 0.
bool AloneInCall(std::u16string_view S, size_t From, size_t Length) {
    size_t before = From, after = From + Length;
    while (before > 0 && S[before - 1] <= u' ') --before;
    while (after < S.size() && S[after] <= u' ') ++after;
    return before > 0 && S[before - 1] == u'(' && after < S.size() && S[after] == u')';
}

// A number as the rewrite writes it into the text.
WideString NumberItem(double V) {
    // Whole numbers below 10^15 are what FloatToStr writes as plain digits; they are the
    // common case and need none of its general formatting.
    if (V == std::trunc(V) && std::fabs(V) < 1e15) {
        char buf[24];
        const auto r = std::to_chars(buf, buf + sizeof(buf), static_cast<long long>(V));
        WideString s(buf, r.ptr);
        if (V < 0) return u"(" + s + u")";
        return s;
    }
    WideString s = FloatToStrPoint(V);
    if (V < 0) return u"(" + s + u")";
    return s;
}

// A formula's own text, the place of its cell and the grid's title rows (what its compiled
// form follows) hashed with a key of this process: a formula cannot be made to pass for
// another whose code is kept.
uint64_t ProcessKey() {
    static const uint64_t key = std::random_device{}() * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull;
    return key;
}

uint64_t TextHash(std::u16string_view S, Integer Row, Integer Col, Integer TitleRows) {
    uint64_t h = ProcessKey() ^ (S.size() * 0xFF51AFD7ED558CCDull);
    auto mix = [&h](uint64_t V) {
        h = (h ^ V) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    mix(uint64_t(uint32_t(Row)) << 32 | uint32_t(Col));
    mix(uint32_t(TitleRows));
    size_t i = 0;
    for (; i + 4 <= S.size(); i += 4)
        mix(uint64_t(S[i]) | uint64_t(S[i + 1]) << 16 | uint64_t(S[i + 2]) << 32 | uint64_t(S[i + 3]) << 48);
    for (; i < S.size(); ++i) {
        h = (h ^ S[i]) * 0x100000001B3ull;
        h ^= h >> 29;
    }
    return h;
}

// The same for a text kept once for many cells (cells/FormulaText.h), named by its serial and
// the place it was written at, so that a cell's code is found again without the text.
uint64_t SharedTextHash(uint64_t Serial, Integer WrittenRow, Integer WrittenCol, Integer Row, Integer Col,
                        Integer TitleRows) {
    uint64_t h = ProcessKey() ^ 0xC2B2AE3D27D4EB4Full;   // apart from every text's hash
    auto mix = [&h](uint64_t V) {
        h = (h ^ V) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    };
    mix(Serial);
    mix(uint64_t(uint32_t(WrittenRow)) << 32 | uint32_t(WrittenCol));
    mix(uint64_t(uint32_t(Row)) << 32 | uint32_t(Col));
    mix(uint32_t(TitleRows));
    return h;
}

// Whether a cell's stored text as peeked, or else its text, is a formula.
bool IsFormula(const TCellInfo* Cell, const TCellInfo::TStoredText& S) {
    if (S.Shared) return true;
    return S.Text ? IsFormulaText(*S.Text) : IsFormulaText(Cell->GetText());
}

// Which way the rewrite of a formula goes on: finished, ended early (value 0), waiting for a
// referenced formula, or to be done over from its text.
enum TStep : uint8_t { stDone, stQuit, stNeed, stText };
enum TItemKind : uint8_t { ikItem, ikNone, ikNeed, ikText };

}  // namespace

class TCompiledFormulas final : public TFormulaEngine {
public:
    explicit TCompiledFormulas(TCustomRyxGrid* Grid)
        : G(Grid), FPositions(FStore), FDependants(FPositions, FStore), FRecords(FStore), FList(FStore),
          FFrames(FStore), FWaits(FStore) {}

    void AddFormulaCell(TCellInfo* Cell) override;
    void DeleteFormulaCell(TCellInfo* Cell) override;
    Integer GetFormulaCount() const override { return FListed; }
    void GetFormulaCells(std::vector<TCellInfo*>& Cells) const override;
    void GetFormulaCellList(TCellInfo* Cell, const WideString& Formula, std::vector<TFormulaRef>& List) override;
    void AddFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula) override;
    void DeleteFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula, bool Purge) override;
    void GetDependants(Integer ARow, Integer ACol, std::vector<TFormulaRef>& List) override;
    void ClearUpdated() override;
    void UpdateFormulaFromCell(Integer ARow, Integer ACol) override;
    void UpdateFormula() override;
    bool RewriteReferences(const TLineMap& Rows, const TLineMap& Cols) override;
    void EvaluateFormula(TCellInfo* Cell) override;
    Variant Evaluate(const WideString& Expression) override;
    void Clear() override;
    bool Idle() const override { return FInProgress == 0 && FMarked == 0 && FEvaluating == 0; }

private:
    // One per formula cell: kept to 48 bytes, a sheet holds hundreds of thousands.
    struct TRecord {
        TCellInfo* Cell = nullptr;      // nil in a record free for reuse
        PFormulaCode Code;              // compiled from the text, place and title rows of this hash
        uint64_t Hash = 0;
        Integer List = -1;              // its entry in the formula list, -1 when not listed
        uint32_t Evaluating = 0;        // how often it stands among the evaluations in progress
        uint32_t Id = 0;                // its place among the records
    };
    static_assert(sizeof(TRecord) <= 48);

    // One formula being evaluated; it resumes where it stopped when a referenced formula
    // had to be evaluated first.
    struct TTextState;
    // A chain of references as long as the sheet stacks a frame per link, so the fields
    // are ordered to leave no padding.
    struct TFrame {
        TCellInfo* Cell = nullptr;
        // Compiled: the holes read so far and where this frame's values start.
        PFormulaCode Code;
        std::unique_ptr<TTextState> State;   // when rewriting the text
        uint32_t Items = 0, Begins = 0, Texts = 0;
        Integer Row = 0, Col = 0;
        uint32_t Hole = 0;
        TFormulaBlock Block;
        Integer R = 0, C = 0;
        bool Text = false;
        bool Started = false;   // the current hole has its start recorded
        bool InRange = false;
        bool NonNumeric = false, AnyText = false;
    };
    static_assert(sizeof(TFrame) <= 96);
    // A formula of an evaluation in progress, waiting for those above it. One that needs
    // another before it has read anything gives its frame up and starts over when its turn
    // comes back, so that a chain of references as long as the sheet stacks 16 bytes per
    // link, not a frame.
    struct TWait {
        TCellInfo* Cell = nullptr;
        uint32_t Record = 0;   // the cell's record when it entered, found again only if it went
        uint16_t RefEntries = 0;
        bool Framed = false;   // its frame is the next of FFrames above those of the waits below
    };

    // --- Records and marks ---
    TRecord* RecordOf(TCellInfo* Cell, bool Create);
    uint32_t NewRecord(TCellInfo* Cell);
    void FreeRecord(uint32_t Id);
    const TFormulaCode& CodeOf(TRecord& R, std::u16string_view Text);
    // The code of the record's cell from its stored text as peeked: a shared text is written
    // out only when the code kept is not known to be its own.
    const TFormulaCode& CodeOf(TRecord& R, const TCellInfo::TStoredText& Text);
    bool Done(Integer Row, Integer Col) {
        TPositionEntry* e = FPositions.Find(Row, Col);
        return e && e->Done == FMark;
    }
    void MarkDone(Integer Row, Integer Col);
    std::vector<std::pair<Integer, Integer>> Marked();
    void Unlist(TRecord& R);

    // --- Positions a formula names ---
    // False when nothing at all is registered for it (malformed, or a block too large).
    bool Blocks(TCellInfo* Cell, const WideString& Formula, std::vector<TFormulaBlock>& Out);
    TFormulaBlock Absolute(const TFormulaHole& H, Integer Row, Integer Col) const;
    TFormulaBlock Widened(TFormulaBlock B) const;

    // --- Evaluation ---
    // Evaluates a cell known to hold a formula; Text is its stored text as peeked when the
    // caller has done so already, so that it is not looked up again. A failure leaves every
    // formula of the evaluation with its error value; the one that arose in Cell's own formula
    // (or a circle through it) is returned for the entry that made it to report.
    std::exception_ptr Run(TCellInfo* Cell, const TCellInfo::TStoredText* Text);
    void Start(TFrame& F, TRecord& R, const TCellInfo::TStoredText* Text);
    void StartText(TFrame& F);
    TStep Advance(TFrame& F, TCellInfo*& Need);
    TStep AdvanceText(TFrame& F, TCellInfo*& Need, bool Free);
    TItemKind Item(TFrame& F, Integer ARow, Integer ACol, bool Single, TCellInfo*& Need);
    TItemKind TextItem(TFrame& F, const WideString& T, bool Single);
    TItemKind NumberValue(double V);
    // A text of no formula as an item; one of a cell (at ARow, ACol, when Cell) that is no
    // number may be a date cell's day.
    TItemKind Plain(TFrame& F, std::u16string_view Text, bool Single, bool Cell = false, Integer ARow = 0,
                    Integer ACol = 0);
    // The day a date cell's text that is no number means, as a spreadsheet counts it; false
    // for a cell that is no date cell and for a text that means no day.
    bool DayOf(Integer ARow, Integer ACol, std::u16string_view Text, double& Day);
    TItemKind FormulaState(TCellInfo* Cell, bool Free, TCellInfo*& Need);
    // Steps after the holes are read: true with the value, false when the text must decide.
    bool Finish(TFrame& F, Variant& Value, bool& Number);
    Variant FinishText(TFrame& F, bool Free, bool& Number);
    // Raises what the text, its runs written out, raises when the tokenizer refuses it.
    void RaiseRefusedText(std::u16string_view S, bool NonNumeric, bool& Number);
    // The rewritten text calculated; false when its runs must be written out first.
    bool CalculateText(std::u16string_view S, bool NonNumeric, bool& Number, Variant& Value);
    bool CalculateRuns(std::u16string_view S, bool NonNumeric, Variant& Value);
    bool ShortRuns(const std::vector<AnsiString>& Texts, bool NonNumeric, Variant& Value);
    // The waiting cell counts Times more among the evaluations in progress, or no more; its
    // record.
    void Enter(TWait& W, Integer Times);
    void Leave(TWait& W);
    TRecord* WaitRecord(TWait& W, bool Create);
    // The wait on top gets its frame, started.
    void StartFrame(TWait& W, const TCellInfo::TStoredText* Text);
    // Nothing read yet: the frame can go and start over later.
    bool Unread(const TFrame& F) const {
        return !F.Text && F.Hole == 0 && FItems.size() == F.Items && FTextCount == F.Texts;
    }
    // The frame of the wait on top goes, with the values it read.
    void DropFrame();

    TCustomRyxGrid* G;
    // The memory of the lists below that grow with the sheet: they fill runs together.
    TPieceStore FStore;
    TFormulaPositions FPositions;
    TFormulaDependants FDependants;
    TFormulaCompiler FCompiler;
    TChunkedVector<TRecord> FRecords;
    std::vector<uint32_t> FFreeRecords;
    TChunkedVector<uint32_t, 12> FList;   // record + 1; 0 where an entry was removed
    Integer FListed = 0;
    uint32_t FMark = 1;
    size_t FMarked = 0;
    size_t FInProgress = 0;
    size_t FEvaluating = 0;
    bool FInPass = false;
    // The formula found in progress by the last circular reference met.
    TCellInfo* FCircle = nullptr;
    // The values of the frames being evaluated, as a stack.
    // They are as long as the chain of formulas being evaluated, or the ranges read: their
    // buffers of a run or more lie in large runs, and they keep their room for the next
    // evaluations.
    std::vector<TExpItem, TLargeAllocator<TExpItem>> FItems;
    std::vector<uint32_t, TLargeAllocator<uint32_t>> FBegins;
    std::vector<AnsiString> FTexts;
    size_t FTextCount = 0;
    std::vector<TFormulaDependants::TDependant, TLargeAllocator<TFormulaDependants::TDependant>> FDeps;
    // The levels of the walks over dependants in progress, and the dependants of one position.
    struct TLevel {
        Integer Row, Col;
        size_t Next, End;
    };
    std::vector<TLevel, TLargeAllocator<TLevel>> FLevels;
    std::vector<TFormulaDependants::TDependant> FFound;
    std::vector<TFormulaBlock> FBlocks;
    WideString FScratch;
    // The waits of the evaluations in progress, a nested evaluation's above those of the
    // one it runs within, and the frames of those that have one, in the same order. They
    // stay where they are while others are added, and the room they took is kept for the
    // next evaluations, so that evaluating a cell allocates nothing once it has grown.
    TChunkedVector<TFrame, 8> FFrames;
    TChunkedVector<TWait, 12> FWaits;
};

// The rewrite's state of a frame that goes by its text.
struct TCompiledFormulas::TTextState {
    WideString S;
    bool NonNumeric = false;
    bool InRange = false;
    TFormulaRange Range;
    Integer R = 0, C = 0;
    WideString Items;
    bool AnyItem = false;
    bool InSingles = false;
    std::vector<TTokenSpan> Tokens;
    size_t Token = 0;
    WideString Out;
    bool EmptyRange = false;   // a range without values alone in a call: the value is 0
};

std::unique_ptr<TFormulaEngine> NewFormulaEngine(TCustomRyxGrid* Grid) {
    return std::make_unique<TCompiledFormulas>(Grid);
}

// --- Records, the list and the marks --------------------------------------------------------------

uint32_t TCompiledFormulas::NewRecord(TCellInfo* Cell) {
    uint32_t id;
    if (!FFreeRecords.empty()) {
        id = FFreeRecords.back();
        FFreeRecords.pop_back();
    } else {
        id = static_cast<uint32_t>(FRecords.size());
        FRecords.emplace_back();
    }
    TRecord& r = FRecords[id];
    r = TRecord();
    r.Cell = Cell;
    r.Id = id;
    return id;
}

void TCompiledFormulas::FreeRecord(uint32_t Id) {
    TRecord& r = FRecords[Id];
    if (TPositionEntry* e = FPositions.Find(r.Cell->GetRow(), r.Cell->GetCol()); e && e->Formula == Id + 1)
        e->Formula = 0;
    r = TRecord();
    FFreeRecords.push_back(Id);
}

TCompiledFormulas::TRecord* TCompiledFormulas::RecordOf(TCellInfo* Cell, bool Create) {
    const Integer row = Cell->GetRow(), col = Cell->GetCol();
    TPositionEntry* e = Create ? &FPositions.At(row, col) : FPositions.Find(row, col);
    if (e && e->Formula && FRecords[e->Formula - 1].Cell == Cell) return &FRecords[e->Formula - 1];
    if (!Create) return nullptr;
    const uint32_t id = NewRecord(Cell);
    FPositions.At(row, col).Formula = id + 1;
    return &FRecords[id];
}

const TFormulaCode& TCompiledFormulas::CodeOf(TRecord& R, std::u16string_view Text) {
    const Integer row = R.Cell->GetRow(), col = R.Cell->GetCol(), title = G->GetTitleRows();
    const uint64_t hash = TextHash(Text, row, col, title);
    if (!R.Code || R.Hash != hash) {
        R.Code = FCompiler.Compile(Text, row, col, title);
        R.Hash = hash;
    }
    return *R.Code;
}

const TFormulaCode& TCompiledFormulas::CodeOf(TRecord& R, const TCellInfo::TStoredText& Text) {
    if (!Text.Shared) {
        if (Text.Text) return CodeOf(R, *Text.Text);
        FScratch = R.Cell->GetText();
        return CodeOf(R, FScratch);
    }
    const uint64_t key = SharedTextHash(Text.Shared->Serial(), Text.Row, Text.Col, R.Cell->GetRow(), R.Cell->GetCol(),
                                        G->GetTitleRows());
    if (R.Code && R.Hash == key) return *R.Code;
    // The code kept may be of this very text, compiled from it when it was entered.
    Text.Shared->WriteAt(Text.Row, Text.Col, FScratch);
    CodeOf(R, FScratch);
    R.Hash = key;
    return *R.Code;
}

void TCompiledFormulas::MarkDone(Integer Row, Integer Col) {
    TPositionEntry& e = FPositions.At(Row, Col);
    if (e.Done == FMark) return;
    e.Done = FMark;
    ++FMarked;
}

void TCompiledFormulas::ClearUpdated() {
    if (FMarked == 0) return;
    FMarked = 0;
    if (++FMark == TFormulaPositions::kMarkEnd) {
        // After two billion passes the marks start over.
        FPositions.ForEach([](Integer, Integer, TPositionEntry& e) { e.Done = 0; });
        FMark = 1;
    }
}

void TCompiledFormulas::AddFormulaCell(TCellInfo* Cell) {
    TRecord* r = RecordOf(Cell, true);
    if (r->List >= 0) return;
    // Entries removed are left as gaps while a pass may be walking the list; the list is
    // closed up when they are many and no pass runs.
    if (!FInPass && FList.size() > 64 && static_cast<size_t>(FListed) * 2 < FList.size()) {
        size_t n = 0;
        for (size_t i = 0; i < FList.size(); ++i) {
            const uint32_t id = FList[i];
            if (!id) continue;
            FRecords[id - 1].List = static_cast<Integer>(n);
            FList[n++] = id;
        }
        FList.truncate(n);
    }
    r = RecordOf(Cell, false);
    r->List = static_cast<Integer>(FList.size());
    FList.emplace_back() = r->Id + 1;
    ++FListed;
}

void TCompiledFormulas::Unlist(TRecord& R) {
    if (R.List < 0) return;
    FList[static_cast<size_t>(R.List)] = 0;
    R.List = -1;
    --FListed;
}

void TCompiledFormulas::DeleteFormulaCell(TCellInfo* Cell) {
    // Asked of every cell that goes: without a formula there is no record to look up.
    if (FRecords.size() == FFreeRecords.size()) return;
    TRecord* r = RecordOf(Cell, false);
    if (!r) return;
    Unlist(*r);
    // The cell stops being a formula or goes: its compiled form goes with it, unless an
    // evaluation of it is still running.
    if (r->Evaluating == 0) FreeRecord(r->Id);
}

void TCompiledFormulas::GetFormulaCells(std::vector<TCellInfo*>& Cells) const {
    Cells.clear();
    for (size_t i = 0; i < FList.size(); ++i)
        if (const uint32_t id = FList[i]) Cells.push_back(FRecords[id - 1].Cell);
}

void TCompiledFormulas::Clear() {
    FList.clear();
    FListed = 0;
    FRecords.clear();
    FFreeRecords.clear();
    const std::vector<std::pair<Integer, Integer>> marked = Marked();
    FPositions.Clear();
    FDependants.Clear();
    // With no evaluation in progress the sheet's bookkeeping memory goes back too.
    if (FWaits.empty() && FFrames.empty()) {
        FWaits.clear();
        FFrames.clear();
        FStore.Clear();
    }
    for (const auto& [row, col] : marked) FPositions.At(row, col).Done = FMark;
    FInProgress = 0;
}

// The positions marked as recalculated: marks are kept by position, and a failure in a
// propagation leaves them standing until the next one begins.
std::vector<std::pair<Integer, Integer>> TCompiledFormulas::Marked() {
    std::vector<std::pair<Integer, Integer>> marked;
    if (FMarked)
        FPositions.ForEach([&](Integer Row, Integer Col, TPositionEntry& E) {
            if (E.Done == FMark) marked.emplace_back(Row, Col);
        });
    return marked;
}

// --- The positions a formula names ------------------------------------------------------------------

TFormulaBlock TCompiledFormulas::Absolute(const TFormulaHole& H, Integer Row, Integer Col) const {
    return {static_cast<Integer>(H.Top + Row), static_cast<Integer>(H.Left + Col), static_cast<Integer>(H.Bottom + Row),
            static_cast<Integer>(H.Right + Col)};
}

TFormulaBlock TCompiledFormulas::Widened(TFormulaBlock B) const {
    // A block of several rows and several columns takes in the merged areas it touches.
    if (B.Top != B.Bottom && B.Left != B.Right) {
        const TCellArea a = G->InternalGetSelection(B.Top, B.Left, B.Bottom, B.Right);
        B = {a.Row1, a.Col1, a.Row2, a.Col2};
    }
    return B;
}

bool TCompiledFormulas::Blocks(TCellInfo* Cell, const WideString& Formula, std::vector<TFormulaBlock>& Out) {
    Out.clear();
    if (!Cell || Cell->GetCellType() == ctRichEdit || !IsFormulaText(Formula)) return false;
    TRecord* r = RecordOf(Cell, false);
    PFormulaCode code = r ? (CodeOf(*r, Formula), r->Code)
                          : FCompiler.Compile(Formula, Cell->GetRow(), Cell->GetCol(), G->GetTitleRows());
    if (code->Quits) return false;
    for (Integer i = 0; i < static_cast<Integer>(code->Holes.size()); ++i) {
        TFormulaBlock b = Absolute(code->Holes[static_cast<size_t>(i)], Cell->GetRow(), Cell->GetCol());
        if (i < code->Ranges) {
            b = Widened(b);
            if (!FormulaBlockFits(G, b.Top, b.Left, b.Bottom, b.Right)) {
                Out.clear();
                return false;
            }
        }
        Out.push_back(b);
    }
    return true;
}

void TCompiledFormulas::GetFormulaCellList(TCellInfo* Cell, const WideString& Formula, std::vector<TFormulaRef>& List) {
    std::vector<TFormulaBlock> blocks;
    if (!Blocks(Cell, Formula, blocks)) return;
    for (const TFormulaBlock& b : blocks)
        for (Integer row = b.Top; row <= b.Bottom; ++row)
            for (Integer col = b.Left; col <= b.Right; ++col) List.push_back({row, col});
}

void TCompiledFormulas::AddFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula) {
    if (G->ErrorRowCol(ARow, ACol)) return;
    TCellInfo* cell = G->PeekCell(ARow, ACol);
    if (!cell) return;
    if (!Blocks(cell, Formula, FBlocks) || FBlocks.empty()) return;
    FDependants.Add(ARow, ACol, FBlocks);
}

void TCompiledFormulas::DeleteFormulaCellList(Integer ARow, Integer ACol, const WideString& Formula, bool Purge) {
    // Asked of every cell that goes: a plain text lists nothing, and says so without the cell.
    if (!IsFormulaText(Formula) || G->ErrorRowCol(ARow, ACol)) return;
    std::vector<TFormulaBlock> blocks;
    if (!Blocks(G->PeekCell(ARow, ACol), Formula, blocks) || blocks.empty()) return;
    if (!Purge) {
        FDependants.Remove(ARow, ACol, blocks);
        return;
    }
    // Every listing of this formula goes, and so does every other dependant whose text no
    // longer names the position.
    std::vector<TFormulaDependants::TDependant> found;
    std::vector<TFormulaRef> uses;
    for (const TFormulaBlock& b : blocks)
        for (Integer row = b.Top; row <= b.Bottom; ++row)
            for (Integer col = b.Left; col <= b.Right; ++col) {
                FDependants.Collect(row, col, found);
                for (const auto& d : found) {
                    if (d.Row == ARow && d.Col == ACol) {
                        FDependants.Drop(d.Reg, row, col);
                        continue;
                    }
                    uses.clear();
                    if (TCellInfo* other = G->ErrorRowCol(d.Row, d.Col) ? nullptr : G->PeekCell(d.Row, d.Col))
                        GetFormulaCellList(other, other->GetText(), uses);
                    bool still = false;
                    for (const TFormulaRef& u : uses) still = still || (u.Row == row && u.Col == col);
                    if (!still) FDependants.Drop(d.Reg, row, col);
                }
            }
}

void TCompiledFormulas::GetDependants(Integer ARow, Integer ACol, std::vector<TFormulaRef>& List) {
    List.clear();
    std::vector<TFormulaDependants::TDependant> found;
    FDependants.Collect(ARow, ACol, found);
    for (size_t i = found.size(); i-- > 0;) List.push_back({found[i].Row, found[i].Col});
}

// --- Recalculation ------------------------------------------------------------------------------------

void TCompiledFormulas::UpdateFormulaFromCell(Integer ARow, Integer ACol) {
    // Depth first over the dependants, each level's walk kept on a work list rather than on
    // the stack; FDeps holds every level's dependants, newest first, one stretch per level.
    // This walk's levels lie above those of walks it runs within.
    auto& levels = FLevels;
    const size_t outer = levels.size();
    std::vector<TFormulaDependants::TDependant>& found = FFound;
    const size_t base = FDeps.size();
    auto descend = [&](Integer R, Integer C) {
        if (TPositionEntry* e = FPositions.Find(R, C); e && e->InProgress) return;
        if (!FDependants.Collect(R, C, found)) return;
        FPositions.At(R, C).InProgress = true;
        ++FInProgress;
        const size_t begin = FDeps.size();
        FDeps.insert(FDeps.end(), found.begin(), found.end());
        levels.push_back({R, C, begin, FDeps.size()});
    };
    auto ascend = [&] {
        const TLevel& l = levels.back();
        FPositions.At(l.Row, l.Col).InProgress = false;
        --FInProgress;
        levels.pop_back();
        FDeps.resize(levels.size() == outer ? base : levels.back().End);
    };
    // Whatever way the walk ends, every level it entered is left again.
    const TOnExit leave([&] {
        while (levels.size() > outer) ascend();
    });
    descend(ARow, ACol);
    while (levels.size() > outer) {
        TLevel& level = levels.back();
        if (level.Next == level.End) {
            ascend();
            continue;
        }
        const TFormulaDependants::TDependant d = FDeps[level.Next++];
        if (G->ErrorRowCol(d.Row, d.Col)) continue;
        TCellInfo* cell = G->PeekCell(d.Row, d.Col);
        bool formula = false;
        TCellInfo::TStoredText stored;
        if (cell && cell->GetCellType() != ctRichEdit) {
            stored = cell->PeekStoredText();
            formula = IsFormula(cell, stored);
        }
        if (!formula) {
            // The dependency went stale.
            FDependants.Drop(d.Reg, level.Row, level.Col);
            continue;
        }
        if (Done(d.Row, d.Col)) continue;
        Run(cell, &stored);
        MarkDone(d.Row, d.Col);
        // A level whose last dependant this was is left before going down: a chain of
        // dependants as long as the sheet is then walked one level deep, in the room of the
        // last walk, where keeping every level would take fresh memory as deep as the chain.
        // Every dependant of the level left is marked done by now, so a walk coming back to
        // its position finds nothing to recalculate there.
        if (levels.back().Next == levels.back().End) ascend();
        descend(d.Row, d.Col);
    }
}

void TCompiledFormulas::UpdateFormula() {
    // A pass started inside another one belongs to it.
    const bool outer = !FInPass;
    FInPass = true;
    TOnExit endPass([this, outer] {
        if (outer) FInPass = false;
    });
    ClearUpdated();
    auto drop = [&](TRecord& R, const WideString& Text) {
        Unlist(R);
        DeleteFormulaCellList(R.Cell->GetRow(), R.Cell->GetCol(), Text, false);
    };
    for (size_t i = FList.size(); i-- > 0;) {
        if (i >= FList.size()) continue;
        const uint32_t id = FList[i];
        if (!id) continue;
        TCellInfo* cell = FRecords[id - 1].Cell;
        const TCellInfo::TStoredText stored = cell->PeekStoredText();
        if (!IsFormula(cell, stored) || cell->GetCellType() == ctRichEdit) {
            drop(FRecords[id - 1], cell->GetText());
            continue;
        }
        if (Done(cell->GetRow(), cell->GetCol())) continue;
        // A failing formula keeps its error value and stays listed, to be calculated again
        // when what it reads changes.
        Run(cell, &stored);
        MarkDone(cell->GetRow(), cell->GetCol());
    }
    ClearUpdated();
}

// --- Rewriting references -----------------------------------------------------------------------------------

bool TCompiledFormulas::RewriteReferences(const TLineMap& Rows, const TLineMap& Cols) {
    // The cells have moved: every record is found again at its cell's new place. Marks of
    // recalculation stay where they were, as they are kept by position.
    const std::vector<std::pair<Integer, Integer>> marked = Marked();
    FPositions.Clear();
    FDependants.Clear();
    for (uint32_t id = 0; id < FRecords.size(); ++id)
        if (FRecords[id].Cell) FPositions.At(FRecords[id].Cell->GetRow(), FRecords[id].Cell->GetCol()).Formula = id + 1;
    for (const auto& [row, col] : marked) FPositions.At(row, col).Done = FMark;
    FInProgress = 0;

    bool recalc = false;
    if (!Rows.Stays() || !Cols.Stays()) {
        TReferenceMover mover(Rows, Cols);
        WideString text;
        for (size_t i = FList.size(); i-- > 0;) {
            if (!FList[i]) continue;
            TCellInfo* cell = FRecords[FList[i] - 1].Cell;
            const TCellInfo::TStoredText stored = cell->PeekStoredText();
            if (cell->GetCellType() == ctRichEdit || !IsFormula(cell, stored)) continue;
            const WideString* old = stored.Written(FScratch);
            if (!old) old = &(FScratch = cell->GetText());
            // "Above" names the cells above the formula, wherever it now stands.
            if (FindAbove(*old, 0) != std::u16string_view::npos) recalc = true;
            if (mover.Move(*old, text, recalc)) cell->InternalSetText(text);
        }
    }
    // Every formula is recorded again for its new text, from the last to the first.
    for (size_t i = FList.size(); i-- > 0;)
        if (FList[i]) {
            TCellInfo* cell = FRecords[FList[i] - 1].Cell;
            AddFormulaCellList(cell->GetRow(), cell->GetCol(), cell->GetText());
        }
    return recalc;
}

// --- Evaluation -------------------------------------------------------------------------------------------

void TCompiledFormulas::Enter(TWait& W, Integer Times) {
    TRecord* r = RecordOf(W.Cell, true);
    r->Evaluating += static_cast<uint32_t>(Times);
    W.Record = r->Id;
    W.RefEntries = static_cast<uint16_t>(Times);
    FEvaluating += static_cast<size_t>(Times);
}

TCompiledFormulas::TRecord* TCompiledFormulas::WaitRecord(TWait& W, bool Create) {
    if (W.Record < FRecords.size() && FRecords[W.Record].Cell == W.Cell)
        return &FRecords[W.Record];
    return RecordOf(W.Cell, Create);
}

void TCompiledFormulas::Leave(TWait& F) {
    if (F.RefEntries == 0) return;
    if (TRecord* r = WaitRecord(F, false)) {
        r->Evaluating -= static_cast<uint32_t>(F.RefEntries);
        // A cell that stopped being a formula while it was evaluated lets its record go now.
        if (r->Evaluating == 0 && r->List < 0 && !IsFormulaText(F.Cell->GetText()))
            FreeRecord(r->Id);
    }
    FEvaluating -= static_cast<size_t>(F.RefEntries);
    F.RefEntries = 0;
}

void TCompiledFormulas::Start(TFrame& F, TRecord& R, const TCellInfo::TStoredText* Text) {
    F.Cell->SetFormulaValue(Variant(0));
    const TFormulaCode& code = CodeOf(R, Text ? *Text : F.Cell->PeekStoredText());
    F.Code = R.Code;
    F.Row = F.Cell->GetRow();
    F.Col = F.Cell->GetCol();
    // Past 2^32 values the memory would have run out long before.
    if (FItems.size() > UINT32_MAX || FBegins.size() > UINT32_MAX || FTextCount > UINT32_MAX) throw std::bad_alloc();
    F.Items = static_cast<uint32_t>(FItems.size());
    F.Begins = static_cast<uint32_t>(FBegins.size());
    F.Texts = static_cast<uint32_t>(FTextCount);
    if (code.Gone) throw EGoneReference();
    if (code.Quits) throw Exception(code.Template);
    if (!code.Shape || !code.Shape->Program) StartText(F);
}

void TCompiledFormulas::StartText(TFrame& F) {
    FItems.resize(F.Items);
    FBegins.resize(F.Begins);
    FTextCount = F.Texts;
    F.Text = true;
    F.State = std::make_unique<TTextState>();
    if (F.Cell) {
        F.State->S = F.Cell->GetText().substr(1);
        Unmark(F.State->S);
        ReplaceAbove(F.State->S, F.Cell->GetRow(), F.Cell->GetCol(), G->GetTitleRows());
    }
}

void TCompiledFormulas::EvaluateFormula(TCellInfo* Cell) {
    const TCellInfo::TStoredText stored = Cell->PeekStoredText();
    if (Cell->GetCellType() == ctRichEdit || !IsFormula(Cell, stored)) return;
    if (const std::exception_ptr failed = Run(Cell, &stored)) std::rethrow_exception(failed);
}

void TCompiledFormulas::StartFrame(TWait& W, const TCellInfo::TStoredText* Text) {
    TFrame& f = FFrames.emplace_back();
    f.Cell = W.Cell;
    W.Framed = true;
    Start(f, *WaitRecord(W, true), Text);
}

void TCompiledFormulas::DropFrame() {
    TFrame& f = FFrames.back();
    FItems.resize(f.Items);
    FBegins.resize(f.Begins);
    FTextCount = f.Texts;
    FFrames.pop_back();
}

std::exception_ptr TCompiledFormulas::Run(TCellInfo* Cell, const TCellInfo::TStoredText* Text) {
    // This evaluation's waits and frames lie above those it started on; both are pushed and
    // popped at the end only, so a reference to one stays good while others are pushed.
    const size_t base = FWaits.size();
    TWait& first = FWaits.emplace_back();
    first.Cell = Cell;
    Enter(first, 1);
    try {
        StartFrame(first, Text);
        while (FWaits.size() > base) {
            TWait& w = FWaits.back();
            if (!w.Framed) {
                StartFrame(w, nullptr);
                continue;
            }
            TCellInfo* need = nullptr;
            TFrame& f = FFrames.back();
            const TStep step = f.Text ? AdvanceText(f, need, false) : Advance(f, need);
            if (step == stText) {
                StartText(f);
                continue;
            }
            if (step == stNeed) {
                if (Unread(f)) {
                    w.Framed = false;
                    DropFrame();
                }
                // The referenced formula enters the guard once for the formula that needs it
                // and once for its own evaluation; it gets its frame on its turn.
                TWait& n = FWaits.emplace_back();
                n.Cell = need;
                Enter(n, 2);
                continue;
            }
            TCellInfo* done = f.Cell;
            if (step == stDone) {
                Variant value;
                bool number = true;
                if (f.Text) {
                    value = FinishText(f, false, number);
                } else if (!Finish(f, value, number)) {
                    StartText(f);
                    continue;
                }
                done->SetFormulaValue(value);
                done->SetNumber(number);
                RepaintFormulaCell(G, done);
            }
            Leave(w);
            DropFrame();
            FWaits.pop_back();
            if (FWaits.size() > base) MarkDone(done->GetRow(), done->GetCol());
        }
    } catch (const std::exception& e) {
        // Each formula waiting reads the one above it: they all fail with its error.
        const bool memory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        const TFormulaErrorKind kind = FormulaErrorKindOf(e);
        const bool own = FCircle ? FCircle == Cell
                                 : FWaits.size() == base + 1 && !dynamic_cast<const EFormulaError*>(&e);
        const std::exception_ptr failed = own ? std::current_exception() : nullptr;
        FCircle = nullptr;
        while (FWaits.size() > base) {
            TWait& w = FWaits.back();
            TCellInfo* cell = w.Cell;
            Leave(w);
            if (w.Framed) DropFrame();
            FWaits.pop_back();
            if (memory) continue;
            cell->SetFormulaValue(FormulaErrorValue(kind));
            cell->SetNumber(false);
            RepaintFormulaCell(G, cell);
            if (FWaits.size() > base) MarkDone(cell->GetRow(), cell->GetCol());
        }
        if (memory) throw;
        return failed;
    } catch (...) {
        while (FWaits.size() > base) {
            TWait& w = FWaits.back();
            Leave(w);
            if (w.Framed) DropFrame();
            FWaits.pop_back();
        }
        throw;
    }
    return nullptr;
}

// The evaluation state of a referenced formula cell: in progress (circular), failed in this
// pass, to be evaluated first, or ready with its value.
TItemKind TCompiledFormulas::FormulaState(TCellInfo* Cell, bool Free, TCellInfo*& Need) {
    if (Free) return ikItem;
    TPositionEntry* e = FPositions.Find(Cell->GetRow(), Cell->GetCol());
    TRecord* r = e && e->Formula && FRecords[e->Formula - 1].Cell == Cell ? &FRecords[e->Formula - 1] : nullptr;
    if (r && r->Evaluating) {
        FCircle = Cell;
        throw Exception(SCircularReference());
    }
    if (!e || e->Done != FMark) {
        Need = Cell;
        return ikNeed;
    }
    return ikItem;
}

TStep TCompiledFormulas::Advance(TFrame& F, TCellInfo*& Need) {
    const TFormulaCode& code = *F.Code;
    const Integer rows = G->GetRows(), cols = G->GetCols();
    while (F.Hole < code.Holes.size()) {
        const TFormulaHole& hole = code.Holes[F.Hole];
        if (!F.Started) {
            if (static_cast<Integer>(F.Hole) < code.Ranges) {
                const TFormulaBlock b = Widened(Absolute(hole, F.Row, F.Col));
                if (!FormulaBlockFits(G, b.Top, b.Left, b.Bottom, b.Right)) return stQuit;
                F.Block = b;
                F.R = b.Top;
                F.C = b.Left;
                // Room for an item per cell of the block within the sheet at once, rather than
                // growing through copies of a long range's values.
                const Int64 inRows = Int64(std::min(b.Bottom, rows - 1)) - std::max(b.Top, 0) + 1;
                const Int64 inCols = Int64(std::min(b.Right, cols - 1)) - std::max(b.Left, 0) + 1;
                if (inRows > 0 && inCols > 0)
                    FItems.reserve(FItems.size() + 1 + static_cast<size_t>(std::min(inRows * inCols, Int64(1) << 24)));
            }
            FBegins.push_back(static_cast<uint32_t>(FItems.size() - F.Items));
            F.Started = true;
        }
        if (static_cast<Integer>(F.Hole) >= code.Ranges) {
            const TFormulaBlock b = Absolute(hole, F.Row, F.Col);
            const TItemKind k = Item(F, b.Top, b.Left, true, Need);
            if (k == ikNeed) return stNeed;
            if (k == ikText) return stText;
        } else {
            const TFormulaBlock& b = F.Block;
            const Integer lastCol = std::min(b.Right, cols - 1);
            while (F.R <= b.Bottom) {
                if ((F.R < 0 || F.R >= rows) && F.C == b.Left) {
                    // Rows outside the sheet hold no cells: each column there that exists and
                    // shows gives an empty item. They come as one run.
                    const Integer last = F.R < 0 ? std::min(b.Bottom, -1) : b.Bottom;
                    Int64 shown = 0;
                    for (Integer c = std::max(b.Left, 0); c <= lastCol; ++c) shown += FormulaHiddenCol(G, c) ? 0 : 1;
                    const Int64 count = (Int64(last) - F.R + 1) * shown;
                    if (count > 0) {
                        TExpItem item;
                        item.Kind = TExpItem::ikBlank;
                        item.Count = static_cast<uint32_t>(count);
                        FItems.push_back(item);
                    }
                    F.R = last + 1;
                    continue;
                }
                for (; F.C <= lastCol; ++F.C) {
                    const TItemKind k = Item(F, F.R, F.C, false, Need);
                    if (k == ikNeed) return stNeed;
                    if (k == ikText) return stText;
                }
                ++F.R;
                F.C = b.Left;
            }
        }
        ++F.Hole;
        F.Started = false;
    }
    FBegins.push_back(static_cast<uint32_t>(FItems.size() - F.Items));
    return stDone;
}

TItemKind TCompiledFormulas::Item(TFrame& F, Integer ARow, Integer ACol, bool Single, TCellInfo*& Need) {
    auto blank = [&] {
        if (!Single) return ikNone;
        FItems.push_back({TExpItem::ikBlank, 1, {}});
        return ikItem;
    };
    if (!FormulaReads(G, ARow, ACol)) return blank();
    TCellInfo* cell = G->PeekCell(ARow, ACol);
    if (cell && !cell->GetNeedDraw()) return blank();
    if (WideString record; TCustomRyxGrid::TBoundFields(*G).ReadStoredRecordText(ARow, ACol, record))
        return Plain(F, record, Single);
    if (!cell) return Plain(F, WideString(), Single);
    const TCellInfo::TStoredText stored = cell->PeekStoredText();
    WideString copy;
    const WideString* text = stored.Text;
    if (!text && !stored.Shared) text = &(copy = cell->GetText());
    if (!(stored.Shared || IsFormulaText(*text)) || cell->GetCellType() == ctRichEdit) {
        if (stored.Shared) text = stored.Written(copy);
        return Plain(F, *text, Single, true, ARow, ACol);
    }
    const TItemKind state = FormulaState(cell, false, Need);
    if (state != ikItem) return state;
    Variant scratch;
    const Variant& v = cell->PeekFormulaValue(scratch);
    CheckFormulaError(v);
    if (TCustomRyxGrid::IsStringValue(v)) return TextItem(F, v.AsWideString(), Single);
    return NumberValue(v.AsDouble());
}

// A number as an item: the value the rewrite's text reads back.
TItemKind TCompiledFormulas::NumberValue(double V) {
    if (!std::isfinite(V)) return ikText;   // written as a name the component would look up
    double x;
    if (V == std::trunc(V) && std::fabs(V) < 1e15) {
        x = V == 0 ? 0.0 : V;
    } else {
        WideString s = FloatToStrPoint(V);
        std::u16string_view digits(s);
        if (!digits.empty() && digits[0] == u'-') digits.remove_prefix(1);
        for (char16_t c : digits)
            if (!((c >= u'0' && c <= u'9') || c == u'.' || c == u'E' || c == u'-')) return ikText;
        int code;
        Val(digits, x, code);
        if (code != 0) return ikText;
        if (V < 0) x = -x;
    }
    FItems.push_back({TExpItem::ikNumber, 1, {x}});
    return ikItem;
}

bool TCompiledFormulas::DayOf(Integer ARow, Integer ACol, std::u16string_view Text, double& Day) {
    const TDateKey key = G->Rearrange().DateKey(ARow, ACol);
    return key.Date && KeyDay(WideString(Text), key, Day);
}

TItemKind TCompiledFormulas::Plain(TFrame& F, std::u16string_view Text, bool Single, bool Cell, Integer ARow,
                                   Integer ACol) {
    if (Text.empty()) {
        FItems.push_back({TExpItem::ikBlank, 1, {}});
        return ikItem;
    }
    double v = 0;
    if (ReadTypedNumber(Text, v) || (Cell && DayOf(ARow, ACol, Text, v))) return NumberValue(v);
    F.NonNumeric = true;
    return TextItem(F, WideString(Text), Single);
}

// A text as an item: handed over between quotes, read by the component as a narrow text
// with every character it has. A text holding what would change how the rewritten formula
// reads sends the formula to its text.
TItemKind TCompiledFormulas::TextItem(TFrame& F, const WideString& T, bool Single) {
    for (char16_t c : T)
        if (c == u'"' || c == u'[' || c == u']' || c == u'%' || c == u'\\' || (!Single && c == u':')) return ikText;
    AnsiString narrow = WideToAnsi(T);
    if (FTextCount == FTexts.size()) FTexts.emplace_back();
    FTexts[FTextCount] = std::move(narrow);
    TExpItem& item = FItems.emplace_back(TExpItem{TExpItem::ikText, 1, {}});
    item.Text = static_cast<uint32_t>(FTextCount - F.Texts);
    ++FTextCount;
    F.AnyText = true;
    return ikItem;
}

bool TCompiledFormulas::Finish(TFrame& F, Variant& Value, bool& Number) {
    const TFormulaCode& code = *F.Code;
    const TFormulaShape& shape = *code.Shape;
    const bool quoted = F.AnyText;
    if (!quoted && shape.Ampersand) return false;   // the tokenizer's error names a position
    const TExpItem* items = FItems.data() + F.Items;
    const uint32_t* begin = FBegins.data() + F.Begins;
    bool empty = false;
    for (size_t h = 0; h < static_cast<size_t>(code.Ranges); ++h) {
        uint64_t count = 0;
        for (uint32_t k = begin[h]; k < begin[h + 1]; ++k) count += items[k].Count;
        if (count == 0 && shape.OpensArguments[h]) return false;
        if (count == 0 && shape.BetweenParens[h]) empty = true;
    }
    if (empty) {
        Value = Variant(0);
        Number = true;
        return true;
    }
    if (!CanRunExpression(*shape.Program)) return false;
    TExpHoleValues holes;
    holes.Items = items;
    holes.Begin = begin;
    holes.Texts = FTexts.data() + F.Texts;
    holes.BlankIsText = F.NonNumeric;
    Value = TCustomRyxGrid::TFormulaSteps(*G).GetFormulaParser()->Run(*shape.Program, &holes);
    Number = !quoted;
    return true;
}

// --- The rewrite of the text --------------------------------------------------------------------------------

TStep TCompiledFormulas::AdvanceText(TFrame& F, TCellInfo*& Need, bool Free) {
    TTextState& T = *F.State;
    auto read = [&](Integer ARow, Integer ACol, bool Single, WideString& Out) -> TItemKind {
        const bool reads = FormulaReads(G, ARow, ACol);
        TCellInfo* cell = reads ? G->PeekCell(ARow, ACol) : nullptr;
        if (!reads || (cell && !cell->GetNeedDraw())) {
            if (!Single) return ikNone;
            Out = kPlaceholder;
            return ikItem;
        }
        // Cell: the text is a cell's, which may be a date cell's day.
        auto plain = [&](const WideString& Text, bool Cell = false) {
            if (Text.empty()) {
                Out = kPlaceholder;
                return;
            }
            double v = 0;
            if (ReadTypedNumber(Text, v) || (Cell && DayOf(ARow, ACol, Text, v))) {
                Out = NumberItem(v);
                return;
            }
            Out.clear();
            AppendQuoted(Text, Out);
            T.NonNumeric = true;
        };
        if (WideString record; TCustomRyxGrid::TBoundFields(*G).ReadStoredRecordText(ARow, ACol, record)) {
            plain(record);
            return ikItem;
        }
        if (!cell) {
            plain(WideString());
            return ikItem;
        }
        const WideString text = cell->GetText();
        if (!IsFormulaText(text) || (!Free && cell->GetCellType() == ctRichEdit)) {
            plain(text, true);
            return ikItem;
        }
        const TItemKind state = FormulaState(cell, Free, Need);
        if (state != ikItem) return state;
        const Variant v = cell->GetFormulaValue();
        CheckFormulaError(v);
        Out.clear();
        if (TCustomRyxGrid::IsStringValue(v)) AppendQuoted(v.AsWideString(), Out);
        else Out = NumberItem(v.AsDouble());
        return ikItem;
    };
    auto item = [&](Integer ARow, Integer ACol, bool Single, WideString& Out) {
        const TItemKind k = read(ARow, ACol, Single, Out);
        if (k == ikItem) Unmark(Out);
        return k;
    };

    if (!T.InSingles) {
        for (;;) {
            if (!T.InRange) {
                TFormulaRange r;
                const TRangeFind found = FindFormulaRange(T.S, r);
                if (found == rfNone) break;
                if (found == rfMalformed) return stQuit;
                const TFormulaBlock b = Widened({r.Top, r.Left, r.Bottom, r.Right});
                r.Top = b.Top;
                r.Left = b.Left;
                r.Bottom = b.Bottom;
                r.Right = b.Right;
                if (!FormulaBlockFits(G, r.Top, r.Left, r.Bottom, r.Right)) return stQuit;
                T.Range = r;
                T.R = r.Top;
                T.C = r.Left;
                T.Items.clear();
                T.AnyItem = false;
                T.InRange = true;
            }
            const Integer rows = G->GetRows(), lastCol = std::min(T.Range.Right, G->GetCols() - 1);
            for (; T.R <= T.Range.Bottom; ++T.R, T.C = T.Range.Left) {
                if ((T.R < 0 || T.R >= rows) && T.C == T.Range.Left) {
                    // Rows outside the sheet hold no cells: each column there that exists and
                    // shows gives a blank. They are written as one run.
                    const Integer last = T.R < 0 ? std::min(T.Range.Bottom, -1) : T.Range.Bottom;
                    Int64 shown = 0;
                    for (Integer c = std::max(T.Range.Left, 0); c <= lastCol; ++c)
                        shown += FormulaHiddenCol(G, c) ? 0 : 1;
                    const Int64 count = (Int64(last) - T.R + 1) * shown;
                    if (count > 0) {
                        if (T.AnyItem) T.Items += u',';
                        AppendBlanks(T.Items, count);
                        T.AnyItem = true;
                    }
                    T.R = last;
                    continue;
                }
                for (; T.C <= lastCol; ++T.C) {
                    WideString one;
                    const TItemKind k = item(T.R, T.C, false, one);
                    if (k == ikNeed) return stNeed;
                    if (k == ikNone) continue;
                    if (T.AnyItem) T.Items += u',';
                    T.Items += one;
                    T.AnyItem = true;
                }
            }
            if (!T.AnyItem && AloneInCall(T.S, T.Range.From, T.Range.Length)) T.EmptyRange = true;
            T.S.replace(T.Range.From, T.Range.Length, T.Items);
            T.Items.clear();
            T.InRange = false;
        }
        T.InSingles = true;
        SplitFormulaTokens(T.S, false, T.Tokens);
        T.Token = 0;
        T.Out.clear();
    }
    for (; T.Token < T.Tokens.size(); ++T.Token) {
        const TTokenSpan span = T.Tokens[T.Token];
        const std::u16string_view token = TrimView(std::u16string_view(T.S).substr(span.first, span.second));
        Integer row, col;
        if (IsCallName(T.S, span.first + span.second) || !ParseFormulaReference(token, row, col)) {
            T.Out += token;
            continue;
        }
        WideString one;
        if (item(row, col, true, one) == ikNeed) return stNeed;
        T.Out += one;
    }
    T.S = std::move(T.Out);
    T.Out.clear();
    T.Tokens.clear();
    return stDone;
}

Variant TCompiledFormulas::FinishText(TFrame& F, bool, bool& Number) {
    TTextState& T = *F.State;
    if (T.EmptyRange) {
        Number = true;
        return Variant(0);
    }
    Variant value;
    if (!CalculateText(T.S, T.NonNumeric, Number, value)) {
        RaiseRefusedText(T.S, T.NonNumeric, Number);
        T.S = WithoutRuns(T.S);
        CalculateText(T.S, T.NonNumeric, Number, value);
    }
    return value;
}

void TCompiledFormulas::RaiseRefusedText(std::u16string_view S, bool NonNumeric, bool& Number) {
    // Blanks are digits, delimiters and brackets, which the tokenizer never refuses: a text
    // it refuses is refused at the same character with any number of blanks a run, only the
    // position named moves, by what the runs before it write. Written with one and with two
    // blanks a run, the text tells how many runs come before.
    WideString one, two;
    ReadableText(WithoutRuns(S, 1), NonNumeric, Number, one);
    ReadableText(WithoutRuns(S, 2), NonNumeric, Number, two);
    TFatExpression* parser = TCustomRyxGrid::TFormulaSteps(*G).GetFormulaParser();
    AnsiString refused, again;
    parser->SetText(WideToAnsi(one));
    const Int64 first = RefusedCharacter(parser->GetText(), refused);
    if (first == 0) return;
    parser->SetText(WideToAnsi(two));
    const Int64 second = RefusedCharacter(parser->GetText(), again);
    const Int64 blank = NonNumeric ? 3 : 2;   // a blank and its delimiter
    if (again != refused || second < first || (second - first) % blank != 0) return;
    Int64 before = (second - first) / blank, position = first;
    SplitRuns(
        S, [](std::u16string_view) {},
        [&](Int64 Count) {
            if (before-- > 0) position += (Count - 1) * blank;
        });
    RaiseCompileFailure(RefusedCharacterMessage(refused, position));
}

bool TCompiledFormulas::CalculateText(std::u16string_view S, bool NonNumeric, bool& Number, Variant& Value) {
    WideString s;
    ReadableText(S, NonNumeric, Number, s);
    return CalculateRuns(s, NonNumeric, Value);
}

bool TCompiledFormulas::CalculateRuns(std::u16string_view S, bool NonNumeric, Variant& Value) {
    TFatExpression* parser = TCustomRyxGrid::TFormulaSteps(*G).GetFormulaParser();
    if (S.find(kRunMark) == std::u16string_view::npos) {
        parser->SetText(WideToAnsi(S));
        Value = parser->GetValue();
        return true;
    }
    // The text around the runs, each run a hole whose values are spread over the call around
    // it, as a range's are in a compiled formula.
    std::vector<AnsiString> texts;
    std::vector<TExpItem> items;
    SplitRuns(
        S, [&](std::u16string_view Text) { texts.push_back(WideToAnsi(Text)); },
        [&](Int64 Count) { items.push_back({TExpItem::ikBlank, static_cast<uint32_t>(Count), {}}); });
    // The component reads the first "%" as "/100".
    std::vector<AnsiString> read = texts;
    for (AnsiString& t : read)
        if (const size_t p = t.find('%'); p != AnsiString::npos) {
            t.replace(p, 1, "/100");
            break;
        }
    std::vector<TExpPiece> pieces;
    std::vector<uint32_t> begins;
    for (size_t i = 0; i < read.size(); ++i) {
        pieces.push_back({read[i], -1, false});
        if (i < items.size()) {
            pieces.push_back({std::string_view(), static_cast<int>(i), true});
            begins.push_back(static_cast<uint32_t>(i));
        }
    }
    begins.push_back(static_cast<uint32_t>(items.size()));
    // Where the runs do not stand as arguments of their own, the text is written out.
    const std::shared_ptr<const TExpProgram> program = CompileTemplate(pieces);
    if (!program || !CanRunExpression(*program)) return ShortRuns(texts, NonNumeric, Value);
    TExpHoleValues holes;
    holes.Items = items.data();
    holes.Begin = begins.data();
    holes.BlankIsText = NonNumeric;
    Value = parser->Run(*program, &holes);
    return true;
}

bool TCompiledFormulas::ShortRuns(const std::vector<AnsiString>& Texts, bool NonNumeric, Variant& Value) {
    // Runs of empty texts inside brackets: there each blank's two brackets close one name and
    // open the next, and the tokenizer reads one more name "," beside the others in the same
    // operand. However many there are, that operand counts as 0: one blank stands for the run.
    if (!NonNumeric) return false;   // the blanks are digits inside a name: they all count
    AnsiString text;
    bool inside = false;
    for (size_t i = 0; i < Texts.size(); ++i) {
        inside = InsideBrackets(Texts[i], inside);
        text += Texts[i];
        if (i + 1 == Texts.size()) break;
        if (!inside) return false;
        text += "][";
    }
    TFatExpression* parser = TCustomRyxGrid::TFormulaSteps(*G).GetFormulaParser();
    parser->SetText(text);
    try {
        Value = parser->GetValue();
    } catch (const Exception& e) {
        // The tokenizer's message names a position, which counts every blank.
        if (WideToAnsi(e.GetMessage()).rfind("Parse error:", 0) == 0) return false;
        throw;
    }
    return true;
}

Variant TCompiledFormulas::Evaluate(const WideString& Expression) {
    if (HoldsGoneReference(Expression)) throw EGoneReference();
    if (const WideString malformed = MalformedFormula(Expression); !malformed.empty()) throw Exception(malformed);
    TFrame f;
    f.Text = true;
    f.State = std::make_unique<TTextState>();
    f.State->S = Expression;
    Unmark(f.State->S);
    TCellInfo* need = nullptr;
    if (AdvanceText(f, need, true) != stDone) return Variant(0);
    bool number = true;
    return FinishText(f, true, number);
}

}  // namespace tarvex
