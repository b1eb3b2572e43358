#include "engine/prefs/Preferences.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFileName = "prefs.sqlite";
// Marks a database as this store; one without it is another program's.
constexpr int kApplicationId = 0x42665072;
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 500;

// The type column holds PrefType's value: the numbers are part of the file format.
static_assert(static_cast<int>(PrefType::Int) == 0 && static_cast<int>(PrefType::Float) == 1 &&
              static_cast<int>(PrefType::Text) == 2);

// The value column has no declared type, so SQLite keeps each value exactly as bound:
// an int64 as INTEGER, a float (widened to double) as REAL, a text as TEXT.
constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS prefs("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type INTEGER NOT NULL, "
    "value"
    ") WITHOUT ROWID";

template <class... A>
void logError(Log* log, fmt::format_string<A...> f, A&&... a) {
    if (log) log->errorf(f, std::forward<A>(a)...);
}

bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// While a file is being checked, a plain error is a damaged file as well: a header
// with a schema format SQLite does not support gives SQLITE_ERROR.
bool isDamageWhenChecked(int rc) { return isDamage(rc) || (rc & 0xff) == SQLITE_ERROR; }

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// A name is taken when a file, or a journal of one, exists under it.
bool isTaken(const fs::path& name) {
    for (const char* suffix : {"", "-wal", "-journal"}) {
        std::error_code ec;
        if (fs::symlink_status(name.string() + suffix, ec).type() != fs::file_type::not_found) return true;
    }
    return false;
}

// The first free name of "<file>.corrupt-<unix seconds>", then with ".1", ".2"...
fs::path asideName(const fs::path& file) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    std::string base = fmt::format("{}.corrupt-{}", file.string(),
                                   std::chrono::duration_cast<std::chrono::seconds>(now).count());
    for (int n = 0; n < 1000; ++n) {
        fs::path name = n == 0 ? base : fmt::format("{}.{}", base, n);
        if (!isTaken(name)) return name;
    }
    return {};
}

// Renames `file` and its journals to a free name; returns "" or what went wrong.
std::string moveAside(const fs::path& file, fs::path& aside) {
    aside = asideName(file);
    if (aside.empty()) return "no free name to move it to";
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) return ec.message();
    // The journals belong to the old file and must not meet the fresh one. A journal
    // that cannot be moved is harmless: SQLite discards the journals of an empty file.
    for (const char* journal : {"-wal", "-journal"}) {
        fs::path from = file.string() + journal;
        if (fs::exists(from, ec)) fs::rename(from, aside.string() + journal, ec);
    }
    fs::remove(file.string() + "-shm", ec);  // an index rebuilt from the log
    return {};
}

enum class OpenOutcome { Open, NotAStore, Failed };

// A path as the path part of an SQLite URI: '%', '?' and '#' escaped.
std::string EscapeUriPath(const std::string& path) {
    std::string out;
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#')
            out += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        else
            out += c;
    }
    return out;
}

}  // namespace

// The connection to the file and its statements, prepared once.
struct Preferences::Store {
    std::unique_ptr<sqlite3, CloseDb> db;  // first: closed after the statements
    Statement begin, commit, rollback, put, remove, removeAll, all;
    std::string lastError;  // SQLite's message for the last failed run()

    // Opens the file at `path` and readies it; `problem` says why not. A store opened
    // `readOnly` is checked the same way but never written, not even to set it up.
    OpenOutcome open(const std::string& path, bool readOnly, Log* log, std::string& problem);
    // Reads every row into `values`; false (with `problem`) when the file cannot be read.
    bool readAll(std::map<std::string, PrefEntry, std::less<>>& values, std::string& problem);
    // Steps a statement to its end and resets it.
    bool run(sqlite3_stmt* statement);
    // Runs one bound write statement as its own transaction. BEGIN IMMEDIATE takes the
    // write lock first, waiting up to the busy timeout, so another process's commit
    // cannot fail the statement half-way on a stale snapshot.
    bool write(sqlite3_stmt* statement);
    // SQLite's message for the last error, with its extended code when it has one
    // (778 is a failed write, 266 a failed read).
    std::string message() const {
        int code = sqlite3_extended_errcode(db.get());
        if (code == (code & 0xff)) return sqlite3_errmsg(db.get());
        return fmt::format("{} (SQLite code {})", sqlite3_errmsg(db.get()), code);
    }

    // SQLite stores a NaN as NULL.
    static float readFloat(sqlite3_stmt* s, int column) {
        if (sqlite3_column_type(s, column) == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
        return static_cast<float>(sqlite3_column_double(s, column));
    }
    static std::string readText(sqlite3_stmt* s, int column) {
        auto text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return text ? std::string(text, sqlite3_column_bytes(s, column)) : std::string();
    }

private:
    OpenOutcome check(bool readOnly, bool& fresh, std::string& problem);
    OpenOutcome prepareAll(std::string& problem);
    // Runs `sql` and hands its first row, if any, to `row`; returns SQLite's code.
    template <class F>
    int firstRow(const char* sql, F&& row);
};

OpenOutcome Preferences::Store::open(const std::string& path, bool readOnly, Log* log, std::string& problem) {
    sqlite3* raw = nullptr;
    const int flags = readOnly ? SQLITE_OPEN_READONLY | SQLITE_OPEN_URI : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
        problem = raw ? message() : sqlite3_errstr(rc);
        return OpenOutcome::Failed;
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    // Until the file is known to be a store, closing must not checkpoint into it: a
    // file that gets moved aside keeps its bytes.
    sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    bool fresh = false;
    OpenOutcome outcome = check(readOnly, fresh, problem);
    if (outcome != OpenOutcome::Open) return outcome;
    if (readOnly) return fresh ? OpenOutcome::Open : prepareAll(problem);

    std::string mode;
    firstRow("PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) { mode = readText(s, 0); });
    // Without WAL only FULL keeps the file whole through a power loss.
    sqlite3_exec(raw, mode == "wal" ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL", nullptr,
                 nullptr, nullptr);
    if (mode != "wal" && log) {
        log->warningf("preferences: {} cannot use WAL ({}); every write waits for the device",
                      path, mode.empty() ? message() : mode + " journal mode");
    }

    if (fresh) {
        std::string create = fmt::format("BEGIN IMMEDIATE; {}; PRAGMA application_id={}; PRAGMA user_version={}; COMMIT",
                                         kCreateSchema, kApplicationId, kSchemaVersion);
        if (sqlite3_exec(raw, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            problem = message();
            if (!sqlite3_get_autocommit(raw)) sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            return OpenOutcome::Failed;
        }
    }
    outcome = prepareAll(problem);
    if (outcome == OpenOutcome::Open) sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return outcome;
}

// A store passes SQLite's full integrity check (the quick check misses rows out of
// key order, which make a look-up miss a key that is there), carries the store's
// application id and, unless opened for reading only, can be written; an empty
// database (a new or zero-length file) becomes a fresh store. The whole check reads
// a file of a few pages, once per run.
OpenOutcome Preferences::Store::check(bool readOnly, bool& fresh, std::string& problem) {
    std::string verdict;
    int rc = firstRow("PRAGMA integrity_check", [&](sqlite3_stmt* s) { verdict = readText(s, 0); });
    if (rc != SQLITE_OK) {
        problem = message();
        return isDamageWhenChecked(rc) ? OpenOutcome::NotAStore : OpenOutcome::Failed;
    }
    if (verdict != "ok") {
        std::replace(verdict.begin(), verdict.end(), '\n', ' ');
        problem = "damaged: " + verdict;
        return OpenOutcome::NotAStore;
    }
    int64_t id = 0, objects = 0;
    rc = firstRow("PRAGMA application_id", [&](sqlite3_stmt* s) { id = sqlite3_column_int64(s, 0); });
    if (rc == SQLITE_OK)
        rc = firstRow("SELECT count(*) FROM sqlite_master", [&](sqlite3_stmt* s) { objects = sqlite3_column_int64(s, 0); });
    if (rc != SQLITE_OK) {
        problem = message();
        return isDamageWhenChecked(rc) ? OpenOutcome::NotAStore : OpenOutcome::Failed;
    }
    fresh = id == 0 && objects == 0;
    if (id != kApplicationId && !fresh) {
        problem = "another program's database";
        return OpenOutcome::NotAStore;
    }
    // SQLite opens a file only for reading when it cannot write it, or when the file's
    // header asks for a newer writer (header bytes 18 and 19): every set would fail.
    if (!readOnly && sqlite3_db_readonly(db.get(), "main") == 1) {
        problem = "SQLite can only read it";
        return OpenOutcome::NotAStore;
    }
    return OpenOutcome::Open;
}

OpenOutcome Preferences::Store::prepareAll(std::string& problem) {
    struct {
        Statement* statement;
        const char* sql;
    } const statements[] = {
        {&begin, "BEGIN IMMEDIATE"},
        {&commit, "COMMIT"},
        {&rollback, "ROLLBACK"},
        {&put, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)"},
        {&remove, "DELETE FROM prefs WHERE key = ?1"},
        {&removeAll, "DELETE FROM prefs"},
        {&all, "SELECT key, type, value FROM prefs ORDER BY key"},
    };
    for (const auto& [statement, sql] : statements) {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement->reset(raw);
        if (rc != SQLITE_OK) {
            problem = message();
            // A file marked as a store whose table is missing or different is broken.
            bool broken = isDamage(rc) || (rc & 0xff) == SQLITE_ERROR;
            return broken ? OpenOutcome::NotAStore : OpenOutcome::Failed;
        }
    }
    return OpenOutcome::Open;
}

template <class F>
int Preferences::Store::firstRow(const char* sql, F&& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db.get(), sql, -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(raw);
    if (rc == SQLITE_ROW) row(raw);
    return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool Preferences::Store::run(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) lastError = message();
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

bool Preferences::Store::write(sqlite3_stmt* statement) {
    if (!db) {
        lastError = "no store is open";
        return false;
    }
    if (run(begin.get()) && run(statement) && run(commit.get())) return true;
    if (!sqlite3_get_autocommit(db.get())) {
        std::string error = lastError;
        run(rollback.get());
        lastError = error;
    }
    return false;
}

bool Preferences::Store::readAll(std::map<std::string, PrefEntry, std::less<>>& values, std::string& problem) {
    values.clear();
    sqlite3_stmt* rows = all.get();
    if (!rows) return true;  // a fresh file read for reading only: no table yet
    int rc;
    while ((rc = sqlite3_step(rows)) == SQLITE_ROW) {
        PrefEntry entry;
        entry.key = readText(rows, 0);
        entry.type = static_cast<PrefType>(sqlite3_column_int(rows, 1));
        switch (entry.type) {
            case PrefType::Int: entry.intValue = sqlite3_column_int64(rows, 2); break;
            case PrefType::Float: entry.floatValue = readFloat(rows, 2); break;
            case PrefType::Text: entry.text = readText(rows, 2); break;
            default: continue;  // a type this build does not know
        }
        std::string key = entry.key;
        values.emplace(std::move(key), std::move(entry));
    }
    if (rc != SQLITE_DONE) problem = message();
    sqlite3_reset(rows);
    if (rc == SQLITE_DONE) return true;
    values.clear();
    return false;
}

// ---- Preferences ----

Preferences::Preferences(fs::path dir, Log* log) : file_(std::move(dir) / kFileName), log_(log) {
    std::string problem = openFile();
    if (!problem.empty()) openInMemory(problem);
}

Preferences::~Preferences() {
    store_.reset();  // closed (and checkpointed) before the lock goes
    if (lockFd_ >= 0) ::close(lockFd_);
}

std::string Preferences::lock() {
    const std::string name = file_.string() + ".lock";
    lockFd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) return fmt::format("cannot open its lock file {}: {}", name, std::strerror(errno));
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return {};
    const int error = errno;
    ::close(lockFd_);
    lockFd_ = -1;
    if (error == EWOULDBLOCK)
        return "another store has it open (another run of the game, or a second store in this one); two stores "
               "on one file are not supported";
    return fmt::format("cannot lock {}: {}", name, std::strerror(error));
}

std::string Preferences::openFile() {
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    if (ec) return fmt::format("cannot create the folder {}: {}", file_.parent_path().string(), ec.message());
    if (std::string problem = lock(); !problem.empty()) return problem;

    auto store = std::make_unique<Store>();
    std::string problem;
    OpenOutcome outcome = store->open(file_.string(), false, log_, problem);
    if (outcome == OpenOutcome::NotAStore) {
        store.reset();  // closed before it is moved
        fs::path aside;
        std::string moveProblem = moveAside(file_, aside);
        if (!moveProblem.empty())
            return fmt::format("it is not a preferences store ({}) and cannot be moved aside: {}", problem, moveProblem);
        logError(log_, "preferences: {} is not a preferences store ({}); moved it to {} and started a fresh store",
                 file_.string(), problem, aside.string());
        store = std::make_unique<Store>();
        outcome = store->open(file_.string(), false, log_, problem);
    }
    if (outcome != OpenOutcome::Open) return problem;
    if (!store->readAll(values_, problem)) return "cannot read it: " + problem;
    store_ = std::move(store);
    return {};
}

void Preferences::openInMemory(const std::string& problem) {
    logError(log_, "preferences: cannot open {}: {}; preferences are kept in memory and lost when the game ends",
             file_.string(), problem);
    inMemory_ = true;
    values_.clear();
}

bool Preferences::readStore(const fs::path& dir, std::vector<PrefEntry>& entries, std::string& problem) {
    entries.clear();
    problem.clear();
    const fs::path file = dir / kFileName;
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;
    // Without a write-ahead log everything is in the file itself, and reading it as
    // immutable makes no journal files beside it. With one (a run going on, or one
    // that was killed) the log is read as well.
    std::string path = file.string();
    if (!fs::exists(path + "-wal", ec)) path = "file:" + EscapeUriPath(path) + "?immutable=1";
    Store store;
    std::map<std::string, PrefEntry, std::less<>> values;
    const OpenOutcome outcome = store.open(path, true, nullptr, problem);
    if (outcome == OpenOutcome::NotAStore) problem = "not a preferences store: " + problem;
    if (outcome != OpenOutcome::Open || !store.readAll(values, problem)) return false;
    for (auto& [key, entry] : values) entries.push_back(std::move(entry));
    return true;
}

fs::path Preferences::defaultDir() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && fs::path(dataHome).is_absolute()) return fs::path(dataHome) / "battlefall";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "battlefall";
    return "battlefall";
}

const PrefEntry* Preferences::find(const std::string& key, PrefType type) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == type ? &it->second : nullptr;
}

int Preferences::getInt(const std::string& key) const {
    const PrefEntry* e = find(key, PrefType::Int);
    return e ? static_cast<int>(e->intValue) : 0;
}

float Preferences::getFloat(const std::string& key) const {
    const PrefEntry* e = find(key, PrefType::Float);
    return e ? static_cast<float>(e->floatValue) : 0.0f;
}

std::string Preferences::getString(const std::string& key) const {
    const PrefEntry* e = find(key, PrefType::Text);
    return e ? e->text : std::string();
}

bool Preferences::hasKey(const std::string& key) const { return values_.find(key) != values_.end(); }

bool Preferences::setInt(const std::string& key, int value) { return set({key, PrefType::Int, value, 0, {}}); }

bool Preferences::setFloat(const std::string& key, float value) { return set({key, PrefType::Float, 0, value, {}}); }

bool Preferences::setString(const std::string& key, const std::string& value) {
    return set({key, PrefType::Text, 0, 0, value});
}

bool Preferences::set(const PrefEntry& entry) {
    if (inMemory_) {
        values_[entry.key] = entry;
        if (onSet) onSet(entry);
        return false;
    }
    sqlite3_stmt* put = store_->put.get();
    sqlite3_bind_text(put, 1, entry.key.data(), static_cast<int>(entry.key.size()), SQLITE_STATIC);
    sqlite3_bind_int(put, 2, static_cast<int>(entry.type));
    switch (entry.type) {
        case PrefType::Int: sqlite3_bind_int64(put, 3, entry.intValue); break;
        case PrefType::Float: sqlite3_bind_double(put, 3, entry.floatValue); break;
        case PrefType::Text:
            sqlite3_bind_text(put, 3, entry.text.data(), static_cast<int>(entry.text.size()), SQLITE_STATIC);
            break;
    }
    if (!store_->write(put)) {
        logError(log_, "preferences: cannot store \"{}\" in {}: {}", entry.key, file_.string(), store_->lastError);
        return false;
    }
    values_[entry.key] = entry;
    if (onSet) onSet(entry);
    return true;
}

bool Preferences::deleteKey(const std::string& key) {
    if (!inMemory_) {
        sqlite3_stmt* remove = store_->remove.get();
        sqlite3_bind_text(remove, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (!store_->write(remove)) {
            logError(log_, "preferences: cannot delete \"{}\" from {}: {}", key, file_.string(), store_->lastError);
            return false;
        }
    }
    if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    return !inMemory_;
}

bool Preferences::deleteAll() {
    if (!inMemory_ && !store_->write(store_->removeAll.get())) {
        logError(log_, "preferences: cannot delete every key from {}: {}", file_.string(), store_->lastError);
        return false;
    }
    values_.clear();
    if (onClear) onClear();
    return !inMemory_;
}

std::vector<PrefEntry> Preferences::all() const {
    std::vector<PrefEntry> entries;
    entries.reserve(values_.size());
    for (const auto& [key, entry] : values_) entries.push_back(entry);
    return entries;
}

}  // namespace engine
