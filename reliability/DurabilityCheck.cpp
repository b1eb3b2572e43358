// The durability check: runs the writer (DurabilityWriter.cpp) on one store, kills it
// with SIGKILL at a random moment, reopens the store and checks that every value the
// writer acknowledged is there and that the file is sound; N times over.
//
//   durability_check WRITER N [--seed S] [--dir DIR]
//
// A key's stored value may be one step newer than its last acknowledgement (the set
// returned, the kill came before the line was written) but never older. The file is
// sound when SQLite's integrity check says "ok" and the store opens it without
// moving it aside. Prints the kills, the acknowledged sets and the lost ones; exit
// status 1 on any loss or damage.
#include "engine/core/Log.h"
#include "engine/prefs/Preferences.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>

namespace {

struct Args {
    std::string writer;
    int kills = 0;
    uint64_t seed = 12345;
    std::filesystem::path dir;
};

bool ParseArgs(int argc, char** argv, Args& a) {
    if (argc < 3) return false;
    a.writer = argv[1];
    a.kills = std::atoi(argv[2]);
    for (int i = 3; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--seed") a.seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (opt == "--dir") a.dir = argv[i + 1];
        else return false;
    }
    return a.kills > 0;
}

// Starts the writer with its stdout on a pipe; returns its pid and the read end.
pid_t Spawn(const std::string& writer, const std::filesystem::path& dir, int& readEnd) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(writer.c_str(), writer.c_str(), dir.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    readEnd = fds[0];
    return pid;
}

// Every acknowledgement line the writer wrote before it died: the last value per key.
void ReadAcks(int fd, std::map<std::string, long long>& last, long long& count) {
    std::string all;
    char buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) all.append(buf, static_cast<size_t>(n));
    close(fd);
    std::istringstream in(all);
    std::string key;
    long long value = 0;
    // A line cut short by the kill cannot happen (one write per line), but a partial
    // last line would simply fail to parse here and count as not acknowledged.
    while (in >> key >> value) {
        last[key] = value;
        ++count;
    }
}

std::string IntegrityCheck(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        // Opening after a kill may first have to recover the journal: wait for its lock
        // rather than calling a busy file damaged.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        else
            result = std::string("cannot check: ") + sqlite3_errmsg(db);
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return result;
}

long long Stored(const engine::Preferences& prefs, const std::string& key) {
    if (key == "nextPowerUp") return std::atoll(prefs.getString(key).c_str());
    if (key == "MusicVolume") return static_cast<long long>(prefs.getFloat(key));
    return prefs.getInt(key);
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (!ParseArgs(argc, argv, args)) {
        std::fprintf(stderr, "usage: durability_check WRITER N [--seed S] [--dir DIR]\n");
        return 2;
    }
    const bool madeDir = args.dir.empty();
    if (madeDir) {
        std::string pattern = (std::filesystem::temp_directory_path() / "battlefall-durability-XXXXXX").string();
        args.dir = mkdtemp(pattern.data());
    }
    std::mt19937_64 random(args.seed);
    // Up to 60 ms after the start: some kills land while the store opens, most while it writes.
    std::uniform_int_distribution<int> killAfterUs(0, 60000);
    std::map<std::string, long long> acked;  // last acknowledged value per key, over all runs
    long long acks = 0, lost = 0, damaged = 0;
    for (int k = 0; k < args.kills; ++k) {
        int fd = -1;
        const pid_t pid = Spawn(args.writer, args.dir, fd);
        if (pid < 0) {
            std::perror("fork");
            return 2;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFSIGNALED(status)) {
            std::fprintf(stderr, "kill %d: the writer ended by itself (status %d)\n", k + 1, status);
            return 2;
        }
        ReadAcks(fd, acked, acks);

        // Whether the writer got as far as making the file, taken before the store below
        // opens (and so makes) it: a kill before that leaves nothing to check.
        const bool made = std::filesystem::exists(args.dir / "prefs.sqlite");
        const std::string integrity = made ? IntegrityCheck(args.dir / "prefs.sqlite") : "ok";
        engine::Log log;
        log.setStderr(false);
        engine::Preferences prefs(args.dir, &log);
        bool movedAside = false;
        for (auto& entry : std::filesystem::directory_iterator(args.dir))
            movedAside |= entry.path().filename().string().find(".corrupt") != std::string::npos;
        if (integrity != "ok" || movedAside) {
            ++damaged;
            std::fprintf(stderr, "kill %d: the file is damaged (integrity: %s%s)\n", k + 1, integrity.c_str(),
                         movedAside ? ", moved aside" : "");
        }
        for (auto& [key, value] : acked) {
            const long long stored = Stored(prefs, key);
            if (stored < value) {
                ++lost;
                std::fprintf(stderr, "kill %d: %s is %lld, acknowledged %lld\n", k + 1, key.c_str(), stored, value);
            }
        }
    }
    const bool sound = lost == 0 && damaged == 0;
    std::printf("kills %d, acknowledged sets %lld, lost %lld, damaged files %lld\n", args.kills, acks, lost, damaged);
    if (!sound) std::printf("the store is kept in %s\n", args.dir.c_str());
    if (sound && madeDir) std::filesystem::remove_all(args.dir);
    return sound ? 0 : 1;
}
