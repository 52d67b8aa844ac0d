/*
 * Implements the embedded objects themselves: a picture and a package that carry their file's
 * bytes, a link that carries a file name and the last picture seen, and a keeper for storages
 * whose class has no factory. They share a base class and override its hooks for loading, saving,
 * drawing and measuring. An object is made either by a factory placed in the registry, and then
 * filled from its storage, or by the creation and conversion functions, which put the content in
 * first and call InitNew afterwards. Opening a package or link hands another application a private
 * copy.
 */
#include "OleClasses.h"
#include "OleConsts.h"

#include <fcntl.h>
#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "../gdi/ImageCodecs.h"
#include "OleObject.h"
#include "OleStreams.h"
#include "../rtl/Exceptions.h"
#include "../rtl/Files.h"
#include "../rtl/Format.h"
#include "../rtl/Streams.h"
#include "../rtl/Strings.h"
#include "../user/Shell.h"
#include "../vcl/Graphics.h"
#include "../vcl/Pictures.h"

namespace tarvex {

// OleSave writes these ids into documents. If one changed, objects saved earlier would no longer
// find their factory and would load as foreign objects.
const TGUID CLSID_RyxPicture{0x5259A001, 0x7A31, 0x4C1E, {0x9B, 0x20, 0x54, 0x61, 0x72, 0x76, 0x65, 0x01}};
const TGUID CLSID_RyxPackage{0x5259A002, 0x7A31, 0x4C1E, {0x9B, 0x20, 0x54, 0x61, 0x72, 0x76, 0x65, 0x02}};
const TGUID CLSID_RyxLink{0x5259A003, 0x7A31, 0x4C1E, {0x9B, 0x20, 0x54, 0x61, 0x72, 0x76, 0x65, 0x03}};

namespace {

// Names of the elements inside an object's storage. They are part of the saved format, so loading
// and saving must use the same ones.
const char16_t kContents[] = u"Contents";
const char16_t kFileName[] = u"FileName";
const char16_t kLinkSource[] = u"LinkSource";

// Stores each character as two bytes, low byte first, whatever the machine's own order: "A"
// becomes 41 00. No terminator is written, as the stream's length says where the text ends.
std::vector<uint8_t> WideBytes(const WideString& Text) {
    std::vector<uint8_t> out;
    for (char16_t c : Text) {
        out.push_back(static_cast<uint8_t>(c));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

// A single byte left over at the end is ignored.
WideString WideFromBytes(const std::vector<uint8_t>& Data) {
    WideString out;
    for (size_t i = 0; i + 1 < Data.size(); i += 2) out.push_back(static_cast<char16_t>(Data[i] | Data[i + 1] << 8));
    return out;
}

// Accepts both kinds of slash, since a name may come from either system. A path that ends in a
// slash gives an empty name.
WideString BaseName(const WideString& Path) {
    const size_t slash = Path.find_last_of(u"/\\");
    return slash == WideString::npos ? Path : Path.substr(slash + 1);
}

// Judges by the data itself, so a wrong file extension does not matter.
bool IsPictureData(const std::vector<uint8_t>& D) {
    return IsBmpData(D.data(), D.size()) || IsPngData(D.data(), D.size()) || IsJpegData(D.data(), D.size()) ||
           IsGifData(D.data(), D.size()) || IsEmfData(D.data(), D.size()) || IsWmfData(D.data(), D.size());
}

// An object holds its file's bytes in memory and in the document; a larger file is refused.
constexpr size_t kMaxObjectFile = size_t(256) << 20;

// Data is changed only when the whole file has been read.
bool ReadWholeFile(const WideString& FileName, std::vector<uint8_t>& Data) {
    std::string bytes;
    if (!ReadFileBytes(FileName, bytes, kMaxObjectFile)) return false;
    Data.assign(bytes.begin(), bytes.end());
    return true;
}

// The bytes of a picture file, decoded on first drawing. Undecodable bytes draw nothing.
class TPictureBytes {
public:
    // Dropping the decoded picture and the failure mark makes the next drawing or measuring start
    // again with the new bytes.
    void Assign(std::vector<uint8_t> Data) {
        FData = std::move(Data);
        FPicture.reset();
        FFailed = false;
    }
    const std::vector<uint8_t>& Data() const { return FData; }
    bool Empty() const { return FData.empty(); }
    // Measuring also decodes the picture when that has not been done yet. A size of 0, 0 tells the
    // callers to use another extent.
    TSize PixelSize() {
        TPicture* p = Picture();
        return p ? TSize{p->GetWidth(), p->GetHeight()} : TSize{0, 0};
    }
    void Draw(HDC DC, const RECT& R) {
        TPicture* p = Picture();
        if (!p || !p->GetGraphic()) return;
        TCanvas c;
        c.SetHandle(DC);
        c.StretchDraw(R, p->GetGraphic());
        // The device context is the caller's, so the canvas gives it back before it ends.
        c.SetHandle(nullptr);
    }

private:
    TPicture* Picture() {
        // Decodes at most once per Assign. The failure mark keeps bad bytes from being tried again
        // at every repaint.
        if (FPicture || FFailed || FData.empty()) return FPicture.get();
        auto pic = std::make_unique<TPicture>();
        try {
            TMemoryStream s;
            s.WriteBuffer(FData.data(), static_cast<Int64>(FData.size()));
            // Writing leaves the position at the end, where the loader would find nothing to read.
            s.SetPosition(0);
            pic->LoadFromStream(&s);
            // Stored only after a complete load, so a half-read picture is never drawn.
            FPicture = std::move(pic);
        } catch (const Exception&) {
            FFailed = true;
        }
        return FPicture.get();
    }
    std::vector<uint8_t> FData;
    std::unique_ptr<TPicture> FPicture;
    bool FFailed = false;
};

SIZEL PixelsToExtent(TSize S) {
    return {PixelsToHimetric(S.cx, OleScreenPixelsPerInchX()), PixelsToHimetric(S.cy, OleScreenPixelsPerInchY())};
}

// Builds the class icon for this one drawing and destroys it again. A null icon is harmless,
// because its extent is zero and DrawMetaPict skips it.
void DrawIconInto(HDC DC, const RECT& R, const TGUID& ClassID, const WideString& Label) {
    HGLOBAL icon = OleGetIconOfClass(ClassID, Label, FALSE);
    const SIZEL e = MetaPictExtent(icon);
    // At its own size, centred: an icon is not stretched with its site.
    const int w = HimetricToPixels(e.cx, OleScreenPixelsPerInchX());
    const int h = HimetricToPixels(e.cy, OleScreenPixelsPerInchY());
    // In a site 100 pixels wide an icon of 54 starts at 23. A smaller site gives a negative
    // offset, and the icon then reaches out evenly on both sides.
    const RECT at = Bounds(R.Left + (R.Width() - w) / 2, R.Top + (R.Height() - h) / 2, w, h);
    DrawMetaPict(DC, icon, at);
    DestroyMetaPict(icon);
}

// --- Picture ---------------------------------------------------------------------------------
class TPictureObject : public TOleObjectBase {
public:
    TPictureObject() : TOleObjectBase(CLSID_RyxPicture) {}
    // Takes the bytes of a picture file. This overload would hide the SetData of the base class,
    // hence the using declaration below.
    void SetData(std::vector<uint8_t> Data) { FPicture.Assign(std::move(Data)); }
    const std::vector<uint8_t>& Data() const { return FPicture.Data(); }
    using TOleObjectBase::SetData;

protected:
    // Without its contents element the object fails to load, and the picture held so far stays.
    HRESULT LoadContent(const IStorage& Storage) override {
        std::vector<uint8_t> data;
        if (HRESULT r = Storage.OpenStream(kContents, data); FAILED(r)) return r;
        FPicture.Assign(std::move(data));
        return S_OK;
    }
    HRESULT SaveContent(IStorage& Storage) override { return Storage.WriteStream(kContents, FPicture.Data()); }
    void DrawContent(HDC DC, const RECT& R) override { FPicture.Draw(DC, R); }
    // Bytes that cannot be decoded have no size, so the base class supplies one.
    SIZEL NaturalExtent() override {
        const TSize s = FPicture.PixelSize();
        return s.cx > 0 && s.cy > 0 ? PixelsToExtent(s) : TOleObjectBase::NaturalExtent();
    }
    bool ActivatesInPlace() override { return true; }

private:
    TPictureBytes FPicture;
};

// --- Package ---------------------------------------------------------------------------------
class TPackageObject : public TOleObjectBase {
public:
    TPackageObject() : TOleObjectBase(CLSID_RyxPackage) {}
    // Name is shown under the icon and names the copy that Open makes.
    void SetFile(const WideString& Name, std::vector<uint8_t> Data) {
        FName = Name;
        FData = std::move(Data);
    }
    const std::vector<uint8_t>& Data() const { return FData; }

protected:
    // Both elements are required, and the name is taken over only after both have been read.
    HRESULT LoadContent(const IStorage& Storage) override {
        std::vector<uint8_t> name;
        if (HRESULT r = Storage.OpenStream(kFileName, name); FAILED(r)) return r;
        if (HRESULT r = Storage.OpenStream(kContents, FData); FAILED(r)) return r;
        FName = WideFromBytes(name);
        return S_OK;
    }
    HRESULT SaveContent(IStorage& Storage) override {
        HRESULT r = Storage.WriteStream(kFileName, WideBytes(FName));
        return SUCCEEDED(r) ? Storage.WriteStream(kContents, FData) : r;
    }
    void DrawContent(HDC DC, const RECT& R) override { DrawIconInto(DC, R, FClassID, IconLabel()); }
    // The icon is built just to be measured. Its size depends on the label, so it must be made
    // with the same label as in DrawContent.
    SIZEL NaturalExtent() override {
        HGLOBAL icon = OleGetIconOfClass(FClassID, IconLabel(), FALSE);
        const SIZEL e = MetaPictExtent(icon);
        DestroyMetaPict(icon);
        return e;
    }
    WideString IconLabel() override { return FName.empty() ? TOleObjectBase::IconLabel() : FName; }
    // A package without a file name has nothing to open under, so the base class decides.
    HRESULT Open() override {
        if (FName.empty()) return TOleObjectBase::Open();
        return OpenPrivateCopy(FName, FData);
    }

private:
    WideString FName;
    std::vector<uint8_t> FData;
};

// --- Link ------------------------------------------------------------------------------------
class TLinkObject : public TOleObjectBase, public IOleLink {
public:
    TLinkObject() : TOleObjectBase(CLSID_RyxLink) {}
    // How callers such as GetObjectDescriptor tell a link from an embedded object.
    IOleLink* QueryLink() override { return this; }

    // The name is kept even if the file cannot be read, and the result tells the caller.
    // CreateLinkOfFile then gives up the new link.
    HRESULT SetSourceDisplayName(const WideString& Name) override {
        FSource = Name;
        return Update();
    }
    HRESULT GetSourceDisplayName(WideString& Name) override {
        Name = FSource;
        return S_OK;
    }
    HRESULT SetUpdateOptions(DWORD Options) override {
        FOptions = Options;
        return S_OK;
    }
    HRESULT GetUpdateOptions(DWORD& Options) override {
        Options = FOptions;
        return S_OK;
    }
    // Takes the file's picture again; a file that is gone keeps the last one.
    HRESULT Update() override {
        std::vector<uint8_t> data;
        if (!ReadWholeFile(FSource, data)) return MK_E_CANTOPENFILE;
        // A file that is not a picture clears the bytes, and DrawContent then shows the icon
        // instead.
        FPicture.Assign(IsPictureData(data) ? std::move(data) : std::vector<uint8_t>{});
        // Comes after the new bytes are in place, so that whoever asks for the content now gets
        // the new one.
        ContentChanged();
        return S_OK;
    }

protected:
    HRESULT LoadContent(const IStorage& Storage) override {
        std::vector<uint8_t> source, cache;
        if (HRESULT r = Storage.OpenStream(kLinkSource, source); FAILED(r)) return r;
        FSource = WideFromBytes(source);
        // The result is ignored on purpose: a link saved without a picture is still valid and
        // shows its icon. The source file is not read during loading, so a document opens even if
        // the file is gone.
        Storage.OpenStream(kContents, cache);
        FPicture.Assign(std::move(cache));
        return S_OK;
    }
    HRESULT SaveContent(IStorage& Storage) override {
        HRESULT r = Storage.WriteStream(kLinkSource, WideBytes(FSource));
        return SUCCEEDED(r) ? Storage.WriteStream(kContents, FPicture.Data()) : r;
    }
    // Tests for bytes, not for a decoded picture.
    void DrawContent(HDC DC, const RECT& R) override {
        if (!FPicture.Empty()) FPicture.Draw(DC, R);
        else DrawIconInto(DC, R, FClassID, IconLabel());
    }
    SIZEL NaturalExtent() override {
        const TSize s = FPicture.PixelSize();
        if (s.cx > 0 && s.cy > 0) return PixelsToExtent(s);
        HGLOBAL icon = OleGetIconOfClass(FClassID, IconLabel(), FALSE);
        const SIZEL e = MetaPictExtent(icon);
        DestroyMetaPict(icon);
        return e;
    }
    WideString IconLabel() override { return FSource.empty() ? TOleObjectBase::IconLabel() : BaseName(FSource); }
    // Reads the file afresh, so the user sees its present state and not the picture cached here.
    // What opens is a copy, so edits made there do not reach the source.
    HRESULT Open() override {
        std::vector<uint8_t> data;
        if (!ReadWholeFile(FSource, data)) return MK_E_CANTOPENFILE;
        return OpenPrivateCopy(BaseName(FSource), data);
    }
    // Verb 1 is the Update entry that RegisterBuiltInOleClasses gives the link class.
    HRESULT DoOtherVerb(LONG Verb) override { return Verb == 1 ? Update() : OLEOBJ_E_INVALIDVERB; }

private:
    WideString FSource;
    DWORD FOptions = OLEUPDATE_ALWAYS;
    TPictureBytes FPicture;
};

// --- Objects of classes nobody registered ---------------------------------------------------------
// Kept as read: drawn from their stored presentation, saved back element for element.
class TForeignObject : public TOleObjectBase {
public:
    TForeignObject() : TOleObjectBase(GUID_NULL) {}

    // Copies all elements first, so the object no longer depends on the caller's storage. It then
    // takes what it needs to show itself: class id, type name and content presentation. The base
    // class loads last, when these are already set.
    HRESULT Load(const std::shared_ptr<IStorage>& Storage) override {
        if (!Storage) return E_POINTER;
        FKept = std::make_shared<IStorage>();
        if (HRESULT r = Storage->CopyTo(FKept.get()); FAILED(r)) return r;
        FClassID = Storage->GetClass();
        TCompObjInfo info;
        if (const std::vector<uint8_t>* comp = Storage->PeekStream(kCompObjStreamName);
            comp && ReadCompObjStream(*comp, info))
            FUserType = info.UserType;
        FHasPres = FindOlePres(*Storage, DVASPECT_CONTENT, FPres);
        return TOleObjectBase::Load(Storage);
    }
    HRESULT Save(const std::shared_ptr<IStorage>& Storage, BOOL) override {
        if (!Storage) return E_POINTER;
        // An object that was never loaded has nothing to write, and the kept storage itself
        // already holds every element.
        if (!FKept || Storage == FKept) return S_OK;
        return FKept->CopyTo(Storage.get());
    }
    HRESULT GetUserType(DWORD, WideString& UserType) override {
        UserType = FUserType;
        return S_OK;
    }
    // Everything that would need the object's application fails the same way. Update succeeds
    // without doing anything, as the stored presentation is all there is to show.
    HRESULT EnumVerbs(std::vector<OLEVERB>&) override { return CantRun(); }
    HRESULT DoVerb(LONG, const MSG*, IOleClientSite*, LONG, HWND, const RECT*) override { return CantRun(); }
    HRESULT Run() override { return CantRun(); }
    HRESULT Update() override { return S_OK; }

protected:
    // Neither loading nor saving needs a hook here: the elements pass through FKept as a whole.
    HRESULT LoadContent(const IStorage&) override { return S_OK; }
    HRESULT SaveContent(IStorage&) override { return S_OK; }
    void DrawContent(HDC DC, const RECT& R) override {
        // The icon also steps in when a presentation exists but cannot be drawn.
        if (!FHasPres || !DrawOlePres(DC, R, FPres)) DrawIconInto(DC, R, FClassID, IconLabel());
    }
    SIZEL NaturalExtent() override {
        // The stored extent is used only when both sides are positive; otherwise the icon's size
        // serves.
        if (FHasPres && FPres.Extent.cx > 0 && FPres.Extent.cy > 0) return FPres.Extent;
        HGLOBAL icon = OleGetIconOfClass(FClassID, IconLabel(), FALSE);
        const SIZEL e = MetaPictExtent(icon);
        DestroyMetaPict(icon);
        return e;
    }
    WideString IconLabel() override { return FUserType.empty() ? WideString(u"Object") : FUserType; }

private:
    // Leaves a message naming the type, or the class id when no type name was stored. OleCheck
    // shows it in place of the general text for this code.
    HRESULT CantRun() {
        SetOleErrorText(Format(SOleClassNotAvailable(), {FUserType.empty() ? GUIDToString(FClassID) : FUserType}));
        return CO_E_APPNOTFOUND;
    }
    std::shared_ptr<IStorage> FKept;
    WideString FUserType;
    TOlePres FPres;
    bool FHasPres = false;
};

// --- Icon glyphs --------------------------------------------------------------------------------
void DrawPictureGlyph(TCanvas* C, const TRect& R) {
    // Colours in these glyphs are written blue, green, red: 0xF0C080 is blue F0, green C0 and red
    // 80, a light blue.
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetColor(0xF0C080);   // sky
    C->Rectangle(R.Left + 2, R.Top + 5, R.Right - 2, R.Bottom - 5);
    C->GetBrush()->SetColor(0x00D0FF);   // sun
    C->Ellipse(R.Left + 20, R.Top + 8, R.Left + 27, R.Top + 15);
    C->GetBrush()->SetColor(0x308030);   // hills
    C->Polygon({{R.Left + 3, R.Bottom - 6}, {R.Left + 12, R.Top + 13}, {R.Left + 19, R.Bottom - 12},
                {R.Left + 23, R.Bottom - 15}, {R.Right - 3, R.Bottom - 6}});
}

// A box seen from a corner: the top, left and right faces meet at 16, 16, each darker than the one
// before. Moving that point means changing all three polygons.
void DrawPackageGlyph(TCanvas* C, const TRect& R) {
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetColor(0x60A0D0);   // cardboard
    C->Polygon({{R.Left + 4, R.Top + 10}, {R.Left + 16, R.Top + 4}, {R.Right - 4, R.Top + 10},
                {R.Left + 16, R.Top + 16}});
    C->GetBrush()->SetColor(0x4080B0);
    C->Polygon({{R.Left + 4, R.Top + 10}, {R.Left + 16, R.Top + 16}, {R.Left + 16, R.Bottom - 2},
                {R.Left + 4, R.Bottom - 8}});
    C->GetBrush()->SetColor(0x306890);
    C->Polygon({{R.Left + 16, R.Top + 16}, {R.Right - 4, R.Top + 10}, {R.Right - 4, R.Bottom - 8},
                {R.Left + 16, R.Bottom - 2}});
}

void DrawLinkGlyph(TCanvas* C, const TRect& R) {
    C->GetPen()->SetColor(clBlack);
    C->GetBrush()->SetColor(clWhite);
    C->Rectangle(R.Left + 6, R.Top + 1, R.Right - 6, R.Bottom - 1);
    // The link arrow in the corner.
    C->GetBrush()->SetColor(clWhite);
    C->Rectangle(R.Left + 4, R.Bottom - 13, R.Left + 16, R.Bottom - 1);
    C->MoveTo(R.Left + 7, R.Bottom - 4);
    C->LineTo(R.Left + 13, R.Bottom - 10);
    // The arrow head is a single path through the tip, where the shaft drawn before it ends.
    C->MoveTo(R.Left + 9, R.Bottom - 10);
    C->LineTo(R.Left + 13, R.Bottom - 10);
    C->LineTo(R.Left + 13, R.Bottom - 6);
}

OLEVERB Verb(LONG Number, const char16_t* Name) { return {Number, Name, 0, OLEVERBATTRIB_ONCONTAINERMENU}; }

// Fills in what the built-in classes have in common. The factory, the file types and whether the
// class can be inserted are left to the caller.
TOleClassInfo OurClass(const TGUID& ClassID, const char16_t* ProgID, const char16_t* FullType,
                       const char16_t* ShortType, std::vector<OLEVERB> Verbs,
                       void (*Glyph)(TCanvas*, const TRect&)) {
    TOleClassInfo c;
    c.ClassID = ClassID;
    c.ProgID = ProgID;
    c.FullUserType = FullType;
    c.ShortUserType = ShortType;
    c.AppName = u"Tarvex";
    c.Verbs = std::move(Verbs);
    c.DrawIcon = Glyph;
    return c;
}

}  // namespace

// Must add its classes through OleRegisterBuiltInClass. OleRegisterClass would wait for the very
// registration that is running here.
void RegisterBuiltInOleClasses() {
    TOleClassInfo picture = OurClass(CLSID_RyxPicture, u"Tarvex.Picture", u"Picture", u"Picture",
                                     {Verb(0, u"&Open")}, DrawPictureGlyph);
    // The extensions of the formats that IsPictureData recognises; a format added there belongs
    // here too.
    picture.FileTypes = {u"bmp", u"png", u"jpg", u"jpeg", u"gif", u"emf", u"wmf"};
    picture.Factory = [] { return std::make_shared<TPictureObject>(); };
    OleRegisterBuiltInClass(picture);

    TOleClassInfo package = OurClass(CLSID_RyxPackage, u"Tarvex.Package", u"Package", u"Package",
                                     {Verb(0, u"&Open")}, DrawPackageGlyph);
    package.Factory = [] { return std::make_shared<TPackageObject>(); };
    OleRegisterBuiltInClass(package);

    TOleClassInfo link = OurClass(CLSID_RyxLink, u"Tarvex.Link", u"Linked File", u"Link",
                                  {Verb(0, u"&Open"), Verb(1, u"&Update")}, DrawLinkGlyph);
    // A link is of no use without a source, so it is made from a file by CreateLinkOfFile.
    link.Insertable = false;
    link.Factory = [] { return std::make_shared<TLinkObject>(); };
    OleRegisterBuiltInClass(link);
}

// The contents decide: a PNG named "note.txt" still becomes a picture object, while an
// unrecognised file is packed whole with its name. Object is set only on success.
HRESULT CreateObjectOfFile(const WideString& FileName, std::shared_ptr<IOleObject>& Object) {
    std::vector<uint8_t> data;
    if (!ReadWholeFile(FileName, data)) return STG_E_FILENOTFOUND;
    if (IsPictureData(data)) return CreateObjectOfPicture(std::move(data), Object);
    auto pkg = std::make_shared<TPackageObject>();
    // Only the last part of the path is kept, so the document does not carry the folder.
    pkg->SetFile(BaseName(FileName), std::move(data));
    // Called once the content is in place, as in the other creation functions. No storage exists
    // yet; the object gets one when it is saved.
    pkg->InitNew(nullptr);
    Object = pkg;
    return S_OK;
}

// Recognises the format but does not decode it, so a damaged picture is accepted here and simply
// draws nothing later.
HRESULT CreateObjectOfPicture(std::vector<uint8_t> Bytes, std::shared_ptr<IOleObject>& Object) {
    if (!IsPictureData(Bytes)) return DV_E_FORMATETC;
    auto pic = std::make_shared<TPictureObject>();
    pic->SetData(std::move(Bytes));
    pic->InitNew(nullptr);
    Object = pic;
    return S_OK;
}

HRESULT CreateLinkOfFile(const WideString& FileName, std::shared_ptr<IOleObject>& Object) {
    auto link = std::make_shared<TLinkObject>();
    // Reads the file at once, so an unreadable one is reported now and no link is handed out.
    if (HRESULT r = link->SetSourceDisplayName(FileName); FAILED(r)) return r;
    link->InitNew(nullptr);
    Object = link;
    return S_OK;
}

std::shared_ptr<IOleObject> CreateForeignObject() { return std::make_shared<TForeignObject>(); }

namespace {
// The picture file a picture's data makes, named by its format.
WideString PictureFileName(const std::vector<uint8_t>& D) {
    const WideString ext = TPicture::ExtensionOfContent(D.data(), D.size());
    // Falls back to bmp when the format yields no extension.
    return u"Picture." + (ext.empty() ? WideString(u"bmp") : ext);
}
}  // namespace

// Lists the classes that OleConvertObject will accept for this object, so the two must be kept in
// step. A picture can always become a package; the way back is open only to a package that
// contains a picture. A null object has no targets.
std::vector<TGUID> OleConvertClasses(IOleObject* Object) {
    if (dynamic_cast<TPictureObject*>(Object)) return {CLSID_RyxPackage};
    if (auto* pkg = dynamic_cast<TPackageObject*>(Object); pkg && IsPictureData(pkg->Data())) return {CLSID_RyxPicture};
    return {};
}

// Makes a new object from a copy of the bytes and leaves the old one as it was. The result has no
// client site yet, so the caller has to set one. Converting a picture to a package and back keeps
// the bytes unchanged.
HRESULT OleConvertObject(IOleObject* Object, const TGUID& To, std::shared_ptr<IOleObject>& Result) {
    if (auto* pic = dynamic_cast<TPictureObject*>(Object); pic && To == CLSID_RyxPackage) {
        auto pkg = std::make_shared<TPackageObject>();
        pkg->SetFile(PictureFileName(pic->Data()), pic->Data());
        pkg->InitNew(nullptr);
        Result = pkg;
        return S_OK;
    }
    if (auto* pkg = dynamic_cast<TPackageObject*>(Object); pkg && To == CLSID_RyxPicture && IsPictureData(pkg->Data())) {
        auto pic = std::make_shared<TPictureObject>();
        pic->SetData(pkg->Data());
        pic->InitNew(nullptr);
        Result = pic;
        return S_OK;
    }
    return E_INVALIDARG;
}

HRESULT OpenPrivateCopy(const WideString& Name, const std::vector<uint8_t>& Data) {
    // A folder of our own (0700) holds a file of our own (0600): the copy can be read by
    // the application, never executed, and the original stays untouched.
    std::string dir = WideToUtf8(GetTempPath()) + "tarvex-open-XXXXXX";
    // Replaces the X characters in place, so dir holds the real folder name afterwards. The folder
    // is new at each call, so copies with the same name do not collide.
    if (!mkdtemp(dir.data())) return STG_E_ACCESSDENIED;
    // Only the last part of the name is used, which keeps the file inside the new folder. Leading
    // dots go as well, so the copy is not hidden: ".profile" becomes "profile", and "..." ends up
    // as "object".
    std::string name = WideToUtf8(BaseName(Name));
    while (!name.empty() && name.front() == '.') name.erase(name.begin());
    if (name.empty()) name = "object";
    const std::string path = dir + "/" + name;
    // O_EXCL refuses a file that already exists, and O_CLOEXEC keeps the descriptor from programs
    // started meanwhile.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return STG_E_ACCESSDENIED;
    size_t done = 0;
    // A write may take only part of the data, so the loop goes on from where it stopped. An error
    // or a zero ends it, and the count is checked after the file is closed.
    while (done < Data.size()) {
        const ssize_t n = write(fd, Data.data() + done, Data.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Closed before the application is started.
    close(fd);
    if (done != Data.size()) return STG_E_WRITEFAULT;
    // Escapes characters that a URI cannot hold, so "a b.txt" ends in "a%20b.txt". The string
    // belongs to us and is freed after use.
    gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
    if (!uri) return E_FAIL;
    // The copy stays on disk, because the application may read it after this call has returned.
    const bool ok = OpenUrl(Utf8ToWide(uri));
    g_free(uri);
    return ok ? S_OK : CO_E_APPNOTFOUND;
}

}  // namespace tarvex
