// The store tests' fixture: a fresh directory per test with the store's path in it, and a game
// process started headless on that directory whose output lines can be read with a time limit.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "backends/sqlite/fault_vfs.h"
#include "backends/sqlite/sqlite_settings_store.h"
#include "core/log.h"
#include "platform/settings_store.h"

namespace stuntway::testing {
namespace fs = std::filesystem;

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/stuntway-store-XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/settings.db";
        Log::StartCapture();
        Log::ClearCaptured();
        Log::SetSink(nullptr);
    }
    void TearDown() override {
        sqlite::FaultVfs::Disarm();
        Settings::Use(nullptr);
        fs::remove_all(dir);
    }
    std::unique_ptr<sqlite::SqliteSettingsStore> Open(std::string* notice = nullptr) {
        return sqlite::SqliteSettingsStore::Open(path, notice);
    }
    // Through the fault layer, with a short wait for locks.
    sqlite::StoreOpening OpenFaulty() {
        sqlite::SqliteStoreOptions o;
        o.vfs = sqlite::FaultVfs::Name();
        o.busyTimeoutMs = 50;
        return sqlite::SqliteSettingsStore::OpenFile(path, o);
    }
    std::vector<fs::path> MovedAside() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir)) {
            std::string name = e.path().filename().string();
            if (name.find("settings.db.corrupt-") == 0 && name.find("-wal") == std::string::npos &&
                name.find("-shm") == std::string::npos)
                out.push_back(e.path());
        }
        return out;
    }
    bool LoggedError(const std::string& part) const {
        for (const LogLine& l : Log::Captured())
            if (l.level == LogLevel::Error && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    std::string dir, path;
};

// The game binary, headless, with its standard output on a pipe and its errors in a file.
class GameProcess {
public:
    GameProcess(const std::vector<std::string>& args, const std::string& errorFile) {
        int out[2];
        if (pipe(out) != 0) return;
        mPid = fork();
        if (mPid == 0) {
            dup2(out[1], 1);
            FILE* err = std::fopen(errorFile.c_str(), "w");
            if (err) dup2(fileno(err), 2);
            close(out[0]);
            std::vector<char*> argv{const_cast<char*>(STUNTWAY_BINARY)};
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(STUNTWAY_BINARY, argv.data());
            _exit(127);
        }
        close(out[1]);
        mOut = out[0];
    }
    ~GameProcess() {
        if (mPid > 0 && !mExit) Kill();
        if (mOut >= 0) close(mOut);
    }
    bool Started() const { return mPid > 0 && mOut >= 0; }

    // The next whole output line, or nullopt at the end of output or after `timeout`.
    std::optional<std::string> Line(std::chrono::milliseconds timeout) {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (true) {
            auto nl = mBuffer.find('\n');
            if (nl != std::string::npos) {
                std::string line = mBuffer.substr(0, nl);
                mBuffer.erase(0, nl + 1);
                return line;
            }
            if (mEnded) return std::nullopt;
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return std::nullopt;
            pollfd p{mOut, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
            char chunk[4096];
            ssize_t n = read(mOut, chunk, sizeof chunk);
            if (n <= 0)
                mEnded = true;
            else
                mBuffer.append(chunk, static_cast<std::size_t>(n));
        }
    }
    // Every line until the end of output (the process has ended or been killed); a line cut off
    // by a kill is dropped.
    std::vector<std::string> RestOfLines() {
        std::vector<std::string> lines;
        while (auto l = Line(std::chrono::seconds(20))) lines.push_back(*l);
        return lines;
    }
    void Kill() {
        kill(mPid, SIGKILL);
        Wait();
    }
    // The exit status, or -1 when it was killed by a signal.
    int Wait() {
        if (!mExit) {
            int status = 0;
            waitpid(mPid, &status, 0);
            mExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return *mExit;
    }

private:
    pid_t mPid = -1;
    int mOut = -1;
    std::string mBuffer;
    bool mEnded = false;
    std::optional<int> mExit;
};

inline std::string ReadFile(const std::string& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace stuntway::testing
