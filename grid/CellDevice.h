// Where the cell painter's drawing lands. The grid paints in its own pixels; paper maps each
// coordinate on its own (scaled, rounded half away from zero, then offset), so that cells
// that meet in the grid meet on the page, and draws its lines with its own pens.
#pragma once

#include <memory>

#include "../cells/Expression.h"
#include "../platform/rtl/Types.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

class TCanvas;
class TCellData;
class TCustomRyxGrid;
struct TCellLook;
struct TVerticalLayout;
class TFont;
class TLinePenCache;

// How a device renders, apart from where its drawing lands: the grid's own pixels by
// default; paper sets its own.
struct TCellRendering {
    // A dashed or dotted line is laid over a solid white one, so that its gaps show white;
    // paper leaves the gaps to the paper.
    bool BrokenLinesOverWhite = true;
    // A corner where two thick frames meet is copied one step inward, and a slot's bottom line
    // stops a pixel short after a switched-off right side: touch-ups of the grid's own pixels.
    bool TouchUpCorners = true;
    // The corners of a turned text box are rounded half away from zero (paper), else half to even.
    bool TurnRoundsHalfAway = false;
    // A rich text is laid out at the sheet's own size into a recording played onto the
    // device, so that it scales with the page (paper); else rendered onto the canvas.
    bool RichTextRecorded = false;
    // OnDrawCell draws on a recording at the cell's size, played onto the device so that it
    // scales with the page, clipped to the cell for a slot (paper); else the handler gets the
    // canvas clipped inside the cell's left and top lines.
    bool DrawCellRecorded = false;
    // Tiles are drawn one by one onto the device at its resolution (paper); else laid out in
    // a bitmap of the picture area first.
    bool TilesOnDevice = false;
    // A solid white fill is left to the paper, which is white already.
    bool WhiteLeftToPaper = false;
    // A transparent bitmap is laid over a fresh white bitmap and drawn opaque (paper, which
    // is white); else the cell's fill shows through it.
    bool TransparentOnWhite = false;
    // A face in the first row or column rises where the grid's top or left panel shows
    // (paper has no panels).
    bool FaceRisesUnderPanels = true;
    // The captions of a radio cell holding the focus turn white while the selection is
    // active (paper shows no focus).
    bool FocusedRadioWhite = true;
    // The editing buttons agoAlwaysShowButton shows (paper shows none).
    bool CellButtons = true;
    // A title cell draws its whole outline, from its bottom-left corner round (paper); else
    // its right and bottom lines, the title before it and the panel's edge giving the others.
    bool TitleOutlineClosed = false;
};

class TCellDevice {
public:
    TCellDevice() = default;
    TCellDevice(Integer DstX, Integer DstY, double ScaleX, double ScaleY, Integer Zoom)
        : FDstX(DstX), FDstY(DstY), FScaleX(ScaleX), FScaleY(ScaleY), FZoom(Zoom) {}
    TCellDevice(const TCellDevice&) = delete;
    TCellDevice& operator=(const TCellDevice&) = delete;
    virtual ~TCellDevice() = default;
    // The device moved and scaled anew: a page's regions each land elsewhere.
    void Place(Integer DstX, Integer DstY, double ScaleX, double ScaleY, Integer Zoom) {
        FDstX = DstX;
        FDstY = DstY;
        FScaleX = ScaleX;
        FScaleY = ScaleY;
        FZoom = Zoom;
    }

    const TCellRendering& Rendering() const { return FRendering; }
    // A length across and down on the device.
    // The screen's own scale is taken as it is: rounding a whole number changes nothing.
    Integer Width(Integer V) const { return FScaleX == 1.0 ? V : Integer(RoundHalfAway(V * FScaleX)); }
    Integer Height(Integer V) const { return FScaleY == 1.0 ? V : Integer(RoundHalfAway(V * FScaleY)); }
    Integer X(Integer V) const { return Width(V) + FDstX; }
    Integer Y(Integer V) const { return Height(V) + FDstY; }
    TRect Map(const TRect& R) const { return TRect{X(R.Left), Y(R.Top), X(R.Right), Y(R.Bottom)}; }
    // R with its left and top edges moved inward by lengths of the painter's, each scaled on
    // its own, so that an inset is as wide wherever the cell lies.
    TRect MapInset(const TRect& R, Integer Left, Integer Top) const {
        TRect m = Map(R);
        m.Left += Width(Left);
        m.Top += Height(Top);
        return m;
    }
    // A width measured on the device, in the painter's pixels.
    Integer Unscaled(Integer Width) const { return Integer(RoundHalfAway(Width / FScaleX)); }
    // A length of the grid's own (a ledger column) at the zoom the cell rectangles are laid out at.
    Integer Zoomed(Integer Length) const { return Integer(RoundHalfAway(FZoom * Length / 100.0)); }
    // The same cut toward zero: a picture's margins and sizes.
    Integer ZoomedCut(Integer Length) const { return FZoom == 100 ? Length : Integer(Int64(Length) * FZoom / 100); }
    // A glyph's length of the grid's own (a radio item's box and gaps) zoomed and scaled onto
    // the device in one step, across and down.
    Integer GlyphWidth(Integer V) const { return Integer(RoundHalfAway(FZoom * V * FScaleX / 100.0)); }
    Integer GlyphHeight(Integer V) const { return Integer(RoundHalfAway(FZoom * V * FScaleY / 100.0)); }

    // A cell line from A to B in the canvas pen's look; Side 1..4 as the grid's LineTo.
    virtual void Line(TCanvas* Canvas, TPoint A, TPoint B, Integer Side) const = 0;
    // One cell line between two device points in a square-ended pen Width wide, its ends
    // pulled back by half the width so that it covers exactly P1 to P2; Side as Line.
    void Stroke(TCanvas* Canvas, TPoint P1, TPoint P2, Integer Side, Integer Width, TColor Color,
                TPenStyle Style) const;
    // A one-pixel rule between a ledger cell's digit columns.
    virtual void Rule(TCanvas* Canvas, TPoint A, TPoint B) const = 0;
    // A side of a cell's outline, as Line, its two ends moved along it by Off1 and Off2 device
    // pixels where it meets the lines around; by default moved before the mapping.
    virtual void FrameLine(TCanvas* Canvas, TPoint A, TPoint B, Integer Side, Integer Off1, Integer Off2) const;
    // How far the ends of (Row, Col)'s sides move where they meet the lines around, in device
    // pixels, for the sides Sides marks (left, top, right, bottom): Off holds the left line's
    // top and bottom end, the top line's left and right, the right line's top and bottom, the
    // bottom line's left and right. Data is the position's override record, or nil. By default
    // the grid's own joints, arms beyond the grid absent.
    virtual void Joints(TCustomRyxGrid* Grid, Integer Row, Integer Col, TCellData* Data, const bool (&Sides)[4],
                        Integer (&Off)[8]) const;
    // The look of (Row, Col) with the override record Data (nil: OnGetCellData's for the
    // position) where the painter reads lines and frames from looks; valid until the next call.
    virtual const TCellLook& Look(TCustomRyxGrid* Grid, Integer Row, Integer Col, TCellData* Data) const;
    // The grid's background picture under Area (a cell in the painter's pixels, Origin the
    // painter's offset from the grid's own), Tint for the selection tint.
    virtual void BackGround(TCustomRyxGrid* Grid, TCanvas* Canvas, const TRect& Area, TPoint Origin,
                            bool Tint) const;
    // The canvas font for a cell's glyph captions: Font with the override record's attributes,
    // at the device's size.
    virtual void AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) const = 0;
    // The columns of a vertical Text in Font, in the painter's pixels, for a box Height
    // tall. By default measured on Canvas, whose font is already the device's.
    virtual void LayoutVertical(TCanvas* Canvas, TFont* Font, const WideString& Text, Integer Space, Integer Height,
                                TVerticalLayout& Layout) const;

protected:
    Integer FDstX = 0, FDstY = 0;
    double FScaleX = 1, FScaleY = 1;
    Integer FZoom = 100;
    TCellRendering FRendering;

    // A square-ended geometric pen for Stroke, kept for the next line of the same kind.
    HPEN LinePen(DWORD Style, Integer Width, COLORREF Color) const;

private:
    // Made on first need; shared_ptr frees a type this light header leaves incomplete.
    mutable std::shared_ptr<TCellLook> FLook;
    mutable std::shared_ptr<TLinePenCache> FPen;
};

// The grid's own pixels, on its window or a printer or metafile canvas through DrawPrn.
class TGridCellDevice : public TCellDevice {
public:
    explicit TGridCellDevice(TCustomRyxGrid* Grid) : FGrid(Grid) {}
    void Line(TCanvas* Canvas, TPoint A, TPoint B, Integer Side) const override;
    void Rule(TCanvas* Canvas, TPoint A, TPoint B) const override;
    void AssignFont(TCanvas* Canvas, TFont* Font, const TCellData* Data) const override;

private:
    TCustomRyxGrid* FGrid;
};

}  // namespace tarvex
