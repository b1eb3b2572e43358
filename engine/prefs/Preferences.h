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
// Failures never throw and never stop the game. A read that fails gives the absent
// value; a write that fails (disk full, read-only file, I/O error) changes nothing and
// fires no observer; both log an error with SQLite's message.
//
// One thread at a time. Other processes may use the same file; a call waits up to
// half a second for another process's write to finish before it fails.
#include <cstdint>
#include <filesystem>
#include <functional>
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
    // A file that is corrupt or not a preferences store (another program's database,
    // random bytes, a text file) is renamed to "prefs.sqlite.corrupt-<unix seconds>"
    // (with ".1", ".2"... added when that name is taken; nothing is overwritten), an
    // error naming both paths is logged and a fresh store starts in its place. An
    // empty file is a fresh store. If no store can be opened on the file (the folder
    // cannot be made or written, the file is locked), the values are kept in memory
    // for this run, with an error in the log.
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
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();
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

private:
    struct Store;

    std::string openFile();  // "" when open, else what went wrong
    void openInMemory(const std::string& problem);
    void set(const PrefEntry& entry);

    std::filesystem::path file_;
    Log* log_;
    std::unique_ptr<Store> store_;
    bool inMemory_ = false;
};

}  // namespace engine
