// The settings of a printed report's bands: the page margins and, for each text band, its
// font, fill colour and texts. A print component owns one object of each kind per band;
// the "PrnD" record stores them through the stream records below, the host form's stream
// through their properties. An application may attach an adapter to each object.
#pragma once

#include <memory>

#include "../platform/rtl/Persistent.h"
#include "../platform/vcl/Controls.h"
#include "../platform/vcl/Graphics.h"

namespace tarvex {

class TStream;
class TPageMargins;
class TSectionParams;

// Told when it is attached to a parameter object and when it is taken off again.
class IMarginsAdapter {
public:
    virtual ~IMarginsAdapter() = default;
    virtual void Attach(TPageMargins* Margins) = 0;
    virtual void Detach() = 0;
};

class ISectionParams {
public:
    virtual ~ISectionParams() = default;
    virtual void Attach(TSectionParams* Params) = 0;
    virtual void Detach() = 0;
};

// The version of the data the band records are read from (9 at start): texts of version 8
// and older are ANSI. The print component's SetVersion sets it.
extern Integer DataVersion;

class TPageMargins : public TPersistent {
public:
    TPageMargins() = default;
    ~TPageMargins() override;
    void Assign(TPersistent* Source) override;

    Integer GetLeft() const { return FLeft; }
    void SetLeft(Integer Value) { FLeft = Value; }
    Integer GetTop() const { return FTop; }
    void SetTop(Integer Value) { FTop = Value; }
    Integer GetRight() const { return FRight; }
    void SetRight(Integer Value) { FRight = Value; }
    Integer GetBottom() const { return FBottom; }
    void SetBottom(Integer Value) { FBottom = Value; }
    const std::shared_ptr<IMarginsAdapter>& GetMarginsAdapter() const { return FMarginsAdapter; }
    void SetMarginsAdapter(std::shared_ptr<IMarginsAdapter> Value);

private:
    Integer FLeft = 15, FTop = 15, FRight = 15, FBottom = 15;  // millimetres
    std::shared_ptr<IMarginsAdapter> FMarginsAdapter;
};

class TSectionParams : public TPersistent {
public:
    TSectionParams();
    ~TSectionParams() override;
    TSectionParams(const TSectionParams&) = delete;
    TSectionParams& operator=(const TSectionParams&) = delete;
    void Assign(TPersistent* Source) override;
    // Colour, then the font record. A record cut short leaves the rest as it was.
    virtual void SaveToStream(TStream* Stream);
    virtual void LoadFromStream(TStream* Stream);

    TFont* GetFont() const { return FFont.get(); }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value) { FColor = Value; }
    const std::shared_ptr<ISectionParams>& GetParamsAdapter() const { return FParamsAdapter; }
    void SetParamsAdapter(std::shared_ptr<ISectionParams> Value);

protected:
    // A font record from the stream; "MS Sans Serif" becomes "Arial". False when the
    // stream ended before it.
    static bool LoadFont(TStream* Stream, TFont* Font);
    static void SaveFont(TStream* Stream, TFont* Font);
    static bool LoadText(TStream* Stream, WideString& Text);
    std::unique_ptr<TFont> FFont;
    TColor FColor = clWhite;
    std::shared_ptr<ISectionParams> FParamsAdapter;
};

class TTitleParams : public TSectionParams {
public:
    TTitleParams() = default;
    void Assign(TPersistent* Source) override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    TAlignment GetAlign() const { return FAlign; }
    void SetAlign(TAlignment Value) { FAlign = Value; }
    const WideString& GetText() const { return FText; }
    void SetText(const WideString& Value) { FText = Value; }

protected:
    bool LoadTitle(TStream* Stream);  // false when the record ended early

private:
    TAlignment FAlign = taCenter;
    WideString FText;
};

class TPageHeaderParams : public TTitleParams {
public:
    TPageHeaderParams();
    ~TPageHeaderParams() override;
    void Assign(TPersistent* Source) override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    TFont* GetDetailFont() const { return FDetailFont.get(); }
    void SetDetailFont(TFont* Value) { FDetailFont->Assign(Value); }
    const WideString& GetLeftText() const { return FLeftText; }
    void SetLeftText(const WideString& Value) { FLeftText = Value; }
    const WideString& GetMiddleText() const { return FMiddleText; }
    void SetMiddleText(const WideString& Value) { FMiddleText = Value; }
    const WideString& GetRightText() const { return FRightText; }
    void SetRightText(const WideString& Value) { FRightText = Value; }

private:
    std::unique_ptr<TFont> FDetailFont;
    WideString FRightText, FLeftText, FMiddleText;
};

class TFooterParams : public TSectionParams {
public:
    TFooterParams() = default;
    void Assign(TPersistent* Source) override;
    void SaveToStream(TStream* Stream) override;
    void LoadFromStream(TStream* Stream) override;
    const WideString& GetLeftText() const { return FLeftText; }
    void SetLeftText(const WideString& Value) { FLeftText = Value; }
    const WideString& GetMiddleText() const { return FMiddleText; }
    void SetMiddleText(const WideString& Value) { FMiddleText = Value; }
    const WideString& GetRightText() const { return FRightText; }
    void SetRightText(const WideString& Value) { FRightText = Value; }

private:
    WideString FRightText, FLeftText, FMiddleText;
};

}  // namespace tarvex
