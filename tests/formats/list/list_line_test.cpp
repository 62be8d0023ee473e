#include "formats/list/list_line.h"

#include <cstring>
#include <optional>
#include <string>

#include "core/file.h"
#include "support/files.h"

namespace {

using namespace zor;

using Maybe = std::optional<i32>;

TEST(ListLines, SwitchesAreCutAndTheRestTrimmed) {
    const struct {
        const char* line;
        const char* name;
        Maybe start, end, times;
    } cases[] = {
        {"a.avi /S5 /E9 /L3", "a.avi", 5, 9, 3},
        {"  b.wav \t", "b.wav", {}, {}, {}},
        // A value that equals a default is still given.
        {"/s2 c.raw /e0", "c.raw", 2, 0, {}},
        // The blanks between stay, as does a switch without a number.
        {"d.raw /S1+2 /L-1 /E", "d.raw   /E", 3, {}, -1},
        // A comment, once the switches are out.
        {"/S3  # e.raw /L2", "", 3, {}, 2},
        {"", "", {}, {}, {}},
        {"n??.tga*2-3 /L2", "n??.tga*2-3", {}, {}, 2},
    };
    for (const auto& [text, name, start, end, times] : cases) {
        char line[64];
        std::strcpy(line, text);
        const ListSwitches switches = cutListSwitches(line);
        EXPECT_STREQ(line, name) << text;
        EXPECT_EQ(switches.start, start) << text;
        EXPECT_EQ(switches.end, end) << text;
        EXPECT_EQ(switches.times, times) << text;
    }
}

TEST(ListLines, ARangeIsCutOffAfterThePatternsMarks) {
    const struct {
        const char* name;
        const char* pattern;
        std::optional<u32> first, last;
    } cases[] = {
        {"img??.bmp*8-10", "img??.bmp", 8, 10},
        {"img??.bmp*99", "img??.bmp", 99, {}},
        {"a*b??.tga*3", "a*b??.tga", 3, {}},  // an asterisk before the first mark is part of the name
        {"x-??*4", "x-??", 4, {}},            // so is a minus sign before the asterisk
        {"n??.tga*2-", "n??.tga", 2, 0},
        // A minus sign after the asterisk ends the first number, which without digits is 0.
        {"img??.bmp*-3", "img??.bmp", 0, 3},
        {"img??.bmp* -3", "img??.bmp", 0, 3},
        {"img??.bmp*-", "img??.bmp", 0, 0},
        {"img?-3.bmp", "img?-3.bmp", {}, {}},
        {"n??.tga", "n??.tga", {}, {}},
        {"plain*3-4.avi", "plain*3-4.avi", {}, {}},
    };
    for (const auto& [name, pattern, first, last] : cases) {
        char text[64];
        std::strcpy(text, name);
        const PatternRange range = cutPatternRange(text);
        EXPECT_STREQ(text, pattern) << name;
        EXPECT_EQ(range.first, first) << name;
        EXPECT_EQ(range.last, last) << name;
    }
}

class ListFile : public test::InScratchDirectory {};

TEST_F(ListFile, ABlankLineIsNotTheEnd) {
    test::writeText("the.lst", "a.wav /L2\r\n\r\nfirst part of a long line\nlast");
    const OwnedFile file = openForReading("the.lst");
    ASSERT_TRUE(file);
    char line[12];
    std::string lines;
    while (readListLine(file.get(), line)) lines += std::string(line) + '|';
    EXPECT_EQ(lines, "a.wav /L2||first part |of a long l|ine|last|");
    EXPECT_FALSE(readListLine(file.get(), line));
}

}  // namespace
