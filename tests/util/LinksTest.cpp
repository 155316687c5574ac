/*
 * Checks the links MyUtils builds by replacing the URL opener with one that records each address,
 * so no test launches a real application. The fixture installs the recorder before each test, and
 * the tests then read the recorded list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Installed.h"
#include "util/MyUtils.h"

using namespace morvessa;

class LinksTest : public ::testing::Test {
protected:
    void SetUp() override {
        MyUtils::SetUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    // GoogleTest builds a new fixture for each test, so the recorded list starts empty and a test
    // can demand exactly one entry.
    engine::InstalledState<MyUtils::State> links;
    std::vector<std::string> opened;
};

TEST_F(LinksTest, EmailEscapesFormStyleAndSubjectSpacesAsPercent20) {
    ASSERT_TRUE(MyUtils::OpenEmailApp("Hi there + more", "Line one\nA&B=C ñ", "me+games@example.com"));
    ASSERT_EQ(opened.size(), 1u);
    // A space becomes %20 in the subject but + in the body, so a literal + has to be written %2B.
    // The ñ is escaped as its two UTF-8 bytes, C3 and B1.
    EXPECT_EQ(opened[0],
              "mailto:me%2Bgames%40example.com"
              "?subject=Hi%20there%20%2B%20more"
              "&body=Line+one%0AA%26B%3DC+%C3%B1");
}

TEST_F(LinksTest, EscapingKeepsOnlyTheSafeCharacters) {
    EXPECT_EQ(MyUtils::EscapeUrl("aZ09-_.*"), "aZ09-_.*");
    EXPECT_EQ(MyUtils::EscapeUrl("?/#~%"), "%3F%2F%23%7E%25");
    EXPECT_EQ(MyUtils::EscapeUrl(""), "");
}

TEST_F(LinksTest, StorePageUsesTheConfiguredIdentifier) {
    MyUtils::SetApplicationIdentifier("org.example.talven");
    MyUtils::OpenPlayStore();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "market://details?id=org.example.talven");
}

TEST(LinksNoOpenerTest, WithoutAnOpenerNothingIsClaimedOpened) {
    engine::InstalledState<MyUtils::State> links;  // nobody set an opener here
    EXPECT_FALSE(MyUtils::OpenUrl("https://example.com"));
}
