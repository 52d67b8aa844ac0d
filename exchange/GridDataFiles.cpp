// A grid file kept outside the grid: as a data file on disk, and as the binary property
// "GridCells" of the form that hosts the grid, applied once the form has read everything.
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include "../columns/InnerPanel.h"
#include "GridFile.h"
#include "../grid/GridUtils.h"
#include "../grid/RyxGrid.h"
#include "../platform/db/DataSet.h"
#include "../platform/db/DataSource.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Strings.h"
#include "../platform/vcl/ComponentStreams.h"

namespace tarvex {

namespace {

WideString SaveError(const WideString& FileName, int Err) {
    return Format(SFCreateError(), {FileName}) + u". " + Utf8ToWide(std::strerror(Err));
}

bool BoundWithRecords(TDataSource* Source) {
    TDataSet* ds = Source ? Source->GetDataSet() : nullptr;
    return ds && ds->GetActive() && TCustomRyxGrid::DataSetRecordCount(ds);
}

}  // namespace

void TCustomRyxGrid::SaveToFile(const WideString& FileName, bool SaveAllRows) {
    // The new file is written beside the old one and takes its place only when complete, so
    // a failed save keeps the old file. A read-only file is not replaced.
    if (FileIsReadOnly(FileName)) throw EFCreateError(SaveError(FileName, EACCES));
    TTempFileGuard temp{GetTempFileName(ExtractFilePath(FileName), u"Tarvex")};
    if (temp.Name.empty()) throw EFCreateError(SaveError(FileName, errno));
    {
        TFileStream file(temp.Name, fmCreate);
        try {
            SaveToStream(&file, true, SaveAllRows);
        } catch (EWriteError& e) {
            // The stream names the file beside; the user knows the one saved.
            if (file.GetError()) e.SetMessage(SaveError(FileName, file.GetError()));
            throw;
        }
    }
    if (!ReplaceFile(temp.Name, FileName)) throw EFCreateError(SaveError(FileName, errno));
    temp.Name.clear();
}

bool TCustomRyxGrid::LoadFromFile(const WideString& FileName) {
    // Only a name with nothing behind it passes quietly: a folder or an unreadable file
    // fails to open with the system's reason.
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(WideToUtf8(FileName)), ec) && !ec) return false;
    TFileStream file(FileName, fmOpenRead | fmShareDenyNone);
    try {
        return LoadGridFile(&file);
    } catch (Exception& e) {
        NameGridFileInError(e, FileName);
        throw;
    }
}

void TCustomRyxGrid::DefineProperties(TFiler* Filer) {
    TCustomControl::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "GridCells", [this](TStream* S) { ReadBinaryData(S); }, [this](TStream* S) { WriteBinaryData(S); }, true);
}

void TCustomRyxGrid::WriteBinaryData(TStream* Stream) {
    // The body rows of a bound grid come from its dataset.
    SaveToStream(Stream, true, !BoundWithRecords(GetDataSource()));
}

void TCustomRyxGrid::ReadBinaryData(TStream* Stream) {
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

void TCustomRyxGrid::Loaded() {
    TCustomControl::Loaded();
    if (GetParent()) HandleNeeded();
    ApplyScrollSkin();
    if (FLeftPanel) FLeftPanel->BringToFront();
    if (FTopPanel) FTopPanel->BringToFront();
    if (!FDFMStream) return;
    // The kept bytes and their file go whatever happens below.
    struct TDropKept {
        TCustomRyxGrid* Grid;
        ~TDropKept() {
            Grid->FDFMStream.reset();
            if (!Grid->FDFMFile.empty() && FileExists(Grid->FDFMFile)) DeleteFile(Grid->FDFMFile);
            Grid->FDFMFile.clear();
        }
    } drop{this};
    // Errors are not reported: a form is made even when its grid's stored cells cannot be
    // read. The grid's dataset is set aside meanwhile, so that its records cannot refuse the
    // load, and is bound again whether or not the load succeeded.
    bool loaded = false;
    TDataSource* source = ExchangeDataSource(nullptr);
    try {
        LoadFromStream(FDFMStream.get());
        loaded = true;
    } catch (const std::exception&) {
    }
    ExchangeDataSource(source);
    try {
        BeginUpdate();
        IncUpdateCount();
        UpdateFields();
        DecUpdateCount();
        TDataSet* ds = GetDataSource() ? GetDataSource()->GetDataSet() : nullptr;
        // The body rows are rebuilt between the title and footer rows just read.
        if (ds && ds->GetActive()) LinkActive(GetDataLink(), true);
        EndUpdate();
        if (loaded) CalViewRegion();
    } catch (const std::exception&) {
    }
}

}  // namespace tarvex
