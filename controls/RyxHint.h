// Balloon hints: TCariHint draws a hint as a balloon (a rounded body with a tail pointing at
// a screen point) or as a plain rectangle into a bitmap, takes the outline of what it drew as
// its window's shape, keeps itself inside the work area and can hide itself after a pause.
// TRyxHint, a settings component on the main form, gives every TCariHint its colours, font,
// direction, alignment, style, title, picture and events.
#pragma once

#include <functional>
#include <memory>

#include "../platform/vcl/HintWindow.h"

namespace tarvex {

enum THintDirection : uint8_t { hdUpLeft, hdUpRight, hdDownLeft, hdDownRight };
enum THintStyle : uint8_t { hsNormal, hsCariHint, hsAuto };

class TRyxHint;
using TOwnerDraw = std::function<void(TRyxHint* RyxHint, TCanvas* Canvas, const TRect& Rect, const WideString& Text)>;
using TMeasureRect = std::function<void(TRyxHint* RyxHint, TRect& Rect, const WideString& Text)>;
using TBeforeHintEvent = std::function<void(TRyxHint* RyxHint, const TRect& Rect, const WideString& Text)>;

class TRyxHint : public TComponent {
public:
    explicit TRyxHint(TComponent* AOwner);
    ~TRyxHint() override;
    TColor GetBackColor() const { return FBackColor; }
    void SetBackColor(TColor Value) { FBackColor = Value; }
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value) { FBorderColor = Value; }
    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value);
    THintDirection GetDirection() const { return FDirection; }
    void SetDirection(THintDirection Value) { FDirection = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    TBitmap* GetGraphic() const { return FGraphic.get(); }
    void SetGraphic(TBitmap* Value);
    const WideString& GetTitle() const { return FTitle; }
    void SetTitle(const WideString& Value) { FTitle = Value; }
    THintStyle GetHintStyle() const { return FHintStyle; }
    void SetHintStyle(THintStyle Value) { FHintStyle = Value; }

    TOwnerDraw OnOwnerDraw;
    TMeasureRect OnMeasureRect;
    TBeforeHintEvent OnBeforeHint;

protected:
    void Loaded() override;

private:
    void GraphicChange(TObject* Sender);
    // Makes balloons the application's hint window (at run time, not while designing).
    void InstallHintWindow();
    // The application's hint window takes the font.
    void UpdateFont();
    TColor FBackColor = TColor(0xFF000018);   // clInfoBk
    TColor FBorderColor = 0;
    std::unique_ptr<TFont> FFont;
    THintDirection FDirection = hdDownRight;
    TAlignment FAlignment = taLeftJustify;
    std::unique_ptr<TBitmap> FGraphic;
    WideString FTitle;
    THintStyle FHintStyle = hsNormal;
};

class TCariHint : public THintWindow {
public:
    enum TVAlignMent : uint8_t { vtaTopJustify, vtaBottomJustify, vtaCenter };
    // What one show worked out, in screen coordinates.
    struct TPlacement {
        TRect Body, Window;
        TPoint Tail[3];
        THintDirection Direction = hdUpLeft;
        bool Balloon = false;
    };

    explicit TCariHint(TComponent* AOwner);
    ~TCariHint() override;

    void ActivateHint(const TRect& Rect, const WideString& Hint) override;
    // Draws and shows the hint for the screen point; HidePause > 0 hides it that many
    // milliseconds later (or at the first input), through a message loop of its own.
    void ActivateHintPos(const WideString& AHint, const TPoint& HintPos, int HidePause);
    void CancelHint();
    THintDirection GetDirection() const { return FDirection; }
    void SetDirection(THintDirection Value);
    TBitmap* GetGraphic() const { return FGraphic.get(); }
    void SetGraphic(TBitmap* Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value) { FAlignment = Value; }
    THintStyle GetHintStyle() const { return FHintStyle; }
    void SetHintStyle(THintStyle Value) { FHintStyle = Value; }
    const WideString& GetCaption() const { return FCaption; }
    const TPlacement& GetPlacement() const { return FPlacement; }
    TBitmap* GetPicture() const { return TempBmp.get(); }

    TNotifyEvent OnCancelHint;

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void Dispatch(TMessage& Message) override;
    TRyxHint* FindRyxHint();
    THintDirection GetHintDirection(const TRect& WorkArea, int W, int H, TPoint Pos, bool Balloon);
    TRect GetTextRect(TCanvas* Canvas, const std::vector<WideString>& Lines, const TRect& Rect, TAlignment Alignment,
                      TVAlignMent VAlign);
    void DrawHintText(TCanvas* Canvas, const TRect& Rect, const WideString& Text, bool Balloon);
    void GraphicChange(TObject* Sender);
    void StopTimer();
    void HintNotify(TMessage& Message);

private:
    TSize MeasureHintRect(TCanvas* Canvas, const WideString& Text, int Gw, int Gh, bool Balloon);
    void PlaceHint(int W, int H, TPoint Pos, bool Balloon);

    std::unique_ptr<TBitmap> TempBmp;
    TRyxHint* FRyxHint = nullptr;
    THintDirection FDirection = hdUpLeft;
    bool FModified = false;
    std::unique_ptr<TBitmap> FGraphic;
    bool FUpdating = false;
    TAlignment FAlignment = taLeftJustify;
    THintStyle FHintStyle = hsAuto;
    WideString FCaption;
    TPlacement FPlacement;
};

}  // namespace tarvex
