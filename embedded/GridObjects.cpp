// The objects placed on the grid: OLE containers and wrapped user controls, anchored to
// cells and put back at their cells whenever the grid's layout moves.
#include <algorithm>

#include "cells/CellInfo.h"
#include "cells/ObjList.h"
#include "cells/RecordIO.h"
#include "cells/RyxConsts.h"
#include "columns/InnerPanel.h"
#include "embedded/ChartStream.h"
#include "embedded/PlacedObjects.h"
#include "embedded/RyxChart.h"
#include "grid/InplaceEditorList.h"
#include "grid/InplaceMemo.h"
#include "grid/InplaceRichEdit.h"
#include "grid/RichEditPool.h"
#include "grid/RyxGrid.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Strings.h"
#include "platform/user/MessageBox.h"
#include "platform/user/Paint.h"
#include "platform/user/User.h"

namespace tarvex {

namespace {

TRyxOleContainer* OleAt(const TObjList* List, Integer Index) {
    return Index < 0 || Index >= List->GetCount() ? nullptr : static_cast<TRyxOleContainer*>(List->Get(Index));
}

TInnerControl* WrapperAt(const TObjList* List, Integer Index) {
    return Index < 0 || Index >= List->GetCount() ? nullptr : static_cast<TInnerControl*>(List->Get(Index));
}

Integer IndexOfWrapped(const TObjList* List, const TControl* Control) {
    for (Integer i = List->GetCount() - 1; i >= 0; --i)
        if (WrapperAt(List, i)->GetControl() == Control) return i;
    return -1;
}

// Frees every entry of List, last to first; each slot is emptied before its entry goes, so
// none refers to a freed object while the object's own notifications run.
template <class T>
void FreeEntries(TObjList* List) {
    if (!List) return;
    for (Integer i = List->GetCount() - 1; i >= 0; --i) {
        auto* entry = static_cast<T*>(List->Get(i));
        List->Delete(i);
        delete entry;
    }
    List->Clear();
}

// The index of the first wrapped control that has the focus; -1 when none has.
Integer FocusedWrapped(const TObjList* List) {
    for (Integer i = 0; i < List->GetCount(); ++i) {
        TWinControl* c = WrapperAt(List, i)->GetControl();
        if (c && c->HandleAllocated() && c->Focused()) return i;
    }
    return -1;
}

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
    if (haveWidth) Object->SetWidth(width);
    if (haveHeight) Object->SetHeight(height);
    if (haveRow) A.Row = row;
    if (haveCol) A.Col = col;
}

// Sets a flag for the length of a scope, cleared also when the scope ends by an exception.
struct TFlagScope {
    bool& Flag;
    explicit TFlagScope(bool& F) : Flag(F) { Flag = true; }
    ~TFlagScope() { Flag = false; }
};

}  // namespace

// --- Anchors --------------------------------------------------------------------------------
TRect TCustomRyxGrid::AnchorRect(Integer ARow, Integer ACol) const {
    if (TCellInfo* c = PeekCell(ARow, ACol)) return c->GetRect();
    return GetCellRect(ARow, ACol);
}

void TCustomRyxGrid::AnchorAtPoint(TPoint P, TObjectAnchor& Anchor) {
    Integer r, c;
    InternalCellFromPoint(P, r, c);
    if (ErrorRowCol(r, c)) {
        Anchor.Row = Anchor.Col = -1;
        return;
    }
    const TRect cell = AnchorRect(r, c);
    Anchor.Row = r;
    Anchor.Col = c;
    Anchor.X = P.X - cell.Left;
    Anchor.Y = P.Y - cell.Top;
}

void TCustomRyxGrid::PlaceObject(TWinControl* Object, TObjectAnchor& Anchor) {
    if (ErrorRowCol(Anchor.Row, Anchor.Col)) {
        TObjectAnchor found = Anchor;
        AnchorAtPoint(Point(Object->GetLeft(), Object->GetTop()), found);
        // Over no cell and with no anchor: the object stays where it is.
        if (found.Row < 0) return;
        Anchor = found;
    }
    const TRect cell = AnchorRect(Anchor.Row, Anchor.Col);
    const TPoint target = Point(cell.Left + Anchor.X, cell.Top + Anchor.Y);
    const bool moved = target.X != Object->GetLeft() || target.Y != Object->GetTop();
    if (moved) Object->Invalidate();
    {
        TFlagScope updating(Anchor.Updating);
        const UINT show = Object->GetVisible() ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
        SetWindowPos(Object->GetHandle(), HWND_BOTTOM, target.X, target.Y, 0, 0, SWP_NOSIZE | SWP_NOREDRAW | show);
    }
    if (moved) Object->Invalidate();
}

void TCustomRyxGrid::AdoptObject(TWinControl* Object, TObjectAnchor& Anchor, bool SetParentToGrid) {
    TFlagScope updating(Anchor.Updating);
    TFlagScope inserting(FInserting);
    if (SetParentToGrid) Object->SetParent(this);
    PlaceObject(Object, Anchor);
}

void TCustomRyxGrid::LeaveCellForObject() {
    RestoreFocus();
    SetRow(-1);
    ControlChange();
}

bool TCustomRyxGrid::ValidateName(TComponent* AComponent, const WideString& AName) {
    for (TComponent* c = AComponent; c; c = c->GetOwner())
        if (c->FindComponent(AName)) return true;
    return false;
}

namespace {

// Whether another component or chart already has the name (asked without telling anyone).
// Chart controls belong to their charts, not to the owner chain: their names are asked apart.
bool NameInUse(TCustomRyxGrid* Grid, const WideString& AName) {
    return !AName.empty() && (TCustomRyxGrid::ValidateName(Grid, AName) || Grid->FindChart(AName) >= 0);
}

}  // namespace

bool TCustomRyxGrid::NameTaken(const WideString& AName) {
    if (!NameInUse(this, AName)) return false;
    MessageBox(Format(SDuplicateOleName(), {AName}), SErrorCaption(), MB_ICONINFORMATION);
    return true;
}

void TCustomRyxGrid::ControlChange() {
    if (FLeftPanel) FLeftPanel->BringToFront();
    if (FTopPanel) FTopPanel->BringToFront();
}

void TCustomRyxGrid::TakeFocusFrom(TControl* Control) {
    auto* win = dynamic_cast<TWinControl*>(Control);
    if (win && win->HandleAllocated() && win->Focused() && CanFocusControl(this)) SetFocus();
}

// --- OLE objects ------------------------------------------------------------------------------
TRyxOleContainer* TCustomRyxGrid::InsertOleObject(Integer ARow, Integer ACol, const WideString& AName,
                                                   bool ShowDialog) {
    TObjectAnchor anchor;
    anchor.Row = ARow;
    anchor.Col = ACol;
    return InsertOle(anchor, AName, ShowDialog);
}

TRyxOleContainer* TCustomRyxGrid::InsertOleObjectByPos(Integer X, Integer Y, const WideString& AName,
                                                        bool ShowDialog) {
    TObjectAnchor anchor;
    AnchorAtPoint(Point(X, Y), anchor);
    if (anchor.Row < 0) anchor.X = anchor.Y = 0;
    return InsertOle(anchor, AName, ShowDialog);
}

TRyxOleContainer* TCustomRyxGrid::InsertOle(const TObjectAnchor& Anchor, const WideString& AName, bool ShowDialog) {
    if (NameTaken(AName)) return nullptr;
    auto ole = std::make_unique<TRyxOleContainer>(this);
    if (!AName.empty()) ole->SetName(AName);
    ole->SetGrid(this);
    ole->Anchor() = Anchor;
    ole->SetVisible(false);
    {
        TFlagScope inserting(FInserting);
        ole->SetParent(this);
    }
    ole->SetCtl3D(false);
    ole->SetPosition();
    if (ShowDialog && !ole->InsertObjectDialog()) return nullptr;
    ole->SetVisible(true);
    FOleObjectList->Add(ole.get());
    return ole.release();
}

TRyxOleContainer* TCustomRyxGrid::GetOleObject(Integer Index) const { return OleAt(FOleObjectList.get(), Index); }

TRyxOleContainer* TCustomRyxGrid::GetOleObject(const WideString& AName) const {
    for (Integer i = 0; i < FOleObjectList->GetCount(); ++i)
        if (SameName(OleAt(FOleObjectList.get(), i)->GetName(), AName)) return OleAt(FOleObjectList.get(), i);
    return nullptr;
}

Integer TCustomRyxGrid::GetOleObjectCount() const { return FOleObjectList->GetCount(); }

Integer TCustomRyxGrid::FindOleObject(TControl* AControl) const { return FOleObjectList->IndexOf(AControl); }

void TCustomRyxGrid::DeleteOleObject(Integer Index) {
    TRyxOleContainer* ole = GetOleObject(Index);
    if (!ole) return;
    FOleObjectList->Delete(Index);
    TakeFocusFrom(ole);
    delete ole;
}

void TCustomRyxGrid::DeleteOleObject(const WideString& AName) { DeleteOleObject(FindOleObject(GetOleObject(AName))); }

void TCustomRyxGrid::ClearOleObject() { FreeEntries<TRyxOleContainer>(FOleObjectList.get()); }

TRyxOleContainer* TCustomRyxGrid::ActivedOleObject() const { return GetOleObject(ActivedOleObject2()); }

Integer TCustomRyxGrid::ActivedOleObject2() const {
    for (Integer i = 0; i < FOleObjectList->GetCount(); ++i)
        if (OleAt(FOleObjectList.get(), i)->Focused()) return i;
    return -1;
}

// Repaints at once the objects over the current cell.
void TCustomRyxGrid::RefreshObjectsOverCurrentCell(const TObjList* List, bool Wrappers) {
    const Integer r = FRow, c = FCol;
    if (ErrorRowCol(r, c)) return;
    const TRect cell = AnchorRect(r, c);
    for (Integer i = 0; i < List->GetCount(); ++i) {
        TControl* ctl = Wrappers ? static_cast<TControl*>(WrapperAt(List, i)->GetControl())
                                 : static_cast<TControl*>(OleAt(List, i));
        if (!ctl) continue;
        const TRect b = ctl->GetBoundsRect();
        if (b.Left < cell.Right && cell.Left < b.Right && b.Top < cell.Bottom && cell.Top < b.Bottom) ctl->Repaint();
    }
}

void TCustomRyxGrid::UpdateOle() { RefreshObjectsOverCurrentCell(FOleObjectList.get(), false); }

bool TCustomRyxGrid::DeactivateObjectsInPlace() {
    bool any = false;
    for (Integer i = 0; i < FOleObjectList->GetCount(); ++i) {
        TRyxOleContainer* ole = OleAt(FOleObjectList.get(), i);
        const TObjectState s = ole->GetState();
        if (s != osInPlaceActive && s != osUIActive) continue;
        ole->DeactivateInPlace();
        any = true;
    }
    return any;
}

void TCustomRyxGrid::EndUpdateOle() {
    for (Integer i = 0; i < FOleObjectList->GetCount(); ++i) {
        TRyxOleContainer* ole = OleAt(FOleObjectList.get(), i);
        if (ole->HandleAllocated()) SendMessage(ole->GetHandle(), WM_SETREDRAW, 1, 0);
        ole->Invalidate();
    }
}

// --- User controls ----------------------------------------------------------------------------
void TCustomRyxGrid::InsertUserControl(TWinControl* AControl, Integer ARow, Integer ACol, bool FixPosSize) {
    if (!AControl) return;
    if (TInnerControl* w = WrapperAt(FControlList.get(), FindUserControl(AControl))) {
        w->Anchor().FixPosSize = FixPosSize;
        const TPoint to = ErrorRowCol(ARow, ACol) ? Point(0, 0)
                                                  : Point(AnchorRect(ARow, ACol).Left, AnchorRect(ARow, ACol).Top);
        SetUserControlPos(AControl, to.X, to.Y);
        return;
    }
    auto* w = new TInnerControl(this, AControl, ARow, ACol);
    w->Anchor().FixPosSize = FixPosSize;
    FControlList->Add(w);
}

void TCustomRyxGrid::InsertUserControlByPos(TWinControl* AControl, Integer X, Integer Y, bool FixPosSize) {
    if (!AControl) return;
    if (TInnerControl* w = WrapperAt(FControlList.get(), FindUserControl(AControl))) {
        w->Anchor().FixPosSize = FixPosSize;
        SetUserControlPos(AControl, X, Y);
        return;
    }
    auto* w = new TInnerControl(this, AControl, Point(X, Y));
    w->Anchor().FixPosSize = FixPosSize;
    FControlList->Add(w);
}

void TCustomRyxGrid::AddControl(TWinControl* AControl) {
    if (AControl && !dynamic_cast<TNewChart*>(AControl)) InsertUserControlByPos(AControl, AControl->GetLeft(), AControl->GetTop(), false);
}

void TCustomRyxGrid::MoveWrapped(TInnerControl* W, Integer X, Integer Y) {
    if (!W) return;
    RestoreFocus();
    TFlagScope updating(W->Anchor().Updating);
    TWinControl* c = W->GetControl();
    c->SetBounds(X, Y, c->GetWidth(), c->GetHeight());
    AnchorAtPoint(Point(X, Y), W->Anchor());
}

void TCustomRyxGrid::SetUserControlPos(TWinControl* AControl, Integer X, Integer Y) {
    MoveWrapped(WrapperAt(FControlList.get(), FindUserControl(AControl)), X, Y);
}

void TCustomRyxGrid::RemoveUserControl(TWinControl* AControl) {
    const Integer i = FindUserControl(AControl);
    if (i < 0) return;
    TInnerControl* w = WrapperAt(FControlList.get(), i);
    FControlList->Delete(i);
    TakeFocusFrom(AControl);
    delete w;
}

Integer TCustomRyxGrid::FindUserControl(TControl* AControl) const { return IndexOfWrapped(FControlList.get(), AControl); }

TWinControl* TCustomRyxGrid::GetUserControl(Integer Index) const {
    TInnerControl* w = WrapperAt(FControlList.get(), Index);
    return w ? w->GetControl() : nullptr;
}

Integer TCustomRyxGrid::GetUserControlCount() const { return FControlList->GetCount(); }

void TCustomRyxGrid::FixUserControl(TWinControl* AControl, bool Fix) { FixUserControl(FindUserControl(AControl), Fix); }

void TCustomRyxGrid::FixUserControl(Integer Index, bool Fix) {
    if (TInnerControl* w = WrapperAt(FControlList.get(), Index)) w->Anchor().FixPosSize = Fix;
}

void TCustomRyxGrid::ClearUserControl() { FreeEntries<TInnerControl>(FControlList.get()); }

TWinControl* TCustomRyxGrid::ActivedUserControl() const { return GetUserControl(ActivedUserControl2()); }

Integer TCustomRyxGrid::ActivedUserControl2() const { return FocusedWrapped(FControlList.get()); }

void TCustomRyxGrid::UpdateUserControl() {
    RefreshObjectsOverCurrentCell(FControlList.get(), true);
    RefreshObjectsOverCurrentCell(FChartList.get(), true);
}

void TCustomRyxGrid::EndUpdateWrapped(const TObjList* List) {
    for (Integer i = 0; i < List->GetCount(); ++i) {
        TWinControl* c = WrapperAt(List, i)->GetControl();
        if (!c) continue;
        if (c->HandleAllocated()) SendMessage(c->GetHandle(), WM_SETREDRAW, 1, 0);
        c->Invalidate();
    }
}

void TCustomRyxGrid::EndUpdateUserControl() { EndUpdateWrapped(FControlList.get()); }

// --- Charts -----------------------------------------------------------------------------------
TInnerControl* TCustomRyxGrid::ChartWrapper(Integer Index) const { return WrapperAt(FChartList.get(), Index); }

TRyxChart* TCustomRyxGrid::AddChart(const WideString& AName, bool FixPosSize,
                                    const std::function<TInnerControl*(TWinControl*)>& Wrap) {
    if (NameTaken(AName)) return nullptr;
    auto chart = std::make_unique<TRyxChart>();
    TNewChart* control = chart->GetChart();
    control->RyxChart = chart.get();
    if (!AName.empty()) control->SetName(AName);
    TInnerControl* w = Wrap(control);
    w->Anchor().FixPosSize = FixPosSize;
    w->SetChart(std::move(chart));
    FChartList->Add(w);
    return w->GetChart();
}

TRyxChart* TCustomRyxGrid::InsertChart(const WideString& AName, Integer ARow, Integer ACol, bool FixPosSize) {
    return AddChart(AName, FixPosSize, [&](TWinControl* C) { return new TInnerControl(this, C, ARow, ACol); });
}

TRyxChart* TCustomRyxGrid::InsertChartByPos(const WideString& AName, Integer X, Integer Y, bool FixPosSize) {
    return AddChart(AName, FixPosSize, [&](TWinControl* C) { return new TInnerControl(this, C, Point(X, Y)); });
}

TRyxChart* TCustomRyxGrid::GetChart(Integer Index) const {
    TInnerControl* w = ChartWrapper(Index);
    return w ? w->GetChart() : nullptr;
}

TRyxChart* TCustomRyxGrid::GetChart(const WideString& AName) const { return GetChart(FindChart(AName)); }

Integer TCustomRyxGrid::GetRyxChartCount() const { return FChartList->GetCount(); }

Integer TCustomRyxGrid::FindChart(const TRyxChart* AChart) const {
    for (Integer i = 0; i < FChartList->GetCount(); ++i)
        if (AChart && ChartWrapper(i)->GetChart() == AChart) return i;
    return -1;
}

Integer TCustomRyxGrid::FindChart(const WideString& AName) const {
    for (Integer i = 0; i < FChartList->GetCount(); ++i)
        if (TWinControl* c = ChartWrapper(i)->GetControl(); c && SameName(c->GetName(), AName)) return i;
    return -1;
}

Integer TCustomRyxGrid::FindRyxChart(const TControl* AControl) const {
    return IndexOfWrapped(FChartList.get(), AControl);
}

void TCustomRyxGrid::SetChartPos(const TRyxChart* AChart, Integer X, Integer Y) { SetChartPos(FindChart(AChart), X, Y); }
void TCustomRyxGrid::SetChartPos(Integer Index, Integer X, Integer Y) { MoveWrapped(ChartWrapper(Index), X, Y); }
void TCustomRyxGrid::SetChartPos(const WideString& AName, Integer X, Integer Y) { SetChartPos(FindChart(AName), X, Y); }

void TCustomRyxGrid::FixChart(const TRyxChart* AChart, bool Fix) { FixChart(FindChart(AChart), Fix); }
void TCustomRyxGrid::FixChart(Integer Index, bool Fix) {
    if (TInnerControl* w = ChartWrapper(Index)) w->Anchor().FixPosSize = Fix;
}
void TCustomRyxGrid::FixChart(const WideString& AName, bool Fix) { FixChart(FindChart(AName), Fix); }

void TCustomRyxGrid::DeleteChart(Integer Index) {
    TInnerControl* w = ChartWrapper(Index);
    if (!w) return;
    FChartList->Delete(Index);
    TakeFocusFrom(w->GetControl());
    delete w;   // the window procedure given back, then the chart and its control freed
}

void TCustomRyxGrid::DeleteChart(const TRyxChart* AChart) { DeleteChart(FindChart(AChart)); }
void TCustomRyxGrid::DeleteChart(const WideString& AName) { DeleteChart(FindChart(AName)); }

void TCustomRyxGrid::ClearChart() { FreeEntries<TInnerControl>(FChartList.get()); }

TRyxChart* TCustomRyxGrid::ActivedChart() const { return GetChart(ActivedChart2()); }

Integer TCustomRyxGrid::ActivedChart2() const { return FocusedWrapped(FChartList.get()); }

void TCustomRyxGrid::UpdateChart() { RefreshObjectsOverCurrentCell(FChartList.get(), true); }

void TCustomRyxGrid::EndUpdateChart() { EndUpdateWrapped(FChartList.get()); }

// --- All objects ------------------------------------------------------------------------------
void TCustomRyxGrid::UpdateControlPos() {
    const TComponentState s = GetComponentState();
    if (s.Contains(csLoading) || s.Contains(csReading)) return;
    for (Integer i = 0; i < FOleObjectList->GetCount(); ++i)
        if (TRyxOleContainer* ole = OleAt(FOleObjectList.get(), i); ole->GetParent()) ole->SetPosition();
    for (Integer i = 0; i < FControlList->GetCount(); ++i) WrapperAt(FControlList.get(), i)->SetPosition();
    for (Integer i = 0; i < FChartList->GetCount(); ++i)
        if (TInnerControl* w = WrapperAt(FChartList.get(), i); w->GetControl() && w->GetControl()->GetParent())
            w->SetPosition();
}

bool TCustomRyxGrid::IsOwnChild(TControl* Control) const {
    if (dynamic_cast<TInnerPanel*>(Control)) return true;
    if (dynamic_cast<TNewChart*>(Control)) return true;
    if (Control == FEdit || Control == FRichEdit || Control == FMemoEdit) return true;
    if (auto* pooled = dynamic_cast<TPooledRichEdit*>(Control)) return pooled->GetSelfCreate();
    return false;
}

void TCustomRyxGrid::CMControlChange(TMessage& Message) {
    TCustomControl::CMControlChange(Message);
    const TComponentState s = GetComponentState();
    if (s.Contains(csDestroying) || s.Contains(csDesigning)) return;
    auto* control = reinterpret_cast<TControl*>(Message.WParam);
    if (!control) return;
    if (Message.LParam) {
        auto* win = dynamic_cast<TWinControl*>(control);
        if (win && !FInserting && !IsOwnChild(win)) AddControl(win);
        ControlChange();
        return;
    }
    // A control on its way out may be half destroyed already: only its identity and its
    // component state are asked for.
    TakeFocusFrom(control);
    ForgetPlacedObject(control, false);
}

void TCustomRyxGrid::ForgetPlacedObject(TControl* Control, bool InvalidateArea) {
    if (!FOleObjectList || !FControlList || !FChartList) return;
    const bool gone = Control->GetComponentState().Contains(csDestroying);
    auto drop = [&](TObjList* List) {
        const Integer i = IndexOfWrapped(List, Control);
        if (i < 0) return false;
        TInnerControl* w = WrapperAt(List, i);
        List->Delete(i);
        if (gone) {
            w->ControlGone();   // its window procedure goes with it
        } else if (auto* chart = dynamic_cast<TNewChart*>(w->GetControl())) {
            // A chart control that moved elsewhere takes its chart object along.
            chart->KeepChart(w->TakeChart());
        }
        delete w;
        return true;
    };
    bool found = false;
    if (const Integer i = FOleObjectList->IndexOf(Control); i >= 0) {
        FOleObjectList->Delete(i);
        found = true;
    } else {
        found = drop(FControlList.get()) || drop(FChartList.get());
    }
    if (found && InvalidateArea && HandleAllocated()) {
        const TRect r = Control->GetBoundsRect();
        tarvex::InvalidateRect(FHandle, &r, FALSE);
    }
}

// --- Object frames of the grid file ------------------------------------------------------------
// An object that cannot be read costs the grid only itself: a stand-in takes its place and
// its frame's bytes are kept for the next save.
std::string TCustomRyxGrid::OleFramePayload(Integer Index) {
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

void TCustomRyxGrid::LoadOleFrame(const Byte* Payload, size_t Length) {
    TRecordReader r(Payload, Length);
    TObjectFrameHead head;
    const bool headRead = ReadObjectFrameHead(r, head);
    // A name already in use (twice in the file, or by the owner's components) must not cost the
    // object: it comes in unnamed, without a message in the middle of the read.
    TRyxOleContainer* ole = InsertOleObjectByPos(head.X, head.Y, NameInUse(this, head.Name) ? WideString() : head.Name, false);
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

std::string TCustomRyxGrid::ChartFramePayload(Integer Index) {
    TInnerControl* w = ChartWrapper(Index);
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

void TCustomRyxGrid::LoadChartFrame(const Byte* Payload, size_t Length) {
    TRecordReader r(Payload, Length);
    TObjectFrameHead head;
    const bool headRead = ReadObjectFrameHead(r, head);
    const WideString name = NameInUse(this, head.Name) ? WideString() : head.Name;   // as for OLE frames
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
    TInnerControl* w = ChartWrapper(GetRyxChartCount() - 1);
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

void TCustomRyxGrid::DrawPlacedObjects(TCanvas* Canvas, const TPlacedObjectsDrawing& How) {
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
