/*
 * Builds a small colour window whose buttons store no colour value: the constructor paints each
 * colour into a glyph, and a click samples the glyph's centre pixel to get it back. Clicks, Escape
 * and loss of focus become SendMessage calls to the owner's window, with this palette's pointer as
 * WPARAM to identify the sender. ShowDefaultColor repaints the centre of the default glyph, so a
 * later click there reports the new colour.
 */
#include "ColorPalette.h"

#include "DropDownButton.h"
#include "../platform/user/User.h"
#include "../platform/user/VirtualKeys.h"

namespace tarvex {

const std::array<TColor, 40>& TfrmColor::PaletteColors() {
    // TColor keeps red in the low byte and blue in the high one: 0x0000FF is red. The position in
    // the table fixes the button's place, eight to a row.
    static const std::array<TColor, 40> colors{
        0x000000, 0x003399, 0x003333, 0x003300, 0x663300, 0x800000, 0x993333, 0x333333,
        0x000080, 0x0066FF, 0x008080, 0x008000, 0x808000, 0xFF0000, 0x996666, 0x808080,
        0x0000FF, 0x0099FF, 0x00CC99, 0x669933, 0xCCCC33, 0xFF6633, 0x800080, 0x969696,
        0xFF00FF, 0x00CCFF, 0x00FFFF, 0x00FF00, 0xFFFF00, 0xFFCC00, 0x663399, 0xC0C0C0,
        0xCC99FF, 0x99CCFF, 0x99FFFF, 0xCCFFCC, 0xFFFFCC, 0xFFCC99, 0xFF99CC, 0xFFFFFF};
    return colors;
}

namespace {

// A glyph: Frame pixels of grey around Fill. A button leaves out its glyph's colour of the
// lower left pixel: a grey fill gets a frame of another grey, so that the fill shows.
void FillGlyph(TBitmap* Glyph, int W, int H, TColor Fill, int Frame) {
    Glyph->SetSize(W, H);
    TCanvas* c = Glyph->GetCanvas();
    // Palette entry 15, 0x808080, equals clGray and so gets a clSilver frame. The frame colour
    // goes over the whole area first; painted second, it would cover the fill.
    c->GetBrush()->SetColor(Fill == clGray ? clSilver : clGray);
    c->FillRect(TRect{0, 0, W, H});
    c->GetBrush()->SetColor(Fill);
    c->FillRect(TRect{Frame, Frame, W - Frame, H - Frame});
}

}  // namespace

TfrmColor::TfrmColor(TComponent* AOwner) : TForm(AOwner) {
    SetVisible(false);
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetKeyPreview(true);
    SetClientWidth(160);
    SetClientHeight(135);
    OnKeyDown = [this](TObject* Sender, WORD& Key, TShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
    Panel1 = new TPanel(this);
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Shape1 = new TPanel(this);
    Shape1->SetParent(Panel1);
    Shape1->SetBevelOuter(bvNone);
    Shape1->SetColor(clBtnShadow);
    Shape1->SetBounds(3, 3, 155, 6);
    auto click = [this](TObject* Sender) { btnDefaultClick(Sender); };
    btnDefault = new TSpeedButton(this);
    btnDefault->SetParent(Panel1);
    btnDefault->SetFlat(true);
    btnDefault->SetBounds(8, 11, 145, 22);
    TBitmap glyph;
    FillGlyph(&glyph, 139, 18, clWhite, 2);
    btnDefault->SetGlyph(&glyph);
    btnDefault->OnClick = click;
    for (int n = 0; n < 40; ++n) {
        auto* b = new TSpeedButton(this);
        b->SetParent(Panel1);
        b->SetFlat(true);
        // For n = 10 the column is 2 and the row 1, giving x = 8 + 36 = 44 and y = 36 + 18 = 54.
        b->SetBounds(8 + 18 * (n % 8), 36 + 18 * (n / 8), 18, 18);
        // A one-pixel frame: a glyph of one colour throughout would be left out whole.
        FillGlyph(&glyph, 14, 14, PaletteColors()[size_t(n)], 1);
        b->SetGlyph(&glyph);
        b->OnClick = click;
        SpeedButtons[size_t(n)] = b;
    }
}

TfrmColor::~TfrmColor() = default;

void TfrmColor::ShowDefaultColor(TColor Color) {
    TBitmap copy;
    copy.Assign(btnDefault->GetGlyph());
    copy.GetCanvas()->GetBrush()->SetColor(Color);
    copy.GetCanvas()->FillRect(TRect{2, 2, copy.GetWidth() - 2, copy.GetHeight() - 2});
    btnDefault->SetGlyph(&copy);
}

HWND TfrmColor::OwnerWindow() const {
    auto* owner = dynamic_cast<TWinControl*>(GetOwner());
    if (!owner) throw EInvalidCast(u"Invalid class typecast");
    return owner->GetHandle();
}

void TfrmColor::btnDefaultClick(TObject* Sender) {
    auto* b = dynamic_cast<TSpeedButton*>(Sender);
    if (!b) return;
    TBitmap* g = b->GetGlyph();
    // The 139 by 18 glyph is read at (69, 9), a 14 by 14 one at (7, 7), both clear of the frame.
    const TColor color = g->GetCanvas()->GetPixel(g->GetWidth() / 2, g->GetHeight() / 2);
    SendMessage(OwnerWindow(), WM_COLORCHOSEN, reinterpret_cast<WPARAM>(this), LPARAM(color));
}

void TfrmColor::FormKeyDown(TObject*, WORD& Key, TShiftState) {
    if (Key == VK_ESCAPE) SendMessage(OwnerWindow(), WM_COLORCANCEL, reinterpret_cast<WPARAM>(this), 0);
}

void TfrmColor::Dispatch(TMessage& Message) {
    // The form processes the message before the owner hears of it. With WM_KILLFOCUS, WParam is
    // the window gaining the focus, passed on as LPARAM.
    TForm::Dispatch(Message);
    if (Message.Msg != WM_KILLFOCUS) return;
    if (auto* owner = dynamic_cast<TWinControl*>(GetOwner()))
        SendMessage(owner->GetHandle(), WM_COLORDEACTIVE, reinterpret_cast<WPARAM>(this), LPARAM(Message.WParam));
}

}  // namespace tarvex
