// The chart's parts: conversions to the canvas's drawing objects, title lines and the
// scale of an axis.
#include "ChartParts.h"

#include <algorithm>
#include <cmath>

namespace tarvex {

void TChartPen::AssignTo(TPen* Pen) const {
    Pen->SetColor(FColor);
    // Range limits apply only on the way to the canvas, so the setting still reads back as
    // written: a stored width of 0 draws as 1, and 500 draws as 64.
    Pen->SetWidth(std::clamp(FWidth, 1, 64));
    // Visibility wins over style: an invisible pen becomes psClear whatever its style. A visible
    // pen with an ordinal past psInsideFrame draws solid.
    Pen->SetStyle(FVisible ? (FStyle <= psInsideFrame ? FStyle : psSolid) : psClear);
    Pen->SetMode(FMode <= pmNotXor ? FMode : pmCopy);
}

void TChartFont::AssignTo(TFont* Font) const {
    Font->SetName(FName);
    Font->SetSize(std::clamp(FSize, 1, 200));
    Font->SetCharset(FCharset);
    Font->SetColor(FColor);
    Font->SetStyle(FStyle);
}

void TChartFont::Assign(const TFont* Font) {
    FName = Font->GetName();
    FSize = Font->GetSize();
    FCharset = Font->GetCharset();
    FColor = Font->GetColor();
    FStyle = Font->GetStyle();
}

WideString TChartTitle::GetText() const {
    WideString s;
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (i) s += u"\r\n";
        s += FLines[i];
    }
    return s;
}

void TChartTitle::SetText(const WideString& Value) {
    FLines.clear();
    // Without this return the push after the loop would turn an empty text into one empty line
    // instead of no lines.
    if (Value.empty()) return;
    WideString line;
    for (size_t i = 0; i < Value.size(); ++i) {
        char16_t c = Value[i];
        if (c == u'\r' || c == u'\n') {
            FLines.push_back(line);
            line.clear();
            // CR LF is one break, so its LF is skipped here; otherwise "a\r\nb" would gain an
            // empty line in the middle.
            if (c == u'\r' && i + 1 < Value.size() && Value[i + 1] == u'\n') ++i;
        } else {
            line += c;
        }
    }
    // Whatever follows the last break is a line too, even when empty: "a\r\n" gives "a" and "".
    FLines.push_back(line);
}

TCustomChartWall::TCustomChartWall() {
    SetColor(clSilver);
    GetFrame().SetColor(clBlack);
}

TCustomChartLegend::TCustomChartLegend() {
    SetColor(clWhite);
}

TChartAxis::TChartAxis(bool AHorizontal, bool AOtherSide) : FHorizontal(AHorizontal), FOtherSide(AOtherSide) {
    FTitle.GetFont().SetStyle({fsBold});
}

void TChartAxis::SetMinMax(double AMin, double AMax) {
    FAutomatic = FAutomaticMinimum = FAutomaticMaximum = false;
    FMinimum = std::min(AMin, AMax);
    FMaximum = std::max(AMin, AMax);
}

namespace {
// Where a value lies between the scale's ends, 0 at Min and 1 at Max.
double Fraction(const TChartAxis::TScale& S, double Value) {
    if (S.Log) {
        // Values and scales without a usable logarithm fall on the start of the axis.
        if (Value <= 0 || S.Min <= 0 || S.Max <= S.Min) return 0;
        // With Min 1 and Max 1000, a value of 10 gives 1/3.
        return (std::log10(Value) - std::log10(S.Min)) / (std::log10(S.Max) - std::log10(S.Min));
    }
    // A scale of no length puts each value in the middle and avoids a division by zero.
    return S.Max == S.Min ? 0.5 : (Value - S.Min) / (S.Max - S.Min);
}
}  // namespace

double TChartAxis::CalcPosValue(double Value) const {
    double f = Fraction(FScale, Value);
    // A NaN has to be caught before the clamp, which does not bring it into range.
    if (!std::isfinite(f)) f = 0;
    f = std::clamp(f, -1e6, 1e6);  // far outside values still give a drawable pixel
    // EndPos may be smaller than StartPos, as on an axis that runs up the screen: from 200 to 50,
    // a fraction of 0.2 gives 170.
    return FScale.StartPos + f * (FScale.EndPos - FScale.StartPos);
}

double TChartAxis::CalcPosPoint(int Pos) const {
    if (FScale.EndPos == FScale.StartPos) return FScale.Min;
    double f = double(Pos - FScale.StartPos) / double(FScale.EndPos - FScale.StartPos);
    // Undoes the logarithmic branch of Fraction: halfway between 1 and 1000 is 10 to the power
    // 1.5, about 31.6. Ends that allow no logarithm are read back linearly.
    if (FScale.Log && FScale.Min > 0 && FScale.Max > FScale.Min)
        return std::pow(10.0, std::log10(FScale.Min) + f * (std::log10(FScale.Max) - std::log10(FScale.Min)));
    return FScale.Min + f * (FScale.Max - FScale.Min);
}

}  // namespace tarvex
