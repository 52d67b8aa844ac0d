// The objects placed on the grid: OLE containers and wrapped user controls and charts,
// anchored to cells and put back at their cells whenever the grid's layout moves.
#include "../grid/GridObjectHost.h"
#include "../grid/GridPaintSteps.h"
#include "GridObjects.h"

#include <algorithm>

#include "../cells/RecordIO.h"
#include "../cells/RyxConsts.h"
#include "ChartObject.h"
#include "ChartStream.h"
#include "PlacedObjects.h"
#include "RyxChart.h"
#include "../platform/gdi/Metafile.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/Format.h"
#include "../platform/rtl/Restore.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/RtlMath.h"
#include "../platform/rtl/Streams.h"
#include "../platform/rtl/Strings.h"
#include "../platform/user/MessageBox.h"
#include "../platform/user/Paint.h"
#include "../platform/user/User.h"

namespace tarvex {

namespace {

bool SameName(const WideString& A, const WideString& B) {
    return A.size() == B.size() && std::equal(A.begin(), A.end(), B.begin(), [](char16_t a, char16_t b) {
               auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
               return up(a) == up(b);
           });
}

// What follows the object stream in an object frame of the grid file: the anchor, the name,
// the size, the cell, and for a container whose look is not a new grid container's, its size
// mode, border style and colour (files without them load with the defaults).
std::string ObjectFrameTrailer(const TObjectAnchor& A, const WideString& Name, Integer Width, Integer Height,
                               const TCustomOleContainer* Look) {
    std::string out;
    TRecordWriter w(out);
    w.Bool(A.FixPosSize);
    w.I32(A.X);
    w.I32(A.Y);
    const AnsiString name = WideToAnsi(Name);
    w.I32(static_cast<int32_t>(name.size()));
    w.Bytes(name.data(), name.size());
    w.I32(Width);
    w.I32(Height);
    w.I32(A.Row);
    w.I32(A.Col);
    if (Look && (Look->GetSizeMode() != smClip || Look->GetBorderStyle() != bsSingle || Look->GetColor() != clWindow)) {
        w.U8(Look->GetSizeMode());
        w.U8(Look->GetBorderStyle());
        w.I32(static_cast<int32_t>(Look->GetColor()));
    }
    return out;
}

// The payload of an object frame: tag, object stream, trailer.
std::string ObjectFramePayload(const char* Tag, TMemoryStream& Stream, const std::string& Trailer) {
    std::string out;
    TRecordWriter w(out);
    w.Tag(Tag);
    w.I32(static_cast<int32_t>(Stream.GetSize()));
    w.Bytes(Stream.GetMemory(), size_t(Stream.GetSize()));
    w.Bytes(Trailer.data(), Trailer.size());
    return out;
}

// A kept frame as it goes back to the file: as it came, or with the stand-in's new place.
std::string KeptFramePayload(const TKeptFrame& K, const std::string& Trailer) {
    if (K.StreamEnd == 0 || Trailer == K.Placement) return K.Payload;
    return K.Payload.substr(0, K.StreamEnd) + Trailer;
}

std::unique_ptr<TKeptFrame> KeepFrame(const Byte* Payload, size_t Length, size_t StreamEnd, std::string Placement) {
    auto k = std::make_unique<TKeptFrame>();
    k->Payload.assign(reinterpret_cast<const char*>(Payload), Length);
    k->StreamEnd = StreamEnd;
    k->Placement = std::move(Placement);
    return k;
}

// The head of an object frame as read: the object stream (copied, at position 0), the
// anchor's offsets and fixing, the name, and where the stream ends in the payload.
struct TObjectFrameHead {
    TMemoryStream Stream;
    bool Fix = false;
    int32_t X = 0, Y = 0;
    WideString Name;
    size_t StreamEnd = 0;
};

// False for a head cut short or with a length past the payload; Head then holds the defaults.
bool ReadObjectFrameHead(TRecordReader& R, TObjectFrameHead& Head) {
    int32_t n = 0, m = 0;
    R.Skip(4);
    bool ok = R.I32(n) && n >= 0 && size_t(n) <= R.Left();
    if (ok) {
        Head.Stream.WriteBuffer(R.Here(), n);
        Head.Stream.SetPosition(0);
        R.Skip(size_t(n));
        Head.StreamEnd = R.Position();
        ok = R.Bool(Head.Fix) && R.I32(Head.X) && R.I32(Head.Y) && R.I32(m) && m >= 0 && size_t(m) <= R.Left();
    }
    if (!ok) {
        Head.Fix = false;
        Head.X = Head.Y = 0;
        Head.StreamEnd = 0;
        return false;
    }
    Head.Name = AnsiToWide(std::string_view(reinterpret_cast<const char*>(R.Here()), size_t(m)));
    R.Skip(size_t(m));
    return true;
}

// The frame's optional tail: the size, the anchor cell, and a container's look, each taken
// when present. The look goes first, so that an automatic size does not undo the stored one.
void ReadObjectFrameTail(TRecordReader& R, TWinControl* Object, TObjectAnchor& A, TCustomOleContainer* Look) {
    int32_t width, height, row, col, color;
    Byte mode, border;
    const bool haveWidth = R.I32(width), haveHeight = haveWidth && R.I32(height);
    const bool haveRow = haveHeight && R.I32(row), haveCol = haveRow && R.I32(col);
    if (Look && haveCol && R.U8(mode) && R.U8(border) && R.I32(color)) {
        if (mode <= smAutoSize) Look->SetSizeMode(static_cast<TSizeMode>(mode));
        if (border <= bsSizeToolWin) Look->SetBorderStyle(static_cast<TFormBorderStyle>(border));
        Look->SetColor(static_cast<TColor>(color));
    }
    // A size no sheet holds is damage: the object keeps its own, which its drawing can work with.
    if (haveWidth && width >= 0 && width <= MaxStoredPixels) Object->SetWidth(width);
    if (haveHeight && height >= 0 && height <= MaxStoredPixels) Object->SetHeight(height);
    if (haveRow) A.Row = row;
    if (haveCol) A.Col = col;
}

// The index of the wrapper of Control, searched last entry first; -1 when none wraps it.
Integer IndexOfWrapped(const TOwnedList<TInnerControl>& List, const TControl* Control) {
    for (Integer i = List.GetCount() - 1; i >= 0; --i)
        if (List.Get(i)->GetControl() == Control) return i;
    return -1;
}

// The index of the first wrapped control that has the focus; -1 when none has.
Integer FocusedWrapped(const TOwnedList<TInnerControl>& List) {
    for (Integer i = 0; i < List.GetCount(); ++i) {
        TWinControl* c = List.Get(i)->GetControl();
        if (c && c->HandleAllocated() && c->Focused()) return i;
    }
    return -1;
}

// Repaints at once the controls (ControlAt(i) for i below Count; nil skipped) that lie over
// cell (ARow, ACol) of Grid.
template <class F>
void RefreshOver(const TCustomRyxGrid* Grid, Integer ARow, Integer ACol, Integer Count, F ControlAt) {
    if (Grid->ErrorRowCol(ARow, ACol)) return;
    const TRect cell = Grid->AnchorRect(ARow, ACol);
    for (Integer i = 0; i < Count; ++i) {
        TControl* ctl = ControlAt(i);
        if (!ctl) continue;
        const TRect b = ctl->GetBoundsRect();
        if (b.Left < cell.Right && cell.Left < b.Right && b.Top < cell.Bottom && cell.Top < b.Bottom) ctl->Repaint();
    }
}

// Lets each wrapped control draw again after an update bracket, and marks it for repainting.
void EndUpdateWrapped(const TOwnedList<TInnerControl>& List) {
    for (Integer i = 0; i < List.GetCount(); ++i) {
        TWinControl* c = List.Get(i)->GetControl();
        if (!c) continue;
        if (c->HandleAllocated()) SendMessage(c->GetHandle(), WM_SETREDRAW, 1, 0);
        c->Invalidate();
    }
}

}  // namespace

TGridObjects::TGridObjects(TCustomRyxGrid* AGrid) : FGrid(AGrid) {
    // Charts are placed on the grid and live in its rich text cells.
    RegisterChartObjectClass();
}

TGridObjects::~TGridObjects() { ClearObjects(); }

std::unique_ptr<TGridObjectsLink> MakeGridObjects(TCustomRyxGrid& Grid) {
    return std::make_unique<TGridObjects>(&Grid);
}

TGridObjects& PlacedObjectsOf(const TCustomRyxGrid& Grid) {
    return static_cast<TGridObjects&>(Grid.GetPlacedObjects());
}

void TGridObjects::ClearObjects() {
    ClearOleObject();
    ClearUserControl();
    ClearChart();
}

void TGridObjects::SwapOleAndCharts(TGridObjects& Other) noexcept {
    FOleObjectList.Swap(Other.FOleObjectList);
    FChartList.Swap(Other.FChartList);
}

// --- Names ------------------------------------------------------------------------------------
// Whether another component or chart already has the name (asked without telling anyone).
// Chart controls belong to their charts, not to the owner chain: their names are asked apart.
bool TGridObjects::NameInUse(const WideString& AName) const {
    return !AName.empty() && (TCustomRyxGrid::TObjectHost::ValidateName(FGrid, AName) || FindChart(AName) >= 0);
}

bool TGridObjects::NameTaken(const WideString& AName) const {
    if (!NameInUse(AName)) return false;
    FGrid->MessageBox(Format(SDuplicateOleName(), {AName}), SErrorCaption(), MB_ICONINFORMATION);
    return true;
}

// --- OLE objects ------------------------------------------------------------------------------
TRyxOleContainer* TGridObjects::InsertOleObject(Integer ARow, Integer ACol, const WideString& AName,
                                                 bool ShowDialog) {
    TObjectAnchor anchor;
    anchor.Row = ARow;
    anchor.Col = ACol;
    return InsertOle(anchor, AName, ShowDialog);
}

TRyxOleContainer* TGridObjects::InsertOleObjectByPos(Integer X, Integer Y, const WideString& AName,
                                                      bool ShowDialog) {
    TObjectAnchor anchor;
    FGrid->ObjectHost().AnchorAtPoint(Point(X, Y), anchor);
    if (anchor.Row < 0) anchor.X = anchor.Y = 0;
    return InsertOle(anchor, AName, ShowDialog);
}

TRyxOleContainer* TGridObjects::InsertOle(const TObjectAnchor& Anchor, const WideString& AName, bool ShowDialog) {
    if (NameTaken(AName)) return nullptr;
    auto ole = std::make_unique<TRyxOleContainer>(FGrid);
    if (!AName.empty()) ole->SetName(AName);
    ole->SetGrid(FGrid);
    ole->Anchor() = Anchor;
    ole->SetVisible(false);
    FGrid->ObjectHost().AdoptChild(ole.get());
    ole->SetCtl3D(false);
    ole->SetPosition();
    if (ShowDialog && !ole->InsertObjectDialog()) return nullptr;
    ole->SetVisible(true);
    TRyxOleContainer* added = ole.get();
    FOleObjectList.Add(std::move(ole));
    return added;
}

TRyxOleContainer* TGridObjects::GetOleObject(Integer Index) const { return FOleObjectList.Get(Index); }

TRyxOleContainer* TGridObjects::GetOleObject(const WideString& AName) const {
    for (Integer i = 0; i < FOleObjectList.GetCount(); ++i)
        if (SameName(FOleObjectList.Get(i)->GetName(), AName)) return FOleObjectList.Get(i);
    return nullptr;
}

Integer TGridObjects::GetOleObjectCount() const { return FOleObjectList.GetCount(); }

Integer TGridObjects::FindOleObject(const TControl* AControl) const {
    for (Integer i = 0; i < FOleObjectList.GetCount(); ++i)
        if (FOleObjectList.Get(i) == AControl) return i;
    return -1;
}

void TGridObjects::DeleteOleObject(Integer Index) {
    std::unique_ptr<TRyxOleContainer> ole = FOleObjectList.Extract(Index);
    if (ole) FGrid->ObjectHost().TakeFocusFrom(ole.get());
}

void TGridObjects::DeleteOleObject(const WideString& AName) { DeleteOleObject(FindOleObject(GetOleObject(AName))); }

void TGridObjects::ClearOleObject() { FOleObjectList.Clear(); }

TRyxOleContainer* TGridObjects::ActivedOleObject() const { return GetOleObject(ActivedOleObject2()); }

Integer TGridObjects::ActivedOleObject2() const {
    for (Integer i = 0; i < FOleObjectList.GetCount(); ++i)
        if (FOleObjectList.Get(i)->Focused()) return i;
    return -1;
}

void TGridObjects::UpdateOle(Integer ARow, Integer ACol) const {
    RefreshOver(FGrid, ARow, ACol, FOleObjectList.GetCount(), [&](Integer i) { return FOleObjectList.Get(i); });
}

bool TGridObjects::DeactivateObjectsInPlace() {
    bool any = false;
    for (Integer i = 0; i < FOleObjectList.GetCount(); ++i) {
        TRyxOleContainer* ole = FOleObjectList.Get(i);
        const TObjectState s = ole->GetState();
        if (s != osInPlaceActive && s != osUIActive) continue;
        ole->DeactivateInPlace();
        any = true;
    }
    return any;
}

void TGridObjects::EndUpdateOle() {
    for (Integer i = 0; i < FOleObjectList.GetCount(); ++i) {
        TRyxOleContainer* ole = FOleObjectList.Get(i);
        if (ole->HandleAllocated()) SendMessage(ole->GetHandle(), WM_SETREDRAW, 1, 0);
        ole->Invalidate();
    }
}

// --- User controls ----------------------------------------------------------------------------
void TGridObjects::InsertUserControl(TWinControl* AControl, Integer ARow, Integer ACol, bool FixPosSize) {
    if (!AControl) return;
    if (TInnerControl* w = FControlList.Get(FindUserControl(AControl))) {
        w->Anchor().FixPosSize = FixPosSize;
        const TPoint to = FGrid->ErrorRowCol(ARow, ACol)
                              ? Point(0, 0)
                              : Point(FGrid->AnchorRect(ARow, ACol).Left, FGrid->AnchorRect(ARow, ACol).Top);
        SetUserControlPos(AControl, to.X, to.Y);
        return;
    }
    auto* w = new TInnerControl(FGrid, AControl, ARow, ACol);
    w->Anchor().FixPosSize = FixPosSize;
    FControlList.Add(w);
}

void TGridObjects::InsertUserControlByPos(TWinControl* AControl, Integer X, Integer Y, bool FixPosSize) {
    if (!AControl) return;
    if (TInnerControl* w = FControlList.Get(FindUserControl(AControl))) {
        w->Anchor().FixPosSize = FixPosSize;
        SetUserControlPos(AControl, X, Y);
        return;
    }
    auto* w = new TInnerControl(FGrid, AControl, Point(X, Y));
    w->Anchor().FixPosSize = FixPosSize;
    FControlList.Add(w);
}

void TGridObjects::AddControl(TWinControl* AControl) {
    if (AControl && !dynamic_cast<TNewChart*>(AControl))
        InsertUserControlByPos(AControl, AControl->GetLeft(), AControl->GetTop(), false);
}

void TGridObjects::MoveWrapped(TInnerControl* W, Integer X, Integer Y) {
    if (!W) return;
    FGrid->RestoreFocus();
    TFlagScope updating(W->Anchor().Updating);
    TWinControl* c = W->GetControl();
    c->SetBounds(X, Y, c->GetWidth(), c->GetHeight());
    FGrid->ObjectHost().AnchorAtPoint(Point(X, Y), W->Anchor());
}

void TGridObjects::SetUserControlPos(TWinControl* AControl, Integer X, Integer Y) {
    MoveWrapped(FControlList.Get(FindUserControl(AControl)), X, Y);
}

void TGridObjects::RemoveUserControl(TWinControl* AControl) {
    const Integer i = FindUserControl(AControl);
    if (i < 0) return;
    std::unique_ptr<TInnerControl> w = FControlList.Extract(i);
    FGrid->ObjectHost().TakeFocusFrom(AControl);
}

Integer TGridObjects::FindUserControl(const TControl* AControl) const { return IndexOfWrapped(FControlList, AControl); }

TWinControl* TGridObjects::GetUserControl(Integer Index) const {
    TInnerControl* w = FControlList.Get(Index);
    return w ? w->GetControl() : nullptr;
}

Integer TGridObjects::GetUserControlCount() const { return FControlList.GetCount(); }

void TGridObjects::FixUserControl(TWinControl* AControl, bool Fix) { FixUserControl(FindUserControl(AControl), Fix); }

void TGridObjects::FixUserControl(Integer Index, bool Fix) {
    if (TInnerControl* w = FControlList.Get(Index)) w->Anchor().FixPosSize = Fix;
}

void TGridObjects::ClearUserControl() { FControlList.Clear(); }

TWinControl* TGridObjects::ActivedUserControl() const { return GetUserControl(ActivedUserControl2()); }

Integer TGridObjects::ActivedUserControl2() const { return FocusedWrapped(FControlList); }

void TGridObjects::UpdateUserControl(Integer ARow, Integer ACol) const {
    auto control = [](const TOwnedList<TInnerControl>& List) {
        return [&List](Integer i) { return List.Get(i)->GetControl(); };
    };
    RefreshOver(FGrid, ARow, ACol, FControlList.GetCount(), control(FControlList));
    RefreshOver(FGrid, ARow, ACol, FChartList.GetCount(), control(FChartList));
}

void TGridObjects::EndUpdateUserControl() { EndUpdateWrapped(FControlList); }

// --- Charts -----------------------------------------------------------------------------------
TRyxChart* TGridObjects::AddChart(const WideString& AName, bool FixPosSize,
                                  const std::function<TInnerControl*(TWinControl*)>& Wrap) {
    if (NameTaken(AName)) return nullptr;
    auto chart = std::make_unique<TRyxChart>();
    TNewChart* control = chart->GetChart();
    control->RyxChart = chart.get();
    if (!AName.empty()) control->SetName(AName);
    TInnerControl* w = Wrap(control);
    w->Anchor().FixPosSize = FixPosSize;
    w->SetChart(std::move(chart));
    FChartList.Add(w);
    return w->GetChart();
}

TRyxChart* TGridObjects::InsertChart(const WideString& AName, Integer ARow, Integer ACol, bool FixPosSize) {
    return AddChart(AName, FixPosSize, [&](TWinControl* C) { return new TInnerControl(FGrid, C, ARow, ACol); });
}

TRyxChart* TGridObjects::InsertChartByPos(const WideString& AName, Integer X, Integer Y, bool FixPosSize) {
    return AddChart(AName, FixPosSize, [&](TWinControl* C) { return new TInnerControl(FGrid, C, Point(X, Y)); });
}

TRyxChart* TGridObjects::GetChart(Integer Index) const {
    TInnerControl* w = FChartList.Get(Index);
    return w ? w->GetChart() : nullptr;
}

TRyxChart* TGridObjects::GetChart(const WideString& AName) const { return GetChart(FindChart(AName)); }

Integer TGridObjects::GetRyxChartCount() const { return FChartList.GetCount(); }

Integer TGridObjects::FindChart(const TRyxChart* AChart) const {
    for (Integer i = 0; i < FChartList.GetCount(); ++i)
        if (AChart && FChartList.Get(i)->GetChart() == AChart) return i;
    return -1;
}

Integer TGridObjects::FindChart(const WideString& AName) const {
    for (Integer i = 0; i < FChartList.GetCount(); ++i)
        if (TWinControl* c = FChartList.Get(i)->GetControl(); c && SameName(c->GetName(), AName)) return i;
    return -1;
}

Integer TGridObjects::FindRyxChart(const TControl* AControl) const { return IndexOfWrapped(FChartList, AControl); }

void TGridObjects::SetChartPos(const TRyxChart* AChart, Integer X, Integer Y) { SetChartPos(FindChart(AChart), X, Y); }
void TGridObjects::SetChartPos(Integer Index, Integer X, Integer Y) { MoveWrapped(FChartList.Get(Index), X, Y); }
void TGridObjects::SetChartPos(const WideString& AName, Integer X, Integer Y) { SetChartPos(FindChart(AName), X, Y); }

void TGridObjects::FixChart(const TRyxChart* AChart, bool Fix) { FixChart(FindChart(AChart), Fix); }
void TGridObjects::FixChart(Integer Index, bool Fix) {
    if (TInnerControl* w = FChartList.Get(Index)) w->Anchor().FixPosSize = Fix;
}
void TGridObjects::FixChart(const WideString& AName, bool Fix) { FixChart(FindChart(AName), Fix); }

void TGridObjects::DeleteChart(Integer Index) {
    std::unique_ptr<TInnerControl> w = FChartList.Extract(Index);
    if (!w) return;
    FGrid->ObjectHost().TakeFocusFrom(w->GetControl());
    w.reset();   // the window procedure given back, then the chart and its control freed
}

void TGridObjects::DeleteChart(const TRyxChart* AChart) { DeleteChart(FindChart(AChart)); }
void TGridObjects::DeleteChart(const WideString& AName) { DeleteChart(FindChart(AName)); }

void TGridObjects::ClearChart() { FChartList.Clear(); }

TRyxChart* TGridObjects::ActivedChart() const { return GetChart(ActivedChart2()); }

Integer TGridObjects::ActivedChart2() const { return FocusedWrapped(FChartList); }

void TGridObjects::UpdateChart(Integer ARow, Integer ACol) const {
    RefreshOver(FGrid, ARow, ACol, FChartList.GetCount(), [&](Integer i) { return FChartList.Get(i)->GetControl(); });
}

void TGridObjects::EndUpdateChart() { EndUpdateWrapped(FChartList); }

// --- All objects ------------------------------------------------------------------------------
void TGridObjects::UpdateControlPos() {
    const TComponentState s = FGrid->GetComponentState();
    if (s.Contains(csLoading) || s.Contains(csReading)) return;
    for (Integer i = 0; i < FOleObjectList.GetCount(); ++i)
        if (TRyxOleContainer* ole = FOleObjectList.Get(i); ole->GetParent()) ole->SetPosition();
    for (Integer i = 0; i < FControlList.GetCount(); ++i) FControlList.Get(i)->SetPosition();
    for (Integer i = 0; i < FChartList.GetCount(); ++i)
        if (TInnerControl* w = FChartList.Get(i); w->GetControl() && w->GetControl()->GetParent()) w->SetPosition();
}

void TGridObjects::ForgetPlacedObject(TControl* Control, bool InvalidateArea) {
    const bool gone = Control->GetComponentState().Contains(csDestroying);
    auto drop = [&](TOwnedList<TInnerControl>& List) {
        std::unique_ptr<TInnerControl> w = List.Extract(IndexOfWrapped(List, Control));
        if (!w) return false;
        if (gone) {
            w->ControlGone();   // its window procedure goes with it
        } else if (auto* chart = dynamic_cast<TNewChart*>(w->GetControl())) {
            // A chart control that moved elsewhere takes its chart object along.
            chart->KeepChart(w->TakeChart());
        }
        return true;
    };
    bool found = false;
    if (const Integer i = FindOleObject(Control); i >= 0) {
        // The container is on its way out or elsewhere: the list lets go of it unfreed.
        FOleObjectList.Extract(i).release();
        found = true;
    } else {
        found = drop(FControlList) || drop(FChartList);
    }
    if (found && InvalidateArea && FGrid->HandleAllocated()) {
        const TRect r = Control->GetBoundsRect();
        tarvex::InvalidateRect(FGrid->GetHandle(), &r, FALSE);
    }
}

bool TGridObjects::IsChartControl(const TControl* Control) const {
    return dynamic_cast<const TNewChart*>(Control) != nullptr;
}

// --- Object frames of the grid file ------------------------------------------------------------
// An object that cannot be read costs the grid only itself: a stand-in takes its place and
// its frame's bytes are kept for the next save.
std::string TGridObjects::OleFramePayload(Integer Index) {
    TRyxOleContainer* ole = GetOleObject(Index);
    if (!ole) return {};
    const std::string trailer = ObjectFrameTrailer(ole->Anchor(), ole->GetName(), ole->GetWidth(), ole->GetHeight(), ole);
    // An empty container has nothing to keep, unless it stands in for an unreadable object.
    if (ole->GetState() == osEmpty) {
        const TKeptFrame* kept = ole->GetKeptFrame();
        return kept ? KeptFramePayload(*kept, trailer) : std::string();
    }
    TMemoryStream stream;
    ole->SaveToStream(&stream);
    return ObjectFramePayload("OleD", stream, trailer);
}

void TGridObjects::LoadOleFrame(const Byte* Payload, size_t Length) {
    TRecordReader r(Payload, Length);
    TObjectFrameHead head;
    const bool headRead = ReadObjectFrameHead(r, head);
    // A name already in use (twice in the file, or by the owner's components) must not cost the
    // object: it comes in unnamed, without a message in the middle of the read.
    TRyxOleContainer* ole = InsertOleObjectByPos(head.X, head.Y, NameInUse(head.Name) ? WideString() : head.Name, false);
    if (!ole) return;
    ole->SetFixPosSize(head.Fix);
    bool loaded = false;
    if (headRead) {
        try {
            ole->LoadFromStream(&head.Stream);   // a failure leaves the container empty
            loaded = true;
        } catch (const Exception&) {
        }
        ReadObjectFrameTail(r, ole, ole->Anchor(), ole);
    }
    ole->Anchor().X = head.X;
    ole->Anchor().Y = head.Y;
    ole->SetPosition();
    if (!loaded)
        ole->SetKeptFrame(KeepFrame(Payload, Length, head.StreamEnd,
                                    ObjectFrameTrailer(ole->Anchor(), ole->GetName(), ole->GetWidth(),
                                                       ole->GetHeight(), ole)));
}

std::string TGridObjects::ChartFramePayload(Integer Index) {
    TInnerControl* w = FChartList.Get(Index);
    if (!w || !w->GetChart()) return {};
    TNewChart* control = w->GetChart()->GetChart();
    const std::string trailer =
        ObjectFrameTrailer(w->Anchor(), control->GetName(), control->GetWidth(), control->GetHeight(), nullptr);
    // A stand-in stays one until it is given a series.
    if (const TKeptFrame* kept = w->GetKeptFrame(); kept && control->SeriesCount() == 0)
        return KeptFramePayload(*kept, trailer);
    TMemoryStream stream;
    SaveTeeChartToStream(control, &stream);
    return ObjectFramePayload("ChtD", stream, trailer);
}

void TGridObjects::LoadChartFrame(const Byte* Payload, size_t Length) {
    TRecordReader r(Payload, Length);
    TObjectFrameHead head;
    const bool headRead = ReadObjectFrameHead(r, head);
    const WideString name = NameInUse(head.Name) ? WideString() : head.Name;   // as for OLE frames
    TRyxChart* chart = InsertChartByPos(name, head.X, head.Y, head.Fix);
    if (!chart) return;
    bool loaded = false;
    if (headRead) {
        try {
            LoadTeeChartFromStream(chart->GetChart(), &head.Stream);
            loaded = true;
        } catch (const Exception&) {
        }
    }
    if (!loaded) {
        // What was read up to the failure goes: the stand-in is a new chart.
        DeleteChart(chart);
        chart = InsertChartByPos(name, head.X, head.Y, head.Fix);
        if (!chart) return;
    }
    // Loaded behind the wrappers' back: its series get theirs now.
    chart->WrapSeries();
    TNewChart* control = chart->GetChart();
    TInnerControl* w = FChartList.Get(GetRyxChartCount() - 1);
    if (headRead) ReadObjectFrameTail(r, control, w->Anchor(), nullptr);
    w->Anchor().X = head.X;
    w->Anchor().Y = head.Y;
    w->SetPosition();
    if (!loaded)
        w->SetKeptFrame(KeepFrame(Payload, Length, head.StreamEnd,
                                  ObjectFrameTrailer(w->Anchor(), control->GetName(), control->GetWidth(),
                                                     control->GetHeight(), nullptr)));
}

// --- Drawing the placed objects into a region ------------------------------------------------------
void TGridObjects::Draw(TCanvas* Canvas, const TCustomRyxGrid::TPlacedObjectsDrawing& How) const {
    if (!Canvas) return;
    const TRect& view = How.View;
    auto draw = [&](TWinControl* Control, bool Offered) {
        if (!Control || (Offered && How.Offer && !How.Offer(Control))) return;
        const TRect b = Control->GetBoundsRect();
        TRect r{b.Left - How.Offset.X, b.Top - How.Offset.Y, b.Right - How.Offset.X, b.Bottom - How.Offset.Y};
        if (How.Zoom) r = How.Zoom(Control, r);
        else if (r.Left >= view.Right || view.Left >= r.Right || r.Top >= view.Bottom || view.Top >= r.Bottom) return;
        // The frame of the recording in hundredths of a millimetre, as the screen measures it.
        HDC ref = CreateCompatibleDC(nullptr);
        const RECT frame{0, 0,
                         MulDiv(std::max(b.Width(), 1), GetDeviceCaps(ref, HORZSIZE) * 100, GetDeviceCaps(ref, HORZRES)),
                         MulDiv(std::max(b.Height(), 1), GetDeviceCaps(ref, VERTSIZE) * 100, GetDeviceCaps(ref, VERTRES))};
        HDC recording = CreateEnhMetaFileW(ref, nullptr, &frame, nullptr);
        DeleteDC(ref);
        if (!recording) return;
        Control->PaintTo(recording, 0, 0);
        HENHMETAFILE picture = CloseEnhMetaFile(recording);
        const RECT at = How.Map ? How.Map(r) : r;
        PlayEnhMetaFile(Canvas->GetHandle(), picture, &at);
        DeleteEnhMetaFile(picture);
    };
    for (Integer i = 0; i < GetUserControlCount(); ++i) draw(GetUserControl(i), true);
    for (Integer i = 0; i < GetRyxChartCount(); ++i) draw(GetChart(i)->GetChart(), true);
    for (Integer i = 0; i < GetOleObjectCount(); ++i) draw(GetOleObject(i), false);
}

}  // namespace tarvex
