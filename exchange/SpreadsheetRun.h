// What an export and an import share while they run: the grid kept from input and from a
// second run, the busy cursor, the progress bar and the progress events, all put back on
// every way out.
#pragma once

#include <memory>

#include "../grid/RyxGrid.h"
#include "../platform/sheet/SheetApplication.h"
#include "../platform/vcl/Controls.h"

namespace tarvex {

class TProgressBar;

// The named cell style that marks the grid's check boxes in a workbook: other programs show
// such a cell as its TRUE or FALSE, and only a cell of it comes back as a check box.
constexpr char16_t kCheckBoxStyle[] = u"Tarvex Check Box";

class TSpreadsheetRun {
public:
    // False from Begin when another run of this grid is going on.
    TSpreadsheetRun(TCustomRyxGrid* Grid, TProgressBar* Bar) : FGrid(Grid), FBar(Bar) {}
    ~TSpreadsheetRun();
    TSpreadsheetRun(const TSpreadsheetRun&) = delete;
    TSpreadsheetRun& operator=(const TSpreadsheetRun&) = delete;

    bool Begin(bool& Flag);
    // The busy cursor, the bar and the step count; the closing part runs from here on.
    void Start(Integer Total);
    // One unit of the run done: the bar, the progress event, and now and then the queue.
    void Step();
    // The workbook closed unsaved and the application quit, whatever happens after.
    void Hold(std::unique_ptr<TSheetApplication> App) { FApp = std::move(App); }
    TSheetApplication* App() const { return FApp.get(); }
    // The closing part on the way of success, so that its failure fails the run; the
    // destructor runs it otherwise.
    void Finish();
    static void ProcessMessages();
    // Why a run failed, inside the catch block that caught it: the message of the exception
    // being handled, led by What (a format naming the file with %s) unless it names the file.
    static WideString FailureReason(const WideString& What, const WideString& FileName);
    // Why Begin refused: What as above, and another run of the grid under way.
    static WideString BusyReason(const WideString& What, const WideString& FileName);
    // Screen pixels per inch.
    static int ScreenPPI(HWND Wnd);

private:
    void Close();
    TCustomRyxGrid* FGrid;
    TProgressBar* FBar;
    bool* FFlag = nullptr;
    bool FEnabled = false;
    bool FStarted = false, FBarWasHidden = false, FClosed = false;
    TCursor FCursor = crDefault;
    Integer FTotal = 0, FCount = 0;
    static constexpr int kStepsPerMessages = 256;
    int FSinceMessages = 0;
    std::unique_ptr<TSheetApplication> FApp;
};

}  // namespace tarvex
