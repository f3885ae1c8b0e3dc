#include "pac/Hosts.h"
#include "pac/PacGenerator.h"
#include "pac/ProxyExceptions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

TEST(ParseExceptions, KeepsRepeatsCaseAndOrder) {
    EXPECT_THAT(parseExceptions("B.com\na.com\nB.com\nb.com"), ElementsAre("B.com", "a.com", "B.com", "b.com"));
}

TEST(ParseExceptions, SplitsAtEveryNewlineAndTrims) {
    EXPECT_THAT(parseExceptions(" a \r\n\tb\r\n\r\nc\xE2\x80\xA8\xC2\xA0"
                                "d\n \n"),
                ElementsAre("a", "b", "c", "d"));
}

TEST(ParseExceptions, EmptyTextHasNoneAndGivesNoLine) {
    EXPECT_THAT(parseExceptions(""), IsEmpty());
    EXPECT_EQ(PacGenerator::generate({}, parseExceptions("")), PacGenerator::generate({}, {}));
}

struct NormalizeCase {
    std::string_view entry;
    std::string_view pattern;
};

class NormalizeExceptionPattern : public testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeExceptionPattern, LeavesTheBareHost) {
    EXPECT_EQ(normalizeExceptionPattern(GetParam().entry), GetParam().pattern) << GetParam().entry;
}

INSTANTIATE_TEST_SUITE_P(Blank, NormalizeExceptionPattern,
                         testing::Values(NormalizeCase{"", ""}, NormalizeCase{" \t\r\n\xC2\xA0", ""},
                                         NormalizeCase{"//", ""}, NormalizeCase{"http://", ""}, NormalizeCase{"/a", ""},
                                         NormalizeCase{"?", ""}, NormalizeCase{"#top", ""}, NormalizeCase{"u@", ""},
                                         NormalizeCase{"http://u@:80/", ""}));

INSTANTIATE_TEST_SUITE_P(
    Whole, NormalizeExceptionPattern,
    testing::Values(NormalizeCase{"HTTPS://User:Secret@Www.Example.COM:8443/a/b?c=d#e", "www.example.com"},
                    NormalizeCase{"\n  Example.com\t\r\n", "example.com"}, NormalizeCase{"*.Corp", "*.corp"},
                    NormalizeCase{"10.0.?.*", "10.0."}, NormalizeCase{"10.0.*", "10.0.*"}));

INSTANTIATE_TEST_SUITE_P(Scheme, NormalizeExceptionPattern,
                         testing::Values(NormalizeCase{"//cdn.host/x", "cdn.host"}, NormalizeCase{"ftp://a", "a"},
                                         NormalizeCase{"a://b://c", "b:"}, NormalizeCase{"//a://b", "b"},
                                         NormalizeCase{"a//b", "a"}, NormalizeCase{"://x", "x"},
                                         NormalizeCase{"///x", ""}));

INSTANTIATE_TEST_SUITE_P(Path, NormalizeExceptionPattern,
                         testing::Values(NormalizeCase{"a?b/c", "a"}, NormalizeCase{"a#b?c", "a"},
                                         NormalizeCase{"a/b@c", "a"}, NormalizeCase{"a /b", "a "},
                                         NormalizeCase{"\xC3\xA9/x", "\xC3\xA9"},
                                         // An accent makes the slash another character.
                                         NormalizeCase{"a/\xCC\x81x", "a/\xCC\x81x"}));

INSTANTIATE_TEST_SUITE_P(User, NormalizeExceptionPattern,
                         testing::Values(NormalizeCase{"u@h", "h"}, NormalizeCase{"u@v@h", "h"},
                                         NormalizeCase{"u:p@h:1", "h"}, NormalizeCase{"\xC3\xBC@\xC3\xA9", "\xC3\xA9"},
                                         NormalizeCase{"u@ h", " h"}));

INSTANTIATE_TEST_SUITE_P(Port, NormalizeExceptionPattern,
                         testing::Values(NormalizeCase{"HOST:8080", "host"}, NormalizeCase{"host:80a", "host:80a"},
                                         NormalizeCase{"host:", "host:"}, NormalizeCase{"host:abc", "host:abc"},
                                         NormalizeCase{"fe80::1", "fe80::1"}, NormalizeCase{"FE80::A", "fe80::a"},
                                         NormalizeCase{"a:1:2", "a:1:2"}, NormalizeCase{"[::1]:80", "[::1]:80"},
                                         NormalizeCase{":80", ""}, NormalizeCase{"host:-1", "host:-1"},
                                         NormalizeCase{"host: 80", "host: 80"},
                                         NormalizeCase{"host:\xD9\xA8\xD9\xA0", "host"},  // Arabic digits
                                         NormalizeCase{"host:\xC2\xBD", "host"},          // a fraction
                                         NormalizeCase{"host:\xC3\xA9", "host:\xC3\xA9"}));

INSTANTIATE_TEST_SUITE_P(LowerCase, NormalizeExceptionPattern,
                         testing::Values(NormalizeCase{"B\xC3\x9C"
                                                       "CHER.DE",
                                                       "b\xC3\xBC"
                                                       "cher.de"},
                                         NormalizeCase{"\xD0\xA0\xD0\xA4:80", "\xD1\x80\xD1\x84"}));

TEST(NormalizeExceptions, DropsBlanksAndRepeatsOfWhatIsLeft) {
    EXPECT_EQ(normalizeExceptions("A.com\na.com\n\n"), "a.com");
    EXPECT_EQ(normalizeExceptions(""), "");
    EXPECT_EQ(normalizeExceptions("//\n/x"), "");
    EXPECT_EQ(normalizeExceptions("b\r\nhttp://a/\r\nB:80\n*.C"), "b\na\n*.c");
}

TEST(NormalizeExceptions, RemovesBothDifferencesThatParsingKeeps) {
    constexpr auto text = "a.com\nA.com\na.com";
    EXPECT_THAT(parseExceptions(text), ElementsAre("a.com", "A.com", "a.com"));
    EXPECT_EQ(normalizeExceptions(text), "a.com");
}

TEST(AddProxyException, LeavesTheListAloneForABlankEntry) {
    EXPECT_EQ(addProxyException("a", ""), std::nullopt);
    EXPECT_EQ(addProxyException("a", " \n\t"), std::nullopt);
    EXPECT_EQ(addProxyException("a", "https://"), std::nullopt);
}

TEST(AddProxyException, LeavesTheListAloneForAnEntryThatIsThere) {
    EXPECT_EQ(addProxyException("a.com\nb.com", "b.com"), std::nullopt);
    EXPECT_EQ(addProxyException("a.com\n  b.com \n", "http://B.com:80/"), std::nullopt);
}

TEST(AddProxyException, AppendsWhatDiffersOnlyInCaseFromAStoredEntry) {
    EXPECT_EQ(addProxyException("B.COM", "B.COM"), "B.COM\nb.com");
}

TEST(AddProxyException, AppendsAtTheEndAndTidiesTheList) {
    EXPECT_EQ(addProxyException("", "A.com"), "a.com");
    EXPECT_EQ(addProxyException(" x \r\n\r\nX\nx", "*.Corp/"), "x\nX\nx\n*.corp");
}

TEST(DirectPatterns, IgnoresCommentedOutLinesAndProxyLines) {
    EXPECT_THAT(directPatterns("// if (shExpMatch(host, \"x\")) return \"DIRECT\";\n"
                               "  \t// if (shExpMatch(host, \"y\")) return \"DIRECT\";\n"
                               "    if (shExpMatch(host, \"z\")) return \"SOCKS5 127.0.0.1:1080\"; // DIRECT\n"),
                IsEmpty());
}

TEST(DirectPatterns, ReturnsEachPatternOnceInOrder) {
    EXPECT_THAT(directPatterns("if (shExpMatch(host, \"b\")) return \"DIRECT\";\n"
                               "if (shExpMatch(host, \"a\")) return \"DIRECT\"; // exception\n"
                               "if (shExpMatch(host, \"B\")) return \"DIRECT\";\n"
                               "if (shExpMatch(host, \"b\")) return \"DIRECT\";\n"),
                ElementsAre("b", "a", "B"));
}

TEST(DirectPatterns, TakesSeveralOfOneLine) {
    EXPECT_THAT(directPatterns("if (shExpMatch(host, \"a\")) return \"DIRECT\"; "
                               "if (shExpMatch(host, \"b\")) return \"DIRECT\"; // x"),
                ElementsAre("a", "b"));
}

TEST(DirectPatterns, TakesThePatternAsItStands) {
    EXPECT_THAT(directPatterns("if (shExpMatch(host, \" A.b \")) return \"DIRECT\";"), ElementsAre(" A.b "));
}

TEST(DirectPatterns, AllowsBlanksWhereTheShapeDoes) {
    EXPECT_THAT(directPatterns("if (shExpMatch( host ,\"a\" ) ) return\"DIRECT\""), ElementsAre("a"));
    EXPECT_THAT(directPatterns("\tif (shExpMatch(host,\t\"a\"))return \"DIRECT\""), ElementsAre("a"));
}

TEST(DirectPatterns, WantsExactlyTheShapeOfTheGeneratedLines) {
    for (const auto* other :
         {"if (shExpMatch(host, \"a\") || x) return \"DIRECT\";", "if (shExpMatch(host, 'a')) return \"DIRECT\";",
          "shExpMatch(host, \"a\") return \"DIRECT\"", "if (shExpMatch (host, \"a\")) return \"DIRECT\";",
          "if (shExpMatch(url, \"a\")) return \"DIRECT\";", "if (shExpMatch(host, \"a\")) { return \"DIRECT\"; }",
          "if (shExpMatch(host, \"a\"))\nreturn \"DIRECT\";", "if (shExpMatch(host, \"\")) return \"DIRECT\";",
          "if (shexpmatch(host, \"a\")) return \"DIRECT\";", "if (dnsDomainIs(host, \"a\")) return \"DIRECT\";",
          "return \"DIRECT\";", ""}) {
        EXPECT_THAT(directPatterns(other), IsEmpty()) << other;
    }
}

TEST(DirectPatterns, SplitsAtEveryNewline) {
    const std::string rule = "if (shExpMatch(host, \"a\")) return \"DIRECT\";";
    EXPECT_THAT(directPatterns("// x\r" + rule), ElementsAre("a"));
    EXPECT_THAT(directPatterns("// x\xE2\x80\xA8" + rule), ElementsAre("a"));
    EXPECT_THAT(directPatterns("// x\\n" + rule), IsEmpty());
}

TEST(DirectPatterns, ReadsBlockCommentsLikeAnythingElse) {
    EXPECT_THAT(directPatterns("/* if (shExpMatch(host, \"a\")) return \"DIRECT\"; */"), ElementsAre("a"));
}

}  // namespace
}  // namespace velmora
