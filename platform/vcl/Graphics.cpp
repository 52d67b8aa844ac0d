/*
 * Turns colours, fonts, pens, brushes and bitmaps into GDI objects and draws with them on a
 * canvas. Pens, brushes and fonts make a handle only when it is asked for, and a changed property
 * moves the object to another handle and fires OnChange. The canvas listens to its three tools and
 * marks a changed one as no longer selected; RequiredState then selects what a drawing call needs
 * just before it draws. Fonts share counted looks and faces through tables guarded by one lock,
 * while pens and brushes share permanent handles through a map. A bitmap's canvas holds the image
 * selected in a memory context, so code that replaces or hands out the image must first free that
 * context.
 */
#include "Graphics.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "../gdi/ImageCodecs.h"
#include "../rtl/Exceptions.h"
#include "../rtl/NumberText.h"
#include "../rtl/Resources.h"
#include "../rtl/RtlMath.h"
#include "../rtl/Strings.h"
#include "../user/SysColors.h"

namespace tarvex {

// --- Colours ----------------------------------------------------------------------------

namespace {

// One row of the table that ColorToIdent searches by value and IdentToColor by name. Name points
// to a string literal, so rows own nothing.
struct TColorIdent {
    TColor Value;
    const char16_t* Name;
};

// Names in the order ColorToIdent prefers them (clSilver before clLtGray).
const TColorIdent kColors[] = {
    {clBlack, u"clBlack"}, {clMaroon, u"clMaroon"}, {clGreen, u"clGreen"}, {clOlive, u"clOlive"},
    {clNavy, u"clNavy"}, {clPurple, u"clPurple"}, {clTeal, u"clTeal"}, {clGray, u"clGray"},
    {clSilver, u"clSilver"}, {clRed, u"clRed"}, {clLime, u"clLime"}, {clYellow, u"clYellow"},
    {clBlue, u"clBlue"}, {clFuchsia, u"clFuchsia"}, {clAqua, u"clAqua"}, {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"}, {clSkyBlue, u"clSkyBlue"}, {clCream, u"clCream"},
    {clMedGray, u"clMedGray"}, {clActiveBorder, u"clActiveBorder"}, {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"}, {clBackground, u"clBackground"}, {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"}, {clBtnShadow, u"clBtnShadow"}, {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"}, {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"}, {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"}, {clHighlightText, u"clHighlightText"}, {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"}, {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"}, {clInfoBk, u"clInfoBk"}, {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"}, {clMenuBar, u"clMenuBar"}, {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"}, {clNone, u"clNone"}, {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"}, {cl3DLight, u"cl3DLight"}, {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"}, {clWindowText, u"clWindowText"},
    {clLtGray, u"clLtGray"}, {clDkGray, u"clDkGray"},
};

}  // namespace

// A system colour has its top bit set and is therefore negative; its low byte is the index given
// to GetSysColor, so 0x8000000F asks for index 15. Other values pass through whole, high byte
// included, which is why callers that need a bare RGB value mask the result with 0xFFFFFF.
COLORREF ColorToRGB(TColor Color) {
    if (Color < 0) return GetSysColor(Color & 0xFF);
    return COLORREF(Color);
}

// Leaves Ident as it was when no row has the value, so a caller must look at the result before
// using it.
bool ColorToIdent(TColor Color, WideString& Ident) {
    for (const auto& c : kColors)
        if (c.Value == Color) {
            Ident = c.Name;
            return true;
        }
    return false;
}

// The name is compared without regard to case. Color is not touched when no row matches.
bool IdentToColor(const WideString& Ident, TColor& Color) {
    for (const auto& c : kColors)
        if (SameText(Ident, c.Name)) {
            Color = c.Value;
            return true;
        }
    return false;
}

// A colour without a name becomes a dollar sign and eight hex digits, so 0x00123456 gives
// $00123456.
WideString ColorToString(TColor Color) {
    WideString s;
    if (ColorToIdent(Color, s)) return s;
    static const char16_t hex[] = u"0123456789ABCDEF";
    WideString out(9, u'$');
    // Fills the text from its end: digit 0 (the lowest four bits) goes to out[8] and digit 7 to
    // out[1], which leaves the dollar sign in out[0]. The unsigned cast keeps the shift from
    // dragging in the sign of a negative colour.
    for (int i = 0; i < 8; ++i) out[8 - i] = hex[(uint32_t(Color) >> (4 * i)) & 15];
    return out;
}

// Names are tried first; text that is no known name goes to StrToInt, which decides what happens
// to malformed text.
TColor StringToColor(const WideString& S) {
    TColor c;
    if (IdentToColor(S, c)) return c;
    return TColor(StrToInt(S));
}

// --- Drawing objects --------------------------------------------------------------------

HPALETTE CopyPalette(HPALETTE Palette) {
    if (!Palette) return nullptr;
    // Asked with no buffer, GetPaletteEntries answers the number of entries, which sizes the
    // buffer below.
    UINT n = GetPaletteEntries(Palette, 0, 0, nullptr);
    if (n == 0) return nullptr;
    // LOGPALETTE already declares one entry, so the buffer has room for one more than is needed:
    // 256 entries take the structure plus 1024 bytes.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = uint16_t(n);
    GetPaletteEntries(Palette, 0, n, lp->palPalEntry);
    // The new palette belongs to the caller, independent of the one it was copied from.
    return CreatePalette(lp);
}

// Builds the palette once, on the first call, and hands the same handle to later callers. It is
// made permanent so that a caller who deletes it does not take it from the others.
HPALETTE SystemPalette16() {
    static HPALETTE pal = [] {
        static const uint8_t rgb[16][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0},
                                           {0, 0, 128},     {128, 0, 128},   {0, 128, 128}, {192, 192, 192},
                                           {128, 128, 128}, {255, 0, 0},     {0, 255, 0},   {255, 255, 0},
                                           {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
        std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY));
        auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
        lp->palVersion = 0x300;
        lp->palNumEntries = 16;
        for (int i = 0; i < 16; ++i) lp->palPalEntry[i] = {rgb[i][0], rgb[i][1], rgb[i][2], 0};
        HPALETTE h = CreatePalette(lp);
        MakeGdiObjectPermanent(h);
        return h;
    }();
    return pal;
}

// Used both for the look of a new font and, in MakeFaceHandle, in place of the face name Default.
WideString DefFontName() { return u"MS Sans Serif"; }

// --- Change handlers ----------------------------------------------------------------------

TChangeHandler::TChangeHandler(TNotifyEvent Handler) {
    // FBits holds one of two kinds of pointer, told apart by the kListener bit. Here it is an
    // event moved to the heap, which this handler owns and deletes; an empty event allocates
    // nothing.
    if (Handler) FBits = reinterpret_cast<uintptr_t>(new TNotifyEvent(std::move(Handler)));
}

TChangeHandler::TChangeHandler(TChangeListener* Listener) noexcept {
    // The alignment guarantees that the kListener bit of a listener's address is 0, so it can
    // serve as the tag. The listener is not owned and has to outlive the handler and its copies.
    static_assert(alignof(TChangeListener) > kListener);
    if (Listener) FBits = reinterpret_cast<uintptr_t>(Listener) | kListener;
}

// A listener's address is simply shared, but an owned event is cloned: with a shared one, two
// destructors would delete the same object.
TChangeHandler::TChangeHandler(const TChangeHandler& Other) : FBits(Other.FBits) {
    if (Owned()) FBits = reinterpret_cast<uintptr_t>(new TNotifyEvent(*reinterpret_cast<const TNotifyEvent*>(Other.FBits)));
}

TChangeHandler::~TChangeHandler() {
    if (Owned()) delete reinterpret_cast<TNotifyEvent*>(FBits);
}

// Does nothing when no handler is set. The tag bit must be stripped before the value is used as a
// listener's address.
void TChangeHandler::operator()(TObject* Sender) const {
    if (!FBits) return;
    if (FBits & kListener) reinterpret_cast<TChangeListener*>(FBits & ~kListener)->ObjectChanged(Sender);
    else (*reinterpret_cast<const TNotifyEvent*>(FBits))(Sender);
}

// The setters call this after the new state is in place, so a handler that reads the object sees
// the new values.
void TGraphicsObject::Changed() {
    if (OnChange) OnChange(this);
}

// --- Fonts ----------------------------------------------------------------------------------

// Everything a font's look says; Adopted is the face itself when it is one adopted with a
// handle, which no other look may share.
struct TFont::TLookKey {
    // A view, not a copy: the string must live until Become() has found or made the face. Setters
    // pass the current face's own name, which Become() keeps alive until then.
    std::u16string_view Name;
    int Height;
    TFontStyles Style;
    TFontCharset Charset;
    TFontPitch Pitch;
    TFontFace* Adopted;
    TColor Color;
    int PixelsPerInch;
};

namespace {

// The properties that decide which GDI font is made. Colour and pixels per inch are left out, so
// looks that differ only in those share one face and one handle.
struct TFaceKey {
    std::u16string_view Name;
    int Height;
    TFontStyles Style;
    TFontCharset Charset;
    TFontPitch Pitch;
};

// Identifies a look. Faces made from properties are unique in the table, so comparing the face's
// address stands for comparing its name, height, style, charset and pitch.
struct TLookAt {
    const TFontFace* Face;
    TColor Color;
    int PixelsPerInch;
};

// Folds one more value into a running hash. The result depends on the order of the values, so
// stored hashes and lookups must go through the same HashOf.
size_t Mix(size_t H, uint64_t V) { return (H ^ V) * 0x9E3779B97F4A7C15ull ^ (H >> 29); }

size_t HashOf(const TFaceKey& K) {
    size_t h = std::hash<std::u16string_view>{}(K.Name);
    h = Mix(h, uint32_t(K.Height));
    // Packs three small values into separate bits: style from bit 0, charset from bit 8, pitch
    // from bit 16. Style bits 3, charset 1 and pitch 2 give 0x20103.
    return Mix(h, uint64_t(K.Style.Bits()) | uint64_t(K.Charset) << 8 | uint64_t(K.Pitch) << 16);
}
size_t HashOf(const TLookAt& K) {
    size_t h = Mix(reinterpret_cast<uintptr_t>(K.Face), uint32_t(K.Color));
    return Mix(h, uint32_t(K.PixelsPerInch));
}

// An adopted face never matches, even when its properties are equal, so asking for a face by its
// properties leads away from an adopted handle. The name, the dearest comparison, comes last.
bool SameFace(const TFontFace* F, const TFaceKey& K) {
    return !F->Adopted && F->Height == K.Height && F->Style == K.Style && F->Charset == K.Charset &&
           F->Pitch == K.Pitch && F->Name == K.Name;
}

// Being transparent, it lets find() take a TFaceKey without building a TFontFace first. A stored
// face answers the hash TakeFace computed from its key, so both forms land in the same bucket.
struct TFaceHash {
    using is_transparent = void;
    size_t operator()(const TFontFace* F) const { return F->Hash; }
    size_t operator()(const TFaceKey& K) const { return HashOf(K); }
};
// Two stored faces are compared by address alone. That is enough because TakeFace inserts a face
// only after a failed search under the same lock, so no two in the table are alike.
struct TFaceSame {
    using is_transparent = void;
    bool operator()(const TFontFace* A, const TFontFace* B) const { return A == B; }
    bool operator()(const TFaceKey& K, const TFontFace* F) const { return SameFace(F, K); }
    bool operator()(const TFontFace* F, const TFaceKey& K) const { return SameFace(F, K); }
};
// Works as TFaceHash does: Hash was stored by TakeLook from the same HashOf that a lookup uses.
struct TLookHash {
    using is_transparent = void;
    size_t operator()(const TFontLook* L) const { return L->Hash; }
    size_t operator()(const TLookAt& K) const { return HashOf(K); }
};
// Stored looks are compared by address; a lookup compares the three parts of the key.
struct TLookSame {
    using is_transparent = void;
    static bool Same(const TFontLook* L, const TLookAt& K) {
        return L->Face == K.Face && L->Color == K.Color && L->PixelsPerInch == K.PixelsPerInch;
    }
    bool operator()(const TFontLook* A, const TFontLook* B) const { return A == B; }
    bool operator()(const TLookAt& K, const TFontLook* L) const { return Same(L, K); }
    bool operator()(const TFontLook* L, const TLookAt& K) const { return Same(L, K); }
};

// The faces and looks in use, for every thread: a look's count drops to 0 only with the lock
// held, and a look is found only with it held, so that none is found while it goes.
struct TFontTables {
    // Also guards the reference counts of faces, which are changed with it held, and the first
    // making of a face's handle in GetHandle().
    std::mutex Lock;
    std::unordered_set<TFontFace*, TFaceHash, TFaceSame> Faces;
    std::unordered_set<TFontLook*, TLookHash, TLookSame> Looks;
};

// The tables are never freed, so a font destroyed while the program's static objects go away still
// finds them and the lock.
TFontTables& FontTables() {
    static auto* t = new TFontTables();
    return *t;
}

// With the lock held. Adopted faces stay out of the table.
void DropFace(TFontTables& T, TFontFace* F) {
    if (--F->Refs > 0) return;
    // The set reads the face's stored hash while erasing, so this has to come before the delete.
    if (!F->Adopted) T.Faces.erase(F);
    // Adopted handles are deleted here too, since a face owns its handle whichever way it came. No
    // atomic ordering is needed, as the last user is gone.
    if (HFONT h = F->Handle.load(std::memory_order_relaxed)) DeleteObject(h);
    delete F;
}

// The look of Face in Color at PixelsPerInch, counted once more; with the lock held.
TFontLook* TakeLook(TFontTables& T, TFontFace* Face, TColor Color, int PixelsPerInch) {
    const TLookAt at{Face, Color, PixelsPerInch};
    auto it = T.Looks.find(at);
    if (it != T.Looks.end()) {
        (*it)->Refs.fetch_add(1, std::memory_order_relaxed);
        return *it;
    }
    // A new look takes a reference on its face, which ReleaseLook gives back through DropFace. The
    // look's own reference goes to the caller.
    auto* l = new TFontLook{Face, Color, PixelsPerInch, HashOf(at)};
    ++Face->Refs;
    T.Looks.insert(l);
    return l;
}

// To be called with the lock held. A new face starts with a count of 0 and gets its first
// reference from TakeLook, so the caller must go on to TakeLook before letting go of the lock.
TFontFace* TakeFace(TFontTables& T, const TFaceKey& K) {
    auto it = T.Faces.find(K);
    if (it != T.Faces.end()) return *it;
    auto* f = new TFontFace{TFontName(K.Name), K.Height, K.Style, K.Charset, K.Pitch, false, HashOf(K), 0};
    T.Faces.insert(f);
    return f;
}

// Gives up one reference. While others remain the count is lowered without the lock; the one that
// may be the last is dropped under it, so that TakeLook cannot find a look that is being deleted.
void ReleaseLook(TFontLook* L) {
    uint32_t n = L->Refs.load(std::memory_order_relaxed);
    // A failed exchange reloads n, so the loop notices when other fonts have let go meanwhile and
    // this reference has become the last.
    while (n > 1)
        if (L->Refs.compare_exchange_weak(n, n - 1, std::memory_order_acq_rel)) return;
    TFontTables& t = FontTables();
    std::lock_guard<std::mutex> hold(t.Lock);
    // Between the loop and the lock another thread may have taken this look through TakeLook. The
    // count is then 2, fetch_sub answers 2, and the look stays for the other holder.
    if (L->Refs.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
    // The order matters: erasing reads the look's hash, and dropping the face reads its Face
    // pointer, so the look itself is deleted last.
    t.Looks.erase(L);
    DropFace(t, L->Face);
    delete L;
}

// The look of a new font, kept for the program's life.
TFontLook* DefaultLook() {
    // The static keeps the reference TakeLook returns, so the count of this look does not fall to
    // 0 when fonts come and go.
    static TFontLook* look = [] {
        // Held in a variable because TFaceKey only views the name; it has to last until TakeFace
        // has copied it.
        const WideString name = DefFontName();
        TFontTables& t = FontTables();
        std::lock_guard<std::mutex> hold(t.Lock);
        TFontFace* face = TakeFace(t, TFaceKey{name, DefFontHeight, TFontStyles(), DEFAULT_CHARSET, fpDefault});
        return TakeLook(t, face, clWindowText, 96);
    }();
    return look;
}

// Makes the GDI font for a face; the caller stores the handle in the face, which then owns it.
HFONT MakeFaceHandle(const TFontFace& F) {
    LOGFONTW l{};
    // Zeroed so that unset fields mean the default and the face name below is already terminated.
    // In GDI a negative lfHeight is a character height and a positive one a cell height; the value
    // passes through unchanged.
    l.lfHeight = F.Height;
    l.lfWeight = F.Style.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    l.lfItalic = F.Style.Contains(fsItalic);
    l.lfUnderline = F.Style.Contains(fsUnderline);
    l.lfStrikeOut = F.Style.Contains(fsStrikeOut);
    l.lfCharSet = F.Charset;
    l.lfPitchAndFamily = F.Pitch == fpVariable ? VARIABLE_PITCH : F.Pitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
    WideString face = SameText(F.Name, u"Default") ? DefFontName() : F.Name;
    // Copies at most LF_FACESIZE - 1 characters, leaving the last one as the terminating zero; a
    // longer name is cut off.
    for (size_t i = 0; i < face.size() && i < LF_FACESIZE - 1; ++i) l.lfFaceName[i] = face[i];
    return CreateFontIndirectW(&l);
}

}  // namespace

// No lock is needed to count up, because the default look is held for the program's life and
// cannot be on its way out.
TFont::TFont() : FLook(DefaultLook()) { FLook->Refs.fetch_add(1, std::memory_order_relaxed); }

TFont::~TFont() { ReleaseLook(FLook); }

// Moves the font to the look that K describes, sharing an existing one where possible. It fires no
// OnChange; that is left to the callers.
void TFont::Become(const TLookKey& K) {
    const TFontFace* face = FLook->Face;
    // Read without the lock: the font's own reference keeps its look and face in being, and their
    // properties do not change once made.
    const bool same = FLook->Color == K.Color && FLook->PixelsPerInch == K.PixelsPerInch &&
                      (K.Adopted ? face == K.Adopted
                                 : SameFace(face, TFaceKey{K.Name, K.Height, K.Style, K.Charset, K.Pitch}));
    if (same) return;
    TFontLook* old = FLook;
    {
        TFontTables& t = FontTables();
        std::lock_guard<std::mutex> hold(t.Lock);
        // The new look is taken while the old one is still held, because K.Name may be a view of
        // the old face's name and K.Adopted may be the old face itself.
        TFontFace* f = K.Adopted ? K.Adopted : TakeFace(t, TFaceKey{K.Name, K.Height, K.Style, K.Charset, K.Pitch});
        FLook = TakeLook(t, f, K.Color, K.PixelsPerInch);
    }
    // Has to stand outside the block above: ReleaseLook may take the same lock, and a std::mutex
    // locked twice by one thread would deadlock.
    ReleaseLook(old);
}

// The handle belongs to the face and is shared by the fonts with that face, so callers must not
// delete it.
HFONT TFont::GetHandle() {
    TFontFace* face = FLook->Face;
    // The usual path takes no lock; the acquire pairs with the release store below, so a thread
    // that sees the handle also sees the finished font behind it.
    if (HFONT h = face->Handle.load(std::memory_order_acquire)) return h;
    std::lock_guard<std::mutex> hold(FontTables().Lock);
    // Asked again under the lock, since another thread may have made the handle after the first
    // look; without this, two would be made and one lost.
    HFONT h = face->Handle.load(std::memory_order_relaxed);
    if (!h) {
        h = MakeFaceHandle(*face);
        face->Handle.store(h, std::memory_order_release);
    }
    return h;
}

// Adopts a font handle: the new face owns it, and DropFace deletes it when the last look using it
// goes. The properties are read back from the handle, while colour and pixels per inch stay the
// font's own.
void TFont::SetHandle(HFONT Value) {
    LOGFONTW l{};
    // Null, or a handle whose LOGFONTW cannot be read in full, changes nothing and fires no event.
    if (!Value || GetObjectW(Value, sizeof l, &l) != int(sizeof l)) return;
    if (Value != FLook->Face->Handle.load(std::memory_order_acquire)) {
        TFontStyles st;
        // A weight has many steps but the style knows only bold or not, so 700 and above count as
        // bold.
        if (l.lfWeight >= FW_BOLD) st.Include(fsBold);
        if (l.lfItalic) st.Include(fsItalic);
        if (l.lfUnderline) st.Include(fsUnderline);
        if (l.lfStrikeOut) st.Include(fsStrikeOut);
        // The two low bits of lfPitchAndFamily hold the pitch; the bits above them hold the
        // family, which is not kept.
        const int pitch = l.lfPitchAndFamily & 3;
        const TFontPitch p = pitch == VARIABLE_PITCH ? fpVariable : pitch == FIXED_PITCH ? fpFixed : fpDefault;
        // Counted by its looks like any face; the first is the one taken below.
        auto* face = new TFontFace{TFontName(l.lfFaceName), int(l.lfHeight), st, l.lfCharSet, p, true, 0, 0, Value};
        Become(TLookKey{face->Name, face->Height, st, face->Charset, p, face, GetColor(), GetPixelsPerInch()});
    }
    Changed();
}

// Look must be held by someone else during the call, so its count can be raised without the lock.
// The new reference is taken before the old one is given up.
void TFont::Hold(TFontLook* Look) {
    if (Look == FLook) return;
    Look->Refs.fetch_add(1, std::memory_order_relaxed);
    ReleaseLook(std::exchange(FLook, Look));
}

// Takes over the source's look whole, with its pixels per inch and any adopted handle. Assign()
// differs in both: it keeps this font's pixels per inch and builds a face in place of an adopted
// one.
void TFont::ShareLook(const TFont* Source) {
    if (!Source || Source->FLook == FLook) return;
    Hold(Source->FLook);
    Changed();
}

void TFont::Assign(TPersistent* Source) {
    if (auto* f = dynamic_cast<TFont*>(Source)) {
        if (f == this) return;
        TFontLook* look = f->FLook;
        const TFontFace* face = look->Face;
        if (look->PixelsPerInch == FLook->PixelsPerInch && !face->Adopted) {
            // The same look is shared as it is: a grid assigns every cell's font to one canvas.
            Hold(look);
        } else {
            // A font for another device keeps the point size, not the pixel height; a font
            // made from the properties takes the place of an adopted handle.
            const int ppi = GetPixelsPerInch();
            // A source of height -16 at 96 pixels per inch has size 12; at 144 this font gets
            // -MulDiv(12, 144, 72), which is -24. With equal pixels per inch the height is copied,
            // avoiding the rounding.
            const int height = look->PixelsPerInch != ppi ? -MulDiv(f->GetSize(), ppi, 72) : face->Height;
            Become(TLookKey{face->Name, height, face->Style, face->Charset, face->Pitch, nullptr, look->Color, ppi});
        }
        // Fires even when the two fonts already had the same look.
        Changed();
        return;
    }
    // Anything that is not a font, null included, is left to the base class.
    TGraphicsObject::Assign(Source);
}

// An empty name is ignored.
void TFont::SetName(const TFontName& Value) {
    if (Value.empty()) return;
    const TFontFace* f = FLook->Face;
    // Null for the adopted face: a new name, height, style, charset or pitch asks for another GDI
    // font, so an adopted handle is given up for one made from the properties.
    Become(TLookKey{Value, f->Height, f->Style, f->Charset, f->Pitch, nullptr, GetColor(), GetPixelsPerInch()});
    Changed();
}

// Height is normally negative, so the sign is turned: -11 at 96 pixels per inch gives MulDiv(-11,
// 72, 96) = -8 and a size of 8. A positive height gives a negative size.
int TFont::GetSize() const { return -MulDiv(GetHeight(), 72, GetPixelsPerInch()); }

// Size 8 at 96 pixels per inch gives MulDiv(8, 96, 72) = 11, rounded from 10.67, and so a height
// of -11, which GetSize() turns back into 8.
void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, GetPixelsPerInch(), 72)); }

void TFont::SetHeight(int Value) {
    const TFontFace* f = FLook->Face;
    Become(TLookKey{f->Name, Value, f->Style, f->Charset, f->Pitch, nullptr, GetColor(), GetPixelsPerInch()});
    Changed();
}

void TFont::SetColor(TColor Value) {
    if (GetColor() == Value) return;
    TFontFace* f = FLook->Face;
    // Colour is part of the look and not of the GDI font, so an adopted face is carried over and
    // keeps its handle.
    Become(TLookKey{f->Name, f->Height, f->Style, f->Charset, f->Pitch, f->Adopted ? f : nullptr, Value,
                    GetPixelsPerInch()});
    // Needed although the handle is the same: the canvas sets the text colour together with the
    // font, and only a changed font makes it do so again.
    Changed();
}

void TFont::SetStyle(TFontStyles Value) {
    const TFontFace* f = FLook->Face;
    Become(TLookKey{f->Name, f->Height, Value, f->Charset, f->Pitch, nullptr, GetColor(), GetPixelsPerInch()});
    Changed();
}

void TFont::SetCharset(TFontCharset Value) {
    const TFontFace* f = FLook->Face;
    Become(TLookKey{f->Name, f->Height, f->Style, Value, f->Pitch, nullptr, GetColor(), GetPixelsPerInch()});
    Changed();
}

void TFont::SetPitch(TFontPitch Value) {
    const TFontFace* f = FLook->Face;
    Become(TLookKey{f->Name, f->Height, f->Style, f->Charset, Value, nullptr, GetColor(), GetPixelsPerInch()});
    Changed();
}

// Keeps the pixel height, and with it the face and handle, so what changes is the size: height -16
// is 12 points at 96 pixels per inch and 6 at 192. Zero and negative values are ignored.
void TFont::SetPixelsPerInch(int Value) {
    if (Value <= 0) return;
    TFontFace* f = FLook->Face;
    Become(TLookKey{f->Name, f->Height, f->Style, f->Charset, f->Pitch, f->Adopted ? f : nullptr, GetColor(), Value});
}

TPen::~TPen() { FreeHandle(); }

namespace {

// Pens and brushes of one look shared by every canvas, kept for the program's life: a grid
// switches its canvas's colours per cell, and would otherwise make and free an object each
// time. Shared objects are permanent, so deleting one by its handle leaves it be.
constexpr size_t kMaxSharedObjects = 1024;

// Maps a LookKey to its handle. Pens and brushes share the map, kept apart by the kind in the
// key's top bits.
std::unordered_map<uint64_t, HGDIOBJ>& SharedObjects() {
    static auto* m = new std::unordered_map<uint64_t, HGDIOBJ>();
    return *m;
}

// Packs a look into one number: colour in bits 0 to 23, width in 24 to 55, style in 56 to 61, kind
// from 62 (0 for pens, 1 for brushes). A pen of style 0, width 2 and colour 0x0000FF has the key
// 0x020000FF.
uint64_t LookKey(unsigned Kind, unsigned Style, unsigned Width, COLORREF Color) {
    return uint64_t(Kind) << 62 | uint64_t(Style & 0x3F) << 56 | uint64_t(Width) << 24 | (Color & 0xFFFFFF);
}

// The shared object of Key, made by Make when first asked; Shared says whether it is one
// (past the limit a look gets an object of its own, to be deleted).
template <class THandle, class TMake>
THandle SharedObject(uint64_t Key, TMake Make, bool& Shared) {
    // The looks asked for last, found again without the map: a grid asks for the same few
    // cell after cell. No key has its top bit set, so an empty slot matches none.
    struct TRecent {
        uint64_t Key = ~uint64_t(0);
        HGDIOBJ Handle = nullptr;
    };
    // There is one such table for each instantiation, so pens and brushes do not push each other
    // out.
    static TRecent recent[16];
    // Mixes the low bits of colour, width and style into a slot number: style 0, width 1 and
    // colour 0x0000FF give 15 ^ 1 ^ 0 = 14. Looks that meet in a slot replace each other, which
    // costs only a search of the map.
    TRecent& r = recent[(Key ^ Key >> 24 ^ Key >> 56) & 15];
    Shared = true;
    if (r.Key == Key) return static_cast<THandle>(r.Handle);
    auto& objects = SharedObjects();
    auto it = objects.find(Key);
    if (it != objects.end()) {
        r = {Key, it->second};
        return static_cast<THandle>(it->second);
    }
    THandle h = Make();
    // A failed Make is not remembered, so the next request tries again. With Shared false the
    // caller owns the handle and must delete it.
    Shared = h && objects.size() < kMaxSharedObjects;
    if (Shared) {
        MakeGdiObjectPermanent(h);
        objects.emplace(Key, h);
        r = {Key, h};
    }
    return h;
}

}  // namespace

void TPen::FreeHandle() {
    // A shared object stays; it is permanent, so deleting it would do nothing.
    if (FHandle && !FShared) DeleteObject(FHandle);
    FHandle = nullptr;
    FShared = false;
}

// Makes the pen on first use after a change and keeps it until FreeHandle().
HPEN TPen::GetHandle() {
    if (FHandle) return FHandle;
    // A system colour is resolved here, before the key is built, so it shares a pen with a plain
    // colour of the same RGB value. The handle keeps that value until it is freed.
    COLORREF c = ColorToRGB(FColor) & 0xFFFFFF;
    FHandle = SharedObject<HPEN>(LookKey(0, unsigned(FStyle), unsigned(FWidth), c), [&] {
        // CreatePen has no alternate style; it exists only for cosmetic pens made by ExtCreatePen.
        if (FStyle == psAlternate) {
            LOGBRUSH lb{BS_SOLID, c, 0};
            return ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
        }
        // Indexed by FStyle, so the entries must stay in the order of TPenStyle; the last two are
        // drawn as solid lines.
        static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL,
                                     PS_INSIDEFRAME, PS_SOLID, PS_SOLID};
        return CreatePen(styles[FStyle], FWidth, c);
    }, FShared);
    return FHandle;
}

// Takes over a pen made elsewhere, which FreeHandle() later deletes. Colour, width and style are
// not read from it, so the next change to one of them replaces it with a pen made from the
// properties.
void TPen::SetHandle(HPEN Value) {
    if (!Value || GetObjectType(Value) == 0) return;
    if (Value != FHandle) FreeHandle();
    FHandle = Value;
    Changed();
}

// Copies the properties and not the handle; GetHandle() then finds the shared pen of the same
// look.
void TPen::Assign(TPersistent* Source) {
    if (auto* p = dynamic_cast<TPen*>(Source)) {
        if (p == this) return;
        FColor = p->FColor;
        FWidth = p->FWidth;
        FStyle = p->FStyle;
        FMode = p->FMode;
        FreeHandle();
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

void TPen::SetColor(TColor Value) {
    if (FColor == Value) return;
    FColor = Value;
    FreeHandle();
    Changed();
}

void TPen::SetWidth(int Value) {
    if (Value < 0 || FWidth == Value) return;
    FWidth = Value;
    FreeHandle();
    Changed();
}

void TPen::SetStyle(TPenStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    FreeHandle();
    Changed();
}

// The mode is no part of the GDI pen, so the handle stays. The event is still needed, because the
// canvas sets the mode when it selects the pen.
void TPen::SetMode(TPenMode Value) {
    if (FMode == Value) return;
    FMode = Value;
    Changed();
}

TBrush::~TBrush() { FreeHandle(); }

void TBrush::FreeHandle() {
    // A shared object stays; it is permanent, so deleting it would do nothing.
    if (FHandle && !FShared) DeleteObject(FHandle);
    FHandle = nullptr;
    FShared = false;
}

// A bitmap that is not empty takes precedence over style and colour.
HBRUSH TBrush::GetHandle() {
    if (FHandle) return FHandle;
    if (FBitmap && !FBitmap->GetEmpty()) {
        // A pattern brush is made for this object alone; FShared stays false, so FreeHandle()
        // deletes it.
        FHandle = CreatePatternBrush(FBitmap->GetHandle());
        return FHandle;
    }
    // A clear brush has no visible colour; using 0 for it lets clear brushes of different colours
    // share one key.
    COLORREF c = FStyle == bsClear ? 0 : ColorToRGB(FColor) & 0xFFFFFF;
    FHandle = SharedObject<HBRUSH>(LookKey(1, unsigned(FStyle), 0, c), [&] {
        if (FStyle == bsSolid) return CreateSolidBrush(c);
        if (FStyle == bsClear) {
            LOGBRUSH lb{BS_NULL, 0, 0};
            return CreateBrushIndirect(&lb);
        }
        // Relies on the hatched styles following bsHorizontal in the same order as the HS_
        // constants.
        return CreateHatchBrush(HS_HORIZONTAL + (FStyle - bsHorizontal), c);
    }, FShared);
    return FHandle;
}

// Takes over a brush made elsewhere and, unlike a pen, reads its colour and style back into the
// properties.
void TBrush::SetHandle(HBRUSH Value) {
    if (!Value || GetObjectType(Value) != OBJ_BRUSH) return;
    if (Value != FHandle) FreeHandle();
    FHandle = Value;
    LOGBRUSH lb{};
    GetObjectW(Value, sizeof lb, &lb);
    FColor = TColor(lb.lbColor & 0xFFFFFF);
    // The hatch is capped at 5, the last HS_ constant, to stay within TBrushStyle; hatch 2 gives
    // bsHorizontal + 2. Other kinds, such as patterns, are recorded as solid.
    FStyle = lb.lbStyle == BS_NULL ? bsClear
             : lb.lbStyle == BS_HATCHED ? TBrushStyle(bsHorizontal + std::min<uintptr_t>(lb.lbHatch, 5))
                                        : bsSolid;
    Changed();
}

// The source's bitmap is passed on as a pointer, without copying the image.
void TBrush::Assign(TPersistent* Source) {
    if (auto* b = dynamic_cast<TBrush*>(Source)) {
        if (b == this) return;
        FColor = b->FColor;
        FStyle = b->FStyle;
        FBitmap = b->FBitmap;
        FreeHandle();
        Changed();
        return;
    }
    TGraphicsObject::Assign(Source);
}

// Giving a clear brush a colour makes it solid, even when the colour is the one it had; that is
// why the early return leaves clear brushes out.
void TBrush::SetColor(TColor Value) {
    if (FColor == Value && FStyle != bsClear) return;
    FColor = Value;
    if (FStyle == bsClear) FStyle = bsSolid;
    FreeHandle();
    Changed();
}

// With a bitmap set, the same style still goes through, so that asking for bsClear gets rid of the
// bitmap.
void TBrush::SetStyle(TBrushStyle Value) {
    if (FStyle == Value && !FBitmap) return;
    FStyle = Value;
    if (FStyle == bsClear) FBitmap = nullptr;
    FreeHandle();
    Changed();
}

// Takes the bitmap by pointer and reads its image only when GetHandle() next makes the brush, so
// it has to exist until then.
void TBrush::SetBitmap(TBitmap* Value) {
    FBitmap = Value;
    FreeHandle();
    Changed();
}

// --- Canvas -----------------------------------------------------------------------------

namespace {
// Indexed by the pen's mode in RequiredState, so the entries must stay in the order of TPenMode.
const int kPenModes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,         R2_COPYPEN,   R2_NOTCOPYPEN,
                         R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN,  R2_MERGEPEN,  R2_NOTMERGEPEN,
                         R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
}  // namespace

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
    // The canvas owns its tools, so capturing this is sound for as long as they can fire.
    FFont->OnChange = [this](TObject*) { FontChanged(); };
    FPen->OnChange = [this](TObject*) { PenChanged(); };
    FBrush->OnChange = [this](TObject*) { BrushChanged(); };
}

// Puts stock objects back before the tools, destroyed after this body, delete handles the context
// would still have selected. The context itself is not deleted; that is up to whoever made it.
TCanvas::~TCanvas() {
    if (FHandle) DeselectHandles();
    FHandle = nullptr;
}

// Selects font, pen and brush, because the caller may draw on the context directly. OnChanging
// fires for that reason, but the canvas cannot know of the drawing and fires no OnChange.
HDC TCanvas::GetHandle() {
    Changing();
    RequiredState(csAllValid);
    return FHandle;
}

// Attaches the canvas to another context, or to none with null. The old context gets its stock
// objects back but is not deleted.
void TCanvas::SetHandle(HDC Value) {
    if (FHandle == Value) return;
    if (FHandle) {
        // Read while the old context is still there, so that the pen position carries over to the
        // next one.
        FPenPos = GetPenPos();
        DeselectHandles();
        FHandle = nullptr;
        FState = {};
    }
    if (Value) {
        FHandle = Value;
        FState = {csHandleValid};
        MoveToEx(FHandle, FPenPos.X, FPenPos.Y, nullptr);
    }
}

// Clears the three tool flags but not csHandleValid: the context stays, and the next drawing call
// selects the tools again.
void TCanvas::DeselectHandles() {
    if (!FHandle) return;
    if (FState.Contains(csPenValid)) SelectObject(FHandle, GetStockObject(BLACK_PEN));
    if (FState.Contains(csBrushValid)) SelectObject(FHandle, GetStockObject(NULL_BRUSH));
    if (FState.Contains(csFontValid)) SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    FState -= TCanvasState{csPenValid, csBrushValid, csFontValid};
}

// Brings the context to the state a drawing call needs, doing only the part not yet in place. The
// tool flags are true exactly while that tool is selected, so code that clears one must also
// deselect the tool.
void TCanvas::RequiredState(TCanvasState Req) {
    TCanvasState need = Req - FState;
    if (need.Empty()) return;
    // Comes first because the tools below are selected into this context. CreateHandle() is the
    // derived class's chance to supply one; without it the canvas cannot draw.
    if (need.Contains(csHandleValid)) {
        CreateHandle();
        if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
        FState.Include(csHandleValid);
    }
    if (need.Contains(csFontValid)) {
        SelectObject(FHandle, FFont->GetHandle());
        SetTextColor(FHandle, ColorToRGB(FFont->GetColor()));
        FState.Include(csFontValid);
    }
    if (need.Contains(csPenValid)) {
        SelectObject(FHandle, FPen->GetHandle());
        // The drawing mode belongs to the context and not to the pen, so it is set along with the
        // pen under the same flag.
        SetROP2(FHandle, kPenModes[FPen->GetMode()]);
        FState.Include(csPenValid);
    }
    if (need.Contains(csBrushValid)) {
        SelectObject(FHandle, FBrush->GetHandle());
        COLORREF c = ColorToRGB(FBrush->GetColor());
        // A pattern shows its lines only; the original canvas keeps the gaps transparent.
        if (FBrush->GetStyle() == bsSolid) {
            SetBkColor(FHandle, c);
            SetBkMode(FHandle, OPAQUE);
        } else {
            // The background colour becomes the inverse of the brush colour within 24 bits:
            // 0x0000FF gives 0xFFFF00.
            SetBkColor(FHandle, ~c & 0xFFFFFF);
            SetBkMode(FHandle, TRANSPARENT);
        }
        FState.Include(csBrushValid);
    }
}

// For use after something else has changed the context: the next drawing call selects the tools
// and sets their colours again.
void TCanvas::Refresh() { DeselectHandles(); }

// Takes the old font out of the context and clears the flag, so RequiredState selects the new one
// at the next drawing call. Several changes in a row therefore cost one selection. PenChanged and
// BrushChanged work the same way.
void TCanvas::FontChanged() {
    if (FState.Contains(csFontValid)) {
        FState.Exclude(csFontValid);
        SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
    }
}

void TCanvas::PenChanged() {
    if (FState.Contains(csPenValid)) {
        FState.Exclude(csPenValid);
        SelectObject(FHandle, GetStockObject(BLACK_PEN));
    }
}

void TCanvas::BrushChanged() {
    if (FState.Contains(csBrushValid)) {
        FState.Exclude(csBrushValid);
        SelectObject(FHandle, GetStockObject(NULL_BRUSH));
    }
}

void TCanvas::Changing() {
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

// Asks the context when there is one, since drawing calls made on it directly also move the
// position; otherwise answers the remembered one.
TPoint TCanvas::GetPenPos() {
    if (FHandle) GetCurrentPositionEx(FHandle, &FPenPos);
    return FPenPos;
}

TRect TCanvas::GetClipRect() {
    RequiredState({csHandleValid});
    TRect r;
    GetClipBox(FHandle, &r);
    return r;
}

TColor TCanvas::GetPixel(int X, int Y) {
    RequiredState({csHandleValid});
    // The full name is needed because the member function of the same name hides the free one.
    return TColor(::tarvex::GetPixel(FHandle, X, Y));
}

void TCanvas::SetPixel(int X, int Y, TColor Value) {
    Changing();
    RequiredState({csHandleValid, csPenValid});
    ::tarvex::SetPixel(FHandle, X, Y, ColorToRGB(Value));
    Changed();
}

void TCanvas::MoveTo(int X, int Y) {
    RequiredState({csHandleValid});
    MoveToEx(FHandle, X, Y, nullptr);
    // Remembered here as well, so the position survives a change of context in SetHandle().
    FPenPos = {X, Y};
}

void TCanvas::LineTo(int X, int Y) {
    Changing();
    // The brush is needed too: it sets the background colour and mode, which decide how the gaps
    // of a dashed pen look.
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::tarvex::LineTo(FHandle, X, Y);
    FPenPos = {X, Y};
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::tarvex::Rectangle(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::tarvex::RoundRect(FHandle, X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::tarvex::Ellipse(FHandle, X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& Points) {
    // Returns before any event fires: without points nothing is drawn and nothing has changed.
    if (Points.empty()) return;
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::tarvex::Polygon(FHandle, Points.data(), int(Points.size()));
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& Points) {
    if (Points.empty()) return;
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::tarvex::Polyline(FHandle, Points.data(), int(Points.size()));
    Changed();
}

void TCanvas::FillRect(const TRect& R) {
    Changing();
    // The brush goes in as an argument below, yet its state is still required for the background
    // colour and mode that a hatched brush draws with.
    RequiredState({csHandleValid, csBrushValid});
    ::tarvex::FillRect(FHandle, &R, FBrush->GetHandle());
    Changed();
}

void TCanvas::FrameRect(const TRect& R) {
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::tarvex::FrameRect(FHandle, &R, FBrush->GetHandle());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    ::tarvex::DrawFocusRect(FHandle, &R);
    Changed();
}

void TCanvas::TextOut(int X, int Y, const WideString& Text) {
    Changing();
    // The brush decides what lies behind the letters: its colour when it is solid, nothing when it
    // is not, through the background mode set in RequiredState.
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    ExtTextOutW(FHandle, X, Y, UINT(FTextFlags), nullptr, Text.c_str(), UINT(Text.size()), nullptr);
    // Leaves the pen at the right end of the text, so that more output can follow on: text 40 wide
    // drawn at X 10 ends at 50.
    MoveTo(X + TextWidth(Text), Y);
    Changed();
}

// Draws the text clipped to R and, unlike TextOut, leaves the pen position alone.
void TCanvas::TextRect(const TRect& R, int X, int Y, const WideString& Text) {
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    UINT options = ETO_CLIPPED | UINT(FTextFlags);
    // Fills all of R with the background colour and not just the part behind the text; a clear
    // brush leaves what was there.
    if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
    ExtTextOutW(FHandle, X, Y, options, &R, Text.c_str(), UINT(Text.size()), nullptr);
    Changed();
}

// Measuring needs the font but not the brush, and fires no event.
TSize TCanvas::TextExtent(const WideString& Text) {
    RequiredState({csHandleValid, csFontValid});
    TSize s{};
    GetTextExtentPoint32W(FHandle, Text.c_str(), int(Text.size()), &s);
    return s;
}

int TCanvas::TextWidth(const WideString& Text) { return TextExtent(Text).cx; }
int TCanvas::TextHeight(const WideString& Text) { return TextExtent(Text).cy; }

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (!Graphic || Graphic->GetEmpty()) return;
    Changing();
    RequiredState({csHandleValid});
    Graphic->Draw(this, Rect(X, Y, X + Graphic->GetWidth(), Y + Graphic->GetHeight()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
    if (!Graphic || Graphic->GetEmpty()) return;
    Changing();
    RequiredState({csHandleValid});
    Graphic->Draw(this, R);
    Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    if (!Canvas) return;
    Changing();
    // Font and brush are needed for their colours: when a one-bit image is copied to a colour one,
    // GDI paints its 0 bits in the destination's text colour and its 1 bits in the background
    // colour.
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    // The source's brush sets its background colour, which GDI uses the other way round: copying
    // colour to one bit turns pixels of that colour into 1 and the rest into 0.
    Canvas->RequiredState({csHandleValid, csBrushValid});
    StretchBlt(FHandle, Dest.Left, Dest.Top, Dest.Width(), Dest.Height(), Canvas->FHandle, Source.Left, Source.Top,
               Source.Width(), Source.Height(), FCopyMode);
    Changed();
}

// Draws part of a bitmap with the pixels of one colour replaced by the canvas brush.
void TCanvas::BrushCopy(const TRect& Dest, TBitmap* Bitmap, const TRect& Source, TColor Color) {
    if (!Bitmap || Bitmap->GetEmpty() || Dest.IsEmpty()) return;
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    int w = Dest.Width(), h = Dest.Height();
    HDC src = Bitmap->GetCanvas()->GetHandle();
    // The source at the destination size, and a mask that is white where it has Color.
    HDC img = CreateCompatibleDC(nullptr);
    HBITMAP imgBmp = CreateBitmap(w, h, 1, 32, nullptr);
    HGDIOBJ oldImg = SelectObject(img, imgBmp);
    // This mode drops or repeats pixels and does not blend them, so those of the transparent
    // colour keep their exact value and the mask can match them.
    SetStretchBltMode(img, COLORONCOLOR);
    StretchBlt(img, 0, 0, w, h, src, Source.Left, Source.Top, Source.Width(), Source.Height(), SRCCOPY);
    HDC mask = CreateCompatibleDC(nullptr);
    HBITMAP maskBmp = CreateBitmap(w, h, 1, 1, nullptr);
    HGDIOBJ oldMask = SelectObject(mask, maskBmp);
    // Copying to a one-bit image turns the pixels equal to the background colour into 1 and the
    // others into 0, which makes the mask.
    SetBkColor(img, ColorToRGB(Color) & 0xFFFFFF);
    BitBlt(mask, 0, 0, w, h, img, 0, 0, SRCCOPY);
    // The mask has to leave its context before MaskBlt can use it as a bitmap.
    SelectObject(mask, oldMask);
    DeleteDC(mask);
    // Where the mask is 1 the brush is painted (PATCOPY), where it is 0 the image is copied
    // (SRCCOPY).
    MaskBlt(FHandle, Dest.Left, Dest.Top, w, h, img, 0, 0, maskBmp, 0, 0, MAKEROP4(PATCOPY, SRCCOPY));
    DeleteObject(maskBmp);
    SelectObject(img, oldImg);
    DeleteObject(imgBmp);
    DeleteDC(img);
    Changed();
}

// --- Graphic ----------------------------------------------------------------------------

void TGraphic::SetTransparent(bool Value) {
    if (FTransparent == Value) return;
    FTransparent = Value;
    Changed(this);
}

// Setting the flag goes through Changed() and so fires OnChange; clearing it is silent.
void TGraphic::SetModified(bool Value) {
    if (Value) Changed(this);
    else FModified = false;
}

// The flag is set before the event, so a handler already sees the graphic as modified. The
// argument is ignored and handlers get the graphic itself as sender.
void TGraphic::Changed(TObject*) {
    FModified = true;
    if (OnChange) OnChange(this);
}

void TGraphic::Progress(TObject* Sender, TProgressStage Stage, Byte PercentDone, bool RedrawNow, const TRect& R,
                        const WideString& Msg) {
    if (OnProgress) OnProgress(Sender, Stage, PercentDone, RedrawNow, R, Msg);
}

void TGraphic::LoadFromFile(const WideString& FileName) {
    // Others may read the file while it is loaded, but not write to it.
    TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&s);
}

void TGraphic::SaveToFile(const WideString& FileName) {
    WriteFileReplacing(FileName, [this](TStream* S) { SaveToStream(S); });
}

void TGraphic::LoadFromClipboardFormat(UINT, const std::vector<uint8_t>&, HPALETTE) {
    throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::SaveToClipboardFormat(UINT&, std::vector<uint8_t>&, HPALETTE&) {
    throw EInvalidGraphic("Unsupported clipboard format");
}

// Two graphics are equal when they have the same class and save to the same bytes, so settings
// that are not saved do not count. Both are written out in full, which makes this costly for large
// images.
bool TGraphic::Equals(TGraphic* Graphic) {
    if (!Graphic || Graphic->ClassType() != ClassType()) return false;
    // Two empty graphics are equal; an empty one never equals one with an image.
    if (GetEmpty() || Graphic->GetEmpty()) return GetEmpty() && Graphic->GetEmpty();
    TMemoryStream a, b;
    SaveToStream(&a);
    Graphic->SaveToStream(&b);
    // The sizes are compared first, and memcmp is skipped for size 0, where the streams may have
    // no memory to point to.
    return a.GetSize() == b.GetSize() &&
           (a.GetSize() == 0 || std::memcmp(a.Memory(), b.Memory(), size_t(a.GetSize())) == 0);
}

// --- Bitmap -----------------------------------------------------------------------------

class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* ABitmap) : FBitmap(ABitmap) {}
    // The context was made by this class, so it is deleted here; the base destructor would only
    // deselect the tools.
    ~TBitmapCanvas() override { FreeContext(); }
    // Lets go of the memory context and with it of the bitmap's image, which GDI allows in one
    // context at a time. The canvas stays usable: the next drawing call makes a new context
    // through CreateHandle().
    void FreeContext() {
        HDC dc = RawHandle();
        if (!dc) return;
        // Done while the context still exists, because it saves the pen position and puts the
        // stock objects back.
        SetHandle(nullptr);
        // The image must be out of the context before that is deleted, so that the bitmap can
        // delete it or select it elsewhere.
        if (FOldBitmap) SelectObject(dc, FOldBitmap);
        FOldBitmap = nullptr;
        DeleteDC(dc);
    }

protected:
    void CreateHandle() override {
        HDC dc = CreateCompatibleDC(nullptr);
        // GetHandle() may have to make the image now, and NewImage then calls FreeContext() on
        // this very canvas. That does nothing, since the new context is not attached until the
        // next line.
        if (HBITMAP b = FBitmap->GetEmpty() ? nullptr : FBitmap->GetHandle()) FOldBitmap = SelectObject(dc, b);
        SetHandle(dc);
    }

private:
    TBitmap* FBitmap;
    HGDIOBJ FOldBitmap = nullptr;
};

namespace {

// The same sixteen colours in the same order as in SystemPalette16, but an RGBQUAD runs blue,
// green, red: entry 1 is {0, 0, 0x80} here and {128, 0, 0} there.
const RGBQUAD kVga16[16] = {
    {0, 0, 0, 0},       {0, 0, 0x80, 0},       {0, 0x80, 0, 0},    {0, 0x80, 0x80, 0},
    {0x80, 0, 0, 0},    {0x80, 0, 0x80, 0},    {0x80, 0x80, 0, 0}, {0xC0, 0xC0, 0xC0, 0},
    {0x80, 0x80, 0x80, 0}, {0, 0, 0xFF, 0},    {0, 0xFF, 0, 0},    {0, 0xFF, 0xFF, 0},
    {0xFF, 0, 0, 0},    {0xFF, 0, 0xFF, 0},    {0xFF, 0xFF, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};

// Bits that one pixel takes in memory: pf15bit is stored in 16, and pfDevice and pfCustom fall
// under the default of 32.
int BitsOf(TPixelFormat PF) {
    switch (PF) {
        case pf1bit: return 1;
        case pf4bit: return 4;
        case pf8bit: return 8;
        case pf15bit:
        case pf16bit: return 16;
        case pf24bit: return 24;
        default: return 32;
    }
}

// The header, masks and colour table of a new top-down DIB of a pixel format.
std::vector<uint8_t> FormatInfo(int W, int H, TPixelFormat PF) {
    TDib d;
    d.Header.biSize = 40;
    d.Header.biWidth = W;
    // A negative height is how a DIB says that its first row in memory is the top one.
    d.Header.biHeight = -H;
    d.Header.biPlanes = 1;
    d.Header.biBitCount = uint16_t(BitsOf(PF));
    // Without masks a 16-bit DIB means five bits for each colour; the 5-6-5 layout of pf16bit has
    // to be spelt out.
    d.Header.biCompression = PF == pf16bit ? BI_BITFIELDS : BI_RGB;
    if (PF == pf16bit) {
        d.Masks[0] = 0xF800;
        d.Masks[1] = 0x07E0;
        d.Masks[2] = 0x001F;
    }
    if (PF == pf1bit) d.Colors = {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
    if (PF == pf4bit) d.Colors.assign(kVga16, kVga16 + 16);
    if (PF == pf8bit) {
        // New 8-bit images take the halftone palette's colours, copied from red, green, blue order
        // into the blue, green, red of a colour table.
        HPALETTE pal = CreateHalftonePalette(nullptr);
        PALETTEENTRY e[256];
        GetPaletteEntries(pal, 0, 256, e);
        DeleteObject(pal);
        for (auto& p : e) d.Colors.push_back({p.peBlue, p.peGreen, p.peRed, 0});
    }
    d.Header.biClrUsed = uint32_t(d.Colors.size());
    return d.Info();
}

// The reverse of FormatInfo, also used for images made elsewhere: 16-bit masks are compared with
// the 5-6-5 and 5-5-5 layouts, and a layout that matches neither is pfCustom.
TPixelFormat FormatOfDib(const TDib& D) {
    switch (D.Header.biBitCount) {
        case 1: return pf1bit;
        case 4: return pf4bit;
        case 8: return pf8bit;
        case 16:
            if (D.Header.biCompression == BI_RGB) return pf15bit;
            if (D.Masks[0] == 0xF800 && D.Masks[1] == 0x07E0 && D.Masks[2] == 0x001F) return pf16bit;
            if (D.Masks[0] == 0x7C00 && D.Masks[1] == 0x03E0 && D.Masks[2] == 0x001F) return pf15bit;
            return pfCustom;
        case 24: return pf24bit;
        default: return D.Header.biCompression == BI_RGB ? pf32bit : pfCustom;
    }
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    // The canvas goes first, because its context has the image selected.
    FCanvas.reset();
    FreeHandle();
    if (FPalette) DeleteObject(FPalette);
}

// Drops the image together with the palette, which was built from its colours. Width and height
// stay as they are, so a caller that wants an empty bitmap must also set them to 0.
void TBitmap::FreeHandle() {
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
    if (FHandle) DeleteObject(FHandle);
    FHandle = nullptr;
    if (FPalette) DeleteObject(FPalette);
    FPalette = nullptr;
}

// Draws a copy of Source into a 24-bit image of this bitmap; Source remains the caller's. Answers
// false and changes nothing when Source is no bitmap or has no area.
bool TBitmap::CopyOfHandle(HBITMAP Source) {
    BITMAP bm{};
    if (!Source || !GetObject(Source, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
    SetPixelFormat(pf24bit);
    SetSize(bm.bmWidth, bm.bmHeight);
    HDC src = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(src, Source);
    BitBlt(GetCanvas()->GetHandle(), 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    SelectObject(src, old);
    DeleteDC(src);
    return true;
}

// Makes a W by H image, fills it, copies CopyFrom into its top left corner and puts it in place of
// the current one. CopyFrom must not be FHandle, which is deleted here, nor be selected in a
// context. FWidth and FHeight must still hold the size of CopyFrom.
void TBitmap::NewImage(int W, int H, TPixelFormat PF, HBITMAP CopyFrom) {
    HBITMAP nh = nullptr;
    if (W > 0 && H > 0) {
        // A monochrome bitmap is a one-bit device bitmap without accessible rows; other formats
        // are DIB sections.
        if (FMonochrome) {
            nh = CreateBitmap(W, H, 1, 1, nullptr);
        } else {
            std::vector<uint8_t> info = FormatInfo(W, H, PF);
            nh = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, nullptr,
                                  nullptr, 0);
        }
        // Thrown before any member has changed, so the caller can put the old image back.
        if (!nh) throw EOutOfResources("Not enough storage is available to create the bitmap");
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, nh);
        // New area takes the canvas brush colour, white by default.
        TColor fill = FCanvas ? FCanvas->GetBrush()->GetColor() : clWhite;
        HBRUSH b = CreateSolidBrush(ColorToRGB(fill) & 0xFFFFFF);
        RECT all{0, 0, W, H};
        ::tarvex::FillRect(dc, &all, b);
        DeleteObject(b);
        if (CopyFrom) {
            HDC src = CreateCompatibleDC(nullptr);
            HGDIOBJ oldSrc = SelectObject(src, CopyFrom);
            // Copies only what both sizes cover: going from 100 by 50 to 60 by 80 keeps 60 by 50,
            // and the rows below show the fill colour.
            BitBlt(dc, 0, 0, std::min(W, FWidth), std::min(H, FHeight), src, 0, 0, SRCCOPY);
            SelectObject(src, oldSrc);
            DeleteDC(src);
        }
        SelectObject(dc, old);
        DeleteDC(dc);
    }
    FreeHandle();
    FHandle = nh;
    // A size with one side 0 is kept without an image, so that setting the width and then the
    // height of an empty bitmap ends at both.
    FWidth = W;
    FHeight = H;
    FPixelFormat = PF;
}

// Makes the image late when there is a size but no handle; otherwise answers the current one,
// which stays the bitmap's own.
HBITMAP TBitmap::GetHandle() {
    if (!FHandle && FWidth > 0 && FHeight > 0) NewImage(FWidth, FHeight, FPixelFormat, nullptr);
    return FHandle;
}

// Takes ownership of Value and deletes the old image; null empties the bitmap. A handle that is
// not a bitmap is ignored.
void TBitmap::SetHandle(HBITMAP Value) {
    if (Value == FHandle) return;
    DIBSECTION ds{};
    // The answer tells the kinds apart: a DIB section fills the whole DIBSECTION, a device bitmap
    // only the smaller BITMAP at its start.
    int n = Value ? GetObjectW(Value, sizeof ds, &ds) : 0;
    if (Value && n == 0) return;
    FreeHandle();
    FHandle = Value;
    FWidth = Value ? ds.dsBm.bmWidth : 0;
    FHeight = Value ? ds.dsBm.bmHeight : 0;
    // Only a one-bit device bitmap counts as monochrome; a one-bit DIB section becomes pf1bit
    // below.
    FMonochrome = Value && n < int(sizeof ds) && ds.dsBm.bmBitsPixel == 1;
    if (!Value || FMonochrome || n < int(sizeof ds)) {
        FPixelFormat = pfDevice;
    } else {
        TDib probe;
        probe.Header = ds.dsBmih;
        std::memcpy(probe.Masks, ds.dsBitfields, sizeof probe.Masks);
        FPixelFormat = FormatOfDib(probe);
    }
    Changed(this);
}

// Hands the image over: the caller must delete it, and the bitmap is empty afterwards. The
// canvas's context is freed first so that the caller can select the image into another.
HBITMAP TBitmap::ReleaseHandle() {
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
    HBITMAP h = FHandle;
    FHandle = nullptr;
    FWidth = FHeight = 0;
    return h;
}

TCanvas* TBitmap::GetCanvas() {
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(this);
        // Drawing on the canvas counts as a change of the bitmap: it sets the modified flag and
        // fires the bitmap's own OnChange.
        FCanvas->OnChange = [this](TObject*) { Changed(this); };
    }
    return FCanvas.get();
}

// Keeps the part of the image that fits the new size; negative sizes count as 0.
void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (AWidth == FWidth && AHeight == FHeight) return;
    HBITMAP old = FHandle;
    FHandle = nullptr;  // NewImage copies from it and then frees it
    // The old image has to leave the canvas's context before NewImage can select it into its own
    // to copy from.
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
    HBITMAP keep = old;
    try {
        NewImage(AWidth, AHeight, FPixelFormat, keep);
    } catch (...) {
        // When no new image could be made, the old one goes back and the bitmap is as it was;
        // width and height have not changed yet.
        FHandle = old;
        throw;
    }
    if (keep) DeleteObject(keep);
    Changed(this);
}

// Converts the image by drawing it into a new one of the same size. pfCustom names no layout that
// could be made, so it is ignored.
void TBitmap::SetPixelFormat(TPixelFormat Value) {
    if (Value == pfCustom || (Value == FPixelFormat && !FMonochrome)) return;
    HBITMAP old = FHandle;
    FHandle = nullptr;
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
    FMonochrome = false;
    NewImage(FWidth, FHeight, Value, old);
    if (old) DeleteObject(old);
    Changed(this);
}

// Going to monochrome makes a one-bit device bitmap; going back makes a 32-bit image, as BitsOf
// takes pfDevice for 32 bits. The picture is carried over by a copy, so colours lost on the way
// there do not return.
void TBitmap::SetMonochrome(bool Value) {
    if (Value == GetMonochrome()) return;
    HBITMAP old = FHandle;
    FHandle = nullptr;
    if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
    FMonochrome = Value;
    NewImage(FWidth, FHeight, pfDevice, old);
    if (old) DeleteObject(old);
    Changed(this);
}

// Gives the address of a row's pixels, counted from the top. It holds until the image is replaced
// or freed, and writing through it fires no OnChange.
void* TBitmap::ScanLine(int Row) {
    if (Row < 0 || Row >= FHeight || GetEmpty())
        throw EInvalidGraphicOperation("Scan line index out of range");
    if (FMonochrome) {
        // A device bitmap has no scan lines of its own: make it a one-bit DIB first.
        FMonochrome = false;
        HBITMAP old = FHandle;
        FHandle = nullptr;
        if (FCanvas) static_cast<TBitmapCanvas*>(FCanvas.get())->FreeContext();
        NewImage(FWidth, FHeight, pf1bit, old);
        if (old) DeleteObject(old);
    }
    HBITMAP h = GetHandle();
    DIBSECTION ds{};
    GetObjectW(h, sizeof ds, &ds);
    auto* bits = static_cast<uint8_t*>(GetBitmapBitsPointer(h));
    if (!bits) throw EInvalidGraphicOperation("Scan line index out of range");
    bool topDown = ds.dsBmih.biHeight < 0;
    // Rows may be stored from either end: in a bottom-up image of height 10, row 0 lies 9 strides
    // into the memory, in a top-down one at its start.
    return bits + size_t(topDown ? Row : FHeight - 1 - Row) * size_t(ds.dsBm.bmWidthBytes);
}

// A colour set by the program wins; otherwise it is the bottom left pixel, or white for a
// monochrome bitmap.
TColor TBitmap::GetTransparentColor() {
    if (FTransparentColor != clDefault) return FTransparentColor;
    if (GetEmpty()) return clDefault;
    TColor c = GetMonochrome() ? clWhite : GetCanvas()->GetPixel(0, FHeight - 1);
    // The extra bit in the high byte sets this apart from a plain colour of the same RGB value;
    // Draw() masks it off before comparing pixels.
    return c | 0x02000000;
}

// The mode follows the colour: clDefault means tmAuto, any other value tmFixed.
void TBitmap::SetTransparentColor(TColor Value) {
    if (Value == FTransparentColor) return;
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed(this);
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
    if (Value == FTransparentMode) return;
    // FTransparentMode is not set here but by SetTransparentColor. Going to tmFixed freezes the
    // colour that is in effect now; an empty bitmap has none to freeze and stays tmAuto.
    if (Value == tmAuto) SetTransparentColor(clDefault);
    else SetTransparentColor(GetTransparentColor());
}

// Built from the image's colour table on first request and kept until the image is freed. The
// bitmap owns it; formats above 8 bits have none.
HPALETTE TBitmap::GetPalette() {
    if (FPalette || GetEmpty() || BitsOf(FPixelFormat) > 8) return FPalette;
    TDib d;
    GetDib(d);
    if (d.Colors.empty()) return nullptr;
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + d.Colors.size() * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = uint16_t(d.Colors.size());
    for (size_t i = 0; i < d.Colors.size(); ++i)
        lp->palPalEntry[i] = {d.Colors[i].rgbRed, d.Colors[i].rgbGreen, d.Colors[i].rgbBlue, 0};
    FPalette = CreatePalette(lp);
    return FPalette;
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
    if (GetEmpty() || !ACanvas) return;
    HDC src = GetCanvas()->GetHandle();
    HDC dst = ACanvas->GetHandle();
    // R may run backwards; the ordered copy gives a positive size for the test below and for the
    // scratch image.
    TRect r{std::min(R.Left, R.Right), std::min(R.Top, R.Bottom), std::max(R.Left, R.Right), std::max(R.Top, R.Bottom)};
    int w = r.Width(), h = r.Height();
    if (w == 0 || h == 0) return;
    int oldMode = SetStretchBltMode(dst, COLORONCOLOR);
    bool mono = GetMonochrome();
    COLORREF oldText = 0, oldBk = 0;
    if (mono) {
        // A one-bit source is painted in the destination's text and background colours, so they
        // are set to black and white for the copy and put back at the end.
        oldText = SetTextColor(dst, 0);
        oldBk = SetBkColor(dst, 0xFFFFFF);
    }
    if (!FTransparent) {
        StretchBlt(dst, R.Left, R.Top, R.Width(), R.Height(), src, 0, 0, FWidth, FHeight, ACanvas->GetCopyMode());
    } else {
        // Stretch into a scratch image, mask out the transparent colour, copy the rest.
        HDC img = CreateCompatibleDC(nullptr);
        HBITMAP imgBmp = CreateBitmap(w, h, 1, 32, nullptr);
        HGDIOBJ oldImg = SelectObject(img, imgBmp);
        SetStretchBltMode(img, COLORONCOLOR);
        SetTextColor(img, 0);
        SetBkColor(img, 0xFFFFFF);
        StretchBlt(img, 0, 0, w, h, src, 0, 0, FWidth, FHeight, SRCCOPY);
        HDC mask = CreateCompatibleDC(nullptr);
        HBITMAP maskBmp = CreateBitmap(w, h, 1, 1, nullptr);
        HGDIOBJ oldMask = SelectObject(mask, maskBmp);
        // Set only after the stretch, which needed white here for one-bit sources. Now the
        // background colour picks the pixels that become 1 in the mask.
        SetBkColor(img, ColorToRGB(GetTransparentColor()) & 0xFFFFFF);
        BitBlt(mask, 0, 0, w, h, img, 0, 0, SRCCOPY);
        SelectObject(mask, oldMask);
        DeleteDC(mask);
        // The second code applies where the mask is 0, so the pixels that differ from the
        // transparent colour are copied.
        MaskBlt(dst, r.Left, r.Top, w, h, img, 0, 0, maskBmp, 0, 0, MAKEROP4(0x00AA0029, SRCCOPY));
        DeleteObject(maskBmp);
        SelectObject(img, oldImg);
        DeleteObject(imgBmp);
        DeleteDC(img);
    }
    if (mono) {
        SetTextColor(dst, oldText);
        SetBkColor(dst, oldBk);
    }
    SetStretchBltMode(dst, oldMode);
}

// Null empties the bitmap, another bitmap is copied with its format and transparency, and any
// other graphic is drawn into a new image. The copy shares no handle with its source.
void TBitmap::Assign(TPersistent* Source) {
    if (!Source) {
        FreeHandle();
        FWidth = FHeight = 0;
        Changed(this);
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        if (b == this) return;
        FTransparent = b->FTransparent;
        FTransparentColor = b->FTransparentColor;
        FTransparentMode = b->FTransparentMode;
        FreeHandle();
        FWidth = FHeight = 0;
        FMonochrome = b->FMonochrome;
        FPixelFormat = b->FPixelFormat;
        if (!b->GetEmpty()) {
            if (FMonochrome || b->FPixelFormat == pfCustom) {
                TDib d;
                b->GetDib(d);
                if (FMonochrome) {
                    // Set ahead of the call because NewImage limits its copy to FWidth by FHeight;
                    // with both still 0 nothing would be copied.
                    FWidth = b->FWidth;
                    FHeight = b->FHeight;
                    NewImage(b->FWidth, b->FHeight, pfDevice, b->GetHandle());
                } else {
                    SetDib(d);
                }
            } else {
                TDib d;
                b->GetDib(d);
                SetDib(d);
            }
        }
        Changed(this);
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        FreeHandle();
        FMonochrome = false;
        FPixelFormat = pfDevice;
        FWidth = FHeight = 0;
        // Makes a 32-bit image filled with the canvas brush colour, or white without a canvas,
        // which shows wherever the graphic does not paint.
        NewImage(g->GetWidth(), g->GetHeight(), pfDevice, nullptr);
        if (!GetEmpty()) GetCanvas()->Draw(0, 0, g);
        FTransparent = g->GetTransparent();
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

// Reads the image into a DIB with its header, masks, colours and pixels; an empty bitmap gives an
// empty one.
void TBitmap::GetDib(TDib& Out) {
    Out = TDib();
    if (GetEmpty()) return;
    HBITMAP h = GetHandle();
    int bpp = FMonochrome ? 1 : BitsOf(FPixelFormat);
    bool custom = FPixelFormat == pfCustom && !FMonochrome;
    DIBSECTION ds{};
    GetObjectW(h, sizeof ds, &ds);
    if (custom) bpp = ds.dsBm.bmBitsPixel;
    // Leaves room behind the header for the largest colour table, 256 entries, and for three masks
    // of 4 bytes.
    std::vector<uint8_t> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD) + 12, 0);
    auto* bi = reinterpret_cast<BITMAPINFO*>(info.data());
    bi->bmiHeader.biSize = 40;
    bi->bmiHeader.biWidth = FWidth;
    // A positive height asks GetDIBits for the rows bottom-up, whichever way the image itself is
    // stored.
    bi->bmiHeader.biHeight = FHeight;
    bi->bmiHeader.biPlanes = 1;
    bi->bmiHeader.biBitCount = uint16_t(bpp);
    bi->bmiHeader.biCompression = BI_RGB;
    uint32_t masks[3] = {0, 0, 0};
    if (FPixelFormat == pf16bit && !FMonochrome) {
        masks[0] = 0xF800; masks[1] = 0x07E0; masks[2] = 0x001F;
    } else if (custom && ds.dsBmih.biCompression == BI_BITFIELDS) {
        std::memcpy(masks, ds.dsBitfields, sizeof masks);
    }
    if (masks[0]) {
        bi->bmiHeader.biCompression = BI_BITFIELDS;
        // The masks stand directly after the 40 bytes of the header, where GetDIBits expects them.
        std::memcpy(info.data() + 40, masks, sizeof masks);
    }
    // The header must be in place before Stride() is asked, as the row length follows from its
    // width and bit count.
    Out.Header = bi->bmiHeader;
    std::memcpy(Out.Masks, masks, sizeof masks);
    Out.Bits.resize(size_t(Out.Stride()) * size_t(FHeight));
    GetDIBits(nullptr, h, 0, UINT(FHeight), Out.Bits.data(), bi, DIB_RGB_COLORS);
    if (bpp <= 8) {
        int n = 1 << bpp;
        // A DIB section may have fewer colours than its bits allow: 4 bits give 16, but with
        // biClrUsed at 10 only 10 are taken.
        if (!FMonochrome && ds.dsBmih.biClrUsed) n = std::min<int>(n, int(ds.dsBmih.biClrUsed));
        const RGBQUAD* t = reinterpret_cast<const RGBQUAD*>(info.data() + 40);
        Out.Colors.assign(t, t + n);
    }
    Out.Header.biSize = 40;
    Out.Header.biSizeImage = uint32_t(Out.Bits.size());
    Out.Header.biClrUsed = uint32_t(Out.Colors.size());
    Out.Header.biXPelsPerMeter = Out.Header.biYPelsPerMeter = 0;
    Out.Header.biClrImportant = 0;
}

// Replaces the image with a new DIB section holding Dib's pixels. It fires no OnChange; that is
// left to the callers.
void TBitmap::SetDib(const TDib& Dib) {
    std::vector<uint8_t> info = Dib.Info();
    void* bits = nullptr;
    HBITMAP h = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                 nullptr, 0);
    if (!h) throw EInvalidGraphic("Bitmap image is not valid");
    // Copies no more than Dib holds and no more than the image has room for, so short or overlong
    // pixel data does not run past either end.
    size_t n = std::min(Dib.Bits.size(), size_t(Dib.Stride()) * size_t(Dib.Height()));
    std::memcpy(bits, Dib.Bits.data(), n);
    BitmapBitsChanged(h);
    // The old image goes only now that the new one exists, so the exception above leaves the
    // bitmap unchanged.
    FreeHandle();
    FHandle = h;
    FWidth = Dib.Width();
    FHeight = Dib.Height();
    FMonochrome = false;
    FPixelFormat = FormatOfDib(Dib);
}

void TBitmap::LoadFromResourceName(HINSTANCE, std::u16string_view ResName) {
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!FindResourceData(RT_BITMAP_NAME, ResName, data, size))
        throw EResNotFound(u"Resource " + WideString(ResName) + u" not found");
    TMemoryStream s;
    s.Write(data, Integer(size));
    // Writing left the position at the end; LoadFromStream reads from the current one.
    s.SetPosition(0);
    LoadFromStream(&s);
}

// Reads a bitmap from the current position, which need not be the stream's start, and leaves the
// stream just behind the bytes used, so that other data can follow.
void TBitmap::LoadFromStream(TStream* Stream) {
    if (!Stream) return;
    Int64 start = Stream->GetPosition();
    Int64 avail = Stream->GetSize() - start;
    if (avail <= 0) throw EInvalidGraphic("Bitmap image is not valid");
    // Read takes its count as an Integer, so no more than 2^31 - 1 bytes are asked for.
    if (avail > (Int64(1) << 31) - 1) avail = (Int64(1) << 31) - 1;
    // The file header gives the bitmap's size; a wrong one falls back to the rest of the stream.
    uint8_t head[14] = {};
    Integer n = Stream->Read(head, sizeof head);
    Stream->SetPosition(start);
    // The size stands in bytes 2 to 5, lowest first: 36 00 03 00 in hex is 0x30036, or 196662. The
    // last byte is widened before the shift so that it cannot reach the sign bit of an int.
    uint32_t size = n == 14 ? uint32_t(head[2] | head[3] << 8 | head[4] << 16 | uint32_t(head[5]) << 24) : 0;
    // Goes back to the start after reading, so it can be called a second time with another count.
    auto decode = [&](Int64 Count, size_t& Used) {
        std::vector<uint8_t> data(static_cast<size_t>(Count));
        size_t got = size_t(Stream->Read(data.data(), Integer(Count)));
        Stream->SetPosition(start);
        return DecodeBmp(data.data(), got, &Used);
    };
    size_t used = 0;
    TDib d;
    // A believable size covers at least the 14-byte file header and a 12-byte info header, the
    // smallest there is, and ends before the stream does.
    if (size >= 14 + 12 && size < avail) {
        try {
            d = decode(size, used);
        } catch (const EInvalidGraphic&) {
            d = decode(avail, used);
        }
    } else {
        d = decode(avail, used);
    }
    Stream->SetPosition(start + Int64(used));
    SetDib(d);
    Changed(this);
}

// An empty bitmap writes nothing at all, not even a header.
void TBitmap::SaveToStream(TStream* Stream) {
    if (!Stream || GetEmpty()) return;
    TDib d;
    GetDib(d);
    std::vector<uint8_t> bytes = EncodeBmp(d);
    Stream->WriteBuffer(bytes.data(), Integer(bytes.size()));
}

void TBitmap::LoadFromClipboardFormat(UINT Format, const std::vector<uint8_t>& Data, HPALETTE) {
    if (Format != 8 && Format != 2) throw EInvalidGraphic("Unsupported clipboard format");
    // Both accepted formats are read as a packed DIB: header, colours and pixels without a file
    // header.
    SetDib(DecodePackedDib(Data.data(), Data.size()));
    Changed(this);
}

// No palette is handed out, since the colours travel in the DIB's own table. For an empty bitmap
// Data comes back empty.
void TBitmap::SaveToClipboardFormat(UINT& Format, std::vector<uint8_t>& Data, HPALETTE& Palette) {
    Format = 8;  // CF_DIB
    Palette = nullptr;
    Data.clear();
    if (GetEmpty()) return;
    TDib d;
    GetDib(d);
    Data = EncodePackedDib(d);
}

// Answers false for an empty bitmap without touching the file.
bool TBitmap::SaveToPngFile(const std::string& FileName) {
    if (GetEmpty()) return false;
    return SaveBitmapToPng(GetHandle(), FileName);
}

// Measures a line's height, ascent plus descent, in a temporary context, so no canvas is needed.
// The old font is selected back before the context goes; the handle stays the font's.
int FontTextHeight(TFont* Font) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, Font->GetHandle());
    TEXTMETRICW tm{};
    GetTextMetricsW(dc, &tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    return tm.tmHeight;
}

}  // namespace tarvex
