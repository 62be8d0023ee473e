// Switches, texts, numbers and file names.
#include <cstring>

#include "support/files.h"
#include "zorutil/zorutil.h"

namespace {

// A text that an export may change.
struct Buffer {
    char text[1024];

    // Copies at most 1023 characters, so the terminator always has room; a longer text is cut
    // without notice.
    Buffer(const std::string& initial = "") { text[initial.copy(text, sizeof text - 1)] = '\0'; }
    operator char*() { return text; }
};

// Runs an in-place edit on a fresh copy and returns what stands before the terminator. The edit's
// own return value is dropped.
template <class Change>
std::string after(Change change, const std::string& text) {
    Buffer buffer(text);
    change(buffer.text);
    return buffer.text;
}

TEST(Switches, WithoutAValue) {
    Buffer cmd("/A5 /a /B /A\xE4 /");
    // A digit behind the letter makes /A5 a different switch, so it is skipped, but the byte 0xE4
    // does not count as part of a name. That leaves two matches, each removed by one call, and the
    // third call finds none.
    for (const int found : {1, 1, 0}) EXPECT_EQ(GetSwitch(cmd, 'A'), found);
    // Lower case is accepted in the text but not in the argument: /B is there, yet asking for 'b'
    // misses it.
    EXPECT_EQ(GetSwitch(cmd, 'b'), 0);
    EXPECT_STREQ(cmd, "/A5  /B \xE4 /");
}

TEST(Switches, Numbers) {
    // Both functions take the first switch that has a number and leave the text alone when none
    // has. The first adds up terms joined by plus signs, so 10+5+1 gives 16, and swallows a
    // trailing plus; the second stops behind the first term. Too large a number is held at
    // INT32_MAX, and adding 1 to that wraps to INT32_MIN.
    const struct {
        const char* cmd;
        int32_t sum;
        const char* restAfterSum;
        int32_t single;
        const char* restAfterSingle;
    } cases[] = {
        {"a /x1 /X2", 1, "a  /X2", 1, "a  /X2"},
        {"/X-3b", -3, "b", -3, "b"},
        {"/X- /Xa /X", 99, "/X- /Xa /X", 99, "/X- /Xa /X"},
        {"/X10+5+1/Y", 16, "/Y", 10, "+5+1/Y"},
        {"/X10+", 10, "", 10, "+"},
        {"/X99999999999+1", INT32_MIN, "", INT32_MAX, "+1"},
    };
    for (const auto& c : cases) {
        Buffer first(c.cmd);
        Buffer second(c.cmd);
        EXPECT_EQ(GetSwitchNum(first, 'X', 99), c.sum) << c.cmd;
        EXPECT_STREQ(first, c.restAfterSum);
        EXPECT_EQ(GetSwitchNumPtr(second, 'X', 99), c.single) << c.cmd;
        EXPECT_STREQ(second, c.restAfterSingle);
    }
}

TEST(Switches, Fractions) {
    Buffer cmd("/R.5 /r30;1.001x");
    // /R.5 is passed over because no digit follows the letter. The next one reads 30 over 1.001,
    // which is 30000 over 1001. The second call finds nothing usable and hands out the defaults 7
    // and 8.
    for (const auto& expected : {std::pair(30000u, 1001u), {7, 8}}) {
        std::pair<uint32_t, uint32_t> value;
        GetSwitchFractional(cmd, 'R', &value.first, &value.second, 7, 8);
        EXPECT_EQ(value, expected);
    }
    EXPECT_STREQ(cmd, "/R.5 x");
}

TEST(Switches, Texts) {
    // A value ends at a blank or a slash, except that its first character may itself be a slash.
    // Quotes keep blanks, and an unclosed one runs to the end. The search does not ask for a blank
    // before the switch, so it also matches inside a path such as c:/out/f.
    const char* const cases[][3] = {
        {"/O\"my file\" /P", "my file", " /P"},
        {"/O\"open", "open", ""},
        {"/O/x/y", "/x", "/y"},
        {"c:/out/f", "ut", "c:/f"},
        {"/Ox", "x", ""},
        {"/O x", "default", "/O x"},
    };
    for (const auto& [text, value, rest] : cases) {
        Buffer cmd(text);
        Buffer out;
        // The result is nonzero exactly when a switch was taken out, which the table shows as a
        // text that differs from its rest.
        EXPECT_EQ(GetSwitchStr(cmd, 'O', out, "default"), std::strcmp(text, rest) != 0);
        EXPECT_STREQ(out, value);
        EXPECT_STREQ(cmd, rest);
    }
}

TEST(Switches, AMinusSwitchCancelsTheEarlierOnes) {
    // Cancelling reaches backwards only, so /A3 survives, and it takes values along, quoted ones
    // included. The blanks around a removed switch stay, which leaves three in the first case. A
    // minus switch disappears even with nothing to cancel, and one behind an unclosed quote still
    // works.
    const char* const cases[][2] = {
        {"/A1 /B /a2 /-A /A3", " /B   /A3"},
        {"/A /-", "/A "},
        {"/O\"a b\"/O/-o/-B", ""},
        {"/O\"a /-O b", " b"},
        {"//-/x", "/x"},
    };
    for (const auto& [cmd, rest] : cases) EXPECT_EQ(after(RemoveMinusSwitches, cmd), rest);
}

TEST(Texts, Trimming) {
    // Trim also takes off the bytes 0xA0 and 0xFF, which are not ASCII blanks.
    EXPECT_EQ(after(Trim, "\xA0\t a b \r\xFF"), "a b");
    EXPECT_EQ(after(TrimAscii, " \t "), "");
    EXPECT_EQ(after(TrimL, "  a "), "a ");
    // Blanks outside the quotes go, those inside stay. A single quote character is no pair and is
    // kept.
    EXPECT_EQ(after(RemoveQuotes, " \" a\" "), " a");
    EXPECT_EQ(after(RemoveQuotes, "\""), "\"");
    EXPECT_EQ(after(RemoveQuotes, "\"\""), "");
    const char* text = "a.b";
    // Searching for the terminator finds it, as strchr does, so this is not a miss.
    EXPECT_EQ(findchar(text, '\0'), text + 3);
    EXPECT_EQ(findchar(text, 'x'), nullptr);
}

TEST(Texts, FirstToken) {
    // A comma belongs to the token, even across a blank, but does not split one by itself: a,b
    // stays whole. The quoted form trims inside the quotes and trims the rest; with an unclosed
    // quote it takes the whole line, quote character included.
    const char* const cases[][5] = {
        // line, token and rest, then the same when quotes count
        {" a , b ", "a ,", "b ", "a ,", "b"},
        {"a,b c", "a,b", "c", "a,b", "c"},
        {"\" a b\", c", "\"", "a b\", c", "a b", ", c"},
        {"\"a b", "\"a", "b", "\"a b", ""},
        {"  ", "", "", "", ""},
    };
    for (const auto& c : cases) {
        for (const int quoted : {0, 1}) {
            Buffer line(c[0]);
            // The old content shows that a blank line clears the token instead of leaving it
            // untouched.
            Buffer token("stale");
            (quoted ? GetAndRemoveFirstQuoted : GetAndRemoveFirst)(token, line);
            EXPECT_STREQ(token, c[1 + 2 * quoted]);
            EXPECT_STREQ(line, c[2 + 2 * quoted]);
        }
    }
}

TEST(Numbers, FractionsAreReadAndReduced) {
    // Decimals become a power of ten below the line and are then reduced: -12.5 is -125 over 10,
    // so -25 over 2. A zero numerator is not reduced, hence 0 over 100. A semicolon after a number
    // is consumed even if a zero or no number follows, and the denominator is then 1.
    const struct {
        const char* text;
        int32_t numerator;
        uint32_t denominator;
        const char* rest;
    } cases[] = {{"25", 25, 1, ""},  {"29.97 ", 2997, 100, " "}, {"-12.5", -25, 2, ""}, {".5", 1, 2, ""},
                 {";5", 0, 1, ";5"}, {"3;0", 3, 1, ""},          {"6;x", 6, 1, "x"},    {"0.00", 0, 100, ""}};
    for (const auto& c : cases) {
        uint32_t numerator = 9;
        uint32_t denominator = 9;
        EXPECT_STREQ(atofr(c.text, &numerator, &denominator), c.rest);
        EXPECT_EQ(std::pair(int32_t(numerator), denominator), std::pair(c.numerator, c.denominator))
            << c.text;
    }
}

TEST(Numbers, FrameRates) {
    // A positive value divides 100000, cut to a whole number (66 gives 1515), with 5 as the least
    // result. From -1 to -1500 the magnitude is multiplied by 100; at -1501 it is taken as the
    // rate itself.
    const int32_t cases[][2] = {{0, 0}, {66, 1515}, {100000, 5}, {-30, 3000}, {-1500, 150000}, {-1501, 1501}};
    for (const auto& [speed, rate] : cases) EXPECT_EQ(MakeFrameRate(speed), rate);
}

TEST(Numbers, InDigitsAndWords) {
    Buffer out;
    // The value is written as signed despite the name, and the returned pointer stands on the
    // terminator, 11 characters on.
    EXPECT_EQ(U32toa(out, 0x80000000), out.text + 11);
    EXPECT_STREQ(out, "-2147483648");
    EXPECT_EQ(atoU32(" \t-99999999999"), INT32_MIN);
    EXPECT_EQ(atoU32("+12x"), 12);

    const std::pair<uint64_t, const char*> commas[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {~0ull, "18,446,744,073,709,551,615"}};
    for (const auto& [value, text] : commas) EXPECT_STREQ(CommaNum(out, value), text);

    // At most the two largest units are written and the remainder is cut, not rounded: 3659000 is
    // 60 minutes 59 seconds and loses its seconds. The smaller unit appears even when it is zero.
    const std::pair<uint32_t, const char*> durations[] = {{0, "0 milliseconds"},
                                                          {1, "1 millisecond"},
                                                          {1999, "1 second"},
                                                          {61000, "1 minute 1 second"},
                                                          {120000, "2 minutes 0 seconds"},
                                                          {3659000, "1 hour 0 minutes"},
                                                          {7260000, "2 hours 1 minute"}};
    for (const auto& [milliseconds, text] : durations) EXPECT_STREQ(GetElapsedTime(out, milliseconds), text);
}

TEST(Signatures, NameTheKnownRevisions) {
    std::string known;
    std::string recent;
    for (const char* family : {"VSK", "QV2", "QV1"}) {
        for (const char revision : std::string("efghijk")) {
            const std::string text = family + std::string(1, revision);
            uint32_t word = 0;
            // Copies the four characters in memory order, so the word matches one read straight
            // from a file.
            std::memcpy(&word, text.data(), 4);
            if (IsAVesk(word)) known += text + " ";
            if (IsAVeskv23dOrLater(word)) recent += text + " ";
        }
    }
    EXPECT_EQ(known, "VSKf VSKg VSKh VSKi QV2f QV2g QV2h QV2i QV2j ");
    EXPECT_EQ(recent, "QV2i QV2j ");
}

class FileNames : public test::InScratchDirectory {};

TEST_F(FileNames, AsPlainText) {
    EXPECT_EQ(after(AddBackslash, " dir "), "dir\\");
    for (const char* path : {"", "C:", "dir\\"}) EXPECT_EQ(after(AddBackslash, path), path);
    EXPECT_STREQ(HasExtension("file.tar.gz"), ".gz");
    // The search for a dot stops at a backslash or a colon but not at a forward slash.
    EXPECT_STREQ(HasExtension("a.b/c"), ".b/c");
    for (const char* path : {"", "C:\\a.b\\c", "a.b:c"}) EXPECT_EQ(HasExtension(path), nullptr);
    Buffer out;
    // Letters stand for hex digits, A for 0, beginning with the second lowest: 0x123 gives C, B
    // and then only A. A long prefix is cut to eight characters and leaves no room for them.
    EXPECT_STREQ(GetTempName(out, "C:\\tmp\\", "T", 0x123), "C:\\tmp\\TCBAAAAA.AAA");
    EXPECT_STREQ(GetTempName(out, "", "muchtoolongaprefix", 0), "muchtool.AAA");
}

TEST_F(FileNames, AsFullPaths) {
    // Expands a one-letter name and drops the letter, which leaves the current directory with its
    // final backslash.
    const std::string here = after(ExpandFileName, "x").substr(0, after(ExpandFileName, "x").size() - 1);
    ASSERT_TRUE(here.starts_with("Z:\\") && here.ends_with("\\FileNames-AsFullPaths\\")) << here;
    // Must exist before the pieces are taken, since an existing directory counts wholly as path
    // and gets a backslash, with no name or extension.
    std::filesystem::create_directory("sub.dir");
    EXPECT_EQ(GetDrive(Buffer("x")), 'Z');

    const auto pieces = [](const char* path, bool drive, bool dir, bool name, bool ext) {
        return after([&](char* text) { GetFilePieces(text, drive, dir, name, ext); }, path);
    };
    EXPECT_EQ(pieces(" sub.dir/a.b.c ", 1, 1, 1, 1), here + "sub.dir\\a.b.c");
    EXPECT_EQ(pieces("sub.dir\\a.b.c", 1, 0, 1, 0), "Z:a.b");
    EXPECT_EQ(pieces("sub.dir\\a.b.c", 0, 0, 0, 1), ".c");
    // The dot in the directory's name does not make an extension.
    EXPECT_EQ(pieces("sub.dir\\a", 0, 0, 0, 1), "");
    EXPECT_EQ(pieces("sub.dir", 1, 1, 1, 1), here + "sub.dir\\");
    EXPECT_EQ(pieces(" ", 1, 1, 1, 1), "");

    // A path this long cannot be expanded. The functions then leave the text as it is, and the
    // drive is simply its first letter in upper case.
    const std::string tooLong(760, 'n');
    EXPECT_EQ(after(ExpandFileName, tooLong), tooLong);
    EXPECT_EQ(pieces(tooLong.c_str(), 1, 0, 0, 0), tooLong);
    Buffer longPath(tooLong);
    EXPECT_EQ(GetDrive(longPath), 'N');
    EXPECT_EQ(IsDirectory(longPath, 1), 0);
    EXPECT_EQ(longPath.text, tooLong);

    Buffer path("Z:\\");
    EXPECT_EQ(IsDirectory(path, 0), 1);
    EXPECT_STREQ(path, "Z:\\");
    test::writeText("file", "");
    EXPECT_EQ(IsDirectory(Buffer("file"), 1), 0);
    EXPECT_EQ(IsDirectory(Buffer("sub.dir"), 0), 1);
    path = Buffer("sub.dir\\");
    // A nonzero flag also makes the directory current and rewrites the path in full without its
    // last backslash. This has to come last, because relative names resolve differently from here
    // on, as the next expansion shows.
    EXPECT_EQ(IsDirectory(path, 1), 1);
    EXPECT_EQ(path.text, here + "sub.dir");
    EXPECT_EQ(after(ExpandFileName, "x"), here + "sub.dir\\x");
}

}  // namespace
