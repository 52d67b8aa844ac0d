// Fonts on several threads at once: the looks and faces they share are counted, found and
// freed under one lock, so that no thread finds a look while another lets it go.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/vcl/Graphics.h"

using namespace tarvex;

TEST(FontThreads, LooksSharedAcrossThreadsStayWholeUntilTheirLastFontGoes) {
    constexpr int kThreads = 4, kRounds = 3000;
    TFont common;
    common.SetName(u"Arial");
    common.SetSize(10);
    std::atomic<int> apart{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                // A few looks, taken and dropped by every thread in turn.
                TFont a, b;
                a.Assign(&common);
                a.SetSize(8 + i % 5);
                b.SetName(u"Arial");
                b.SetSize(8 + i % 5);
                if (a.GetLook() != b.GetLook()) ++apart;
                b.SetColor(TColor(t + 1));
                b.SetStyle({fsBold});
                b.ShareLook(&a);
                if (b.GetLook() != a.GetLook() || b.GetSize() != 8 + i % 5) ++apart;
            }
        });
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(apart, 0);
    EXPECT_EQ(common.GetSize(), 10);
}
