// Data-aware controls that show one field of the current record: an image for a picture
// field and a memo for a text field. Each follows its field through a field data link.
#pragma once

#include <memory>

#include "../vcl/Controls.h"
#include "../vcl/Memo.h"

namespace tarvex {

class TDataSource;
class TField;
class TFieldDataLink;
class TPicture;

class TDBImage : public TCustomControl {
public:
    explicit TDBImage(TComponent* AOwner);
    ~TDBImage() override;
    TDataSource* GetDataSource() const;
    void SetDataSource(TDataSource* Value);
    const WideString& GetDataField() const;
    void SetDataField(const WideString& Value);
    TField* GetField() const;
    // The field's picture as last read; empty when the field holds none.
    TPicture* GetPicture() const { return FPicture.get(); }
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    // Reads the field's content again.
    void LoadPicture();

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::unique_ptr<TFieldDataLink> FDataLink;
    std::unique_ptr<TPicture> FPicture;
    bool FStretch = false;
};

class TDBMemo : public TCustomMemo {
public:
    explicit TDBMemo(TComponent* AOwner);
    ~TDBMemo() override;
    TDataSource* GetDataSource() const;
    void SetDataSource(TDataSource* Value);
    const WideString& GetDataField() const;
    void SetDataField(const WideString& Value);
    TField* GetField() const;

protected:
    void Change() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void DataChange();
    std::unique_ptr<TFieldDataLink> FDataLink;
    bool FLoading = false;
};

}  // namespace tarvex
