// BLOB fields of a bound dataset as pictures: the content tells the picture kind, and bound
// cells draw it.
#include <memory>

#include "../columns/RyxColumn.h"
#include "../gif/GIFImage.h"
#include "GridDataLink.h"
#include "GridExchangePart.h"
#include "RyxGrid.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/Field.h"
#include "../platform/metafile/MetafileEn.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Streams.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

namespace {

TBlobField* AsBlob(TField* Field) {
    auto* b = dynamic_cast<TBlobField*>(Field);
    return b && b->GetBlobSize() > 0 ? b : nullptr;
}

// A new picture of class G loaded from the stream's start; nil when it does not load.
template <class G>
std::unique_ptr<TGraphic> LoadAs(TStream* Stream) {
    auto g = std::make_unique<G>();
    try {
        Stream->SetPosition(0);
        g->LoadFromStream(Stream);
    } catch (const Exception&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return g;
}

// The field's picture as the grid draws it: a graphic-header field straight into a bitmap.
std::unique_ptr<TGraphic> FieldGraphic(TField* Field) {
    if (TCustomRyxGrid::IsParadoxGraphic(Field)) {
        auto bmp = std::make_unique<TBitmap>();
        try {
            bmp->Assign(Field);
        } catch (const Exception&) {
            return nullptr;
        }
        return bmp;
    }
    std::unique_ptr<TGraphic> g;
    TCustomRyxGrid::IsGraphiField(Field, g);
    return g;
}

}  // namespace

// The header holds a 16-bit 1, a 16-bit 256 and the 32-bit length of the rest.
bool TCustomRyxGrid::IsParadoxGraphic(TField* Field) {
    TBlobField* b = AsBlob(Field);
    return b && HasGraphicHeader(b->GetBlobData());
}

// JPEG, GIF, metafile, bitmap, or a bitmap behind the graphic header; false and Graphic untouched when it holds none
// that loads.
bool TCustomRyxGrid::IsGraphiField(TField* Field, std::unique_ptr<TGraphic>& Graphic) {
    TBlobField* b = AsBlob(Field);
    if (!b) return false;
    const std::string bytes = b->GetBlobData();
    TMemoryStream ms;
    ms.WriteBuffer(bytes.data(), Integer(bytes.size()));
    ms.SetPosition(0);
    std::unique_ptr<TGraphic> g;
    if (IsJpegImage(&ms)) g = LoadAs<TJPEGImage>(&ms);
    if (!g && IsGifImage(&ms)) g = LoadAs<TGIFImage>(&ms);
    if (!g) {
        ms.SetPosition(0);
        if (IsEmfImage(&ms) || IsWmfImage(&ms)) g = LoadAs<TMetafileEn>(&ms);
    }
    if (!g && (IsBitmap(&ms) || IsParadoxGraphic(Field))) {
        auto bmp = std::make_unique<TBitmap>();
        try {
            bmp->Assign(Field);
            g = std::move(bmp);
        } catch (const Exception&) {
        }
    }
    if (!g) return false;
    if (Graphic && Graphic->ClassType() == g->ClassType()) Graphic->Assign(g.get());
    else Graphic = std::move(g);
    return true;
}

// Nil when AutoShowBlobField is off, the cell is not bound or the field holds no picture.
std::unique_ptr<TGraphic> TCustomRyxGrid::GetDBCellGraphic(Integer ARow, Integer ACol) {
    if (!FAutoShowBlobField || ErrorRowCol(ARow, ACol)) return nullptr;
    // A master cell shows its own field whatever its column is bound to.
    if (TField* m = MasterDBField(ARow, ACol)) return dynamic_cast<TBlobField*>(m) ? FieldGraphic(m) : nullptr;
    auto* f = dynamic_cast<TBlobField*>(Columns(ACol)->GetField());
    const Integer no = GetDBNo(ARow, ACol);
    if (!f || no == -1) return nullptr;
    TActiveRecordScope at(GetDataLink(), no);
    return FieldGraphic(f);
}

void TCustomRyxGrid::SetAutoShowBlobField(bool Value) {
    if (FAutoShowBlobField == Value) return;
    FAutoShowBlobField = Value;
    if (Value) {
        if (!FDesigning) ExchangePart().ShowBlob();
    } else {
        ExchangePart().HideBlobViewer();
    }
    if (FUpdateCount == 0 && GetVisible() && HandleAllocated()) Invalidate();
}

}  // namespace tarvex
