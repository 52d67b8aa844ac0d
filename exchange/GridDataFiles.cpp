// A grid file kept as a data file on disk.
#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>

#include "GridExchange.h"
#include "GridFile.h"
#include "../grid/GridUtils.h"
#include "../grid/RyxGrid.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Files.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Strings.h"

namespace tarvex {

namespace {

WideString SaveError(const WideString& FileName, int Err) {
    return Format(SFCreateError(), {FileName}) + u". " + Utf8ToWide(std::strerror(Err));
}

}  // namespace

void TGridExchange::SaveToFile(const WideString& FileName, bool SaveAllRows) {
    // The new file is written beside the old one and takes its place only when complete, so
    // a failed save keeps the old file. A read-only file is not replaced.
    if (FileIsReadOnly(FileName)) throw EFCreateError(SaveError(FileName, EACCES));
    TTempFileGuard temp{GetTempFileName(ExtractFilePath(FileName), u"Tarvex")};
    if (temp.Name.empty()) throw EFCreateError(SaveError(FileName, errno));
    {
        TFileStream file(temp.Name, fmCreate);
        try {
            // The file goes when the save fails: a grid too large is refused as it is written.
            TGridBodyWriter body(&G, SaveAllRows);
            WriteGridFile(body, &file, true, MaxGridBodySize, false);
        } catch (EWriteError& e) {
            // The stream names the file beside; the user knows the one saved.
            if (file.GetError()) e.SetMessage(SaveError(FileName, file.GetError()));
            throw;
        }
    }
    if (!ReplaceFile(temp.Name, FileName)) throw EFCreateError(SaveError(FileName, errno));
    temp.Name.clear();
}

bool TGridExchange::LoadFromFile(const WideString& FileName) {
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

}  // namespace tarvex
