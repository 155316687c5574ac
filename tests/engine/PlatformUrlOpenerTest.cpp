/*
 * Checks which links may be opened and how they reach the external program, using a small script
 * in place of the real opener.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "PlatformTestUtil.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/UrlOpener.h"

using namespace engine;

TEST(UrlOpenerTest, OnlyWebAndMailLinksAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://play.example.com/store?id=mv", true},
        {"HTTP://example.com", true},
        {"mailto:team@example.com?subject=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"--help", false},
        {"https://", false},
        {"https://a b", false},
        {"https://a\nb", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;
}

TEST(UrlOpenerTest, LinkReachesTheProgramAsOneArgumentWithoutAShell) {
    ScratchDir dir("url");
    auto script = dir / "fake-open";
    auto out = dir / "args.txt";
    auto marker = dir / "pwned";
    {
        std::ofstream s(script);
        // printf repeats its format for each argument, so the file gets the argument count and
        // then the arguments, each followed by a bar.
        s << "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" << out.string() << "'\n";
    }
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    // Waiting for the script to exit means args.txt is complete when it is read.
    XdgUrlOpener opener(script.string(), /*waitForExit=*/true);
    // A shell would run the touch and create the marker, or split the link at the semicolon.
    std::string url = "https://example.com/?q=$(touch${IFS}" + marker.string() + ")&x=`id`;echo";
    ASSERT_TRUE(opener.Open(url));
    EXPECT_EQ(ReadFile(out), "1|" + url + "|");
    EXPECT_FALSE(std::filesystem::exists(marker));

    EXPECT_FALSE(opener.Open("file:///etc/passwd"));
    EXPECT_FALSE(XdgUrlOpener((dir / "missing-program").string(), true).Open("https://example.com"));
}

TEST(UrlOpenerTest, RecordingOpenerRemembersLinks) {
    RecordingUrlOpener opener;
    EXPECT_TRUE(opener.Open("https://example.com"));
    // The link is recorded even when the opener is set to report failure.
    opener.result = false;
    EXPECT_FALSE(opener.Open("mailto:a@b.c"));
    EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com", "mailto:a@b.c"}));
}
