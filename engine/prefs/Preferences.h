#pragma once
// The preferences store: integer, float and text values under string keys, kept in
// one SQLite file, "prefs.sqlite", in the game's data folder.
//
// Types. A key holds one value of one type, the type of its last set. Reading a key
// under another type gives that type's absent value: getInt of a key set with
// setFloat is 0, getString of an integer key is "". hasKey is true whatever the type.
// A float reads back exactly as it was set, infinities and -0 included; a NaN reads
// back as a NaN (not necessarily the same one).
//
// Durability. Every setInt, setFloat, setString, deleteKey and deleteAll is one
// committed transaction when it returns. The file is in WAL mode with
// synchronous=NORMAL, which means:
//   - a crash or kill of the process (SIGKILL, the OS ending the app in the
//     background) at any moment loses no call that has returned;
//   - a power loss or an OS crash never corrupts the file but can take it back to an
//     earlier state: the calls made since the write-ahead log was last synced to the
//     device (it is synced at each checkpoint, after about 1000 pages of writes, and
//     when the store is closed) may be lost; the calls that remain are always a
//     prefix of the calls made.
// synchronous=FULL would also survive a power loss, at the cost of one device sync
// per call on the calling (main) thread, which on phone flash often takes longer
// than a frame.
//
// Reads come from memory. The store reads the whole file when it opens and keeps a
// copy of every value; a get is a look-up in that copy, and every set, deleteKey and
// deleteAll writes through to the file in the same call and changes the copy only
// once the file has it.
//
// Failures never throw and never stop the game. A write that fails (disk full, I/O
// error) changes nothing, fires no observer, logs an error with SQLite's message and
// returns false: a call returns true only when its change is in the file.
//
// One thread at a time, and one process: the store holds a lock on the file
// ("prefs.sqlite.lock" beside it) while it is open. A second store on the same
// folder, in this process or another, is refused with an error and keeps its values
// in memory; it never reads values that another process may be changing.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Log;

enum class PrefType { Int, Float, Text };

// One stored value; only the member of its type is meaningful.
struct PrefEntry {
    std::string key;
    PrefType type = PrefType::Int;
    int64_t intValue = 0;
    double floatValue = 0;
    std::string text;
};

class Preferences {
public:
    // Opens or creates "prefs.sqlite" in `dir`, creating the folder. `log` may be null;
    // when given it must outlive the store.
    // A file that is not a sound, writable preferences store (another program's
    // database, random bytes, a text file, a file that fails SQLite's integrity check
    // or whose format SQLite does not support, a file SQLite opens only for reading)
    // is renamed to "prefs.sqlite.corrupt-<unix seconds>"
    // (with ".1", ".2"... added when that name is taken; nothing is overwritten), an
    // error naming both paths is logged and a fresh store starts in its place. An
    // empty file is a fresh store. If no store can be opened on the file (the folder
    // cannot be made or written, another store has it open), the values are kept in
    // memory for this run, with an error in the log; sets then return false.
    Preferences(std::filesystem::path dir, Log* log);
    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    // $XDG_DATA_HOME/battlefall when that is an absolute path, else
    // $HOME/.local/share/battlefall, else "battlefall" in the working folder.
    static std::filesystem::path defaultDir();

    int getInt(const std::string& key) const;             // absent or not an Int: 0
    float getFloat(const std::string& key) const;         // absent or not a Float: 0
    std::string getString(const std::string& key) const;  // absent or not a Text: ""
    // Each returns true when the change is in the file (see "Reads come from memory").
    bool setInt(const std::string& key, int value);
    bool setFloat(const std::string& key, float value);
    bool setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    bool deleteKey(const std::string& key);
    bool deleteAll();
    // Every key with its type and value, in byte order of the keys (std::string's <).
    std::vector<PrefEntry> all() const;

    // Observers for the game's trace. onSet runs after every set that was stored,
    // onClear after every deleteAll that was; deleteKey runs neither. They may call
    // the store.
    std::function<void(const PrefEntry&)> onSet;
    std::function<void()> onClear;

    // The store's file ("prefs.sqlite" in the folder given), also when the values are
    // kept in memory.
    const std::filesystem::path& file() const { return file_; }
    // True when no file could be opened and the values last only for this run.
    bool inMemory() const { return inMemory_; }

    // Reads every value of the store in `dir` without changing anything: no file is
    // made, moved, locked or written. False, with `problem` saying why, when the file
    // there is not a sound preferences store; a missing file is an empty store.
    static bool readStore(const std::filesystem::path& dir, std::vector<PrefEntry>& entries, std::string& problem);

private:
    struct Store;

    std::string openFile();  // "" when open, else what went wrong
    std::string lock();      // "" when this store holds the file's lock
    void openInMemory(const std::string& problem);
    bool set(const PrefEntry& entry);
    const PrefEntry* find(const std::string& key, PrefType type) const;

    std::filesystem::path file_;
    Log* log_;
    std::unique_ptr<Store> store_;
    // Every stored value, by key in byte order.
    std::map<std::string, PrefEntry, std::less<>> values_;
    int lockFd_ = -1;
    bool inMemory_ = false;
};

}  // namespace engine
