/*
 * Checks property list reading and writing, both through FileUtils with files on disk and by
 * parsing text directly. The file tests write a value tree, read it back by name through the
 * search path and compare the two; the text tests feed hand-written documents to the parser.
 * Failure is covered at both levels: the parser must return false, clear its output and give a
 * message, while the file readers return empty values and log a single line.
 */
#include "engine/files/PropertyList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/files/FileUtils.h"
#include "engine/base/Log.h"
#include "tests/support/TempDir.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Wraps the body in the XML declaration and plist element, so that each case spells out only the
// part under test.
std::string document(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>";
}

class PropertyListFileTest : public ::testing::Test {
protected:
    // Files are written by full path but read by bare name, which needs the temporary directory as
    // a search path.
    void SetUp() override { FileUtils::getInstance()->setSearchPaths({dir.path()}); }
    void TearDown() override { FileUtils::destroyInstance(); }
    testsupport::TempDir dir;
};

TEST_F(PropertyListFileTest, EveryTypeSurvivesARoundTrip) {
    ValueMap nested{{"inner", Value(ValueVector{Value(1), Value("two"), Value(ValueMap{})})}};
    // The entries are chosen for what a text format easily loses. Markup characters need escaping,
    // in keys too; blanks must not be trimmed; a bare carriage return would be read by XML rules
    // as a newline. 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992.
    // The four bytes are not valid UTF-8, so they cannot be stored as plain text.
    ValueMap root{
        {"string", Value("fish & chips <b> \"q\" 'a'")},
        {"chinese", Value("房间退出")},
        {"blanks", Value("  ")},
        {"empty", Value("")},
        {"lines", Value("a\r\nb\rc\n")},
        {"integer", Value(-42)},
        {"big", Value(int64_t{9007199254740993})},
        {"real", Value(0.1)},
        {"whole real", Value(3.0)},
        {"tiny", Value(-1.5e-300)},
        {"yes", Value(true)},
        {"no", Value(false)},
        {"bytes", Value(std::string("\x00\x01\xff\xfe", 4))},
        {"array", Value(ValueVector{Value(1.25), Value(ValueVector{}), Value(nested)})},
        {"dict", Value(nested)},
        {"key with <markup> & space", Value(7)},
    };

    const std::string path = dir.file("round.plist");
    ASSERT_TRUE(FileUtils::getInstance()->writeValueMapToFile(root, path));
    const ValueMap back = FileUtils::getInstance()->getValueMapFromFile("round.plist");

    EXPECT_EQ(Value(back), Value(root));
    // Types are checked on their own, so the result does not hang on how equality treats 3.0
    // against 3, or true against 1.
    EXPECT_EQ(engine::valueAt(back, "whole real").type(), Value::Type::Double);
    EXPECT_EQ(engine::valueAt(back, "big").type(), Value::Type::Int);
    EXPECT_EQ(engine::valueAt(back, "yes").type(), Value::Type::Bool);
}

TEST_F(PropertyListFileTest, ArraysAtTheRootAndNonFiniteReals) {
    ValueVector root{Value(INFINITY), Value(-INFINITY), Value("x")};
    ASSERT_TRUE(FileUtils::getInstance()->writeValueVectorToFile(root, dir.file("list.plist")));
    const ValueVector back = FileUtils::getInstance()->getValueVectorFromFile("list.plist");
    EXPECT_EQ(Value(back), Value(root));

    // NaN never equals itself, so it cannot join the round-trip comparison above and is tested
    // with isnan instead.
    Value nan;
    ASSERT_TRUE(engine::plist::parse(document("<real>nan</real>"), nan));
    EXPECT_TRUE(std::isnan(nan.asDouble()));
}

TEST(PropertyListTest, ReadsDatesAsTextAndDataAsBytes) {
    // The blob is split over indented lines, so whitespace inside the base64 has to be skipped:
    // AAH/ gives the bytes 00 01 ff and ZmlzaA== gives "fish". Zmk lacks its padding sign yet
    // still decodes to "fi", and the integer carries blanks and a plus sign.
    const std::string text = document(
        "<dict>\n"
        "  <key>when</key><date>2024-05-01T08:30:00Z</date>\n"
        "  <key>blob</key><data>\n\tAAH/\n\tZmlzaA==\n</data>\n"
        "  <key>unpadded</key><data>Zmk</data>\n"
        "  <key>none</key><data></data>\n"
        "  <key>cdata</key><string><![CDATA[<raw> & text]]></string>\n"
        "  <!-- a comment between entries -->\n"
        "  <key>number</key><integer> +17 </integer>\n"
        "</dict>");
    Value value;
    ASSERT_TRUE(engine::plist::parse(text, value));
    const ValueMap& map = value.asValueMap();
    EXPECT_EQ(engine::valueAt(map, "when").asString(), "2024-05-01T08:30:00Z");
    // The literal is split because f is a hex digit and would otherwise be taken into the \xff
    // escape. The length 7 is 3 bytes plus 4 letters, and keeps the leading zero byte.
    EXPECT_EQ(engine::valueAt(map, "blob").asString(), std::string("\x00\x01\xff" "fish", 7));
    EXPECT_EQ(engine::valueAt(map, "unpadded").asString(), "fi");
    EXPECT_EQ(engine::valueAt(map, "none").asString(), "");
    EXPECT_EQ(engine::valueAt(map, "cdata").asString(), "<raw> & text");
    EXPECT_EQ(engine::valueAt(map, "number").asInt(), 17);
}

TEST(PropertyListTest, MalformedDocumentsAreRefused) {
    std::string nested;
    // All 300 arrays are properly closed, so nesting depth is the only reason to refuse this
    // document.
    for (int i = 0; i < 300; ++i) nested += "<array>";
    for (int i = 0; i < 300; ++i) nested += "</array>";

    const std::vector<std::pair<const char*, std::string>> cases = {
        {"not xml", "this is not xml"},
        {"unclosed", document("<dict><key>a</key><string>x</string>")},
        {"unknown element", document("<dict><key>a</key><color>red</color></dict>")},
        {"key without value", document("<dict><key>a</key></dict>")},
        {"value without key", document("<dict><string>x</string></dict>")},
        {"bad integer", document("<integer>12abc</integer>")},
        {"real as integer", document("<integer>1.5</integer>")},
        {"bad real", document("<real>fast</real>")},
        {"bad base64", document("<data>@@@@</data>")},
        {"two roots", document("<string>a</string><string>b</string>")},
        {"empty plist", document("")},
        {"too deep", document(nested)},
        {"empty input", ""},
    };
    for (const auto& [name, text] : cases) {
        // Starts out non-null, so the null check below proves that a failed parse clears the
        // output.
        Value out("preset");
        std::string error;
        EXPECT_FALSE(engine::plist::parse(text, out, &error)) << name;
        EXPECT_TRUE(out.isNull()) << name;
        EXPECT_FALSE(error.empty()) << name;
    }
}

TEST_F(PropertyListFileTest, MissingOrMalformedFilesGiveEmptyValuesAndOneLogLine) {
    dir.write("broken.plist", document("<dict><key>a</key>"));
    // Well formed, but its root is an array, so reading it as a map must fail on type and not on
    // syntax.
    dir.write("list.plist", document("<array><integer>1</integer></array>"));

    struct Case {
        const char* name;
        // Held as a callable so that the read happens inside the loop, while the log is being
        // captured.
        std::function<bool()> readsEmpty;
    };
    FileUtils& files = *FileUtils::getInstance();
    const std::vector<Case> cases = {
        {"missing value", [&] { return files.getValueFromFile("missing.plist").isNull(); }},
        {"missing map", [&] { return files.getValueMapFromFile("missing.plist").empty(); }},
        {"malformed map", [&] { return files.getValueMapFromFile("broken.plist").empty(); }},
        {"malformed vector", [&] { return files.getValueVectorFromFile("broken.plist").empty(); }},
        {"array read as map", [&] { return files.getValueMapFromFile("list.plist").empty(); }},
    };
    for (const auto& c : cases) {
        // A new capture for each case, so the count covers that read alone; a failure reported at
        // two levels would give 2 lines.
        engine::ScopedLogCapture log;
        EXPECT_TRUE(c.readsEmpty()) << c.name;
        EXPECT_EQ(log.lines().size(), 1u) << c.name;
    }
}

}  // namespace
