// A grid file kept as the binary property "GridCells" of the form that hosts the grid,
// applied once the form has read everything.
#include <exception>

#include "../columns/InnerPanel.h"
#include "GridBinding.h"
#include "GridRecordSteps.h"
#include "GridScrolling.h"
#include "GridUtils.h"
#include "GridSheetFile.h"
#include "GridUpdateHold.h"
#include "RyxGrid.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Streams.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/ComponentStreams.h"

namespace tarvex {

namespace {

bool BoundWithRecords(TDataSource* Source) {
    TDataSet* ds = Source ? Source->GetDataSet() : nullptr;
    return ds && ds->GetActive() && TCustomRyxGrid::DataSetRecordCount(ds);
}

}  // namespace

void TCustomRyxGrid::DefineProperties(TFiler* Filer) {
    TCustomControl::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "GridCells", [this](TStream* S) { ReadBinaryData(S); }, [this](TStream* S) { WriteBinaryData(S); }, true);
}

void TCustomRyxGrid::WriteBinaryData(TStream* Stream) {
    // The body rows of a bound grid come from its dataset.
    SaveToStream(Stream, true, !BoundWithRecords(GetDataSource()));
}

void TCustomRyxGrid::ReadBinaryData(TStream* Stream) { SheetFile().KeepFormCells(Stream); }

void TCustomRyxGrid::TSheetFile::KeepFormCells(TStream* Stream) {
    if (!FDFMStream) {
        FDFMFile = AnsiToWide(MakeTempFileName());
        FDFMStream = std::make_unique<TFileStream>(FDFMFile, fmCreate);
    } else {
        FDFMStream->SetSize(0);
        FDFMStream->SetPosition(0);
    }
    const Int64 size = Stream->GetSize();
    Stream->SetPosition(0);
    if (size > 0) FDFMStream->CopyFrom(Stream, size);
    FDFMStream->SetPosition(0);
}

void TCustomRyxGrid::TSheetFile::DropFormCells() {
    FDFMStream.reset();
    if (!FDFMFile.empty() && FileExists(FDFMFile)) DeleteFile(FDFMFile);
    FDFMFile.clear();
}

TCustomRyxGrid::TSheetFile::~TSheetFile() { DropFormCells(); }

void TCustomRyxGrid::Loaded() {
    TCustomControl::Loaded();
    if (GetParent()) HandleNeeded();
    TScrolling::ApplyScrollSkin(*this);
    if (FLeftPanel) FLeftPanel->BringToFront();
    if (FTopPanel) FTopPanel->BringToFront();
    TStream* kept = FSheetFile ? FSheetFile->FormCells() : nullptr;
    if (!kept) return;
    // The kept bytes and their file go whatever happens below.
    struct TDropKept {
        TSheetFile* File;
        ~TDropKept() { File->DropFormCells(); }
    } drop{FSheetFile.get()};
    // Errors are not reported: a form is made even when its grid's stored cells cannot be
    // read. The grid's dataset is set aside meanwhile, so that its records cannot refuse the
    // load, and is bound again whether or not the load succeeded.
    bool loaded = false;
    TDataSource* source = TRecordSteps(*this).ExchangeDataSource(nullptr);
    try {
        LoadFromStream(kept);
        loaded = true;
    } catch (const std::exception&) {
    }
    TRecordSteps(*this).ExchangeDataSource(source);
    try {
        BeginUpdate();
        TUpdateHold::IncUpdateCount(*this);
        UpdateFields();
        DecUpdateCount();
        TDataSet* ds = GetDataSource() ? GetDataSource()->GetDataSet() : nullptr;
        // The body rows are rebuilt between the title and footer rows just read.
        if (ds && ds->GetActive()) Binding().LinkActive(GetDataLink(), true);
        EndUpdate();
        if (loaded) CalViewRegion();
    } catch (const std::exception&) {
    }
}

}  // namespace tarvex
