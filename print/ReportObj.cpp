// The band parameters and their stream records.
#include "ReportObj.h"

#include "../cells/StreamText.h"
#include "../platform/rtl/Streams.h"

namespace tarvex {

// Shared by all bands: LoadText passes it to the text reader, so it must be set before a record is
// loaded.
Integer DataVersion = 9;

namespace {

Int64 Left(TStream* S) { return S->GetSize() - S->GetPosition(); }

// All of N bytes or none: a record cut short leaves the field as it was.
bool ReadExact(TStream* S, void* Buffer, Integer N) {
    // Moving to the end makes the reads that follow fail too, so the later fields also keep their
    // values instead of being filled from leftover bytes.
    if (Left(S) < N) {
        S->Seek(0, soFromEnd);
        return false;
    }
    return S->Read(Buffer, N) == N;
}

void NewBandFont(std::unique_ptr<TFont>& Font) {
    Font = std::make_unique<TFont>();
    Font->SetName(u"Arial");
    Font->SetSize(8);
}

}  // namespace

// --- Margins ----------------------------------------------------------------------------

TPageMargins::~TPageMargins() = default;

void TPageMargins::Assign(TPersistent* Source) {
    // The adapter stays with its own object and is not copied.
    if (auto* m = dynamic_cast<TPageMargins*>(Source)) {
        FLeft = m->FLeft;
        FTop = m->FTop;
        FRight = m->FRight;
        FBottom = m->FBottom;
        return;
    }
    TPersistent::Assign(Source);
}

void TPageMargins::SetMarginsAdapter(std::shared_ptr<IMarginsAdapter> Value) {
    // The old adapter is detached before the new one is attached; passing null just removes it.
    if (FMarginsAdapter) FMarginsAdapter->Detach();
    FMarginsAdapter = std::move(Value);
    if (FMarginsAdapter) FMarginsAdapter->Attach(this);
}

// --- Sections ---------------------------------------------------------------------------

TSectionParams::TSectionParams() { NewBandFont(FFont); }

TSectionParams::~TSectionParams() = default;

void TSectionParams::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TSectionParams*>(Source)) {
        // Copies the contents into the existing font, so pointers handed out by GetFont stay
        // valid.
        FFont->Assign(s->FFont.get());
        FColor = s->FColor;
        return;
    }
    TPersistent::Assign(Source);
}

void TSectionParams::SetParamsAdapter(std::shared_ptr<ISectionParams> Value) {
    if (FParamsAdapter) FParamsAdapter->Detach();
    FParamsAdapter = std::move(Value);
    if (FParamsAdapter) FParamsAdapter->Attach(this);
}

void TSectionParams::SaveFont(TStream* Stream, TFont* Font) {
    TFontRecord r;
    FontToRecord(Font, r);
    SaveFontToStream(r, Stream);
}

bool TSectionParams::LoadFont(TStream* Stream, TFont* Font) {
    if (Left(Stream) <= 0) return false;
    TFontRecord r;
    // The record starts from the font's present values, so whatever the reader leaves untouched
    // comes back unchanged.
    FontToRecord(Font, r);
    LoadFontFromStream(r, Stream);
    RecordToFont(r, Font);
    if (Font->GetName() == u"MS Sans Serif") Font->SetName(u"Arial");
    return true;
}

bool TSectionParams::LoadText(TStream* Stream, WideString& Text) {
    // Peeks at the four-byte count before the real read. A count of 50 with 20 bytes left fails
    // here and Text keeps its old value.
    Integer n = 0;
    if (!ReadExact(Stream, &n, 4)) return false;
    if (n > 0 && Int64(n) > Left(Stream)) {
        // The count promises more than the record holds: the record stops here.
        Stream->Seek(0, soFromEnd);
        return false;
    }
    // Steps back over the count, because LoadTextFromStream2 has to start at it.
    Stream->Seek(-4, soFromCurrent);
    Text = LoadTextFromStream2(Stream, DataVersion);
    return true;
}

void TSectionParams::SaveToStream(TStream* Stream) {
    // The write order here is the format: LoadFromStream must read the same fields in the same
    // order and widths.
    Integer c = FColor;
    Stream->WriteBuffer(&c, 4);
    SaveFont(Stream, FFont.get());
}

void TSectionParams::LoadFromStream(TStream* Stream) {
    Integer c = 0;
    if (!ReadExact(Stream, &c, 4)) return;
    FColor = c;
    LoadFont(Stream, FFont.get());
}

// --- Title ------------------------------------------------------------------------------

void TTitleParams::Assign(TPersistent* Source) {
    // A plain TSectionParams fails this cast and goes to the TPersistent version, so it is not
    // partly copied.
    if (auto* t = dynamic_cast<TTitleParams*>(Source)) {
        TSectionParams::Assign(Source);
        FAlign = t->FAlign;
        FText = t->FText;
        return;
    }
    TPersistent::Assign(Source);
}

void TTitleParams::SaveToStream(TStream* Stream) {
    TSectionParams::SaveToStream(Stream);
    // One byte, between the section's font and the text.
    Byte a = Byte(FAlign);
    Stream->WriteBuffer(&a, 1);
    SaveTextToStream(Stream, FText);
}

// Returns what the void LoadFromStream cannot, so the page header knows whether to go on. A
// section cut short in its colour has moved to the end, and the alignment read then reports it.
bool TTitleParams::LoadTitle(TStream* Stream) {
    TSectionParams::LoadFromStream(Stream);
    Byte a = 0;
    if (!ReadExact(Stream, &a, 1)) return false;
    // Values above taCenter, 7 for instance, become taCenter rather than an invalid enum value.
    FAlign = a <= taCenter ? TAlignment(a) : taCenter;
    return LoadText(Stream, FText);
}

void TTitleParams::LoadFromStream(TStream* Stream) { LoadTitle(Stream); }

// --- Page header ------------------------------------------------------------------------

TPageHeaderParams::TPageHeaderParams() { NewBandFont(FDetailFont); }

TPageHeaderParams::~TPageHeaderParams() = default;

void TPageHeaderParams::Assign(TPersistent* Source) {
    if (auto* h = dynamic_cast<TPageHeaderParams*>(Source)) {
        TTitleParams::Assign(Source);
        FDetailFont->Assign(h->FDetailFont.get());
        FLeftText = h->FLeftText;
        FMiddleText = h->FMiddleText;
        FRightText = h->FRightText;
        return;
    }
    TPersistent::Assign(Source);
}

// The detail font comes last, after left, middle and right text. The members are declared in
// another order, so follow this method, not the class, when changing the loader.
void TPageHeaderParams::SaveToStream(TStream* Stream) {
    TTitleParams::SaveToStream(Stream);
    SaveTextToStream(Stream, FLeftText);
    SaveTextToStream(Stream, FMiddleText);
    SaveTextToStream(Stream, FRightText);
    SaveFont(Stream, FDetailFont.get());
}

void TPageHeaderParams::LoadFromStream(TStream* Stream) {
    if (!LoadTitle(Stream)) return;
    // Stops at the first text that fails; those already read stay loaded.
    if (!LoadText(Stream, FLeftText) || !LoadText(Stream, FMiddleText) || !LoadText(Stream, FRightText)) return;
    LoadFont(Stream, FDetailFont.get());
}

// --- Footer -----------------------------------------------------------------------------

void TFooterParams::Assign(TPersistent* Source) {
    // Takes only another footer; the section part is copied first, then the three texts.
    if (auto* f = dynamic_cast<TFooterParams*>(Source)) {
        TSectionParams::Assign(Source);
        FLeftText = f->FLeftText;
        FMiddleText = f->FMiddleText;
        FRightText = f->FRightText;
        return;
    }
    TPersistent::Assign(Source);
}

void TFooterParams::SaveToStream(TStream* Stream) {
    TSectionParams::SaveToStream(Stream);
    SaveTextToStream(Stream, FLeftText);
    SaveTextToStream(Stream, FMiddleText);
    SaveTextToStream(Stream, FRightText);
}

// A footer has no alignment byte, so its texts follow the section's font directly. If the section
// is cut short, the stream is at its end and the first LoadText fails.
void TFooterParams::LoadFromStream(TStream* Stream) {
    TSectionParams::LoadFromStream(Stream);
    if (!LoadText(Stream, FLeftText) || !LoadText(Stream, FMiddleText)) return;
    LoadText(Stream, FRightText);
}

}  // namespace tarvex
