// What painting a cell does differently on screen and on paper, in one place. The grid's
// own drawing (its window, and printer or metafile canvases through DrawPrn) paints with the
// defaults; the print component fills in its own from its settings.
#pragma once

#include "../platform/vcl/Graphics.h"

namespace tarvex {

struct TCellPaintRules {
    // Looks: what wins over every source of a resolved look (TCellPainter::SettleLook).
    // A position beyond the columns without a cell object shows white, without thousand
    // separators (paper); the grid paints no such position.
    bool BeyondColumnsWhite = false;
    // The sides inside a merged block have no lines, whatever the override record says
    // (paper, which reads each side from its position's look); the grid draws a block's
    // outline alone.
    bool MergedLinesOnOutline = false;

    // Lines and frames.
    // A cell object's lines and frames are drawn at all (paper: only with its grid-line switch).
    bool CellLines = true;
    // A side's line is read from its position's look with the block's override record, its
    // frame from the look with the position's own record (paper); the grid reads every side of
    // a block from its cells with the block's record, a slot's from the record alone.
    bool FramesFromLook = false;
    // A block's cells lie where the grid prints them, not where it shows them.
    bool PrintGeometry = false;
    // The top line of row 0 is left out where a gtGrid grid prints its column titles above it.
    bool TitlesReplaceTopLine = false;
    // A switched-off side is painted in its position's colour, override record included (paper);
    // the grid paints a cell's own sides in the brush it was filled with and a slot's in its
    // canvas brush.
    bool OffSideInOwnColor = false;
    // The neighbour's colour behind a switched-off side takes the override record of the
    // neighbour's block, as its fill does (paper); the grid's stops at OnDrawCellColor. It
    // shows where the neighbour is a slot that does not paint its own side over it: beyond
    // the edge of the region printed.
    bool NeighbourSlotOverride = false;
    // A slot's top and bottom lines count as hidden where grouping hides them and where its
    // switches, override record included, turn them off (paper); the grid asks grouping alone.
    bool SlotLineSwitchesHide = false;
    // Black and white: a switched-off side is painted white (paper); the grid keeps its colour.
    bool MonoOffSidesWhite = false;
    // A slot's line hidden between grouped rows keeps its side's pen, switched-off sides
    // included, in the brush colour (paper); the grid paints a drawn line over one pixel wide.
    bool HiddenGroupLineKeepsPen = false;
    // An empty ledger slot is ruled when its print-currency-line switch is on (paper); the grid
    // rules no slot without a text.
    bool EmptyLedgerSlotRuled = false;

    // A position without a cell object takes OnDrawCellColor after the override record's back
    // colour (paper); otherwise the override wins over the event, as it does for a cell object.
    bool SlotEventAfterOverride = false;
    // OnDrawCellColor is asked for data rows only, not for the header and total rows of a group.
    bool EventOnDataRowsOnly = true;
    // A slot's 3-D face is drawn only while the grid lines are (paper's line switch).
    bool Slot3DNeedsGridLines = false;
    // Whether the grid lines of slots are drawn at all.
    bool SlotLines = true;
    // The text colour of a hyperlink cell.
    TColor HyperLinkColor = clBlue;
    // Every cell text in black (a printer without colour).
    bool BlackText = false;
    // The hatch colour of a slot; clNone: its own bias colour.
    TColor SlotBiasColor = clNone;
    // OnGetAlignment has the last word over the override record's alignments for a cell
    // object's text and for word-wrapped text (paper); otherwise the override wins.
    bool AlignmentEventWins = false;
    // Shrinking to fit steps the font from its set height toward 0 (paper); the grid starts a
    // default-sized font from its measured height and keeps at least one pixel.
    bool ShrinkTowardZero = false;
    // A ledger cell's digit columns are ruled leftward from the right edge of the rectangle
    // inside its frames, from one pixel above it (paper); the grid rules them from two pixels
    // right of its text, over the rectangle inside the frames.
    bool LedgerFromFrameRight = false;
    // A ledger cell is ruled only with its print-currency-line switch, and prints its decimal
    // point when it is not (paper); the grid always rules one.
    bool LedgerLinesSwitch = false;
    // The corner texts of a diagonal line are written wherever the cell is wider (and, for
    // the lower text of a rising line, taller) than its margins (paper); the grid writes one
    // only where it starts more than a pixel inside the margins.
    bool CornerTextsByCellRoom = false;
    // Texts.
    // A vtNegInt text stands as it was typed, without the grid's number formatting (paper).
    bool NegIntAsTyped = false;
    // A bound check-mark cell's word-wrapped text is left out only where both its master-data
    // field and its column's body field make it a check mark, and shows its value otherwise
    // (paper); the grid leaves it out wherever one of them does.
    bool WrappedCheckNeedsBothFields = false;
    // A slot's text flows only where a cell object's would: neither shrunk, turned nor ruled
    // as a ledger (paper); the grid flows every slot text but a Chinese-currency one.
    bool SlotFlowsLikeCell = false;
    // The cell body.
    // A position whose printable switch is off shows no body, only its lines (paper).
    bool HonourPrintable = false;
    // The fill covers the whole cell, as its lines are drawn over it afterwards, except a 3-D
    // slot's, which keeps its face's light edges (paper); the grid fills inside the left and
    // top lines.
    bool FillWholeCell = false;
    // Black and white shows no 3-D face: the cell keeps its lines (paper).
    bool MonoHidesFace = false;
    // A neighbour inside a merged block is 3-D by its master's override record (paper); the
    // grid asks the neighbour's own position.
    bool NeighbourFaceAtMaster = false;
    // A 3-D face takes the look's colour as it stands before OnDrawCellColor (paper); the grid
    // paints it in the fill colour the event gave.
    bool FaceBeforeEvent = false;

    // Pictures and check boxes.
    // Whether a cell object shows its picture at all (a printer without colour prints none,
    // while a slot still prints its column's picture, check boxes and radio items).
    bool CellPictures = true;
};

}  // namespace tarvex
