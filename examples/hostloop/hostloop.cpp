// Tarvex inside a program that has an event loop of its own, as a server or another toolkit
// has: the loop waits on its own file descriptors with poll() and gives Tarvex its turn from a
// 10 ms timer. A worker thread stands for the program's other work: it sends amounts through a
// pipe and never touches a window; the loop's thread, the one that started the application,
// puts them into the grid.
//   hostloop               on a screen: the window until it is closed
//   hostloop PICTURE.png   without a screen: the window drawn into PICTURE.png once every
//                          amount has arrived
#include <poll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <chrono>
#include <string>
#include <thread>

#include <tarvex/cells/CellInfo.h>
#include <tarvex/grid/RyxGrid.h>
#include <tarvex/platform/rtl/Exceptions.h>
#include <tarvex/platform/rtl/FloatText.h>
#include <tarvex/platform/rtl/NumberText.h>
#include <tarvex/platform/rtl/Strings.h>
#include <tarvex/platform/user/Paint.h>
#include <tarvex/platform/vcl/Forms.h>

using namespace tarvex;

namespace {

constexpr Integer Amounts = 5;

// Sends Amounts lines of text ("12.50\n") through the pipe, then closes its end.
void Produce(int Fd) {
    for (int i = 1; i <= Amounts; ++i) {
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%.2f\n", i * 2.5);
        if (write(Fd, line, static_cast<size_t>(n)) < 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(Fd);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string picture = argc > 1 ? argv[1] : "";
    Application()->Initialize(picture.empty());
    int status = 0;
    try {
        auto* form = Application()->CreateForm<TForm>();
        form->SetText(u"Arrivals");
        form->SetClientWidth(320);
        form->SetClientHeight(200);
        auto* grid = new TRyxGrid(form);
        grid->SetParent(form);
        grid->SetAlign(alClient);
        grid->SetRows(Amounts + 2);
        grid->SetCols(1);
        grid->SetColWidth(0, 200);
        grid->Cells(0, 0)->SetText(u"Amount");
        grid->Cells(Amounts + 1, 0)->SetText(u"=SUM(A2:A" + IntToStr(Amounts + 1) + u")");
        form->Show();

        int pipeFds[2];
        if (pipe(pipeFds) != 0) throw Exception(u"hostloop: no pipe");
        std::thread worker(Produce, pipeFds[1]);
        const int tick = timerfd_create(CLOCK_MONOTONIC, TFD_CLOEXEC);
        const itimerspec every10ms{{0, 10'000'000}, {0, 10'000'000}};
        timerfd_settime(tick, 0, &every10ms, nullptr);

        // The program's own loop. Tarvex runs only inside ProcessMessages, on this thread.
        std::string pending;
        Integer arrived = 0;
        bool open = true;
        while (!Application()->GetTerminated() && form->GetVisible()) {
            pollfd fds[2] = {{tick, POLLIN, 0}, {pipeFds[0], POLLIN, 0}};
            poll(fds, open ? 2 : 1, -1);
            if (fds[0].revents & POLLIN) {
                std::uint64_t expired;
                if (read(tick, &expired, sizeof expired) > 0) Application()->ProcessMessages();
            }
            if (open && (fds[1].revents & (POLLIN | POLLHUP))) {
                char buffer[64];
                const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
                if (n <= 0) open = false;
                else pending.append(buffer, static_cast<size_t>(n));
                for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
                    if (arrived < Amounts) grid->Cells(1 + arrived++, 0)->SetText(Utf8ToWide(pending.substr(0, end)));
            }
            if (!open && !Application()->GetScreenBackend()) break;   // everything arrived
        }
        worker.join();
        close(pipeFds[0]);
        close(tick);
        Application()->ProcessMessages();   // the last changes painted
        const double total = grid->Cells(Amounts + 1, 0)->GetFormulaValue().AsDouble();
        std::printf("%d amounts arrived, total %s\n", static_cast<int>(arrived), WideToUtf8(FloatToStr(total)).c_str());
        if (!picture.empty() && !SaveWindowToPng(form->GetHandle(), picture)) {
            std::fprintf(stderr, "hostloop: could not write %s\n", picture.c_str());
            status = 1;
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "hostloop: %s\n", e.what());
        status = 1;
    }
    DoneApplication();
    return status;
}
