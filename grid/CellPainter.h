// The cell painter: one cell drawn completely (background, lines and frames or a 3-D face,
// picture, text, hint mark, buttons, focus look) from its resolved look, onto a device by
// the precedence rules it was made with. The grid holds one for its own pixels; print holds
// one for the page. Which look wins lives in the rules, where the drawing lands in the device.
#pragma once

#include <functional>

#include "CellDevice.h"
#include "CellPaintRules.h"
#include "GridTypes.h"

namespace tarvex {

class TBitmap;
class TCanvas;
class TCellData;
class TCellInfo;
class TControl;
class TCustomRyxGrid;
class TFont;
class TGraphic;
class TRyxColumn;
struct TCellLook;
struct TVerticalLayout;

// The painter's input for one cell, with or without its object, in the painter's pixels.
struct TCellPaint {
    TCanvas* Canvas = nullptr;
    const TCellLook* Look = nullptr;
    TCellData* Data = nullptr;  // the override record the look was resolved with
    Integer Row = 0, Col = 0;
    TPoint Origin;  // subtracted from the grid's cell rectangles
    TRect CellRect, InnerRect;
    TColor BackColor = clWhite;
    TColor SavedBrush = clWhite;
    bool Monochrome = false;
    bool Selected = false;
    bool Focused = false;
    bool OnScreen = false;
    bool Tint = false;  // the fill takes the selection tint
    bool PaintBack = true;  // backgrounds and the focus look are painted
    bool HintAnywhere = false;  // the hint mark is drawn off screen too
    // The lines and frames are drawn with the body; a caller that paints every body of a
    // region before any line (so that no body covers a neighbour's frame) clears it and
    // paints them through PaintCellLines.
    bool Lines = true;
    bool FontReady = false;  // the canvas holds the cell's text font
};

// The painter's input for one title cell, of a title panel or of paper's title band, on the
// device. The panels and print decide what goes in; the painter draws it one way.
struct TTitlePaint {
    TCanvas* Canvas = nullptr;
    TControl* Panel = nullptr;  // the title panel, under which OnDrawTitle's drawing shows; nil: none
    TRect Rect;
    WideString Caption;
    Integer TextTopOff = 0;  // room kept above the caption: non-zero puts it on the bottom line
    TAlignment Alignment = taCenter;
    TFont* Font = nullptr;  // nil: the canvas font stays
    TBitmap* SortBmp = nullptr;
    TBitmap* FilterBmp = nullptr;
    TColor FaceColor = clBtnFace;
    TColor LineColor = clBlack;
    TColor SkipFillColor = TColor(-1);  // the face is not filled in this colour; -1 always fills
    bool Selected = false;  // the title's whole row or column is selected
    bool ColumnTitle = true;
    bool Monochrome = false;  // no face, lines in black
};

class TCellPainter {
public:
    // Device is kept by reference: it outlives the painter (the grid and print own both).
    TCellPainter(TCustomRyxGrid* Grid, const TCellDevice& Device, const TCellPaintRules& Rules)
        : FGrid(Grid), FDevice(&Device), FRules(Rules) {}
    TCellPainter(const TCellPainter&) = delete;
    TCellPainter& operator=(const TCellPainter&) = delete;

    TCustomRyxGrid* Grid() const { return FGrid; }
    const TCellDevice& Device() const { return *FDevice; }
    const TCellPaintRules& Rules() const { return FRules; }
    // Print's settings change between jobs: it hands the painter its rules afresh.
    void SetRules(const TCellPaintRules& Rules) { FRules = Rules; }

    // --- Looks ---------------------------------------------------------------------------------------
    // L, resolved for its position, settled by what Rules decide over all of its sources.
    // Print settles its looks once, where its attribute reads share them with its painter.
    static void SettleLook(const TCellPaintRules& Rules, TCustomRyxGrid* Grid, TCellLook& L);

    // --- Whole cells ---------------------------------------------------------------------------
    // The whole drawing of one cell from its resolved look, with or without a cell object;
    // true when an automatic row height changed instead.
    bool PaintCell(TCellPaint& P);
    // PaintCell's text stage, once the body is painted: the corner texts of a diagonal line,
    // rich, word-wrapped or single-line text; true as PaintCell.
    bool PaintCellTexts(TCellPaint& P);
    // The lines and frames of a cell painted without them, unless its 3-D face replaces them.
    void PaintCellLines(TCellPaint& P);
    // How the text stage asks for a shown text, for word-wrapped text when Wrapped.
    TShownTextOptions PaintedText(bool Wrapped) const;
    // Whether a cell's 3-D face replaces its lines and frames.
    bool FaceReplacesLines(const TCellLook& L, bool Monochrome) const;
    // Whether the position before (ARow, ACol) across (or down, when Down) is 3-D.
    bool Preceding3D(Integer ARow, Integer ACol, bool Down);
    // The body of the cell stays inside its four lines: its fill, focus look and text, and
    // no picture, face, hint mark, button or diagonal line.
    bool BodyInsideLines(const TCellPaint& P) const;

    // --- Lines and frames (CellPainterFrames.cpp) ------------------------------------------------
    // The outline of one cell object (a merged block's) or slot: the sides on its edges as
    // lines, frames or, switched off, in a background colour, their ends moved where they meet
    // the lines around.
    struct TCellFrame {
        TRect Rect;  // the block in the painter's pixels
        TPoint Origin;  // subtracted from the grid's cell rectangles
        Integer Row = 0, Col = 0;  // the block's master, or the slot
        bool Slot = false;
        bool KeepTop = true, KeepBottom = true;  // false: a slot's line hidden between grouped rows
        bool Monochrome = false, Selected = false, Focused = false;
        TColor BackColor = clWhite;  // what a selected or focused cell was filled with
        TCellData* Data = nullptr;  // the master's or slot's override record
    };
    void PaintCellFrame(TCanvas* Canvas, const TCellFrame& F);
    // The end offsets of (Row, Col)'s sides, as TCellDevice::Joints gives them, at a device
    // scale: at each corner the heaviest of the four arms (read from Device's looks; -2
    // beyond Area, whose rows run Left..Right and columns Top..Bottom, -1 switched off, 0 a
    // line, else the frame's width) runs through by half its width scaled by ScaleX across or
    // ScaleY down, and the others stop short of it by as much.
    static void ScaledJoints(const TCellDevice& Device, TCustomRyxGrid* Grid, Integer Row, Integer Col, TCellData* Data,
                             const bool (&Sides)[4], const TRect& Area, double ScaleX, double ScaleY,
                             Integer (&Off)[8]);
    // The heaviest of four arm weights (west, north, east, south), 1..4, the earlier on a tie.
    static Integer DominantArm(Integer West, Integer North, Integer East, Integer South);
    // The offset of one end of arm Drawn (1..4 as DominantArm) at a corner of arm weights W.
    static Integer ScaledCrossOff(Integer Drawn, const Integer (&W)[4], double Scale);

    // --- Texts -------------------------------------------------------------------------------------
    // Word-wrapped text with the look's margins and alignments; Rect (the cell) in the
    // painter's pixels. True when an automatic row height changed instead.
    bool DrawWrappedText(TCanvas* Canvas, const TCellLook& L, const WideString& Text, const TRect& Rect);
    // Word-wrapped text aligned and clipped in Rect; Measured is the text's height on the
    // device when already known, else -1.
    void PaintWrappedText(TCanvas* Canvas, const WideString& Text, const TRect& Rect, TAlignment Horz,
                          TVerAlignment Vert, Integer Measured = -1) const;
    // Text laid out in vertical columns (measured at the painter's size), placed in Rect.
    void PaintVerticalLayout(TCanvas* Canvas, const TVerticalLayout& Layout, Integer Space, const TRect& Rect,
                             TAlignment Horz, TVerAlignment Vert) const;
    // A ledger's digit columns, ruled leftward from Columns.Right over Columns' height;
    // Clip and TextY on the device. Without Lines the columns are not ruled and the decimal
    // point is written.
    void PaintLedger(TCanvas* Canvas, bool Lines, const TRect& Columns, const TRect& Clip, Integer TextY,
                     TColor DecimalColor, TColor ThousandColor, const AnsiString& Symbol, const WideString& Text,
                     double Value, AnsiChar MaskChar, bool Chinese) const;

    // --- Pictures (CellPainterPictures.cpp) --------------------------------------------------------
    // A cell's picture, check box or radio items inside the graphic margins of Rect (the
    // cell in the painter's pixels), placed, stretched or tiled on the device. PictureRect
    // and the answer as the grid's DrawGraphic.
    bool PaintCellPicture(TCanvas* Canvas, const TCellLook& L, const TRect& Rect, TRect& PictureRect);
    // Whether a picture may show in a cell of Column (Cell, when the cell has an object): its own
    // or its column's, its field's, or an image of the grid's list. Check boxes and radio items
    // are the cell type's.
    static bool MayShowPicture(const TCustomRyxGrid* Grid, TCellInfo* Cell, const TRyxColumn& Column);

    // --- Titles (TitleCell.cpp) ---------------------------------------------------------------------
    // One title cell: its face (or the application's OnDrawTitle drawing), filter and sort
    // bitmaps, its lines and its caption, in the device's font.
    void PaintTitleCell(const TTitlePaint& T);

private:
    // One line of a cell's text: plain, shrunk, turned or in a ledger's digit columns.
    struct TLineText {
        WideString Text;
        TRect TextRect;  // inside the text margins
        TRect FrameRect;  // inside the lines and frames
        TAlignment Horz = taLeftJustify;
        TVerAlignment Vert = vtaTop;
        Integer Angle = 0;
        bool Shrink = false;
        bool Ledger = false;
        bool LedgerLines = false;  // the cell's print-currency-line switch
        bool Number = false;  // a number narrowed to fit rather than cut
        bool Capital = false;  // the digits as capital Chinese numerals
        AnsiChar PasswordChar = 0;
    };

    // The colour a cell is filled with: its look's back colour, OnDrawCellColor and the
    // override record's colour in the order the rules give.
    TColor CellFillColor(const TCellLook& L);
    // The canvas made ready for one cell: solid pen and brush in copy mode, the pen one pixel
    // in the line colour and the brush in the fill colour, black on white when Monochrome.
    // Answers the fill colour.
    TColor PrepareCellCanvas(TCanvas* Canvas, const TCellLook& L, bool Monochrome);
    // The colour a cell's hatch is laid in: its bias colour, or the rules' colour for a slot
    // whose override record leaves the bias colour alone.
    TColor HatchColor(const TCellLook& L) const;
    // The alignments and vertical spacing of a cell's text: its look's, OnGetAlignment's and
    // the override record's, in the order the rules give.
    void TextAlignment(const TCellLook& L, bool Wrapped, TAlignment& Horz, TVerAlignment& Vert, Integer& Space);
    void PaintLineText(TCanvas* Canvas, TLineText T);
    // The ink of a cell's text: a hyperlink's in the rules' link colour, any in black where
    // the rules ask for it.
    void ApplyTextInk(TFont* Font, TCellType Type) const;
    // The colour of a cell's 3-D face; Fill is the colour the cell was filled with.
    TColor FaceColor(const TCellLook& L, TColor Fill) const;
    // The diagonal line of a cell with a text in each of its two corners, in the look's bias pen;
    // Margins holds the four text margins.
    void PaintCornerTexts(TCanvas* Canvas, const TCellLook& L, const TRect& Cell, const WideString& LeftText,
                          const WideString& RightText, const TRect& Margins) const;
    // Area covered from its top-left corner with Graphic stretched to the tile size, each
    // tile on the device.
    void PaintPictureTiles(TCanvas* Canvas, TGraphic* Graphic, const TRect& Area, Integer TileWidth,
                           Integer TileHeight) const;
    // The rectangle inside a cell's lines and frames: a side with its line and frame on is
    // inset by the frame's width, any other by one pixel.
    static TRect InsideFrames(const TCellLook& L, const TRect& Cell);
    // R filled in the brush's colour; a hatch style (bsClear fills solid) then lays its
    // pattern over the fill in HatchColor, without an outline.
    static void PaintCellFill(TCanvas* Canvas, const TRect& R, TBrushStyle Style, TColor HatchColor);
    // The application's OnDrawCell drawing of a cell, recorded at the cell's size (Cell, in
    // the painter's pixels) on a canvas in the device's font and played onto the device,
    // clipped to the cell when Clip; true when the handler took the drawing over.
    bool PaintDrawCellEvent(TCanvas* Canvas, const TCellLook& L, const TRect& Cell, bool Monochrome, bool Clip);
    // What Draw paints on a recording at R's size (the painter's pixels; Draw gets the
    // recording and its whole rectangle), played onto the device over R, clipped to it when
    // Clip: a drawing laid out at the grid's size that scales with the page.
    void PaintRecorded(TCanvas* Canvas, const TRect& R, bool Clip,
                       const std::function<void(TCanvas*, const TRect&)>& Draw) const;
    void PaintCellBorders(TCellPaint& P);
    // Whether a slot of a grouped column keeps its top and bottom lines inside its group.
    void GroupLines(Integer ARow, Integer ACol, bool& KeepTop, bool& KeepBottom);
    void PaintCellBackground(TCellPaint& P, TBrushStyle Style, TColor BiasColor);
    void PrepareCellFont(TCellPaint& P, TFont* Font, TCellType Type);
    // The cell's text font on the canvas, once per cell.
    void CellTextFont(TCellPaint& P);
    void PaintCellRichText(TCellPaint& P, const TRect& TextRect);
    bool FireDrawCell(TCellPaint& P);
    void PaintCellButtons(TCanvas* Canvas, const TRect& R, TCellType Type);
    void PaintCellText(TCellPaint& P, WideString Text, TRect TextRect, const TRect& FrameRect);

    TCustomRyxGrid* FGrid;
    const TCellDevice* FDevice;
    TCellPaintRules FRules;
};

}  // namespace tarvex
