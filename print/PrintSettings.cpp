// The print-settings record "PrnD": every page and job setting of the component, in the
// grid's file or in a file of its own.
#include <cstring>

#include "../cells/StreamText.h"
#include "../grid/GridSheetFile.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Streams.h"
#include "../platform/vcl/ComponentStreams.h"
#include "RyxPrint.h"

namespace tarvex {

namespace {

// Four bytes with no terminating zero, compared and written as such.
constexpr char kMagic[4] = {'P', 'r', 'n', 'D'};

// Reads the record's fields in turn; once one cannot be read whole, none after it is, and
// every field not read keeps its value.
class TRecordIn {
public:
    explicit TRecordIn(TStream* S) : FStream(S) {}
    bool Ok() const { return FOk; }
    // The field's type decides how many bytes are consumed, so it must be as wide as the value
    // SaveToStream puts in that place. Reading goes through a local, which keeps Field untouched
    // on failure.
    template <class T> void Get(T& Field) {
        T v{};
        if (!Raw(&v, sizeof v)) return;
        Field = v;
    }
    void Bool(bool& Field) {
        uint8_t b = 0;
        // Any byte other than 0 counts as true.
        if (Raw(&b, 1)) Field = b != 0;
    }
    void Text(WideString& Field) {
        if (!FOk) return;
        // The length is only peeked at, to refuse a text that cannot fit: 1000 announced with 20
        // bytes left stops the reading and leaves Field alone.
        Integer n = 0;
        if (!Raw(&n, 4)) return;
        if (n > 0 && Int64(n) > Left()) {
            Stop();
            return;
        }
        // Back over the length, because LoadTextFromStream reads it itself.
        FStream->Seek(-4, soFromCurrent);
        Field = LoadTextFromStream(FStream);
    }
    // A band reads itself; it stops quietly on its own.
    void Band(TSectionParams* B) {
        if (FOk && Left() > 0) B->LoadFromStream(FStream);
        // A band reports no failure, so reaching the end of the stream is what marks the record as
        // finished for the fields after it.
        if (Left() <= 0) FOk = false;
    }

private:
    // Counts to the end of the stream, not of the record, which stores no length of its own.
    Int64 Left() const { return FStream->GetSize() - FStream->GetPosition(); }
    // Moving to the end keeps later readers of the stream from starting in the middle of a broken
    // field.
    void Stop() {
        FOk = false;
        FStream->Seek(0, soFromEnd);
    }
    bool Raw(void* P, Integer N) {
        if (!FOk) return false;
        // Checked before reading, so a field cut short is never partly consumed.
        if (Left() < N) {
            Stop();
            return false;
        }
        return FStream->Read(P, N) == N;
    }
    TStream* FStream;
    bool FOk = true;
};

// Callers name T explicitly, so the width in the file does not depend on the type of the member
// passed.
template <class T> void Put(TStream* S, T V) { S->WriteBuffer(&V, Integer(sizeof V)); }
void PutBool(TStream* S, bool V) { Put<uint8_t>(S, V ? 1 : 0); }

}  // namespace

// Fields carry no tags, so place and width alone identify them, and LoadFromStream must read in
// exactly this order. The tag, seven 32-bit numbers and the orientation byte make 4 + 28 + 1 = 33
// bytes before the first band.
void TRyxPrint::SaveToStream(TStream* Stream) {
    Stream->WriteBuffer(kMagic, 4);
    Put<int32_t>(Stream, FpgSize);
    Put<int32_t>(Stream, FpgWidth);
    Put<int32_t>(Stream, FpgHeight);
    Put<int32_t>(Stream, FPageMargins->GetLeft());
    Put<int32_t>(Stream, FPageMargins->GetTop());
    Put<int32_t>(Stream, FPageMargins->GetRight());
    Put<int32_t>(Stream, FPageMargins->GetBottom());
    Put<uint8_t>(Stream, uint8_t(FOrientation));
    FTitle->SaveToStream(Stream);
    FPageHeader->SaveToStream(Stream);
    FPageFooter->SaveToStream(Stream);
    FFooter->SaveToStream(Stream);
    FSummary->SaveToStream(Stream);
    Put<int32_t>(Stream, FTitleRows);
    Put<int32_t>(Stream, FFooterRows);
    PutBool(Stream, FHorzAutoCenter);
    PutBool(Stream, FVertAutoCenter);
    PutBool(Stream, FColorPrinter);
    SaveTextToStream(Stream, FDocumentName);
    PutBool(Stream, FShowProgress);
    PutBool(Stream, FModalPreview);
    PutBool(Stream, FDisablePrint);
    Put<int32_t>(Stream, FHorzSpaceToBreak);
    Put<int32_t>(Stream, FVertSpaceToBreak);
    Put<int32_t>(Stream, FPageColumns);
    Put<int32_t>(Stream, FTitleColumns);
    Put<int32_t>(Stream, FFooterColumns);
    PutBool(Stream, FDirectToPrinter);
    Put<int32_t>(Stream, FPrintZoom);
    PutBool(Stream, FDrawGridLine);
    PutBool(Stream, FAutoFillPageFooter);
}

void TRyxPrint::LoadFromStream(TStream* Stream) {
    char magic[4] = {};
    // A stream without the tag changes no setting, though the bytes read for the test are
    // consumed.
    if (Stream->Read(magic, 4) != 4 || std::memcmp(magic, kMagic, 4) != 0) return;
    TRecordIn in(Stream);
    Integer margin = 0;
    in.Get(FpgSize);
    in.Get(FpgWidth);
    in.Get(FpgHeight);
    // The local starts with the current margin, so when the record ends early the setter just gets
    // the old value back.
    margin = FPageMargins->GetLeft();
    in.Get(margin);
    FPageMargins->SetLeft(margin);
    margin = FPageMargins->GetTop();
    in.Get(margin);
    FPageMargins->SetTop(margin);
    margin = FPageMargins->GetRight();
    in.Get(margin);
    FPageMargins->SetRight(margin);
    margin = FPageMargins->GetBottom();
    in.Get(margin);
    FPageMargins->SetBottom(margin);
    uint8_t orientation = uint8_t(FOrientation);
    in.Get(orientation);
    // Only 1 means landscape; every other byte becomes portrait.
    FOrientation = orientation == 1 ? poLandscape : poPortrait;
    in.Band(FTitle.get());
    in.Band(FPageHeader.get());
    in.Band(FPageFooter.get());
    in.Band(FFooter.get());
    in.Band(FSummary.get());
    in.Get(FTitleRows);
    in.Get(FFooterRows);
    in.Bool(FHorzAutoCenter);
    in.Bool(FVertAutoCenter);
    in.Bool(FColorPrinter);
    in.Text(FDocumentName);
    in.Bool(FShowProgress);
    in.Bool(FModalPreview);
    in.Bool(FDisablePrint);
    in.Get(FHorzSpaceToBreak);
    in.Get(FVertSpaceToBreak);
    in.Get(FPageColumns);
    in.Get(FTitleColumns);
    in.Get(FFooterColumns);
    bool direct = FDirectToPrinter;
    in.Bool(direct);
    // The byte is read for every version to keep the position right, but records before version 14
    // always give false.
    if (in.Ok()) FDirectToPrinter = FVersion < 14 ? false : direct;
    Integer zoom = FPrintZoom;
    in.Get(zoom);
    // The setter runs only for a zoom that was really read.
    if (in.Ok()) SetPrintZoom(zoom);
    in.Bool(FDrawGridLine);
    in.Bool(FAutoFillPageFooter);
    // The settings read change the layout: the next page count paginates again.
    First = true;
}

void TRyxPrint::SaveToFile(const WideString& FileName) {
    // The record is complete in memory before the file is touched, so an exception while saving
    // leaves an existing file as it was.
    TMemoryStream s;
    SaveToStream(&s);
    WriteFileAtomic(FileName, std::string_view(static_cast<const char*>(s.GetMemory()), size_t(s.GetSize())));
}

void TRyxPrint::LoadFromFile(const WideString& FileName) {
    // A missing file is no error; the settings simply stay as they are.
    if (!FileExists(FileName)) return;
    TFileStream f(FileName, fmOpenRead | fmShareDenyNone);
    LoadCurrentRecord(&f);
}

// In a form stream the settings are a "PrintSettings" record of the current version.
void TRyxPrint::DefineProperties(TFiler* Filer) {
    TComponent::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "PrintSettings", [this](TStream* S) { LoadCurrentRecord(S); }, [this](TStream* S) { SaveToStream(S); },
        true);
}

// A settings file or form-stream record is always of the current version.
void TRyxPrint::LoadCurrentRecord(TStream* Stream) {
    // Saved separately, as the two versions may differ before the call.
    const Integer oldVersion = FVersion, oldData = DataVersion;
    SetVersion(CurrentGridFileVersion);
    struct TRestore {
        TRyxPrint* P;
        Integer Version, Data;
        // As a destructor this also runs when loading throws. SetVersion writes both versions, so
        // DataVersion has to be put back after it.
        ~TRestore() {
            P->SetVersion(Version);
            DataVersion = Data;
        }
    } restore{this, oldVersion, oldData};
    LoadFromStream(Stream);
}

// DataVersion does not belong to the single object, so a temporary change must be undone, as
// LoadCurrentRecord does.
void TRyxPrint::SetVersion(Integer Version) {
    FVersion = Version;
    DataVersion = Version;
}

}  // namespace tarvex
