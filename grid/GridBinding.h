// A grid's binding to datasets: the body source, whose records are the rows between the kept
// title and footer rows, and the master source, whose current record fills the cells that
// name its fields; the two links that bring their notices; and the reading and writing of
// bound cells. A grid makes its binding when it is first given a source, so an unbound grid
// carries none. The binding works on its grid through the grid's public operations only.
#pragma once

#include <functional>
#include <memory>

#include "../platform/rtl/Types.h"

namespace tarvex {

class TCustomRyxGrid;
class TRyxGridDataLink;
class TComponent;
class TDataSource;
class TDataSet;
class TDataLink;
class TField;

class TGridBinding {
public:
    explicit TGridBinding(TCustomRyxGrid* AGrid);
    ~TGridBinding();
    TGridBinding(const TGridBinding&) = delete;
    TGridBinding& operator=(const TGridBinding&) = delete;

    // --- Sources and links
    TDataSource* GetDataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* Value);
    TDataSource* GetMasterDataSource() const { return FMasterDataSource; }
    void SetMasterDataSource(TDataSource* Value);
    TDataLink* GetDataLink() const;
    TDataLink* GetMasterDataLink() const;
    // Puts Value in the body source's place without touching the link; answers the one it
    // held. Loading sets the source aside this way, since it refuses while rows come from
    // records.
    TDataSource* ExchangeDataSource(TDataSource* Value);
    // A source that is being freed is forgotten.
    void ForgetDataComponent(TComponent* AComponent);
    // The bound dataset when it is open; nil otherwise.
    TDataSet* ActiveBodyDataSet() const;
    bool MasterDataSetActive() const;

    // --- The links' notices
    void LinkActive(TDataLink* DataLink, bool Value);
    void DataChanged(TDataLink* DataLink);
    void InternalDataChanged(TDataLink* DataLink, Integer ATitleRows, Integer AFooterRows);
    void DataScroll(TDataLink* DataLink);
    void LayoutChanged(TDataLink* DataLink);
    void LinkEditingChanged(TDataLink* DataLink);
    void LinkFocusControl(TDataLink* DataLink, TField*& Field);
    void LinkUpdateData(TDataLink* DataLink);
    // Chained before the dataset's own AfterRefresh handler.
    void DBAfterRefresh(TDataSet* DataSet);

    // --- Bound positions and fields
    TField* MasterDBField(Integer ARow, Integer ACol) const;
    bool IsMasterDBCell(Integer ARow, Integer ACol) const { return MasterDBField(ARow, ACol) != nullptr; }
    // The body link's window slot of a position; -1 when it shows no record.
    Integer GetDBNo(Integer ARow, Integer ACol) const;
    bool IsBodyDBCell(Integer ARow, Integer ACol) const { return GetDBNo(ARow, ACol) != -1; }
    bool IsDBCell(Integer ARow, Integer ACol) const { return IsMasterDBCell(ARow, ACol) || IsBodyDBCell(ARow, ACol); }
    bool DataCellReadOnly(Integer ARow, Integer ACol) const;
    TField* FindField(const WideString& FieldName) const;
    TField* GetSelectedField() const;
    // The open body dataset's field of the name; the grid hears when it goes.
    TField* BodyFieldByName(const WideString& Name) const;

    // --- Body records read and written through the link's window
    // Stored: the record as the dataset stores it, without the edit or insertion in progress.
    WideString ReadBodyFieldText(Integer ARow, Integer ACol, bool Stored = false);
    bool ReadBodyFieldChecked(Integer ARow, Integer ACol, bool Stored);
    void WriteBodyFieldText(Integer ARow, Integer ACol, const WideString& Text);
    void WriteBodyFieldChecked(Integer ARow, Integer ACol, bool Value);
    void PostDataSet();
    // Stores the record being edited or inserted before the user goes on to another.
    void PostPendingRecord();
    void SetActiveRecNo(Integer RecNo);
    bool DownOnLastRecord();
    void DropUntouchedInsert(bool Up);

    // What a grid answers whether or not it is bound: the work rests on the grid's operations
    // alone, so an unbound grid needs no binding for it.
    static bool UpdateRows(TCustomRyxGrid& G, Integer ARows, Integer ATitleRows, Integer AFooterRows);
    static Integer GetActiveRow(const TCustomRyxGrid& G, Integer ARow);
    static Integer GetRowByActiveRecord(const TCustomRyxGrid& G, Integer ActiveRecord);
    static bool InDBBody(const TCustomRyxGrid& G, Integer ARow, Integer ACol);
    static void SetSelectedField(TCustomRyxGrid& G, TField* Field);
    static WideString GetCellText(TCustomRyxGrid& G, Integer ARow, Integer ACol);
    static void SetCellText(TCustomRyxGrid& G, Integer ARow, Integer ACol, const WideString& Text);
    static bool GetCellChecked(TCustomRyxGrid& G, Integer ARow, Integer ACol);
    static WideString GetFieldText(TField* Field);
    static void SetFieldText(TField* Field, const WideString& Text);
    static bool DataSetRecordCount(TDataSet* DataSet);

private:
    // Runs Post, a store of the record the user leaves. When it fails on a required field
    // left empty, the user is told which column to fill, in the grid's own words, and the
    // move ends there (EAbort): the record stays pending, its empty cell focused.
    void PostAsUserLeaves(const std::function<void()>& Post);
    // The name a user knows the column showing Field by: the text above it in the title rows,
    // else its title caption, else the field's display name.
    WideString FieldTitle(const TField* Field) const;
    // One of the two sources and its link: the body's (Body) binds the columns' fields too.
    void SetSource(TDataSource*& Source, std::unique_ptr<TRyxGridDataLink>& Link, TDataSource* Value, bool Body);

    TCustomRyxGrid* FGrid;
    std::unique_ptr<TRyxGridDataLink> FDataLink;
    std::unique_ptr<TRyxGridDataLink> FMasterDataLink;
    TDataSource* FDataSource = nullptr;
    TDataSource* FMasterDataSource = nullptr;
    bool FInSetRow = false;            // the grid moved the dataset: the next scroll notice is its own
    bool FGettingCount = false;        // records are being fetched to count them
    bool FUpdateBufferCount = false;   // the link's window is being resized
    std::function<void(TDataSet*)> FOldAfterRefreshEvent;   // the dataset's own, chained
};

}  // namespace tarvex
