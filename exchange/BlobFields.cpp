// The BLOB viewer: the focused cell's BLOB field shown in the viewer every grid shares.
#include "../columns/RyxColumn.h"
#include "GridExchange.h"
#include "ViewBlobForm.h"
#include "../grid/GridBoundFields.h"
#include "../grid/RyxGrid.h"
#include "../platform/db/DBCtrls.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/db/Field.h"
#include "../platform/user/User.h"
#include "../platform/user/WindowStyles.h"
#include "../platform/vcl/ExtCtrls.h"
#include "../platform/vcl/Pictures.h"

namespace tarvex {

// Shows the focused cell's BLOB field in the one form that frmViewBlob holds for all grids.
// ShowBlob clears that form, resolves the cell to a field and its data source, and makes one of
// four controls visible: a bound image, a bound memo, a plain picture or a panel with a caption.
// ReleaseBlobViewer unbinds the data controls but keeps the form, and HideBlobViewer only hides
// it. Both do nothing until ShowBlob has created the form.
void TGridExchange::ShowBlob() {
    // The viewer is shared by every grid: only one that shows BLOB fields of its data has a
    // say in it.
    if (!G.GetAutoShowBlobField() || G.GetDesigning() || G.GetComponentState().Contains(csDesigning) ||
        (!G.GetDataSource() && !G.GetMasterDataSource()))
        return;
    // Comes before the cell is examined, so the old content is cleared even when this cell turns
    // out to have no BLOB field.
    if (frmViewBlob) frmViewBlob->Clear();
    const Integer row = G.CurrentRow(), col = G.CurrentCol();
    if (G.ErrorRowCol(row, col)) return;
    TField* field = G.MasterDBField(row, col);
    TDataSource* source = G.GetMasterDataSource();
    // The master field wins. Field and source must change together, since the bound controls look
    // the field up by name in that source.
    if (!field && G.IsBodyDBCell(row, col)) {
        field = TCustomRyxGrid::TBoundFields(G).BodyField(col);
        source = G.GetDataSource();
    }
    // A null field fails this cast too, so below here field is a non-null TBlobField, which the
    // static_cast further down relies on.
    if (!dynamic_cast<TBlobField*>(field)) return;
    if (!frmViewBlob) {
        frmViewBlob = new TfrmViewBlob(&G);
        TRect work{};
        // Only a new form is placed, at the lower right of the work area: a right edge of 1920 and
        // a width of 300 give a left of 1620.
        SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
        frmViewBlob->SetBounds(work.Right - frmViewBlob->GetWidth(), work.Bottom - frmViewBlob->GetHeight(),
                               frmViewBlob->GetWidth(), frmViewBlob->GetHeight());
    }
    TfrmViewBlob* v = frmViewBlob;
    v->FField = field;
    if (TCustomRyxGrid::IsParadoxGraphic(field)) {
        v->DBImage1->SetDataSource(source);
        v->DBImage1->SetDataField(field->GetFieldName());
        v->DBImage1->SetVisible(true);
    } else if (dynamic_cast<TMemoField*>(field)) {
        v->DBMemo1->SetDataSource(source);
        v->DBMemo1->SetDataField(field->GetFieldName());
        v->DBMemo1->SetVisible(true);
    } else {
        std::unique_ptr<TGraphic> g;
        if (TCustomRyxGrid::IsGraphiField(field, g)) {
            v->Image1->GetPicture()->SetGraphic(g.get());
            v->Image1->SetVisible(true);
        } else {
            v->Panel1->SetCaption(static_cast<TBlobField*>(field)->GetBlobSize() < 1 ? u"( Empty )" : u"( Unknow )");
            v->Panel1->SetVisible(true);
        }
    }
    v->SetCaption(field->GetDisplayLabel());
    if (!v->GetVisible()) v->Show();
}

void TGridExchange::ReleaseBlobViewer() {
    // Only the memo and DBImage1 are bound to a data source; Image1 and Panel1 get their content
    // directly.
    if (!frmViewBlob) return;
    frmViewBlob->DBMemo1->SetDataField(WideString());
    frmViewBlob->DBMemo1->SetDataSource(nullptr);
    frmViewBlob->DBImage1->SetDataField(WideString());
    frmViewBlob->DBImage1->SetDataSource(nullptr);
}

void TGridExchange::HideBlobViewer() {
    if (frmViewBlob) frmViewBlob->Hide();
}

}  // namespace tarvex
