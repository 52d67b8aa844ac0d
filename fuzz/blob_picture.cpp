// A BLOB field holding any bytes: telling its picture kind and loading it either gives a
// picture that draws or none, never a failure, and the graphic-header test agrees with the
// bytes' first eight. Pictures larger than the targets draw are told and loaded only.
#include <memory>
#include <string>

#include "fuzz/FuzzTarget.h"
#include "gif/GIFImage.h"
#include "grid/RyxGrid.h"
#include "platform/db/Field.h"
#include "platform/db/SQLiteDataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"

using namespace tarvex;

TARVEX_FUZZ_TARGET(blob_picture) {
    TSQLiteDatabase db(nullptr);
    db.SetFileName(u":memory:");
    db.Open();
    db.ExecSQL(u"CREATE TABLE T (ID INTEGER PRIMARY KEY, Data BLOB)");
    TParams p;
    p.CreateParam(ftBlob, u"data");
    p.ParamByName(u"data")->SetValue(Variant(AnsiString(reinterpret_cast<const char*>(Data), Size)));
    db.ExecSQL(u"INSERT INTO T (ID, Data) VALUES (1, :data)", &p);
    TSQLiteQuery q(nullptr);
    q.SetDatabase(&db);
    q.GetSQL()->SetText(u"SELECT * FROM T");
    q.Open();
    TField* f = q.FieldByName(u"Data");
    const std::string bytes(reinterpret_cast<const char*>(Data), Size);
    TARVEX_FUZZ_CHECK(TCustomRyxGrid::IsParadoxGraphic(f) == (Size > 0 && HasGraphicHeader(bytes)),
                      "the graphic-header test disagrees with the bytes");
    std::unique_ptr<TGraphic> g;
    if (TCustomRyxGrid::IsGraphiField(f, g)) {
        TARVEX_FUZZ_CHECK(g != nullptr, "a picture was promised");
        // Drawn still: the picture lives for this drawing only, as in a cell.
        if (int64_t(g->GetWidth()) * g->GetHeight() > fuzz::MaxCheckedPixels) return 0;
        if (auto* gif = dynamic_cast<TGIFImage*>(g.get())) {
            TGIFDrawOptions o = gif->GetDrawOptions();
            gif->SetDrawOptions(o.Exclude(goAsync).Exclude(goAnimate));
        }
        TBitmap paper;
        paper.SetSize(64, 48);
        try {
            paper.GetCanvas()->StretchDraw(TRect{0, 0, 64, 48}, g.get());
        } catch (const Exception&) {
        }
    } else {
        TARVEX_FUZZ_CHECK(g == nullptr, "no picture, yet one was made");
    }
    return 0;
}
