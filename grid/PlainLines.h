// The plain grid lines of a screen pass over the cells, gathered from the cells whose bodies
// stay inside their lines and drawn together, each pixel once. The grid holds one
// (TPaintSteps::PlainLines()); a pass opens it for its whole length, and the lines gathered so far are
// drawn before anything that may reach over them, at the end of each row and at the end of
// the pass. Defined in grid/PlainLines.cpp.
#pragma once

#include <vector>

#include "../platform/rtl/Types.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

class TCanvas;
class TCellData;
class TCellDevice;
class TCellPainter;
class TCustomRyxGrid;
struct TCellPaint;

class TPlainLines {
public:
    explicit TPlainLines(TCustomRyxGrid& Grid) : FGrid(Grid) {}
    TPlainLines(const TPlainLines&) = delete;
    TPlainLines& operator=(const TPlainLines&) = delete;

    /// A cell's lines go to the screen pass's gathered plain lines now.
    bool GetGathering() const { return Gathering; }
    void Flush();
    /// A position whose four sides are plain lines, no merged block's.
    bool PlainPosition(Integer Row, Integer Col);
    /// The joints of a cell's sides as Device gives them, from the pass's where the cell and
    /// its four neighbours are plain positions.
    void GatherJoints(const TCellDevice& Device, Integer Row, Integer Col, TCellData* Data, const bool (&Sides)[4],
                      Integer (&Off)[8]);
    /// Takes a cell's four sides when all are plain lines in the pass's pen; false leaves
    /// them to be drawn as usual.
    bool GatherPlainSides(TCanvas* Canvas, const bool (&Sides)[4], const TPoint (&Ends)[8]);

    /// A screen pass over the cells: it gathers when Open, unless another pass is open.
    class TPass {
    public:
        TPass(TPlainLines& Lines, TCanvas* Canvas, bool Open);
        ~TPass();
        TPass(const TPass&) = delete;
        TPass& operator=(const TPass&) = delete;
        void Flush();
        /// Before a row of cells: the row may grow to fit its texts, which lays the sheet
        /// out again, so the lines gathered before it are drawn first.
        void BeforeRow(Integer ARow);

    private:
        TPlainLines* FLines;
    };
    /// Marks the cell a pass paints now, for as long as it is painted.
    class TStep {
    public:
        explicit TStep(TPlainLines& Lines);
        ~TStep();
        TStep(const TStep&) = delete;
        TStep& operator=(const TStep&) = delete;

    private:
        TPlainLines& FLines;
    };
    /// Whether the cell painted now hands its plain lines to the pass; a cell that may draw
    /// over lines of others has the lines gathered so far drawn first.
    class TCell {
    public:
        TCell(TPlainLines& Lines, const TCellPainter& Painter, const TCellPaint& P);
        ~TCell();
        TCell(const TCell&) = delete;
        TCell& operator=(const TCell&) = delete;

    private:
        TPlainLines* FLines;
    };

private:
    TCustomRyxGrid& FGrid;
    TCanvas* Canvas = nullptr;  // the pass's canvas while a pass is open
    bool InStep = false;  // the pass paints one of its cells now
    bool Gathering = false;  // that cell hands its plain lines here
    COLORREF Color = 0;
    std::vector<TRect> Spans;  // device pixels, one pixel wide or high
    // The joints of a position amid positions of plain lines are the same everywhere:
    // found once a pass. Which positions are plain is kept by row and column.
    bool JointsKnown = false;
    Integer Joints[8] = {};
    struct TPosition {
        Integer Row = -1, Col = -1;
        bool Plain = false;
    };
    std::vector<TPosition> Positions;
};

}  // namespace tarvex
