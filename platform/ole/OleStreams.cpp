/*
 * Turns class information, cached pictures and OLE 1 objects into little-endian byte vectors and
 * back, and draws such a picture on a device context. The Make functions append fields through the
 * Put helpers in a fixed order, and the matching Read functions take them in that order through
 * TReader, whose position moves past what it has read. A field that runs past the data ends the
 * parse with false, except in the optional tail of the CompObj data. FindOlePres chooses a
 * presentation from a storage, and DrawOlePres can then paint it.
 */
#include "OleStreams.h"

#include <cstdlib>
#include <cstring>

#include "../gdi/ImageCodecs.h"
#include "Ole.h"
#include "../rtl/Strings.h"
#include "../rtl/Exceptions.h"

namespace tarvex {

const char16_t kOleStreamName[] = u"\u0001Ole";
const char16_t kCompObjStreamName[] = u"\u0001CompObj";
const char16_t kOlePresStreamName[] = u"\u0002OlePres000";
const char16_t kOlePres001StreamName[] = u"\u0002OlePres001";

namespace {

// Stands between the ANSI strings and their UTF-16 copies; a reader that finds another value here
// keeps the ANSI strings.
constexpr uint32_t kUnicodeMarker = 0x71B239F4;

// Shifting makes the byte order independent of the machine: 0x0501 becomes 01 05 00 00.
void PutU32(std::vector<uint8_t>& Out, uint32_t V) {
    for (int i = 0; i < 4; ++i) Out.push_back(static_cast<uint8_t>(V >> (8 * i)));
}

// The length counts the closing zero, so "Ole" is written as 4 and four bytes. Empty text is a
// bare zero length with no terminator after it.
void PutAnsi(std::vector<uint8_t>& Out, const WideString& Text) {
    if (Text.empty()) return PutU32(Out, 0);
    const AnsiString a = WideToAnsi(Text);
    PutU32(Out, static_cast<uint32_t>(a.size() + 1));
    Out.insert(Out.end(), a.begin(), a.end());
    Out.push_back(0);
}

// The length counts UTF-16 units with the terminator, not bytes: "Ole" gives 4, followed by eight
// bytes.
void PutUnicode(std::vector<uint8_t>& Out, const WideString& Text) {
    if (Text.empty()) return PutU32(Out, 0);
    PutU32(Out, static_cast<uint32_t>(Text.size() + 1));
    for (char16_t c : Text) {
        Out.push_back(static_cast<uint8_t>(c));
        Out.push_back(static_cast<uint8_t>(c >> 8));
    }
    Out.push_back(0);
    Out.push_back(0);
}

// Reads little-endian fields, refusing anything past the end.
class TReader {
public:
    // Keeps a reference, so the vector must outlive the reader.
    explicit TReader(const std::vector<uint8_t>& D) : FData(D) {}
    bool U32(uint32_t& V) {
        // FPos never exceeds the size, so this subtraction can't wrap, whereas adding to FPos
        // could for a huge length.
        if (FData.size() - FPos < 4) return false;
        V = uint32_t(FData[FPos]) | uint32_t(FData[FPos + 1]) << 8 | uint32_t(FData[FPos + 2]) << 16 |
            uint32_t(FData[FPos + 3]) << 24;
        FPos += 4;
        return true;
    }
    // P points into the data without a copy. A length of zero succeeds and moves nothing.
    bool Bytes(size_t N, const uint8_t*& P) {
        if (FData.size() - FPos < N) return false;
        P = FData.data() + FPos;
        FPos += N;
        return true;
    }
    bool Skip(size_t N) {
        const uint8_t* p;
        return Bytes(N, p);
    }
    bool Ansi(WideString& Text) {
        uint32_t n;
        const uint8_t* p;
        if (!U32(n) || !Bytes(n, p)) return false;
        AnsiString a(reinterpret_cast<const char*>(p), n);
        // The stored length normally includes the terminator; the text is cut at the first zero,
        // while the position is already past the whole field.
        if (const size_t z = a.find('\0'); z != AnsiString::npos) a.resize(z);
        Text = AnsiToWide(a);
        return true;
    }
    bool Unicode(WideString& Text) {
        uint32_t n;
        const uint8_t* p;
        // The count is compared with half the remaining bytes before it is doubled, so the product
        // can't overflow.
        if (!U32(n) || n > (FData.size() - FPos) / 2 || !Bytes(size_t(n) * 2, p)) return false;
        Text.clear();
        for (uint32_t i = 0; i < n; ++i) {
            const char16_t c = static_cast<char16_t>(p[2 * i] | p[2 * i + 1] << 8);
            if (c == 0) break;
            Text.push_back(c);
        }
        return true;
    }
    // A clipboard format: 0 none, -1 or -2 followed by a standard format, else a name (ANSI
    // or, in the Unicode part, UTF-16).
    bool Format(UINT& Id, WideString& Name, bool UnicodeName = false) {
        uint32_t m;
        if (!U32(m)) return false;
        Id = 0;
        Name.clear();
        if (m == 0) return true;
        if (m == 0xFFFFFFFF || m == 0xFFFFFFFE) {
            uint32_t id;
            if (!U32(id)) return false;
            Id = id;
            return true;
        }
        // The value was no marker but the length of a name, so step back and let the string reader
        // take it again.
        FPos -= 4;
        return UnicodeName ? Unicode(Name) : Ansi(Name);
    }
    bool AtEnd() const { return FPos == FData.size(); }

private:
    const std::vector<uint8_t>& FData;
    size_t FPos = 0;
};

}  // namespace

std::vector<uint8_t> MakeOleStream() {
    // Version, no flags, automatic link update, no monikers.
    std::vector<uint8_t> out;
    PutU32(out, 0x02000001);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    PutU32(out, 0);
    return out;
}

std::vector<uint8_t> MakeCompObjStream(const TCompObjInfo& Info) {
    std::vector<uint8_t> out;
    // These 12 bytes are the header that ReadCompObjStream skips without looking at them.
    PutU32(out, 0xFFFE0001);
    PutU32(out, 0x00000A03);
    PutU32(out, 0xFFFFFFFF);
    uint8_t clsid[16];
    GuidToBytes(Info.ClassID, clsid);
    out.insert(out.end(), clsid, clsid + 16);
    PutAnsi(out, Info.UserType);
    // The format goes out as a plain string: an empty one becomes a zero length, which
    // TReader::Format reads as no format.
    PutAnsi(out, Info.ClipboardFormat);
    PutAnsi(out, Info.ProgID);
    PutU32(out, kUnicodeMarker);
    PutUnicode(out, Info.UserType);
    PutUnicode(out, Info.ClipboardFormat);
    PutUnicode(out, Info.ProgID);
    return out;
}

bool ReadCompObjStream(const std::vector<uint8_t>& Data, TCompObjInfo& Info) {
    TReader r(Data);
    const uint8_t* clsid;
    if (!r.Skip(12) || !r.Bytes(16, clsid)) return false;
    // Info is cleared once the fixed part is known to be there; shorter data leaves the caller's
    // value alone.
    Info = {};
    Info.ClassID = GuidFromBytes(clsid);
    UINT fmt = 0;
    if (!r.Ansi(Info.UserType) || !r.Format(fmt, Info.ClipboardFormat)) return false;
    // Older writers stop here; the program identifier and the Unicode part are optional.
    if (r.AtEnd() || !r.Ansi(Info.ProgID)) return true;
    uint32_t marker;
    if (!r.U32(marker) || marker != kUnicodeMarker) return true;
    WideString userType, format, progId;
    // Unicode text replaces the ANSI text when it was read and isn't empty. A standard format
    // number yields no name, so the ANSI format name stays then too.
    if (r.Unicode(userType) && !userType.empty()) Info.UserType = userType;
    if (r.Format(fmt, format, true) && !format.empty()) Info.ClipboardFormat = format;
    if (r.Unicode(progId) && !progId.empty()) Info.ProgID = progId;
    return true;
}

namespace {
constexpr uint32_t kOle1Version = 0x0501, kOle1Embedded = 2;

// Unlike PutAnsi, it takes the bytes unconverted and writes empty text as length 1 with a zero
// byte.
void PutAnsiBytes(std::vector<uint8_t>& Out, const AnsiString& Text) {
    PutU32(Out, static_cast<uint32_t>(Text.size() + 1));
    Out.insert(Out.end(), Text.begin(), Text.end());
    Out.push_back(0);
}
}  // namespace

std::vector<uint8_t> MakeOle1Object(const AnsiString& ClassName, const std::vector<uint8_t>& Native) {
    std::vector<uint8_t> out;
    // The fixed part takes 33 bytes, eight 4-byte fields and the terminator of the class name, so
    // 40 avoids a reallocation.
    out.reserve(Native.size() + ClassName.size() + 40);
    PutU32(out, kOle1Version);
    PutU32(out, kOle1Embedded);
    PutAnsiBytes(out, ClassName);
    PutU32(out, 0);   // topic
    PutU32(out, 0);   // item
    PutU32(out, static_cast<uint32_t>(Native.size()));
    out.insert(out.end(), Native.begin(), Native.end());
    PutU32(out, kOle1Version);
    PutU32(out, 0);   // no presentation
    return out;
}

bool ReadOle1Object(const std::vector<uint8_t>& Data, AnsiString& ClassName, std::vector<uint8_t>& Native) {
    TReader r(Data);
    uint32_t version, format, n, size;
    const uint8_t* p;
    if (!r.U32(version) || !r.U32(format) || format != kOle1Embedded) return false;
    if (!r.U32(n) || !r.Bytes(n, p)) return false;
    // ClassName is set before the rest is checked, so it may have changed when the result is
    // false; Native changes on success alone.
    ClassName.assign(reinterpret_cast<const char*>(p), n);
    if (const size_t z = ClassName.find('\0'); z != AnsiString::npos) ClassName.resize(z);
    for (int i = 0; i < 2; ++i)   // topic and item
        if (!r.U32(n) || !r.Bytes(n, p)) return false;
    if (!r.U32(size) || !r.Bytes(size, p)) return false;
    Native.assign(p, p + size);
    return true;   // a presentation after the data is not needed: the storage holds one
}

std::vector<uint8_t> MakeOlePresStream(const TOlePres& Pres) {
    std::vector<uint8_t> out;
    // Announces a standard format number in the next field, as TReader::Format expects. Ten 4-byte
    // fields, 40 bytes, precede the picture data.
    PutU32(out, 0xFFFFFFFF);
    PutU32(out, Pres.Format);
    PutU32(out, 4);   // no target device
    PutU32(out, Pres.Aspect);
    PutU32(out, static_cast<uint32_t>(Pres.Index));
    PutU32(out, ADVF_PRIMEFIRST);
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(Pres.Extent.cx));
    PutU32(out, static_cast<uint32_t>(Pres.Extent.cy));
    PutU32(out, static_cast<uint32_t>(Pres.Data.size()));
    out.insert(out.end(), Pres.Data.begin(), Pres.Data.end());
    return out;
}

bool ReadOlePresStream(const std::vector<uint8_t>& Data, TOlePres& Pres) {
    TReader r(Data);
    Pres = {};
    WideString name;
    uint32_t tdSize, aspect, index, advf, reserved, cx, cy, size;
    const uint8_t* p;
    // The device size counts its own four bytes, so the 4 written by MakeOlePresStream skips
    // nothing. Smaller values must be refused first, as the unsigned subtraction would wrap.
    if (!r.Format(Pres.Format, name) || !r.U32(tdSize) || tdSize < 4 || !r.Skip(tdSize - 4)) return false;
    if (!r.U32(aspect) || !r.U32(index) || !r.U32(advf) || !r.U32(reserved) || !r.U32(cx) || !r.U32(cy))
        return false;
    if (!r.U32(size) || !r.Bytes(size, p)) return false;
    Pres.Aspect = aspect;
    // Stored unsigned and cast back, so an index of -1 survives as 0xFFFFFFFF.
    Pres.Index = static_cast<LONG>(index);
    Pres.Extent = {static_cast<int32_t>(cx), static_cast<int32_t>(cy)};
    Pres.Data.assign(p, p + size);
    return true;
}

bool DrawOlePres(HDC DC, const RECT& R, const TOlePres& Pres) {
    const uint8_t* d = Pres.Data.data();
    const size_t n = Pres.Data.size();
    if (Pres.Format == CF_DIB) {
        try {
            // Decoding comes before the stretch mode is changed, so data it rejects leaves the
            // device context as it was.
            const TDib dib = DecodePackedDib(d, n);
            const std::vector<uint8_t> info = dib.Info();
            const int oldMode = SetStretchBltMode(DC, COLORONCOLOR);
            // A top-down DIB has a negative height, while the source rectangle needs a positive
            // one.
            StretchDIBits(DC, R.Left, R.Top, R.Right - R.Left, R.Bottom - R.Top, 0, 0, dib.Width(),
                          std::abs(dib.Height()), dib.Bits.data(), reinterpret_cast<const BITMAPINFO*>(info.data()),
                          DIB_RGB_COLORS, SRCCOPY);
            SetStretchBltMode(DC, oldMode);
            return true;
        } catch (const EInvalidGraphic&) {
            return false;
        }
    }
    HENHMETAFILE mf = nullptr;
    if (Pres.Format == CF_ENHMETAFILE) {
        mf = SetEnhMetaFileBits(static_cast<UINT>(n), d);
    } else if (Pres.Format == CF_METAFILEPICT) {
        // A Windows metafile has no size of its own here, so the extent supplies it for the
        // conversion to an enhanced metafile.
        METAFILEPICT pict{MM_ANISOTROPIC, Pres.Extent.cx, Pres.Extent.cy, nullptr};
        mf = SetWinMetaFileBits(static_cast<UINT>(n), d, nullptr, &pict);
    }
    if (!mf) return false;
    PlayEnhMetaFile(DC, mf, &R);
    DeleteEnhMetaFile(mf);
    return true;
}

bool FindOlePres(const IStorage& Storage, DWORD Aspect, TOlePres& Pres) {
    bool haveAny = false;
    TOlePres any;
    std::vector<STATSTG> elements;
    Storage.EnumElements(elements);
    for (const STATSTG& s : elements) {
        // The prefix is 8 characters with its control character, and three more make 11; those
        // last three aren't checked to be digits.
        if (s.type != STGTY_STREAM || s.pwcsName.size() != 11 || s.pwcsName.compare(0, 8, u"\u0002OlePres") != 0)
            continue;
        TOlePres p;
        if (!ReadOlePresStream(*Storage.PeekStream(s.pwcsName), p)) continue;
        if (p.Aspect == Aspect) {
            Pres = std::move(p);
            return true;
        }
        // Remember the first readable presentation as the fallback while the search for the wanted
        // aspect goes on. Pres stays untouched if nothing is readable.
        if (!haveAny) any = std::move(p), haveAny = true;
    }
    if (haveAny) Pres = std::move(any);
    return haveAny;
}

}  // namespace tarvex
