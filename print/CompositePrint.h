// Several print components printed or previewed as one document: their pages follow one
// another in list order and are numbered through; a report on other paper than the open
// document's ends it and begins a new one. The list does not own the reports; a report
// that is freed leaves every list it is in.
#pragma once

#include <memory>
#include <vector>

#include "RyxPrint.h"

namespace tarvex {

/// Several TRyxPrint reports printed or previewed as one document, their pages numbered
/// through. The list does not own its reports.
class TRyxCompositePrint : public TComponent, public TPrintJobOptions {
public:
    explicit TRyxCompositePrint(TComponent* AOwner);
    ~TRyxCompositePrint() override;

    void AddReport(TRyxPrint* Report);  ///< once only
    void RemoveReport(TRyxPrint* Report);
    void ClearReport();
    TRyxPrint* GetPrint(Integer Index) const;  ///< nil out of range
    Integer GetReportCount() const { return Integer(FReportList.size()); }
    /// Every report prepared (its pagination made again), then the sum of their pages.
    Integer GetPageCount();
    /// The report holding document page PageNo; nil beyond the last.
    TRyxPrint* GetRyxPrints(Integer PageNo);
    void DrawPage(Integer PageNo, TCanvas* Canvas, const TRect& Rect, double Scale);
    bool GetTerminated() const { return FTerminated; }
    void SetTerminated(bool Value);

    virtual void PrintReport();
    virtual void ShowReport();
    void BeforeModal(TObject* Sender);
    HWND GetWindowHandle() const;


    TRyxPrint* PrintingReport = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void InternalPrintReport();
    void InternalShowReport();
    void WndProc(UINT Msg);

private:
    /// The loop over the reports; false when a report's page loop failed.
    bool PrintReports(bool Repaginate);
    std::vector<TRyxPrint*> FReportList;
    bool FTerminated = false;
    std::unique_ptr<TPrintMessageWindow> FHandle;
};

}  // namespace tarvex
