// Outside JSON: every failure of the parser is an error with its place, never an
// exception; typed reads refuse what does not fit.
#include "tests/support/InPage.h"
#include "engine/json/JsonReader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::Json;

// Columns count from 1: in {"a": 1e400} the number starts at column 7. The deep text has 65
// levels, one more than allowed. The text with a NUL byte is built with an explicit length,
// because a plain literal would end at the NUL; its object takes 14 characters, which puts the NUL
// at column 15.
TEST(JsonParse, EveryFailureIsAnErrorWithItsPlace) {
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"{\"a\": 1e400}", "line 1, column 7: malformed JSON (number overflow parsing '1e400')"},
        {"[1,\n -1e999]", "line 2, column 2: malformed JSON (number overflow parsing '-1e999')"},
        {"{\"a\": 1,}", "line 1, column 9: malformed JSON (syntax error while parsing object key"},
        {"\"\xff\"", "line 1, column 2: malformed JSON (syntax error while parsing value - invalid string"},
        {"", "line 1, column 1: malformed JSON"},
        {deep, "nested deeper than 64 levels"},
        // What follows the value is read: a NUL byte does not end the text.
        {std::string("{\"vivo\": true}\0garbage", 23), "line 1, column 15: malformed JSON (a NUL byte)"},
        {"{\"vivo\": true} x", "line 1, column 16: malformed JSON"},
    };
    for (const auto& c : cases) {
        std::string error;
        const Json j = engine::ParseJson(c.text, error);
        EXPECT_TRUE(j.is_discarded()) << c.text;
        // Only the start is compared, so a case may leave out the tail of the parser's message.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
    }
    std::string error;
    // Exactly 64 levels still parse. The size is 1 because the outermost list holds just the next
    // one.
    EXPECT_EQ(engine::ParseJson(std::string(64, '[') + std::string(64, ']'), error).size(), 1u);
    EXPECT_EQ(error, "");
    // Brackets inside texts (escaped quotes too) are no nesting.
    const std::string brackets = "[\"\\\"" + std::string(100, '[') + "\", {\"k\": \"" + std::string(100, '{') + "\"}]";
    // A depth count that took the escaped quote for the end of the text would see 100 open
    // brackets and refuse this.
    EXPECT_EQ(engine::ParseJson(brackets, error).size(), 2u);
    EXPECT_EQ(error, "");
    // The text is six bytes long, one over the cap.
    EXPECT_TRUE(engine::ParseJson("[1, 2]", error, {.maxBytes = 5}).is_discarded());
    EXPECT_EQ(error, "larger than 5 bytes");
}

TEST(JsonParse, AFileReadStopsAtItsCapAndTakesOnlyRegularFiles) {
    SKIP_IN_PAGE("named pipes");
    // The process id keeps test runs at the same time from sharing files.
    const auto path = std::filesystem::temp_directory_path() / ("battlefall-json-reader-test-" + std::to_string(getpid()) + ".json");
    const auto pipe = path.string() + ".pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // The temporary stream closes at the end of the statement, so all 2000 bytes are in the file
    // before it is read.
    std::ofstream(path) << std::string(2000, ' ');
    // A pipe nobody writes to would block the read forever: it is refused unopened.
    const struct {
        std::string file;
        std::string error;
    } cases[] = {
        {path.string(), "larger than 1000 bytes; not read"},
        {pipe, "not a regular file; not read"},
        {"/dev/zero", "not a regular file; not read"},
        {std::filesystem::temp_directory_path().string(), "not a regular file; not read"},
        {"/no/such/file", "cannot read the file"},
    };
    for (const auto& c : cases) {
        // The old content must be gone after a failure, so that a caller cannot take it for the
        // file's text.
        std::string text = "old", error;
        EXPECT_FALSE(engine::ReadTextFile(c.file, text, error, 1000)) << c.file;
        EXPECT_EQ(error, c.error) << c.file;
        EXPECT_TRUE(text.empty()) << c.file;
    }
    std::filesystem::remove(pipe);

    std::string error;
    // Replaces the 2000 spaces with a short text, so this failure comes from the parser and not
    // from a cap.
    std::ofstream(path, std::ios::trunc) << "{\"a\": 1e400}";
    // The second argument is the name shown in the error, in place of the temporary path.
    engine::ReadJsonFile(path, "f.json", error);
    EXPECT_EQ(error, "f.json: line 1, column 7: malformed JSON (number overflow parsing '1e400')");
    std::filesystem::remove(path);
}

TEST(JsonValue, TypedReadsRefuseWhatDoesNotFit) {
    // The largest int passes, while one above it and one below the smallest are refused instead of
    // wrapping. A plain cast would turn 18446744073709551615 into -1 as int64_t, and -1 into 255
    // as uint8_t.
    EXPECT_EQ(engine::JsonInteger<int>(Json(2147483647)), 2147483647);
    EXPECT_EQ(engine::JsonInteger<int>(Json(2147483648LL)), std::nullopt);
    EXPECT_EQ(engine::JsonInteger<int>(Json(-2147483649LL)), std::nullopt);
    EXPECT_EQ(engine::JsonInteger<int64_t>(Json(18446744073709551615ULL)), std::nullopt);
    EXPECT_EQ(engine::JsonInteger<uint8_t>(Json(-1)), std::nullopt);
    // Whole in value but stored as a floating-point number, so it is no integer here.
    EXPECT_EQ(engine::JsonInteger<int>(Json(2.0)), std::nullopt);
    EXPECT_EQ(engine::JsonInteger<int>(Json("5")), std::nullopt);
    // 1e300 is beyond a float's range of about 3.4e38 but fits a double, so JsonNumber below
    // accepts it.
    EXPECT_EQ(engine::JsonFloat(Json(1e300)), std::nullopt);
    EXPECT_EQ(engine::JsonFloat(Json(2.5)), 2.5f);
    EXPECT_EQ(engine::JsonNumber(Json(1e300)), 1e300);
    EXPECT_EQ(engine::JsonNumber(Json("1")), std::nullopt);
    EXPECT_EQ(engine::ParseNumberText<int>("205"), 205);
    // The whole text must be the number: a leading space is not skipped.
    EXPECT_EQ(engine::ParseNumberText<int>(" 205"), std::nullopt);
    EXPECT_EQ(engine::ParseNumberText<double>("1e400"), std::nullopt);
}

TEST(JsonReader, TheFirstErrorNamesFilePlaceAndWhatWasExpected) {
    engine::JsonReader r("d.json");
    const Json j = Json::parse(R"({"a": 1, "b": "x", "c": [1]})");
    // The range includes its ends, so 1 passes with a maximum of 1 and leaves no error behind.
    EXPECT_EQ(r.integer(j["a"], "a", "an integer, 0 to 1", 0, 1), 1);
    EXPECT_EQ(r.boolean(j["a"], "a", "true or false"), std::nullopt);
    EXPECT_EQ(r.text(j["a"], "a", "a text"), std::nullopt);  // the first error stays
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.error(), "d.json: a: expected true or false");

    // A reader keeps its first error, so each of the following checks needs a fresh one.
    engine::JsonReader members("m.json");
    EXPECT_FALSE(members.object(j, "top", "an object", {"a", "b"}));
    EXPECT_EQ(members.error(), "m.json: top: expected no member \"c\" (members here: \"a\", \"b\")");
    engine::JsonReader lists("l.json");
    // A read that succeeds records nothing, so the error compared below comes from the second
    // call.
    EXPECT_TRUE(lists.list(j["c"], "c", "a list"));
    EXPECT_FALSE(lists.list(j["a"], "a", "a list"));
    EXPECT_EQ(lists.error(), "l.json: a: expected a list");
}

}  // namespace
