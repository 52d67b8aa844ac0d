// The object classes this library brings (picture, package, link) and the stand-in for
// objects of classes nobody registered. Internal to the OLE layer.
#pragma once

#include "Ole.h"

namespace tarvex {

void RegisterBuiltInOleClasses();
// Appends without the registry's first-use check (for the built-in registration itself).
void OleRegisterBuiltInClass(const TOleClassInfo& Info);
// A picture object for picture files, a package for any other file.
HRESULT CreateObjectOfFile(const WideString& FileName, std::shared_ptr<IOleObject>& Object);
// A picture object of picture bytes (a picture file's content); DV_E_FORMATETC for bytes
// that are no picture.
HRESULT CreateObjectOfPicture(std::vector<uint8_t> Bytes, std::shared_ptr<IOleObject>& Object);
// A bitmap as a packed DIB (24 bits a pixel); empty for no bitmap.
std::vector<uint8_t> PackedDibOfBitmap(HBITMAP Bitmap);
HRESULT CreateLinkOfFile(const WideString& FileName, std::shared_ptr<IOleObject>& Object);
std::shared_ptr<IOleObject> CreateForeignObject();
// Hands a private, non-executable copy of Data named after Name to the desktop's default
// application for it; never runs the file.
HRESULT OpenPrivateCopy(const WideString& Name, const std::vector<uint8_t>& Data);

}  // namespace tarvex
