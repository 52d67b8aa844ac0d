// The standard streams of an object's storage: "\1Ole" (object flags), "\1CompObj" (class,
// user type, clipboard format, program identifier) and "\2OlePres000" (a cached
// presentation: a DIB, a Windows metafile or an enhanced metafile with its extent).
#pragma once

#include <cstdint>
#include <vector>

#include "../gdi/Gdi.h"
#include "../gdi/Metafile.h"
#include "../user/UserTypes.h"
#include "../rtl/Files.h"

namespace tarvex {

class IStorage;

extern const char16_t kOleStreamName[];       // "\1Ole"
extern const char16_t kCompObjStreamName[];   // "\1CompObj"
extern const char16_t kOlePresStreamName[];   // "\2OlePres000"
extern const char16_t kOlePres001StreamName[];   // "\2OlePres001"

std::vector<uint8_t> MakeOleStream();

struct TCompObjInfo {
    TGUID ClassID;
    WideString UserType;   // the Unicode one when present, else the ANSI one
    WideString ClipboardFormat;
    WideString ProgID;
};
std::vector<uint8_t> MakeCompObjStream(const TCompObjInfo& Info);
// False for data that is not a "\1CompObj" stream (every length is checked against it).
bool ReadCompObjStream(const std::vector<uint8_t>& Data, TCompObjInfo& Info);

struct TOlePres {
    UINT Format = 0;           // CF_DIB, CF_METAFILEPICT or CF_ENHMETAFILE; 0 for a named format
    DWORD Aspect = 1;
    LONG Index = -1;
    SIZEL Extent{0, 0};        // HIMETRIC
    std::vector<uint8_t> Data;
};
std::vector<uint8_t> MakeOlePresStream(const TOlePres& Pres);
bool ReadOlePresStream(const std::vector<uint8_t>& Data, TOlePres& Pres);
// The OLE 1 form of an embedded object, as rich text keeps it: a header (version 0x0501,
// format 2 for embedded, the class name, an empty topic and item), the native data (here the
// object's compound file) and an empty presentation.
std::vector<uint8_t> MakeOle1Object(const AnsiString& ClassName, const std::vector<uint8_t>& Native);
// False for data that is not an embedded OLE 1 object; every length is checked against it.
bool ReadOle1Object(const std::vector<uint8_t>& Data, AnsiString& ClassName, std::vector<uint8_t>& Native);
// The icon picture (a METAFILEPICT block) as a presentation of the icon aspect, kept as an
// enhanced metafile; false when the block holds no metafile.
bool IconPresOf(HGLOBAL MetaPict, TOlePres& Pres);
// A METAFILEPICT block holding a metafile presentation's picture (the caller frees it with
// DestroyMetaPict); null for another format or data that is not a metafile.
HGLOBAL MetaPictOfPres(const TOlePres& Pres);
// Draws a presentation into R; false when its format or data can't be drawn.
bool DrawOlePres(HDC DC, const RECT& R, const TOlePres& Pres);
// The first readable presentation of the storage ("\2OlePres000" to "\2OlePres999") for
// the aspect, or for any aspect when none has it.
bool FindOlePres(const IStorage& Storage, DWORD Aspect, TOlePres& Pres);

}  // namespace tarvex
