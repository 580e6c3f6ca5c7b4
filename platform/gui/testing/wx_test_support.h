#pragma once
// For test programs that open real windows (run under Xvfb): the toolkit started once per
// program, and a way to let pending events and timers run.

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <thread>

namespace testing_support {

// Register once per test program:
//   const auto* const environment = ::testing::AddGlobalTestEnvironment(new WxTestEnvironment);
class WxTestEnvironment : public ::testing::Environment {
  public:
    void SetUp() override {
        wxApp::SetInstance(new wxApp());  // owned by the toolkit
        int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        ASSERT_TRUE(wxEntryStart(argc, argv)) << "no display";
        wxTheApp->CallOnInit();
        wxImage::AddHandler(new wxPNGHandler);
    }
    void TearDown() override { wxEntryCleanup(); }
};

// Runs pending events and timers for about `ms` milliseconds.
inline void PumpEvents(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        wxTheApp->Yield(true);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace testing_support
