// The grid's chart object, its series and value-list wrappers and its chart control.
#include "RyxChart.h"

#include "ChartObject.h"
#include "ChartStream.h"
#include "../platform/rtl/Exceptions.h"
#include "../platform/rtl/RtlConsts.h"
#include "../platform/rtl/Streams.h"

namespace tarvex {

namespace {
// The adapter rule: the old adapter is released, the new one kept and told its wrapper.
template <class A>
void ReplaceAdapter(std::shared_ptr<A>& Held, std::shared_ptr<A> Value, TObject* Wrapper) {
    // The old adapter is released before the new one is attached, so the two are never attached
    // through this holder at once. Setting the adapter already held releases it and attaches it
    // again; a null Value just ends the old attachment.
    if (Held) Held->Release();
    Held = std::move(Value);
    if (Held) Held->Attach(Wrapper);
}
}  // namespace

// --- TNewChart ----------------------------------------------------------------------------------
TNewChart::TNewChart(TComponent* AOwner) : TChart(AOwner) {}

// With a kept chart the ownership runs in a circle: the control owns the chart object, whose
// FChart points back at the control. ControlGone makes the chart let go of that pointer, so its
// destructor, which runs when FKeptChart is freed after this body, does not delete the control a
// second time.
TNewChart::~TNewChart() {
    if (FKeptChart) FKeptChart->ControlGone();
}

// From here on deleting the control ends both objects, so the caller must not delete the chart
// itself.
void TNewChart::KeepChart(std::unique_ptr<TRyxChart> Chart) { FKeptChart = std::move(Chart); }

void TNewChart::DrawTo(TCanvas* Canvas, const TRect& Rect) {
    Draw(Canvas, Rect);
    // A chart with a bevel or a border already has an edge.
    if (!FDrawFrame || GetBevelOuter() != bvNone || GetBevelInner() != bvNone || GetBorderStyle() != cbsNone) return;
    // The frame goes over the finished drawing, along the inside of the rectangle. For a chart of
    // 185 by 105 at 0, 0 the right edge runs at x 184 and the bottom edge at y 104, the last
    // column and row that belong to it.
    Canvas->GetPen()->SetColor(clBlack);
    Canvas->GetPen()->SetStyle(psSolid);
    Canvas->GetPen()->SetWidth(1);
    const int l = Rect.Left, t = Rect.Top, w = Rect.Width(), h = Rect.Height();
    Canvas->MoveTo(l, t + h);
    Canvas->LineTo(l, t);
    Canvas->LineTo(l + w - 1, t);
    Canvas->LineTo(l + w - 1, t + h - 1);
    Canvas->LineTo(l, t + h - 1);
}

// Painting on screen and DrawChart share DrawTo, so the frame rule holds for both.
void TNewChart::Paint() { DrawTo(GetCanvas(), {0, 0, GetWidth(), GetHeight()}); }

// --- TRyxChartTitle ---------------------------------------------------------------------------
TRyxChartTitle::TRyxChartTitle() : FFont(std::make_unique<TFont>()) {
    // A caller may change the font in place through GetFont; the handler is what carries such a
    // change on to the bound title.
    FFont->OnChange = [this](TObject* Sender) { FontChange(Sender); };
}

// The handler captures this, so it is taken off before the members are destroyed.
TRyxChartTitle::~TRyxChartTitle() { FFont->OnChange = nullptr; }

void TRyxChartTitle::FontChange(TObject*) {
    if (FTitle) FTitle->GetFont().Assign(FFont.get());
}

void TRyxChartTitle::SetFont(TFont* Value) {
    FFont->Assign(Value);
    // Pushes the font to the title even if Assign reported no change.
    FontChange(this);
}

// Until Bind gives it a title, the wrapper answers with fixed values: no frame adjustment,
// centred, FDefColor, a solid brush, empty text and not visible. The setters then do nothing, and
// their values are not kept for a later Bind; the font alone is held here.
bool TRyxChartTitle::GetAdjustFrame() const { return FTitle && FTitle->GetAdjustFrame(); }
void TRyxChartTitle::SetAdjustFrame(bool Value) {
    if (FTitle) FTitle->SetAdjustFrame(Value);
}
TAlignment TRyxChartTitle::GetAlignment() const { return FTitle ? FTitle->GetAlignment() : taCenter; }
void TRyxChartTitle::SetAlignment(TAlignment Value) {
    if (FTitle) FTitle->SetAlignment(Value);
}
// FDefColor starts as clBtnFace, and TRyxChart's constructor replaces it with the brush colour of
// the control's title or foot.
TColor TRyxChartTitle::GetBrushColor() const { return FTitle ? FTitle->GetBrush().GetColor() : FDefColor; }
void TRyxChartTitle::SetBrushColor(TColor Value) {
    if (FTitle) FTitle->SetColor(Value);
}
TBrushStyle TRyxChartTitle::GetBrushStyle() const { return FTitle ? FTitle->GetBrush().GetStyle() : bsSolid; }
void TRyxChartTitle::SetBrushStyle(TBrushStyle Value) {
    if (FTitle) FTitle->GetBrush().SetStyle(Value);
}
WideString TRyxChartTitle::GetText() const { return FTitle ? FTitle->GetText() : WideString(); }
void TRyxChartTitle::SetText(const WideString& Value) {
    if (FTitle) FTitle->SetText(Value);
}
bool TRyxChartTitle::GetVisible() const { return FTitle && FTitle->GetVisible(); }
void TRyxChartTitle::SetVisible(bool Value) {
    if (FTitle) FTitle->SetVisible(Value);
}
void TRyxChartTitle::SetChartTitleAdapter(std::shared_ptr<IChartTitleAdapter> Value) {
    ReplaceAdapter(FChartTitleAdapter, std::move(Value), this);
}

// --- TRyxChartValueList -------------------------------------------------------------------------
int TRyxChartValueList::Count() const { return FValueList ? FValueList->Count() : 0; }
double TRyxChartValueList::Value(int Index) const { return FValueList ? FValueList->GetValue(Index) : 0.0; }
void TRyxChartValueList::SetValue(int Index, double Value) {
    if (FValueList) FValueList->SetValue(Index, Value);
}
void TRyxChartValueList::Delete(int Index) {
    if (FValueList) FValueList->Delete(Index);
}
double TRyxChartValueList::First() const { return FValueList ? FValueList->First() : 0.0; }
double TRyxChartValueList::Last() const { return FValueList ? FValueList->Last() : 0.0; }
double TRyxChartValueList::GetMaxValue() const { return FValueList ? FValueList->GetMaxValue() : 0.0; }
double TRyxChartValueList::GetMinValue() const { return FValueList ? FValueList->GetMinValue() : 0.0; }
double TRyxChartValueList::GetTotalValue() const { return FValueList ? FValueList->GetTotal() : 0.0; }
// Unbound it answers -1 and not 0, because 0 is a valid index in a filled list.
int TRyxChartValueList::Locate(double Value) const { return FValueList ? FValueList->Locate(Value) : -1; }
void TRyxChartValueList::SetValueListAdapter(std::shared_ptr<IValueListAdapter> Value) {
    ReplaceAdapter(FValueListAdapter, std::move(Value), this);
}

// --- TRyxSeries ---------------------------------------------------------------------------------
TRyxSeries::TRyxSeries(TChartSeries* ASeries, TSeriesType AType)
    : FXValueList(std::make_unique<TRyxChartValueList>()), FYValueList(std::make_unique<TRyxChartValueList>()),
      FStartXValueList(std::make_unique<TRyxChartValueList>()),
      FStartYValueList(std::make_unique<TRyxChartValueList>()),
      FEndXValueList(std::make_unique<TRyxChartValueList>()), FEndYValueList(std::make_unique<TRyxChartValueList>()),
      FStartValueList(std::make_unique<TRyxChartValueList>()), FEndValueList(std::make_unique<TRyxChartValueList>()),
      FRadiusValueList(std::make_unique<TRyxChartValueList>()), FPieValues(std::make_unique<TRyxChartValueList>()),
      FSeries(ASeries), FSeriesType(AType) {}

// Frees the value-list wrappers but not FSeries, a plain pointer to a series that belongs to the
// chart control.
TRyxSeries::~TRyxSeries() = default;

// All ten wrappers exist from the constructor on, and those bound here depend on the real class of
// the series, not on FSeriesType. A pie gets its X, Y and pie values; its radius list stays
// unbound and counts 0. Callers can therefore use every list getter without a null check. FSeries
// must not be null.
void TRyxSeries::BindValueLists() {
    FXValueList->Bind(&FSeries->GetXValues());
    FYValueList->Bind(&FSeries->GetYValues());
    if (auto* pie = dynamic_cast<TPieSeries*>(FSeries)) {
        FPieValues->Bind(&pie->GetPieValues());
    } else if (auto* arrow = dynamic_cast<TArrowSeries*>(FSeries)) {
        FStartXValueList->Bind(&arrow->GetStartXValues());
        FStartYValueList->Bind(&arrow->GetStartYValues());
        FEndXValueList->Bind(&arrow->GetEndXValues());
        FEndYValueList->Bind(&arrow->GetEndYValues());
    } else if (auto* gantt = dynamic_cast<TGanttSeries*>(FSeries)) {
        FStartValueList->Bind(&gantt->GetStartValues());
        FEndValueList->Bind(&gantt->GetEndValues());
    } else if (auto* bubble = dynamic_cast<TBubbleSeries*>(FSeries)) {
        FRadiusValueList->Bind(&bubble->GetRadiusValues());
    }
}

// A series that is in no chart has nothing to repaint.
void TRyxSeries::Changed() const {
    if (FSeries->GetParentChart()) FSeries->GetParentChart()->Invalidate();
}

// The changing methods of this class follow one pattern: change the control's series, then ask its
// chart to repaint. The result is the index the series gave the new point.
int TRyxSeries::Add(double Value, const WideString& Label, TColor Color) {
    int i = FSeries->Add(Value, Label, Color);
    Changed();
    return i;
}
int TRyxSeries::AddXY(double X, double Y, const WideString& Label, TColor Color) {
    int i = FSeries->AddXY(X, Y, Label, Color);
    Changed();
    return i;
}
int TRyxSeries::AddNull(const WideString& Label) {
    int i = FSeries->AddNull(Label);
    Changed();
    return i;
}
void TRyxSeries::AddArrow(double StartX, double StartY, double EndX, double EndY, const WideString& Label,
                          TColor Color) {
    // The comma keeps Changed inside the condition: on a series that is not an arrow series
    // nothing is added and nothing is repainted. AddBubble, AddGantt, Rotate and the shape setters
    // work the same way.
    if (auto* a = dynamic_cast<TArrowSeries*>(FSeries)) a->AddArrow(StartX, StartY, EndX, EndY, Label, Color), Changed();
}
void TRyxSeries::AddBubble(double X, double Y, double Radius, const WideString& Label, TColor Color) {
    if (auto* b = dynamic_cast<TBubbleSeries*>(FSeries)) b->AddBubble(X, Y, Radius, Label, Color), Changed();
}
void TRyxSeries::AddGantt(double Start, double End, double Y, const WideString& Label) {
    if (auto* g = dynamic_cast<TGanttSeries*>(FSeries)) g->AddGantt(Start, End, Y, Label), Changed();
}
void TRyxSeries::Clear() {
    FSeries->Clear();
    Changed();
}
int TRyxSeries::Count() const { return FSeries->Count(); }
void TRyxSeries::Delete(int Index) {
    FSeries->Delete(Index);
    Changed();
}
void TRyxSeries::FillSampleValues(int Count) {
    FSeries->FillSampleValues(Count);
    Changed();
}
void TRyxSeries::Rotate(int Angle) {
    if (auto* c = dynamic_cast<TCircledSeries*>(FSeries)) c->Rotate(Angle), Changed();
}
double TRyxSeries::XScreenToValue(int ScreenPos) const { return FSeries->XScreenToValue(ScreenPos); }
double TRyxSeries::YScreenToValue(int ScreenPos) const { return FSeries->YScreenToValue(ScreenPos); }
// The two enums are converted by number, here and in SetMarkStyle, so TMarkStyle must keep the
// order of TSeriesMarksStyle. A mark style read as 2 comes out as msLabel.
TMarkStyle TRyxSeries::GetMarkStyle() const { return TMarkStyle(FSeries->GetMarks().GetStyle()); }
void TRyxSeries::SetMarkStyle(TMarkStyle Value) {
    FSeries->GetMarks().SetStyle(TSeriesMarksStyle(Value));
    Changed();
}
bool TRyxSeries::GetMarkVisible() const { return FSeries->GetMarks().GetVisible(); }
void TRyxSeries::SetMarkVisible(bool Value) {
    FSeries->GetMarks().SetVisible(Value);
    Changed();
}
WideString TRyxSeries::GetTitle() const { return FSeries->GetTitle(); }
void TRyxSeries::SetTitle(const WideString& Value) {
    FSeries->SetTitle(Value);
    Changed();
}
// Shape() is null unless the series is a shape. The shape getters then fall back to white, black,
// 0 or ssRectangle, so a caller who must tell a fallback from a real value has to look at the
// series type first.
TColor TRyxSeries::GetShapeColor() const { return Shape() ? Shape()->GetBrush().GetColor() : clWhite; }
void TRyxSeries::SetShapeColor(TColor Value) {
    if (Shape()) Shape()->GetBrush().SetColor(Value), Changed();
}
TColor TRyxSeries::GetShapeFrameColor() const { return Shape() ? Shape()->GetPen().GetColor() : clBlack; }
void TRyxSeries::SetShapeFrameColor(TColor Value) {
    if (Shape()) Shape()->GetPen().SetColor(Value), Changed();
}
double TRyxSeries::GetShapeX0() const { return Shape() ? Shape()->GetX0() : 0.0; }
double TRyxSeries::GetShapeX1() const { return Shape() ? Shape()->GetX1() : 0.0; }
double TRyxSeries::GetShapeY0() const { return Shape() ? Shape()->GetY0() : 0.0; }
double TRyxSeries::GetShapeY1() const { return Shape() ? Shape()->GetY1() : 0.0; }
void TRyxSeries::SetShapeX0(double Value) {
    if (Shape()) Shape()->SetX0(Value), Changed();
}
void TRyxSeries::SetShapeX1(double Value) {
    if (Shape()) Shape()->SetX1(Value), Changed();
}
void TRyxSeries::SetShapeY0(double Value) {
    if (Shape()) Shape()->SetY0(Value), Changed();
}
void TRyxSeries::SetShapeY1(double Value) {
    if (Shape()) Shape()->SetY1(Value), Changed();
}
// Another conversion by number: TShapeStyle has to stay in step with TChartShapeStyle, or shapes
// read and set through this wrapper change form.
TShapeStyle TRyxSeries::GetStyle() const { return Shape() ? TShapeStyle(Shape()->GetStyle()) : ssRectangle; }
void TRyxSeries::SetStyle(TShapeStyle Value) {
    if (Shape()) Shape()->SetStyle(TChartShapeStyle(Value)), Changed();
}
void TRyxSeries::SetSeriesAdapter(std::shared_ptr<ISeriesAdapter> Value) {
    ReplaceAdapter(FSeriesAdapter, std::move(Value), this);
}

// --- TRyxChart ----------------------------------------------------------------------------------
TRyxChart::TRyxChart() : FChart(std::make_unique<TNewChart>(nullptr)) {
    // The control is made without an owner component, so FChart alone decides when it is freed.
    FChart->SetWidth(185);
    FChart->SetHeight(105);
    FChart->GetBackWall().GetPen().SetVisible(false);
    FChart->SetColor(clWhite);
    FChart->SetBevelOuter(bvNone);
    FFoot = std::make_unique<TRyxChartTitle>();
    FTitle = std::make_unique<TRyxChartTitle>();
    // The default colours are read from the new control, and both title wrappers must exist before
    // InitChart, which uses them unchecked.
    FFoot->SetDefColor(FChart->GetFoot().GetBrush().GetColor());
    FTitle->SetDefColor(FChart->GetTitle().GetBrush().GetColor());
    InitChart();
}

// The control goes first and takes its series along. The series wrappers point at freed series for
// a moment, which does no harm because their destructor does not touch FSeries. After ControlGone
// FChart is already null and the reset does nothing.
TRyxChart::~TRyxChart() {
    FChart.reset();
    FSeriesList.Clear();
}

void TRyxChart::InitChart() {
    // The wrappers take the control's current settings, font included.
    for (auto [own, title] : {std::pair{FFoot.get(), &FChart->GetFoot()}, std::pair{FTitle.get(), &FChart->GetTitle()}}) {
        // Unbound while its font is replaced, the wrapper cannot write back to the title it is
        // reading from: FontChange finds no title. Binding comes last, and from then on font
        // changes flow from the wrapper to the control.
        own->Bind(nullptr);
        TFont f;
        title->GetFont().AssignTo(&f);
        own->SetFont(&f);
        own->Bind(title);
    }
}

TRyxSeries* TRyxChart::AddSeries(TSeriesType Type) {
    // A kind for which no series can be made gives null, and the chart stays as it was.
    std::unique_ptr<TChartSeries> s = CreateSeriesOfKind(Type, FChart.get());
    if (!s) return nullptr;
    // The control takes the series over; the wrapper made below just points at it.
    TChartSeries* raw = s.release();
    FChart->AddSeries(raw);
    auto w = std::make_unique<TRyxSeries>(raw, Type);
    w->BindValueLists();
    FSeriesList.Add(std::move(w));
    return FSeriesList.Get(FSeriesList.GetCount() - 1);
}

void TRyxChart::DeleteSeries(int Index) {
    // An index without a wrapper is ignored.
    TRyxSeries* w = FSeriesList.Get(Index);
    if (!w) return;
    // Frees the control's series first, then its wrapper; the wrapper is not used in between.
    if (w->GetSeries()) FChart->FreeSeries(w->GetSeries());
    FSeriesList.Delete(Index);
}

// Drops the wrappers alone: the series stay in the control, and WrapSeries can wrap them again.
void TRyxChart::DeleteItems() { FSeriesList.Clear(); }

// The control alone is written. Series wrappers are not part of the stream, since loading builds
// them anew from the control's series.
void TRyxChart::SaveToStream(TStream* Stream) { SaveTeeChartToStream(FChart.get(), Stream); }

// Rebuilds the list from scratch, so afterwards wrapper i stands for series i of the control.
// Pointers to earlier wrappers are no longer valid.
void TRyxChart::WrapSeries() {
    DeleteItems();
    for (int i = 0; i < FChart->SeriesCount(); ++i) {
        TChartSeries* s = FChart->GetSeries(i);
        // The index follows the order of TSeriesType, whose last kind, stBubble, is 10. An index
        // of 10 gives stBubble, while 11 is recorded as stLine; BindValueLists still goes by the
        // real class, so such a series keeps its own lists.
        int kind = SeriesClassIndex(s);
        // Loaded series are bound like added ones, so their value lists answer.
        auto w = std::make_unique<TRyxSeries>(s, kind > 10 ? stLine : TSeriesType(kind));
        w->BindValueLists();
        FSeriesList.Add(std::move(w));
    }
}

// Releases the control without deleting it, as its destruction is already under way. Afterwards
// GetChart returns null, and the property methods must not be called, because they use FChart
// unchecked.
void TRyxChart::ControlGone() {
    // The series wrappers point into the control's series: they go with it.
    FSeriesList.Clear();
    (void)FChart.release();
}

void TRyxChart::LoadFromStream(TStream* Stream) {
    // Only a chart stream replaces the series.
    if (Stream->GetSize() == 0 || !IsChartStream(Stream)) return;
    // The wrappers go before the series they point at are freed.
    DeleteItems();
    FChart->FreeAllSeries();
    // The destructor of this local object wraps the series on every way out. If the load throws
    // halfway, the chart still has one wrapper for each series that made it into the control, and
    // the exception travels on to the caller.
    struct TWrapAfter {
        TRyxChart* C;
        ~TWrapAfter() { C->WrapSeries(); }
    } wrap{this};
    LoadTeeChartFromStream(FChart.get(), Stream);
}

void TRyxChart::SetChartAdapter(std::shared_ptr<IChartAdapter> Value) {
    ReplaceAdapter(FChartAdapter, std::move(Value), this);
}

// The properties from here on keep no copy: they read and write the control directly, so they also
// show what a loaded stream has set.
bool TRyxChart::GetAxisVisible() const { return FChart->GetAxisVisible(); }
void TRyxChart::SetAxisVisible(bool Value) { FChart->SetAxisVisible(Value), FChart->Invalidate(); }
// This is the control's own frame flag. True shows the frame just while the control has no bevel
// and no border style, as DrawTo checks.
bool TRyxChart::GetBorderVisible() const { return FChart->GetDrawFrame(); }
void TRyxChart::SetBorderVisible(bool Value) { FChart->SetDrawFrame(Value); }
int TRyxChart::GetChart3DPercent() const { return FChart->GetChart3DPercent(); }
void TRyxChart::SetChart3DPercent(int Value) { FChart->SetChart3DPercent(Value), FChart->Invalidate(); }
TColor TRyxChart::GetColor() const { return FChart->GetColor(); }
void TRyxChart::SetColor(TColor Value) { FChart->SetColor(Value); }
bool TRyxChart::GetEnable() const { return FChart->GetEnabled(); }
void TRyxChart::SetEnable(bool Value) { FChart->SetEnabled(Value); }
TRyxGradientDirection TRyxChart::GetGradientDirection() const {
    // Converted by number in both directions, so TRyxGradientDirection must list its directions in
    // the order of TGradientDirection.
    return TRyxGradientDirection(FChart->GetGradient().GetDirection());
}
void TRyxChart::SetGradientDirection(TRyxGradientDirection Value) {
    FChart->GetGradient().SetDirection(TGradientDirection(Value)), FChart->Invalidate();
}
TColor TRyxChart::GetGradientEndColor() const { return FChart->GetGradient().GetEndColor(); }
void TRyxChart::SetGradientEndColor(TColor Value) { FChart->GetGradient().SetEndColor(Value), FChart->Invalidate(); }
TColor TRyxChart::GetGradientStartColor() const { return FChart->GetGradient().GetStartColor(); }
void TRyxChart::SetGradientStartColor(TColor Value) {
    FChart->GetGradient().SetStartColor(Value), FChart->Invalidate();
}
bool TRyxChart::GetGradientVisible() const { return FChart->GetGradient().GetVisible(); }
void TRyxChart::SetGradientVisible(bool Value) { FChart->GetGradient().SetVisible(Value), FChart->Invalidate(); }
int TRyxChart::GetLeft() const { return FChart->GetLeft(); }
// Moves the control's window itself. When the chart is on a grid, TInnerControl::Msg sees the move
// and anchors the chart to the cell now under its corner, unless the anchor is being updated.
void TRyxChart::SetLeft(int Value) { FChart->SetLeft(Value); }
int TRyxChart::GetTop() const { return FChart->GetTop(); }
void TRyxChart::SetTop(int Value) { FChart->SetTop(Value); }
int TRyxChart::GetWidth() const { return FChart->GetWidth(); }
void TRyxChart::SetWidth(int Value) { FChart->SetWidth(Value); }
int TRyxChart::GetHeight() const { return FChart->GetHeight(); }
void TRyxChart::SetHeight(int Value) { FChart->SetHeight(Value); }
// Horizontal grid lines belong to the left axis, vertical ones to the bottom axis.
bool TRyxChart::GetHorzGridLine() const { return FChart->GetLeftAxis().GetGrid().GetVisible(); }
void TRyxChart::SetHorzGridLine(bool Value) { FChart->GetLeftAxis().GetGrid().SetVisible(Value), FChart->Invalidate(); }
TColor TRyxChart::GetHorzGridLineColor() const { return FChart->GetLeftAxis().GetGrid().GetColor(); }
void TRyxChart::SetHorzGridLineColor(TColor Value) {
    FChart->GetLeftAxis().GetGrid().SetColor(Value), FChart->Invalidate();
}
TPenStyle TRyxChart::GetHorzGridLineStyle() const { return FChart->GetLeftAxis().GetGrid().GetStyle(); }
void TRyxChart::SetHorzGridLineStyle(TPenStyle Value) {
    FChart->GetLeftAxis().GetGrid().SetStyle(Value), FChart->Invalidate();
}
int TRyxChart::GetHorzGridLineWidth() const { return FChart->GetLeftAxis().GetGrid().GetWidth(); }
void TRyxChart::SetHorzGridLineWidth(int Value) {
    FChart->GetLeftAxis().GetGrid().SetWidth(Value), FChart->Invalidate();
}
bool TRyxChart::GetVertGridLine() const { return FChart->GetBottomAxis().GetGrid().GetVisible(); }
void TRyxChart::SetVertGridLine(bool Value) {
    FChart->GetBottomAxis().GetGrid().SetVisible(Value), FChart->Invalidate();
}
TColor TRyxChart::GetVertGridLineColor() const { return FChart->GetBottomAxis().GetGrid().GetColor(); }
void TRyxChart::SetVertGridLineColor(TColor Value) {
    FChart->GetBottomAxis().GetGrid().SetColor(Value), FChart->Invalidate();
}
TPenStyle TRyxChart::GetVertGridLineStyle() const { return FChart->GetBottomAxis().GetGrid().GetStyle(); }
void TRyxChart::SetVertGridLineStyle(TPenStyle Value) {
    FChart->GetBottomAxis().GetGrid().SetStyle(Value), FChart->Invalidate();
}
int TRyxChart::GetVertGridLineWidth() const { return FChart->GetBottomAxis().GetGrid().GetWidth(); }
void TRyxChart::SetVertGridLineWidth(int Value) {
    FChart->GetBottomAxis().GetGrid().SetWidth(Value), FChart->Invalidate();
}
bool TRyxChart::GetLegendVisible() const { return FChart->GetLegend().GetVisible(); }
void TRyxChart::SetLegendVisible(bool Value) { FChart->GetLegend().SetVisible(Value), FChart->Invalidate(); }
bool TRyxChart::GetView3D() const { return FChart->GetView3D(); }
void TRyxChart::SetView3D(bool Value) { FChart->SetView3D(Value), FChart->Invalidate(); }
bool TRyxChart::GetVisible() const { return FChart->GetVisible(); }
void TRyxChart::SetVisible(bool Value) { FChart->SetVisible(Value); }

// Copies values through the wrappers, so Source may belong to another chart and stays independent
// afterwards. An unbound Source hands over its fixed answers, which makes this title empty and
// invisible. The default colour and the adapter are not copied.
void TRyxChart::CopyTitle(TRyxChartTitle* Source, TRyxChartTitle* Own) {
    // Null or the chart's own title, as in SetTitle(GetTitle()), changes nothing.
    if (!Source || Source == Own) return;
    Own->SetAdjustFrame(Source->GetAdjustFrame());
    Own->SetAlignment(Source->GetAlignment());
    Own->SetBrushColor(Source->GetBrushColor());
    Own->SetBrushStyle(Source->GetBrushStyle());
    Own->SetFont(Source->GetFont());
    Own->SetText(Source->GetText());
    Own->SetVisible(Source->GetVisible());
    // One repaint after all the values are in place.
    FChart->Invalidate();
}

void TRyxChart::SetTitle(TRyxChartTitle* Value) { CopyTitle(Value, FTitle.get()); }
void TRyxChart::SetFoot(TRyxChartTitle* Value) { CopyTitle(Value, FFoot.get()); }

// --- The chart as an object's data -------------------------------------------------------------
std::unique_ptr<TRyxChart> CreateChartFromStream(TStream* Stream) {
    // LoadFromStream would leave a foreign stream without a word and the caller would get an empty
    // chart, so the format is checked here and reported as a read error. LoadFromStream tests the
    // same stream again before reading, so IsChartStream has to leave the position where it found
    // it.
    if (!IsChartStream(Stream)) throw EReadError(SInvalidStreamFormat());
    auto chart = std::make_unique<TRyxChart>();
    chart->LoadFromStream(Stream);
    return chart;
}

void SaveChartToStream(TRyxChart* Chart, TStream* Stream) { Chart->SaveToStream(Stream); }

// Lays the chart out to fill Rect of any canvas, whatever size the control itself has.
void DrawChart(TRyxChart* Chart, TCanvas* Canvas, const TRect& Rect) { Chart->GetChart()->DrawTo(Canvas, Rect); }

}  // namespace tarvex
