/*
 * Exercises the Preferences key-value store against real SQLite files, giving each fixture test a
 * temporary folder of its own. Values travel as PrefEntry records: store() writes one with the
 * setter of its type, readAs() reads one back, and describe() turns both into text that the
 * assertions compare. A table of unsuitable files feeds both the test that opens a store over them
 * and the test that only reads them. Scenarios that need a killed process, a file size limit or a
 * second process run through inChild(), and the parent judges them by the wait status. A store has
 * to be closed before the same file is opened again, since a second one is refused and works in
 * memory.
 */
#include "tests/support/InPage.h"
#include "engine/prefs/Preferences.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <sstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Lets a test read one key with the getter of each type, so a value leaking into another type is
// noticed.
constexpr PrefType kTypes[] = {PrefType::Int, PrefType::Float, PrefType::Text};

PrefEntry intEntry(std::string key, int value) { return {std::move(key), PrefType::Int, value, 0, {}}; }
PrefEntry floatEntry(std::string key, float value) { return {std::move(key), PrefType::Float, 0, value, {}}; }
PrefEntry textEntry(std::string key, std::string value) {
    return {std::move(key), PrefType::Text, 0, 0, std::move(value)};
}
// The entry expected for a missing key or one holding another type: zero for the numbers and empty
// for the text. Tests compare it with what readAs() returns.
PrefEntry absentEntry(std::string key, PrefType type) { return {std::move(key), type, 0, 0, {}}; }

// Picks the setter by the entry's type and drops its result, so tests that care whether the value
// reached the file call the setter directly.
void store(Preferences& prefs, const PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int: prefs.setInt(e.key, static_cast<int>(e.intValue)); break;
        case PrefType::Float: prefs.setFloat(e.key, static_cast<float>(e.floatValue)); break;
        case PrefType::Text: prefs.setString(e.key, e.text); break;
    }
}

// What reading `key` with the getter of `type` gives.
PrefEntry readAs(const Preferences& prefs, const std::string& key, PrefType type) {
    // Starts from the absent value so that only the field of the requested type can differ. A text
    // read then carries zeros in its number fields.
    PrefEntry e = absentEntry(key, type);
    switch (type) {
        case PrefType::Int: e.intValue = prefs.getInt(key); break;
        case PrefType::Float: e.floatValue = prefs.getFloat(key); break;
        case PrefType::Text: e.text = prefs.getString(key); break;
    }
    return e;
}

// Equal texts mean equal entries: floats print as their shortest exact form ("-0",
// "nan"), texts and keys escaped.
std::string describe(const PrefEntry& e) {
    switch (e.type) {
        case PrefType::Int: return fmt::format("{:?} Int {}", e.key, e.intValue);
        // The cast keeps the text at float precision: 3.7f prints as 3.7, where the same value
        // printed as a double would be 3.700000047683716.
        case PrefType::Float: return fmt::format("{:?} Float {}", e.key, static_cast<float>(e.floatValue));
        case PrefType::Text: return fmt::format("{:?} Text {:?}", e.key, e.text);
    }
    return "?";
}

// Keeps the order of the entries, so comparing two results also checks the order of the rows.
std::vector<std::string> describe(const std::vector<PrefEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(describe(e));
    return out;
}

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Replaces whatever the file held. The temporary stream is closed at the end of the statement, so
// the bytes are in place before the next step opens the file.
void writeBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The fixed seed gives the same bytes on each run, so a failing case can be repeated. Each
// character takes the low byte of one generator result.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

// Runs `body` in a forked child; returns the child's wait status.
int inChild(const std::function<int()>& body) {
    // The child inherits a copy of the stdio buffers, so pending output is written out first;
    // otherwise it could appear twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    // The child must never return into the test runner, and _exit also skips its exit handlers.
    // Objects local to `body` are still destroyed when it returns, so a store opened there is
    // closed unless the child is killed. Only the low eight bits of the result reach the parent.
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    // This is the raw wait status, so callers must take it apart with WIFEXITED, WEXITSTATUS or
    // WIFSIGNALED before using it.
    return status;
}

int64_t unixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        static int next = 0;
        // The process id and the counter keep tests and parallel runs apart. Neither "data" nor
        // its parent exists after SetUp(), so opening a store has to create both levels, and
        // removing the parent clears everything.
        dir_ = fs::temp_directory_path() / fmt::format("prefs-test-{}-{}", getpid(), next++) / "data";
        fs::remove_all(dir_.parent_path());
        // Many tests provoke errors on purpose. They are kept out of the test output but remain
        // readable through log_.lines().
        log_.setStderr(false);
    }
    void TearDown() override { fs::remove_all(dir_.parent_path()); }

    // Each call constructs a new store on the same folder and log. Callers that reopen must
    // destroy the earlier store first.
    std::unique_ptr<Preferences> open() { return std::make_unique<Preferences>(dir_, &log_); }
    fs::path file() const { return dir_ / "prefs.sqlite"; }
    // The files that a store moved aside (their journals left out).
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        // The iterator throws when the folder does not exist, so this is for use after the folder
        // has been created.
        for (const auto& f : fs::directory_iterator(dir_)) {
            std::string name = f.path().filename().string();
            if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-journal"))
                found.push_back(f.path());
        }
        return found;
    }
    // Looks only at the error level; tests that want complete silence check log_.lines() instead.
    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const auto& l : log_.lines())
            if (l.level == LogLevel::Error) out.push_back(l.text);
        return out;
    }

    fs::path dir_;
    // Stores hold a pointer to this log. They are locals of the test bodies and so are gone before
    // the fixture is destroyed.
    Log log_;
};

TEST_F(PreferencesTest, OpeningCreatesTheFolderAndTheFile) {
    auto prefs = open();
    EXPECT_EQ(prefs->file(), file());
    EXPECT_TRUE(fs::is_regular_file(file()));
    EXPECT_FALSE(prefs->inMemory());
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferencesTest, AnAbsentKeyReadsAsTheAbsentValueOfEachType) {
    auto prefs = open();
    for (PrefType type : kTypes) {
        PrefEntry read = readAs(*prefs, "Coins", type);
        EXPECT_EQ(describe(read), describe(absentEntry("Coins", type)));
    }
    EXPECT_FALSE(prefs->hasKey("Coins"));
    EXPECT_TRUE(prefs->all().empty());
}

TEST_F(PreferencesTest, ReadingUnderAnotherTypeGivesTheAbsentValue) {
    // Several of these could be converted but must not be: "7" read as Int gives 0, not 7, and
    // 3.0f read as Int gives 0, not 3. The final Int 0 equals the absent value, so only hasKey()
    // can tell that it is there.
    const PrefEntry written[] = {
        intEntry("k", 1),       floatEntry("k", 3.0f), floatEntry("k", 2.5f),
        textEntry("k", "7"),    textEntry("k", "2.5"), intEntry("k", 0),
    };
    auto prefs = open();
    for (const PrefEntry& value : written) {
        store(*prefs, value);
        for (PrefType type : kTypes) {
            SCOPED_TRACE(describe(value) + " read as type " + std::to_string(static_cast<int>(type)));
            PrefEntry expected = type == value.type ? value : absentEntry("k", type);
            EXPECT_EQ(describe(readAs(*prefs, "k", type)), describe(expected));
        }
        EXPECT_TRUE(prefs->hasKey("k"));
    }
    // A read under the wrong type is an ordinary result, not something to log as an error.
    EXPECT_TRUE(errors().empty());
}

TEST_F(PreferencesTest, ASetReplacesTheValueAndItsType) {
    const PrefEntry values[] = {intEntry("k", 5), floatEntry("k", 0.5f), textEntry("k", "five")};
    auto prefs = open();
    // The two loops cover all nine ordered pairs of types, including a type replaced by itself.
    for (const PrefEntry& first : values) {
        for (const PrefEntry& second : values) {
            SCOPED_TRACE(describe(first) + " then " + describe(second));
            store(*prefs, first);
            store(*prefs, second);
            // Exactly one row may remain. A store that kept a row for each type would list two
            // after Int 5 is followed by Text "five".
            EXPECT_EQ(describe(prefs->all()), std::vector{describe(second)});
            for (PrefType type : kTypes) {
                PrefEntry expected = type == second.type ? second : absentEntry("k", type);
                EXPECT_EQ(describe(readAs(*prefs, "k", type)), describe(expected));
            }
        }
    }
}

TEST_F(PreferencesTest, ValuesReadBackExactly) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const std::vector<PrefEntry> values = {
        intEntry("int 0", 0),
        intEntry("int -1", -1),
        intEntry("int max", std::numeric_limits<int>::max()),
        intEntry("int min", std::numeric_limits<int>::min()),
        floatEntry("float 3.7", 3.7f),
        floatEntry("float 0.1", 0.1f),
        floatEntry("float 3", 3.0f),
        floatEntry("float -0", -0.0f),
        floatEntry("float max", std::numeric_limits<float>::max()),
        floatEntry("float min", std::numeric_limits<float>::min()),
        floatEntry("float denormal", std::numeric_limits<float>::denorm_min()),
        floatEntry("float inf", inf),
        floatEntry("float -inf", -inf),
        floatEntry("float nan", std::numeric_limits<float>::quiet_NaN()),
        textEntry("text empty", ""),
        textEntry("text utf-8", "距离缩圈时间："),
        textEntry("text with nul", std::string("a\0b", 3)),
        textEntry("text quote", "it's \"quoted\"; --"),
        textEntry("text long", std::string(100000, 'x')),
    };
    // The first pass writes and reads through one store. That store closes at the end of the pass,
    // so the second pass, which writes nothing, reads what the file kept.
    for (bool reopened : {false, true}) {
        auto prefs = open();
        if (!reopened)
            for (const auto& v : values) store(*prefs, v);
        for (const auto& v : values) {
            SCOPED_TRACE(v.key + (reopened ? ", reopened" : ""));
            PrefEntry read = readAs(*prefs, v.key, v.type);
            EXPECT_EQ(describe(read), describe(v));
            // Comparing bits is stricter than ==, which treats -0 and 0 as equal. NaN is left to
            // the text comparison above, so its exact bit pattern is not required to survive.
            if (v.type == PrefType::Float && !std::isnan(v.floatValue)) {
                EXPECT_EQ(std::bit_cast<uint32_t>(static_cast<float>(read.floatValue)),
                          std::bit_cast<uint32_t>(static_cast<float>(v.floatValue)));
            }
        }
    }
}

TEST_F(PreferencesTest, KeysAreTakenLiterally) {
    // "a\0b" and "a" are both present to catch keys cut at the NUL. They are set to 5 and 6; if
    // the first were cut to "a", the later set would overwrite it and it would read back as 6.
    const std::string keys[] = {"", "'; DROP TABLE prefs; --", "?1", "金币", std::string("a\0b", 3), "a"};
    auto prefs = open();
    int n = 0;
    for (const auto& key : keys) prefs->setInt(key, ++n);
    n = 0;
    for (const auto& key : keys) {
        SCOPED_TRACE(fmt::format("{:?}", key));
        EXPECT_TRUE(prefs->hasKey(key));
        EXPECT_EQ(prefs->getInt(key), ++n);
    }
    EXPECT_EQ(prefs->all().size(), std::size(keys));
}

TEST_F(PreferencesTest, HasKeyDeleteKeyAndDeleteAll) {
    auto prefs = open();
    prefs->setInt("Coins", 500);
    prefs->setFloat("SteerSpeed", 3.7f);
    prefs->setString("nextPowerUp", "1767225600");
    for (const char* key : {"Coins", "SteerSpeed", "nextPowerUp"}) EXPECT_TRUE(prefs->hasKey(key)) << key;

    prefs->deleteKey("SteerSpeed");
    EXPECT_FALSE(prefs->hasKey("SteerSpeed"));
    EXPECT_EQ(prefs->getFloat("SteerSpeed"), 0.0f);
    EXPECT_TRUE(prefs->hasKey("Coins"));
    // Deleting a missing key must pass quietly; the check for errors at the end of the test covers
    // it.
    prefs->deleteKey("never there");

    prefs->deleteAll();
    for (const char* key : {"Coins", "SteerSpeed", "nextPowerUp"}) EXPECT_FALSE(prefs->hasKey(key)) << key;
    EXPECT_TRUE(prefs->all().empty());

    prefs->setInt("Coins", 10000);
    // The reset has to come first. In `prefs = open()` the new store is constructed before the old
    // one is destroyed, so it would find the file in use and fall back to memory.
    prefs.reset();
    prefs = open();
    EXPECT_EQ(describe(prefs->all()), std::vector{describe(intEntry("Coins", 10000))});
    EXPECT_TRUE(errors().empty());
}

TEST_F(PreferencesTest, AllListsEveryKeyInKeyOrderWithItsType) {
    const std::vector<PrefEntry> entries = {
        textEntry("b", "bee"), intEntry("B", 2), floatEntry("a", 0.25f), intEntry("Coins", 820),
        textEntry("金币", "gold"), intEntry("a1", -3), intEntry("", 7), floatEntry("MusicVolume", 1.0f),
    };
    auto prefs = open();
    for (const auto& e : entries) store(*prefs, e);

    std::vector<PrefEntry> expected = entries;
    // std::string compares by unsigned bytes, which is the order all() must follow: "", "B",
    // "Coins", "MusicVolume", "a", "a1", "b", then the UTF-8 key. Capitals precede small letters,
    // and non-ASCII keys come last.
    std::sort(expected.begin(), expected.end(), [](const auto& x, const auto& y) { return x.key < y.key; });
    EXPECT_EQ(describe(prefs->all()), describe(expected));
}

TEST_F(PreferencesTest, ValuesSurviveReopening) {
    // Listed in key order already, because the result of all() is compared without sorting.
    const std::vector<PrefEntry> entries = {intEntry("Coins", 830), floatEntry("FXVolume", 0.8f),
                                            textEntry("nextPowerUp", "1767229200")};
    {
        auto prefs = open();
        for (const auto& e : entries) store(*prefs, e);
    }
    auto prefs = open();
    EXPECT_EQ(describe(prefs->all()), describe(entries));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferencesTest, ASetSurvivesAKillRightAfterItReturns) {
    SKIP_IN_PAGE("fork");
    const PrefEntry values[] = {intEntry("Coins", 830), floatEntry("SteerSpeed", 3.7f),
                                textEntry("nextPowerUp", "1767229200")};
    for (const auto& value : values) {
        SCOPED_TRACE(describe(value));
        int status = inChild([&] {
            // The child opens a store of its own and the parent holds none at this point, so the
            // child is the one that owns the file.
            Preferences prefs(dir_, nullptr);
            prefs.setInt("before", 1);
            store(prefs, value);
            // SIGKILL cannot be caught, so no destructor runs and SQLite gets no chance to close
            // the database. Whatever survives was written before the setter returned.
            kill(getpid(), SIGKILL);
            return 0;
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        // The store was never closed: the value is only in the write-ahead log.
        EXPECT_GT(fs::file_size(file().string() + "-wal"), 0u);

        // Opening has to recover the value from the leftover log without reporting anything. This
        // store closes at the end of the iteration, which frees the file for the next child.
        auto prefs = open();
        EXPECT_EQ(describe(readAs(*prefs, value.key, value.type)), describe(value));
        EXPECT_EQ(prefs->getInt("before"), 1);
        EXPECT_TRUE(log_.lines().empty());
    }
}

// A kind of file that is not a store: `make` writes one at `file` and returns its bytes.
struct BadFile {
    const char* what;
    std::function<std::string(const fs::path& file)> make;
    // Sound for reading, though not for writing.
    bool readable = false;
};

// The result is a sound SQLite database with a foreign table, so being valid SQLite is not enough
// to be accepted as a store.
std::string makeOtherProgramsDatabase(const fs::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.string().c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE scores(name TEXT, score INTEGER); INSERT INTO scores VALUES('ann', 3)", nullptr,
                 nullptr, nullptr);
    sqlite3_close(db);
    return readBytes(file);
}

std::string makeStoreWithDamagedTable(const fs::path& file) {
    {
        Preferences prefs(file.parent_path(), nullptr);
        prefs.setInt("Coins", 830);
        prefs.setString("nextPowerUp", "1767229200");
    }
    // Read only after the block above has closed the store, so that the values are in the main
    // file and not in a write-ahead log.
    std::string bytes = readBytes(file);
    EXPECT_GE(bytes.size(), 8192u);  // page 1 the schema, page 2 the table
    // Overwrites bytes 4096 to 8191 and leaves the first page intact, so the file still looks like
    // a store until its table is read.
    bytes.replace(4096, 4096, randomBytes(4096, 7));
    writeBytes(file, bytes);
    return bytes;
}

// A closed store holding a few values, changed by `damage` in its bytes.
std::string makeDamagedStore(const fs::path& file, const std::function<void(std::string&)>& damage) {
    {
        Preferences prefs(file.parent_path(), nullptr);
        // "Aaa" and "Bbb" have equal length so that swapKeys() can exchange them in place. The
        // three values here are also the three entries that the reading test expects from the
        // readable case.
        prefs.setInt("Aaa", 1);
        prefs.setInt("Bbb", 2);
        prefs.setInt("Coins", 830);
    }
    std::string bytes = readBytes(file);
    damage(bytes);
    writeBytes(file, bytes);
    return bytes;
}

// Swaps two keys of one length where the table stores them: the rows are then out of
// key order, which SQLite's quick check does not see.
void swapKeys(std::string& bytes) {
    // The search starts past the first 4096 bytes to reach the table's page. The assertions below
    // return from the function on failure, which GoogleTest allows only where the return type is
    // void.
    const size_t a = bytes.find("Aaa", 4096), b = bytes.find("Bbb", 4096);
    ASSERT_NE(a, std::string::npos);
    ASSERT_NE(b, std::string::npos);
    for (size_t i = 0; i < 3; ++i) std::swap(bytes[a + i], bytes[b + i]);
}

// Each case starts in an empty folder. The two single-byte changes fall in the database header:
// offset 47 gets an unsupported schema format, while offset 18 only rules out writing. That second
// case is the one marked readable, so readStore() accepts it although opening it as a store moves
// it aside.
const BadFile kBadFiles[] = {
    {"random bytes", [](const fs::path& f) { writeBytes(f, randomBytes(8192, 1)); return readBytes(f); }},
    {"a text file", [](const fs::path& f) { writeBytes(f, "Coins=830\nMusic=3\n"); return readBytes(f); }},
    {"an SQLite header over random bytes",
     [](const fs::path& f) {
         // The explicit length 16 keeps the terminating NUL, which belongs to the header string.
         // With 8176 random bytes the file comes to 8192.
         writeBytes(f, std::string("SQLite format 3\0", 16) + randomBytes(8176, 2));
         return readBytes(f);
     }},
    {"another program's database", makeOtherProgramsDatabase},
    {"a store with a damaged table page", makeStoreWithDamagedTable},
    {"a store whose schema format SQLite does not support",
     [](const fs::path& f) { return makeDamagedStore(f, [](std::string& b) { b[47] = 9; }); }},
    {"a store whose header makes it read-only",
     [](const fs::path& f) { return makeDamagedStore(f, [](std::string& b) { b[18] = 3; }); }, true},
    {"a store whose rows are out of key order", [](const fs::path& f) { return makeDamagedStore(f, swapKeys); }},
};

TEST_F(PreferencesTest, AFileThatIsNotAStoreIsMovedAsideAndAFreshStoreStarts) {
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        log_.clearLines();
        const std::string original = bad.make(file());
        // Taken before opening so that the time in the new file name must lie between this moment
        // and the check below.
        const int64_t before = unixNow();

        auto prefs = open();

        std::vector<fs::path> aside = asideFiles();
        ASSERT_EQ(aside.size(), 1u);
        std::string suffix = aside[0].filename().string().substr(std::string("prefs.sqlite.corrupt-").size());
        int64_t seconds = std::stoll(suffix);
        EXPECT_TRUE(seconds >= before && seconds <= unixNow()) << suffix;
        EXPECT_EQ(readBytes(aside[0]), original);

        std::vector<std::string> lines = errors();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(file().string() + " is not a preferences store"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find("moved it to " + aside[0].string()), std::string::npos) << lines[0];
        // Counts lines of every level, so the move must produce its one error and nothing else.
        EXPECT_EQ(log_.lines().size(), 1u);

        EXPECT_FALSE(prefs->inMemory());
        EXPECT_TRUE(prefs->all().empty());
        EXPECT_TRUE(prefs->setInt("Coins", 5));
        prefs.reset();
        prefs = open();
        EXPECT_EQ(prefs->getInt("Coins"), 5);
        // The count is still one after reopening: the replacement is a proper store and is not
        // moved aside in turn.
        EXPECT_EQ(log_.lines().size(), 1u);
    }
}

TEST_F(PreferencesTest, ReadingAStoreChangesNothingAndSaysWhenItIsNotSound) {
    std::vector<PrefEntry> entries;
    std::string problem;
    // A missing folder counts as a sound store without entries, not as a problem.
    EXPECT_TRUE(Preferences::readStore(dir_, entries, problem));
    EXPECT_TRUE(entries.empty());
    EXPECT_FALSE(fs::exists(dir_)) << "reading makes nothing";

    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const std::string original = bad.make(file());
        // Comparing the folder listing before and after shows that reading leaves no journal, log
        // or moved file behind.
        const std::set<fs::path> before{fs::directory_iterator(dir_), fs::directory_iterator()};
        // The same `entries` and `problem` serve every case, so readStore() must reset both. The
        // read-only case yields 3 entries after failures that set `problem`, and the case after it
        // must yield 0 again.
        EXPECT_EQ(Preferences::readStore(dir_, entries, problem), bad.readable) << problem;
        EXPECT_EQ(problem.empty(), bad.readable);
        EXPECT_EQ(entries.size(), bad.readable ? 3u : 0u);
        EXPECT_EQ(readBytes(file()), original);
        EXPECT_EQ((std::set<fs::path>{fs::directory_iterator(dir_), fs::directory_iterator()}), before);
    }

    fs::remove_all(dir_);
    // The temporary store is destroyed at the end of this statement, so the file is closed before
    // it is read.
    open()->setInt("Coins", 830);
    ASSERT_TRUE(Preferences::readStore(dir_, entries, problem)) << problem;
    EXPECT_EQ(describe(entries), std::vector<std::string>{describe(intEntry("Coins", 830))});
}

TEST_F(PreferencesTest, ASecondStoreOnTheFileIsRefusedAndReadsNothing) {
    SKIP_IN_PAGE("fork");
    auto first = open();
    ASSERT_TRUE(first->setInt("Coins", 5));
    const std::string refused = "another store has it open";

    // Another process.
    int status = inChild([&] {
        Log log;
        log.setStderr(false);
        Preferences second(dir_, &log);
        // The child folds its checks into the exit code, because a failed expectation recorded in
        // its copy of the test runner would never reach the parent.
        const bool ok = second.inMemory() && !second.hasKey("Coins") && !second.setInt("Coins", 9) &&
                        log.lines().size() == 1 && log.lines()[0].text.find(refused) != std::string::npos;
        return ok ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a second process opened the store";

    // A second store in this process.
    auto second = open();
    EXPECT_TRUE(second->inMemory());
    EXPECT_FALSE(second->hasKey("Coins"));
    EXPECT_FALSE(second->setInt("Coins", 9));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(refused), std::string::npos) << errors()[0];
    // Closing the refused store must not disturb the first one, which still reads 5 and not the
    // rejected 9.
    second.reset();
    EXPECT_EQ(first->getInt("Coins"), 5);

    first.reset();
    // Once the owner is closed, the file can be opened again and holds the owner's value.
    EXPECT_EQ(open()->getInt("Coins"), 5);
}

TEST_F(PreferencesTest, MovingAsideNeverOverwritesAnEarlierFile) {
    fs::create_directories(dir_);
    // Every name the move could pick in the next minute is taken.
    const int64_t now = unixNow();
    // Both ends are included, so this writes 61 files. Whichever second the move falls in, its
    // plain name is taken and it needs a further suffix.
    for (int64_t t = now; t <= now + 60; ++t) writeBytes(fmt::format("{}.corrupt-{}", file().string(), t), "earlier");
    writeBytes(file(), "not a store");

    auto prefs = open();

    std::optional<fs::path> moved;
    for (const auto& f : asideFiles()) {
        std::string bytes = readBytes(f);
        if (bytes == "not a store") moved = f;
        else EXPECT_EQ(bytes, "earlier") << f;
    }
    ASSERT_TRUE(moved);
    EXPECT_TRUE(moved->string().ends_with(".1")) << *moved;
    // The 61 earlier files plus the one just moved; a smaller count would mean one was
    // overwritten.
    EXPECT_EQ(asideFiles().size(), 62u);
    EXPECT_EQ(errors().size(), 1u);
}

TEST_F(PreferencesTest, AnEmptyFileIsAFreshStore) {
    fs::create_directories(dir_);
    // A file of zero bytes has nothing to preserve, so it becomes a store in place and is not
    // moved aside.
    writeBytes(file(), "");
    auto prefs = open();
    EXPECT_TRUE(asideFiles().empty());
    EXPECT_TRUE(log_.lines().empty());
    prefs->setInt("IsAgree", 1);
    prefs.reset();
    EXPECT_EQ(open()->getInt("IsAgree"), 1);
}

TEST_F(PreferencesTest, AStoreThatCannotBeOpenedKeepsItsValuesInMemory) {
    fs::create_directories(dir_);
    writeBytes(dir_ / "file", "");
    const fs::path unusable = dir_ / "file" / "sub";  // a folder under a regular file

    Preferences prefs(unusable, &log_);

    EXPECT_TRUE(prefs.inMemory());
    EXPECT_EQ(prefs.file(), unusable / "prefs.sqlite");
    std::vector<std::string> lines = errors();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("cannot open " + prefs.file().string()), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept in memory"), std::string::npos) << lines[0];

    int sets = 0;
    prefs.onSet = [&](const PrefEntry&) { ++sets; };
    EXPECT_FALSE(prefs.setInt("Coins", 30)) << "a set kept only in memory is not reported as stored";
    prefs.setString("nextPowerUp", "soon");
    EXPECT_EQ(prefs.getInt("Coins"), 30);
    EXPECT_EQ(prefs.getString("nextPowerUp"), "soon");
    // In memory the observer fires for both sets even though setInt() returns false. The return
    // value tells whether the value was stored on disk, not whether the set took effect.
    EXPECT_EQ(sets, 2);
    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("Coins"));
    // The failure is reported once, at opening; later sets in memory add no further errors.
    EXPECT_EQ(errors().size(), 1u);
}

// The child's findings, one bit each, so that the parent can name them.
enum DiskFullFinding {
    kNoErrorLogged = 1,
    kObserverFired = 2,
    kFailedValueStored = 4,
    kEarlierValueLost = 8,
    kLaterSetFailed = 16,
    kReportedStored = 32,
};

TEST_F(PreferencesTest, AFailingWriteLogsSQLitesMessageAndChangesNothing) {
    SKIP_IN_PAGE("fork");
    int status = inChild([&] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of killing
        Log log;
        log.setStderr(false);
        Preferences prefs(dir_, &log);
        prefs.setInt("Coins", 1);
        int sets = 0;
        // Attached after "Coins" is set, so the counter starts at zero for the failing write.
        prefs.onSet = [&](const PrefEntry&) { ++sets; };

        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft
        // one again afterwards.
        rlimit small = saved;
        small.rlim_cur = 64 * 1024;  // files may not grow past 64 KiB: the "disk" is full
        setrlimit(RLIMIT_FSIZE, &small);
        // The value is 1048576 bytes against a limit of 65536, so it cannot fit in the file.
        const bool stored = prefs.setString("Big", std::string(1 << 20, 'x'));
        setrlimit(RLIMIT_FSIZE, &saved);

        int findings = stored ? kReportedStored : 0;
        const std::string prefix = "preferences: cannot store \"Big\" in " + (dir_ / "prefs.sqlite").string() + ": ";
        // The failed write may surface as a full disk or as an I/O error, so either SQLite message
        // is accepted, but exactly one line must have been logged.
        bool logged = log.lines().size() == 1 && log.lines()[0].level == LogLevel::Error &&
                      log.lines()[0].text.starts_with(prefix) &&
                      (log.lines()[0].text.find("disk is full") != std::string::npos ||
                       log.lines()[0].text.find("disk I/O error (SQLite code 778)") != std::string::npos);
        if (!logged) {
            findings |= kNoErrorLogged;
            for (const auto& l : log.lines()) std::fprintf(stderr, "child log: %s\n", l.text.c_str());
        }
        if (sets != 0) findings |= kObserverFired;
        if (prefs.hasKey("Big")) findings |= kFailedValueStored;
        if (prefs.getInt("Coins") != 1) findings |= kEarlierValueLost;
        prefs.setInt("After", 2);
        // One observer call and still one error mean that the set after the failure worked, and
        // that the failed one left no transaction blocking it.
        if (sets != 1 || log.count(LogLevel::Error) != 1) findings |= kLaterSetFailed;
        return findings;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    int findings = WEXITSTATUS(status);
    EXPECT_FALSE(findings & kNoErrorLogged) << "the failed set did not log one error with SQLite's message";
    EXPECT_FALSE(findings & kObserverFired) << "onSet fired for the failed set";
    EXPECT_FALSE(findings & kFailedValueStored) << "the failed value is readable";
    EXPECT_FALSE(findings & kEarlierValueLost) << "the earlier value changed";
    EXPECT_FALSE(findings & kLaterSetFailed) << "the set after the failure did not work";
    EXPECT_FALSE(findings & kReportedStored) << "the failed set returned true";

    // The child's store closed when its function returned, so the parent can open the file and
    // confirm the same outcome on disk.
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("Coins"), 1);
    EXPECT_EQ(prefs->getInt("After"), 2);
    EXPECT_FALSE(prefs->hasKey("Big"));
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(PreferencesTest, ObserversSeeEverySetAndDeleteAllAfterTheyAreStored) {
    auto prefs = open();
    std::vector<std::string> seen;
    prefs->onSet = [&](const PrefEntry& e) {
        seen.push_back(describe(e));
        // Called after the commit: the store already holds the value.
        seen.push_back("stored: " + describe(readAs(*prefs, e.key, e.type)));
    };
    prefs->onClear = [&] { seen.push_back(fmt::format("clear, {} keys left", prefs->all().size())); };

    prefs->setInt("Coins", 30);
    prefs->setFloat("MusicVolume", 0.5f);
    prefs->setString("nextPowerUp", "later");
    // Produces no entry in the expected list: deleting a single key calls neither observer, while
    // deleteAll() calls onClear.
    prefs->deleteKey("Coins");
    prefs->deleteAll();
    prefs->setInt("Coins", 10000);

    const std::vector<std::string> expected = {
        describe(intEntry("Coins", 30)),
        "stored: " + describe(intEntry("Coins", 30)),
        describe(floatEntry("MusicVolume", 0.5f)),
        "stored: " + describe(floatEntry("MusicVolume", 0.5f)),
        describe(textEntry("nextPowerUp", "later")),
        "stored: " + describe(textEntry("nextPowerUp", "later")),
        "clear, 0 keys left",
        describe(intEntry("Coins", 10000)),
        "stored: " + describe(intEntry("Coins", 10000)),
    };
    EXPECT_EQ(seen, expected);
}

// Sets or unsets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied because the pointer from getenv may become invalid once the
        // variable is changed.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // An empty `old_` means the variable was not set, which differs from set to an empty string,
    // so it is removed again instead of being set to "".
    ~ScopedEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PreferencesDefaultDir, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* dataHome;
        const char* home;
        fs::path expected;
    };
    // XDG_DATA_HOME counts only when it is an absolute path; unset, empty and relative values fall
    // through to HOME. With neither variable the result is a relative path.
    const Case cases[] = {
        {"/data/xdg", "/home/p", "/data/xdg/battlefall"},
        {nullptr, "/home/p", "/home/p/.local/share/battlefall"},
        {"", "/home/p", "/home/p/.local/share/battlefall"},
        {"relative/xdg", "/home/p", "/home/p/.local/share/battlefall"},
        {nullptr, nullptr, "battlefall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(fmt::format("XDG_DATA_HOME={} HOME={}", c.dataHome ? c.dataHome : "(unset)",
                                 c.home ? c.home : "(unset)"));
        // Both objects end with the iteration and put the real environment back, so no case sees
        // the settings of the one before.
        ScopedEnv dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(Preferences::defaultDir(), c.expected);
    }
}

}  // namespace
}  // namespace engine
