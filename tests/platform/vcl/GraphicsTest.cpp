// Colours, fonts, pens, brushes and the canvas kept in step with its device context.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Graphics.h"

using namespace tarvex;

namespace {

// A white 32-bit bitmap to draw on.
std::unique_ptr<TBitmap> White(int W, int H) {
    // Nothing is painted here: the callers rely on a bitmap that has just been given its size
    // reading white, as the check of the untouched pixel (10, 9) in
    // PenBrushAndFontStayInStepWithTheDC shows.
    auto b = std::make_unique<TBitmap>();
    b->SetPixelFormat(pf32bit);
    b->SetSize(W, H);
    return b;
}

// An Arial handle of Height turned a quarter, which no font's properties describe.
HFONT TurnedArial(int Height) {
    // Escapement and orientation count in tenths of a degree, so 900 is a quarter turn. The six
    // characters copied are the five of the name and its terminator. The handle is the caller's
    // until a TFont adopts it through SetHandle.
    LOGFONTW l{};
    l.lfHeight = Height;
    l.lfEscapement = l.lfOrientation = 900;
    const char16_t face[] = u"Arial";
    std::copy(face, face + 6, l.lfFaceName);
    return CreateFontIndirectW(&l);
}

}  // namespace

// A system colour carries 0xFF in its top byte and the system's index in its low one, 0x0F for the
// button face. ColorToRGB looks the index up and gives 0x00BBGGRR, so the highlight's 0x800000 is
// a dark blue. Colours of any other kind, clNone among them, come through unchanged.
TEST(Colors, SystemColoursResolveOnlyForDrawing) {
    EXPECT_EQ(clBtnFace, TColor(0xFF00000F));
    EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0u);
    EXPECT_EQ(ColorToRGB(clHighlight), 0x800000u);
    EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFFu);
    EXPECT_EQ(ColorToRGB(clRed), 0x0000FFu);
    EXPECT_EQ(ColorToRGB(clNone), 0x1FFFFFFFu);
}

// Names and numbers go both ways. A colour without a name is written as $ and eight hex digits,
// even when it is a system index. Reading ignores case, takes hex after $ and decimal without it,
// and accepts clLtGray as a second name for the colour that is written back as clSilver.
TEST(Colors, NamesAndNumbers) {
    EXPECT_EQ(ColorToString(clBtnFace), u"clBtnFace");
    EXPECT_EQ(ColorToString(clSilver), u"clSilver");
    EXPECT_EQ(ColorToString(0xC08080), u"$00C08080");
    EXPECT_EQ(ColorToString(TColor(0xFF000019)), u"$FF000019");
    EXPECT_EQ(StringToColor(u"clInfoBk"), clInfoBk);
    EXPECT_EQ(StringToColor(u"CLRED"), clRed);
    EXPECT_EQ(StringToColor(u"clLtGray"), clSilver);
    EXPECT_EQ(StringToColor(u"$FF00"), 0xFF00);
    EXPECT_EQ(StringToColor(u"255"), 255);
    EXPECT_THROW(StringToColor(u"clNoSuch"), EConvertError);
    TColor c = 0;
    // Where StringToColor throws on an unknown name, IdentToColor only returns false, so a caller
    // can try a name without an exception.
    EXPECT_FALSE(IdentToColor(u"", c));
}

// Size is in points and Height in pixels, negative for the height of the characters alone. At 96
// pixels an inch Height is -Size * 96 / 72, rounded: 8 gives -10.67 and so -11, 9 gives -12, and a
// height of -16 reads back as 12 points. Either one may be set and the other follows.
TEST(FontObject, DefaultsSizeAndHeight) {
    TFont f;
    EXPECT_EQ(f.GetName(), u"MS Sans Serif");
    EXPECT_EQ(f.GetSize(), 8);
    EXPECT_EQ(f.GetHeight(), -11);
    EXPECT_EQ(f.GetCharset(), 1);
    EXPECT_EQ(f.GetColor(), clWindowText);
    f.SetSize(9);
    EXPECT_EQ(f.GetHeight(), -12);
    f.SetHeight(-16);
    EXPECT_EQ(f.GetSize(), 12);
    LOGFONTW l{};
    f.SetStyle({fsBold, fsUnderline});
    f.SetName(u"宋体");
    f.SetCharset(GB2312_CHARSET);
    // Reading the logical font back from the handle proves that the properties reached GDI and are
    // not merely remembered by the TFont.
    GetObjectW(f.GetHandle(), sizeof l, &l);
    EXPECT_EQ(l.lfHeight, -16);
    EXPECT_EQ(l.lfWeight, FW_BOLD);
    EXPECT_TRUE(l.lfUnderline);
    EXPECT_FALSE(l.lfItalic);
    EXPECT_EQ(l.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(WideString(l.lfFaceName), u"宋体");
    f.SetName(u"");
    EXPECT_EQ(f.GetName(), u"宋体");  // an empty name is ignored
}

// Size 8, charset 1 and the empty style are what a new font already has, yet setting each of them
// counts as a change. Only SetColor compares first, so the six calls give 6 and the repeated red
// adds nothing.
TEST(FontObject, EachAssignmentReportsAChange) {
    TFont f;
    int n = 0;
    f.OnChange = [&](TObject*) { ++n; };
    f.SetName(u"Tahoma");
    f.SetSize(8);
    f.SetCharset(1);
    f.SetColor(clRed);
    f.SetStyle({});
    f.SetStyle({fsBold});
    EXPECT_EQ(n, 6);
    f.SetColor(clRed);  // an unchanged colour is no change
    EXPECT_EQ(n, 6);
}

// Assign carries the point size over and works the height out again at the target's own
// resolution: 9 points at 600 pixels an inch are 9 * 600 / 72 = 75 pixels. Copying the height of
// -12 instead would leave the printer's text about 1.4 points high. A target of the same
// resolution ends with the same height.
TEST(FontObject, AssignAcrossResolutionsKeepsThePointSize) {
    TFont screen, printer;
    screen.SetSize(9);
    screen.SetStyle({fsItalic});
    printer.SetPixelsPerInch(600);
    printer.Assign(&screen);
    EXPECT_EQ(printer.GetSize(), 9);
    EXPECT_EQ(printer.GetHeight(), -75);
    EXPECT_EQ(printer.GetStyle(), TFontStyles{fsItalic});
    TFont copy;
    copy.Assign(&screen);
    EXPECT_EQ(copy.GetHeight(), -12);
}

TEST(FontObject, AdoptsAHandleAndItsLogicalFont) {
    LOGFONTW l{};
    l.lfHeight = -20;
    l.lfWeight = FW_BOLD;
    l.lfItalic = 1;
    const char16_t face[] = u"Arial";
    std::copy(face, face + 6, l.lfFaceName);
    TFont f;
    HFONT h = CreateFontIndirectW(&l);
    // Adopting a handle also fills the properties from its logical font, so the getters below
    // answer for the handle although no setter was called.
    f.SetHandle(h);
    EXPECT_EQ(f.GetHandle(), h);
    EXPECT_EQ(f.GetHeight(), -20);
    EXPECT_EQ(f.GetName(), u"Arial");
    EXPECT_EQ(f.GetStyle(), (TFontStyles{fsBold, fsItalic}));
}

TEST(FontObject, AssigningTheSameLookKeepsTheHandleAndStillReportsAChange) {
    TFont source, f;
    source.SetName(u"Tahoma");
    source.SetSize(9);
    f.Assign(&source);
    const HFONT h = f.GetHandle();
    int n = 0;
    f.OnChange = [&](TObject*) { ++n; };
    // Colour belongs to the drawing and not to the GDI font, so this change must reach f without
    // costing it its handle.
    source.SetColor(clRed);
    f.Assign(&source);
    EXPECT_EQ(f.GetHandle(), h);
    EXPECT_EQ(f.GetColor(), clRed);
    EXPECT_EQ(n, 1);
    // Any other look makes a handle of its own.
    struct TCase {
        const char* What;
        void (*Change)(TFont&);
    };
    const TCase cases[] = {
        {"name", [](TFont& F) { F.SetName(u"Arial"); }},
        {"size", [](TFont& F) { F.SetSize(10); }},
        {"style", [](TFont& F) { F.SetStyle({fsBold}); }},
        {"charset", [](TFont& F) { F.SetCharset(GB2312_CHARSET); }},
        {"pitch", [](TFont& F) { F.SetPitch(fpFixed); }},
    };
    for (const TCase& c : cases) {
        // Each case gives g a handle of the old look first, then assigns a font that differs in
        // one property. A handle wrongly kept would show as a difference between the two logical
        // fonts.
        TFont other;
        other.Assign(&source);
        c.Change(other);
        TFont g;
        g.Assign(&source);
        g.GetHandle();
        g.Assign(&other);
        LOGFONTW l{};
        // GetObjectW returns the number of bytes it wrote, so the full size also proves that the
        // handle is a live font before its fields are compared.
        ASSERT_EQ(GetObjectW(g.GetHandle(), sizeof l, &l), int(sizeof l)) << c.What;
        LOGFONTW want{};
        ASSERT_EQ(GetObjectW(other.GetHandle(), sizeof want, &want), int(sizeof want)) << c.What;
        EXPECT_EQ(l.lfHeight, want.lfHeight) << c.What;
        EXPECT_EQ(l.lfWeight, want.lfWeight) << c.What;
        EXPECT_EQ(l.lfCharSet, want.lfCharSet) << c.What;
        EXPECT_EQ(l.lfPitchAndFamily, want.lfPitchAndFamily) << c.What;
        EXPECT_EQ(WideString(l.lfFaceName), WideString(want.lfFaceName)) << c.What;
    }
}

TEST(FontObject, AnAdoptedHandleGivesWayToTheAssignedLook) {
    // An adopted handle may carry what the properties do not say, a turn for one.
    TFont source;
    source.SetName(u"Arial");
    source.SetHeight(-20);
    TFont f;
    // The turned handle has the same name and height as source. An Assign that compared only those
    // properties would find nothing to do and leave the text turned; the zero escapement below
    // shows that it does not.
    f.SetHandle(TurnedArial(-20));
    f.Assign(&source);
    LOGFONTW now{};
    ASSERT_EQ(GetObjectW(f.GetHandle(), sizeof now, &now), int(sizeof now));
    EXPECT_EQ(now.lfEscapement, 0);
    EXPECT_EQ(now.lfHeight, -20);
}

// Fonts of one face share one handle, in any colour; a change through one font leaves the
// others of that look as they are, and the handle goes with the face's last font.
TEST(FontObject, OneFaceSharesOneHandleUntilItsLastFontGoes) {
    // Change alters one property of b, and Changed tells whether a font has the new value: it must
    // hold for b and must not hold for a, which shared the look until then.
    struct TCase {
        const char* What;
        void (*Change)(TFont&);
        bool (*Changed)(const TFont&);
    };
    // The resolution case expects size 3 because SetPixelsPerInch keeps the height: 23 pixels at
    // 600 an inch are 23 * 72 / 600 = 2.76 points, rounded up.
    const TCase cases[] = {
        {"name", [](TFont& F) { F.SetName(u"Tahoma"); }, [](const TFont& F) { return F.GetName() == u"Tahoma"; }},
        {"size", [](TFont& F) { F.SetSize(31); }, [](const TFont& F) { return F.GetSize() == 31; }},
        {"height", [](TFont& F) { F.SetHeight(-29); }, [](const TFont& F) { return F.GetHeight() == -29; }},
        {"style", [](TFont& F) { F.SetStyle({fsItalic, fsStrikeOut}); },
         [](const TFont& F) { return F.GetStyle() == TFontStyles{fsItalic, fsStrikeOut}; }},
        {"colour", [](TFont& F) { F.SetColor(clGreen); }, [](const TFont& F) { return F.GetColor() == clGreen; }},
        {"charset", [](TFont& F) { F.SetCharset(GB2312_CHARSET); },
         [](const TFont& F) { return F.GetCharset() == GB2312_CHARSET; }},
        {"pitch", [](TFont& F) { F.SetPitch(fpFixed); }, [](const TFont& F) { return F.GetPitch() == fpFixed; }},
        {"resolution", [](TFont& F) { F.SetPixelsPerInch(600); },
         [](const TFont& F) { return F.GetPixelsPerInch() == 600 && F.GetSize() == 3; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Two of the fonts are on the heap so that they can be let go one at a time, in a chosen
        // order, while red lives on.
        auto a = std::make_unique<TFont>();
        auto b = std::make_unique<TFont>();
        TFont red;
        // The last check of a case expects the handle to be gone, so no other font alive at that
        // time may have this name, height and style.
        for (TFont* f : {a.get(), b.get(), &red}) {
            f->SetName(u"Arial");
            f->SetHeight(-23);
            f->SetStyle({fsBold});
        }
        red.SetColor(clRed);
        const HFONT h = a->GetHandle();
        EXPECT_EQ(b->GetHandle(), h);
        EXPECT_EQ(red.GetHandle(), h);
        c.Change(*b);
        EXPECT_TRUE(c.Changed(*b));
        EXPECT_FALSE(c.Changed(*a));
        EXPECT_EQ(a->GetName(), u"Arial");
        EXPECT_EQ(a->GetHeight(), -23);
        EXPECT_EQ(a->GetStyle(), TFontStyles{fsBold});
        EXPECT_EQ(a->GetHandle(), h);
        // The handle depends on the face alone. Colour is not part of it, and a new resolution
        // leaves the height in pixels as it was, so in these two cases b still shares h; in the
        // others it must have another.
        const bool sameFace = std::string(c.What) == "colour" || std::string(c.What) == "resolution";
        EXPECT_EQ(b->GetHandle() == h, sameFace);
        // With a gone, red alone is sure to hold the face, and changing its colour must not let it
        // go.
        a.reset();
        red.SetColor(clBlue);
        EXPECT_EQ(GetObjectType(h), DWORD(OBJ_FONT));   // still the blue font's
        // Both remaining holders have to leave before the handle may die: red by taking another
        // name, and b by being freed, since in the colour and resolution cases it still has h.
        // GetObjectType gives 0 for a handle that is no longer an object.
        red.SetName(u"Tahoma");
        b.reset();
        EXPECT_EQ(GetObjectType(h), DWORD(0));
    }
}

// A handle the font adopted stays its own: another font of the same properties makes its own,
// and a change of colour keeps it.
TEST(FontObject, AnAdoptedHandleIsNotShared) {
    const HFONT turned = TurnedArial(-27);
    TFont f, g;
    f.SetHandle(turned);
    g.SetName(u"Arial");
    g.SetHeight(-27);
    EXPECT_NE(g.GetHandle(), turned);
    // Assign copies the properties and not the handle, so g still has one made from its name and
    // height, without the turn.
    g.Assign(&f);
    EXPECT_NE(g.GetHandle(), turned);
    f.SetColor(clRed);
    EXPECT_EQ(f.GetHandle(), turned);
    EXPECT_EQ(f.GetColor(), clRed);
    // A new size cannot be met by the adopted handle. f lets it go, and as f was its only holder
    // the handle is deleted at once.
    f.SetSize(30);
    EXPECT_NE(f.GetHandle(), turned);
    EXPECT_EQ(GetObjectType(turned), DWORD(0));
}

// Fonts that share a look share its adopted handle too, and keep it until the last of them
// takes another look; Assign still makes a handle from the properties.
TEST(FontObject, ASharedLookKeepsItsAdoptedHandleForEveryHolder) {
    const HFONT turned = TurnedArial(-27);
    auto f = std::make_unique<TFont>();
    // The colour is set before the handle is adopted and must survive it, since a logical font has
    // no colour to replace it with; g sees the red below.
    f->SetColor(clRed);
    f->SetHandle(turned);
    TFont g, h;
    int changes = 0;
    g.OnChange = [&](TObject*) { ++changes; };
    g.ShareLook(f.get());
    // Sharing a look the font already has does nothing and reports nothing, so the two calls count
    // as one change.
    g.ShareLook(f.get());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(g.GetLook(), f->GetLook());
    EXPECT_EQ(g.GetHandle(), turned);
    EXPECT_EQ(g.GetColor(), clRed);
    EXPECT_EQ(g.GetHeight(), -27);
    h.Assign(&g);
    EXPECT_NE(h.GetHandle(), turned);
    // g is now the only holder of the adopted handle. It keeps it through its own change of colour
    // too, though the look itself is then a different one.
    f.reset();
    EXPECT_EQ(GetObjectType(turned), DWORD(OBJ_FONT));
    g.SetColor(clBlue);
    EXPECT_EQ(g.GetHandle(), turned);
    // Taking h's look drops the last hold on the turned handle, which is deleted there and then,
    // while g and h share the one made from the properties.
    g.ShareLook(&h);
    EXPECT_EQ(GetObjectType(turned), DWORD(0));
    EXPECT_EQ(g.GetHandle(), h.GetHandle());
}

namespace {
// Keeps the senders and not just a count, so a test can check both how often it was called and for
// which object.
struct TCountingListener : TChangeListener {
    std::vector<TObject*> Senders;
    void ObjectChanged(TObject* Sender) override { Senders.push_back(Sender); }
};
}  // namespace

// A font's change handler is one word: a handler of any kind, or a listener, copied and
// emptied as a handler is.
TEST(FontObject, ChangeHandlersOfEveryKindAreCalled) {
    static_assert(sizeof(TChangeHandler) == sizeof(void*));
    int calls = 0;
    TCountingListener first, second;
    // One handler made from a lambda and two made from the address of a listener; the loop treats
    // all three alike.
    const TChangeHandler handlers[] = {TChangeHandler([&](TObject*) { ++calls; }), &first, &second};
    TFont f;
    // Each handler is called twice: by the first SetSize, and directly through the copy after the
    // font's own handler was emptied. The second SetSize falls between the two with no handler set
    // and must reach nobody. A copy therefore stays usable after the handler it was taken from is
    // cleared.
    for (const TChangeHandler& h : handlers) {
        f.OnChange = h;
        f.SetSize(f.GetSize() + 1);
        TChangeHandler copy = f.OnChange;
        f.OnChange = nullptr;
        EXPECT_FALSE(f.OnChange);
        f.SetSize(f.GetSize() + 1);
        copy(&f);
    }
    EXPECT_EQ(calls, 2);
    for (TCountingListener* l : {&first, &second}) EXPECT_EQ(l->Senders, (std::vector<TObject*>{&f, &f}));
}

// A listener is not the handler's: emptying or replacing the handler leaves it whole.
TEST(FontObject, AListenerOutlivesTheHandlersThatHeldIt) {
    // The test owns the listener and the handlers only point at it. Were a handler to free it, the
    // calls after the block would use a dead object.
    auto listener = std::make_unique<TCountingListener>();
    {
        TFont f;
        f.OnChange = listener.get();
        TChangeHandler copy = f.OnChange;
        f.OnChange = [](TObject*) {};
        // The font now has another handler, so this call through the copy is the only one the
        // listener gets inside the block.
        copy(&f);
    }
    ASSERT_EQ(listener->Senders.size(), 1u);
    listener->ObjectChanged(nullptr);
    EXPECT_EQ(listener->Senders.size(), 2u);
}

// Both fonts share one handle, so a canvas that looked only for a new handle would miss the second
// Assign and draw the right-hand W in red.
TEST(Canvas, AFontOfTheSameLookInAnotherColourDrawsInThatColour) {
    auto b = White(60, 30);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetStyle(bsClear);
    TFont red, blue;
    red.SetName(u"Arial");
    red.SetSize(14);
    red.SetColor(clRed);
    blue.Assign(&red);
    blue.SetColor(clBlue);
    c->GetFont()->Assign(&red);
    c->TextOut(0, 0, u"W");
    c->GetFont()->Assign(&blue);
    c->TextOut(30, 0, u"W");
    // The left half is searched for pure red and the right half for pure blue. The test asks for
    // more than five pixels of each, not an exact number, so it does not depend on the precise
    // shape of the glyph.
    int reds = 0, blues = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 60; ++x) {
            const TColor p = c->GetPixel(x, y);
            (x < 30 ? reds : blues) += p == (x < 30 ? clRed : clBlue);
        }
    EXPECT_GT(reds, 5);
    EXPECT_GT(blues, 5);
}

TEST(PenAndBrush, HandlesFollowTheProperties) {
    TPen p;
    p.SetStyle(psDot);
    p.SetColor(clBtnShadow);
    LOGPEN lp{};
    GetObjectW(p.GetHandle(), sizeof lp, &lp);
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DOT));
    // The GDI pen gets the resolved grey, while the TPen keeps the symbolic colour, which is what
    // Assign hands on to q below.
    EXPECT_EQ(lp.lopnColor, 0x808080u);
    TBrush b;
    b.SetStyle(bsBDiagonal);
    b.SetColor(clBlue);  // a colour leaves a hatch alone
    LOGBRUSH lb{};
    GetObjectW(b.GetHandle(), sizeof lb, &lb);
    EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
    EXPECT_EQ(lb.lbHatch, uintptr_t(HS_BDIAGONAL));
    b.SetStyle(bsClear);
    b.SetColor(clRed);  // but makes a clear brush solid
    EXPECT_EQ(b.GetStyle(), bsSolid);
    TPen q;
    q.Assign(&p);
    EXPECT_EQ(q.GetStyle(), psDot);
    EXPECT_EQ(q.GetColor(), clBtnShadow);
}

TEST(PenAndBrush, OneLookSharesOneObjectThatOutlivesItsUsers) {
    struct TLook {
        TColor Color;
        TBrushStyle Brush;
        TPenStyle Pen;
        int Width;
    };
    // The three rows cover a solid, a hatched and a clear brush, with colours that are plain, from
    // the system and without a name, and a pen wider than one pixel.
    for (const TLook& l : {TLook{clRed, bsSolid, psSolid, 1}, TLook{clBtnShadow, bsCross, psDash, 1},
                           TLook{TColor(0x123456), bsClear, psSolid, 3}}) {
        auto a = std::make_unique<TBrush>();
        TBrush b;
        a->SetStyle(l.Brush);
        b.SetColor(clLime);  // a handle made and let go on the way
        (void)b.GetHandle();
        b.SetStyle(l.Brush);
        // Setting a colour would turn the clear brush solid, so that row skips it. Its two brushes
        // then differ in colour, lime in b and the default in a, and must share an object all the
        // same, because a clear brush shows no colour.
        if (l.Brush != bsClear) {
            a->SetColor(l.Color);
            b.SetColor(l.Color);
        }
        const HBRUSH shared = b.GetHandle();
        EXPECT_EQ(a->GetHandle(), shared);
        // Neither a caller's DeleteObject nor the end of one of the brushes may take the object
        // away, for b still uses it.
        DeleteObject(a->GetHandle());
        a.reset();
        LOGBRUSH lb{};
        ASSERT_EQ(GetObjectType(shared), DWORD(OBJ_BRUSH));
        GetObjectW(shared, sizeof lb, &lb);
        EXPECT_EQ(lb.lbStyle, UINT(l.Brush == bsClear ? BS_NULL : l.Brush == bsSolid ? BS_SOLID : BS_HATCHED));
        if (l.Brush != bsClear) {
            EXPECT_EQ(lb.lbColor, ColorToRGB(l.Color));
        }

        auto p = std::make_unique<TPen>();
        TPen q;
        for (TPen* pen : {p.get(), &q}) {
            pen->SetColor(l.Color);
            pen->SetStyle(l.Pen);
            pen->SetWidth(l.Width);
        }
        const HPEN pen = q.GetHandle();
        EXPECT_EQ(p->GetHandle(), pen);
        // The same for pens: q goes on using the object after the other pen of that look is gone.
        p.reset();
        LOGPEN lp{};
        ASSERT_NE(GetObjectType(pen), DWORD(0));
        GetObjectW(pen, sizeof lp, &lp);
        EXPECT_EQ(lp.lopnColor, ColorToRGB(l.Color));
        EXPECT_EQ(lp.lopnWidth.X, l.Width);
        q.SetWidth(l.Width + 1);  // another look, another object
        EXPECT_NE(q.GetHandle(), pen);
    }
}

TEST(Canvas, PenBrushAndFontStayInStepWithTheDC) {
    auto b = White(40, 40);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clRed);
    // The right and bottom edges are outside the rectangle, so column 9 is red and column 10 still
    // white.
    c->FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(c->GetPixel(9, 9), clRed);
    EXPECT_EQ(c->GetPixel(10, 9), clWhite);
    // Raw calls on the handle see the same objects.
    HDC dc = c->GetHandle();
    // The brush's colour also becomes the DC's background colour, so text or patterns drawn by raw
    // calls match the canvas.
    EXPECT_EQ(GetBkColor(dc), 0x0000FFu);
    // Pen and brush change after the handle was taken; the next drawing call must select the new
    // ones by itself. The frame runs from 10 to 19, because 20 is outside.
    c->GetPen()->SetColor(clBlue);
    c->GetBrush()->SetColor(clLime);
    c->Rectangle(10, 10, 20, 20);
    EXPECT_EQ(c->GetPixel(10, 10), clBlue);
    EXPECT_EQ(c->GetPixel(19, 19), clBlue);
    EXPECT_EQ(c->GetPixel(15, 15), clLime);
    EXPECT_EQ(c->GetPixel(20, 20), clWhite);
    // A line leaves out its end point: pixel 9 is blue and pixel 10 is not, though the pen
    // position moves to 10.
    c->MoveTo(0, 30);
    c->LineTo(10, 30);
    EXPECT_EQ(c->GetPenPos(), Point(10, 30));
    EXPECT_EQ(c->GetPixel(9, 30), clBlue);
    EXPECT_EQ(c->GetPixel(10, 30), clWhite);
    // A system colour is resolved on the way in, so the pixel reads back as the plain colour of
    // the same value, 0xC0C0C0.
    c->SetPixel(35, 35, clBtnFace);
    EXPECT_EQ(c->GetPixel(35, 35), clSilver);
}

TEST(Canvas, HatchedBrushKeepsItsGapsTransparent) {
    auto b = White(16, 16);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clBlack);
    c->GetBrush()->SetStyle(bsBDiagonal);
    c->FillRect(Rect(0, 0, 16, 16));
    // The hatch repeats every 8 pixels, and in the first cell its line runs where x + y is 7.
    // Pixels off that line must keep the bitmap's white.
    EXPECT_EQ(c->GetPixel(7, 0), clBlack);
    EXPECT_EQ(c->GetPixel(0, 7), clBlack);
    EXPECT_EQ(c->GetPixel(0, 0), clWhite);
    EXPECT_EQ(c->GetPixel(1, 1), clWhite);
}

TEST(Canvas, XorPenTwiceRestores) {
    auto b = White(30, 30);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clTeal);
    // Only the left half is teal, so the line from 2 to 28 crosses two colours and has to restore
    // both.
    c->FillRect(Rect(0, 0, 15, 30));
    auto snapshot = [&] {
        std::vector<TColor> v;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x) v.push_back(c->GetPixel(x, y));
        return v;
    };
    auto before = snapshot();
    // XOR with black leaves a pixel as it is and XOR with white inverts it, so the dots of the
    // black pen do nothing and the gaps, in the brush's white, do the work. Either way a second
    // pass undoes the first, provided the pattern starts at the same point, hence the MoveTo in
    // each round.
    c->GetPen()->SetMode(pmXor);
    c->GetPen()->SetStyle(psDot);
    c->GetPen()->SetColor(clBlack);
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(clWhite);
    for (int i = 0; i < 2; ++i) {
        c->MoveTo(2, 5);
        c->LineTo(28, 5);
    }
    EXPECT_EQ(snapshot(), before);
    c->GetPen()->SetMode(pmCopy);
    c->GetBrush()->SetColor(clWhite);
    // The focus rectangle is drawn by XOR even though the pen is back in copy mode: once it shows,
    // twice it is gone.
    c->DrawFocusRect(Rect(3, 3, 20, 20));
    EXPECT_NE(snapshot(), before);
    c->DrawFocusRect(Rect(3, 3, 20, 20));
    EXPECT_EQ(snapshot(), before);
}

TEST(Canvas, TextMovesThePenAndTextRectClipsAndFills) {
    auto b = White(80, 30);
    TCanvas* c = b->GetCanvas();
    c->GetFont()->SetName(u"宋体");
    c->GetFont()->SetSize(9);
    // At 9 points this font is 12 pixels high and its Chinese characters 12 wide, so two take 24.
    // Latin letters take half that, 6 each. The text height is the whole line's, 13, whatever the
    // letters.
    EXPECT_EQ(c->TextWidth(u"中文"), 24);
    EXPECT_EQ(c->TextHeight(u"Wg"), 13);
    EXPECT_EQ(c->TextExtent(u"ab"), (TSize{12, 13}));
    c->GetBrush()->SetStyle(bsClear);
    c->TextOut(5, 5, u"中文");
    // TextOut moves the pen to the end of the text, 5 + 24 = 29, and leaves its height alone.
    EXPECT_EQ(c->GetPenPos(), Point(29, 5));
    // The brush was clear; giving it a colour makes it solid, so TextRect fills its rectangle
    // before drawing. The four characters would reach from 42 to 90 but stop at the right edge,
    // which leaves column 60 white.
    c->GetBrush()->SetColor(clYellow);
    c->TextRect(Rect(40, 0, 60, 20), 42, 2, u"中文中文");
    EXPECT_EQ(c->GetPixel(40, 0), clYellow);
    EXPECT_EQ(c->GetPixel(59, 19), clYellow);
    EXPECT_EQ(c->GetPixel(60, 5), clWhite);
    b->GetCanvas()->GetBrush()->SetStyle(bsClear);
    c->TextRect(Rect(0, 20, 10, 30), 0, 20, u"中文");
    EXPECT_EQ(c->GetPixel(12, 25), clWhite);  // clipped at 10
}

TEST(Canvas, AttachesToAnyDC) {
    // A new memory DC has only a one-pixel monochrome bitmap, so one in colour must be selected
    // before anything can be drawn and read back.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bmp = CreateBitmap(10, 10, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    {
        TCanvas c;
        // A canvas without a handle refuses to draw with an exception and does not ignore the
        // call.
        EXPECT_THROW(c.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
        c.SetHandle(dc);
        c.GetBrush()->SetColor(clBlue);
        c.FillRect(Rect(0, 0, 5, 5));
        EXPECT_EQ(GetPixel(dc, 4, 4), 0xFF0000u);
        // Detaching gives the DC back without deleting it, so the test can go on using it and must
        // free it itself.
        c.SetHandle(nullptr);
    }
    // The canvas put the stock objects back before letting go.
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(NULL_BRUSH));
    // GDI does not delete a bitmap that is still selected into a DC, so the old one goes back in
    // first.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
}

TEST(Canvas, CopyRectDrawAndBrushCopy) {
    // The source is fuchsia with a black square from 2 to 5 in both directions; every pixel
    // checked below follows from that.
    auto src = White(8, 8);
    src->GetCanvas()->GetBrush()->SetColor(clFuchsia);
    src->GetCanvas()->FillRect(Rect(0, 0, 8, 8));
    src->GetCanvas()->GetBrush()->SetColor(clBlack);
    src->GetCanvas()->FillRect(Rect(2, 2, 6, 6));
    auto dst = White(32, 32);
    TCanvas* c = dst->GetCanvas();
    // Stretched to twice its size, the square covers 4 to 11, so 12 is fuchsia again.
    c->CopyRect(Rect(0, 0, 16, 16), src->GetCanvas(), Rect(0, 0, 8, 8));
    EXPECT_EQ(c->GetPixel(0, 0), clFuchsia);
    EXPECT_EQ(c->GetPixel(4, 4), clBlack);
    EXPECT_EQ(c->GetPixel(11, 11), clBlack);
    EXPECT_EQ(c->GetPixel(12, 12), clFuchsia);
    // The key colour shows the brush.
    c->GetBrush()->SetColor(clBtnFace);
    // Without stretching, (16, 16) comes from the source's corner, the key colour, and shows the
    // brush; (19, 19) comes from (3, 3) inside the square and stays black.
    c->BrushCopy(Rect(16, 16, 24, 24), src.get(), Rect(0, 0, 8, 8), clFuchsia);
    EXPECT_EQ(c->GetPixel(16, 16), clSilver);
    EXPECT_EQ(c->GetPixel(19, 19), clBlack);
    // A transparent bitmap leaves its key colour's pixels alone.
    dst->GetCanvas()->GetBrush()->SetColor(clWhite);
    c->FillRect(Rect(0, 0, 32, 32));
    src->SetTransparent(true);
    // The key colour is taken from the bitmap itself, as none was set. The mask keeps the top byte
    // out of the comparison.
    EXPECT_EQ(src->GetTransparentColor() & 0xFFFFFF, clFuchsia);  // bottom-left pixel
    c->Draw(24, 24, src.get());
    EXPECT_EQ(c->GetPixel(24, 24), clWhite);
    EXPECT_EQ(c->GetPixel(27, 27), clBlack);
    // Transparency must hold when stretched as well: (1, 1) comes from the key-coloured corner and
    // (8, 8) from the black square.
    c->StretchDraw(Rect(0, 0, 16, 16), src.get());
    EXPECT_EQ(c->GetPixel(1, 1), clWhite);
    EXPECT_EQ(c->GetPixel(8, 8), clBlack);
}

TEST(Canvas, ChangeEventsBracketDrawing) {
    auto b = White(4, 4);
    int changing = 0, changed = 0, bitmapChanged = 0;
    b->OnChange = [&](TObject*) { ++bitmapChanged; };
    b->GetCanvas()->OnChanging = [&](TObject*) { ++changing; };
    // The bitmap hears of drawing through its canvas's OnChange. A handler put in its place has to
    // call the one it replaced, or the bitmap's own OnChange would never be raised.
    TNotifyEvent keep = b->GetCanvas()->OnChange;
    b->GetCanvas()->OnChange = [&](TObject* s) {
        ++changed;
        keep(s);
    };
    b->GetCanvas()->FillRect(Rect(0, 0, 2, 2));
    EXPECT_EQ(changing, 1);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(bitmapChanged, 1);
    // Locks are counted, so each Lock needs its Unlock.
    b->GetCanvas()->Lock();
    EXPECT_EQ(b->GetCanvas()->GetLockCount(), 1);
    b->GetCanvas()->Unlock();
}

TEST(Palettes, CopyAndTheSixteenColourPalette) {
    HPALETTE sys = SystemPalette16();
    PALETTEENTRY e[16];
    ASSERT_EQ(GetPaletteEntries(sys, 0, 16, e), 16u);
    EXPECT_EQ(e[7].peRed, 192);
    EXPECT_EQ(e[15].peBlue, 255);
    // The copy is a palette of its own with the same sixteen entries, flags included, and is the
    // caller's to delete.
    HPALETTE copy = CopyPalette(sys);
    ASSERT_NE(copy, sys);
    PALETTEENTRY c[16];
    GetPaletteEntries(copy, 0, 16, c);
    EXPECT_EQ(std::memcmp(c, e, sizeof e), 0);
    DeleteObject(copy);
    DeleteObject(sys);  // the library's own palette survives
    // Without a buffer, GetPaletteEntries only returns the number of entries, which is enough to
    // show that the palette is still alive.
    EXPECT_EQ(GetPaletteEntries(sys, 0, 0, nullptr), 16u);
    EXPECT_EQ(CopyPalette(nullptr), nullptr);
}
