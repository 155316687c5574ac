// The transfer code on the settings panel: the code in two halves with the
// time it has left, then that it expired; a failure says why.

#include <gtest/gtest.h>

#include "engine/CoreTestSupport.h"
#include "engine/Installed.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIText.h"
#include "services/IGameServicePlatform.h"
#include "services/MyGameServices.h"
#include "ui/TransferCodeDisplay.h"
#include "util/UiBuilder.h"

namespace morvessa {
namespace {

// Feeds the display from a mock platform that answers inside the request itself, so a result is
// there as soon as the call returns. The fixture puts that platform and a switched-on cloud
// setting in place before it initialises the services, and adds the display last. Tests choose an
// answer first, then let a frame or a direct request fetch it, and move the virtual clock to age
// the code.
class CodePlatform : public MockGameServicePlatform {
public:
    void RequestTransferCode(std::function<void(TransferCode)> cb) override {
        ++requests;
        cb(answer);
    }
    TransferCode answer{"ABCD2345", 600, ""};
    int requests = 0;
};

class TransferCodeDisplayTest : public coretest::CoreTest {
protected:
    void SetUp() override {
        services.get().makePlatform = [this] { return platform; };
        services.get().cloudSetting = [] { return true; };
        MyGameServices::Init({}, {});
        display = AddTransferCodeDisplay(UiBuilder::CreateCanvas(scene(), "Settings"));
    }
    // `seconds` of real time pass within one frame.
    void Wait(double seconds) {
        // The frame run next brings its own share of time, so that share is taken off here and the
        // total comes to `seconds`.
        clock->Advance(static_cast<std::int64_t>(seconds * 1e6) - engine::VirtualClock::kFrameMicros);
        RunFrames(1);
    }

    engine::InstalledState<MyGameServices::State> services;
    std::shared_ptr<CodePlatform> platform = std::make_shared<CodePlatform>();
    TransferCodeDisplay* display = nullptr;
};

TEST_F(TransferCodeDisplayTest, ShowsTheCodeWithItsTimeLeftUntilItExpires) {
    RunFrames(1);
    EXPECT_EQ(platform->requests, 1);
    EXPECT_EQ(display->codeText->text, "ABCD-2345");
    EXPECT_EQ(display->detailText->text, "Valid once, for 10:00");
    Wait(61);
    // 600 - 61 = 539 seconds, which is 8:59.
    EXPECT_EQ(display->detailText->text, "Valid once, for 8:59");
    // 61 + 540 = 601 seconds, just past the 600 the code lasts.
    Wait(540);
    EXPECT_TRUE(display->expired());
    EXPECT_EQ(display->codeText->text, "----");
    EXPECT_EQ(display->detailText->text, "This code has expired");

    platform->answer = TransferCode{"WXYZ6789", 600, ""};
    display->Request();
    EXPECT_EQ(display->codeText->text, "WXYZ-6789");
}

TEST_F(TransferCodeDisplayTest, AFailedRequestSaysWhy) {
    // The display first asks during the frame below, not while being added, so the answer can
    // still be changed here.
    platform->answer = TransferCode{"", 0, "the server cannot be reached"};
    RunFrames(1);
    EXPECT_EQ(display->codeText->text, "----");
    EXPECT_EQ(display->detailText->text, "No code: the server cannot be reached");
    // Part seconds round up: 59.2 counts as 60.
    EXPECT_EQ(TransferCodeDisplay::Clock(59.2), "1:00");
}

}  // namespace
}  // namespace morvessa
