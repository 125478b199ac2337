// Scripts that try to break the game: values Lua cannot hand over, list indices past any list,
// errors raised while the game holds values, scripts that never end, and scripts that reach for
// the system. Each must end with a clear error while the game stays whole.
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>

#include "app/runtime.h"
#include "automation/field_path.h"
#include "automation/script_runner.h"
#include "core/log.h"
#include "game_flow/main_menu.h"
#include "platform/settings_store.h"
#include "vehicles/driving_controls.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace stuntway::testing {
namespace {

namespace fs = std::filesystem;
using automation::ScriptOptions;

// Gives each test a game without a scene and a directory of its own, and runs scripts in that
// game. Several Run calls in one test share the same runtime, so what an earlier script stored,
// held or broke is there for the next one; some tests rely on this to show that the game survives
// a failure.
class ScriptRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetSink(nullptr);
        // The scripted input is static, so what another test left held would otherwise count as
        // this test's own.
        DrivingControls::scripted = {};
        RuntimeOptions o;
        o.memoryStore = true;
        o.seed = 7;
        o.boot = false;   // no scene: GCHCI is a registered class with no live component
        runtime = std::make_unique<Runtime>(o);
        // The process id and the test's name keep tests that run side by side out of each other's
        // files.
        dir = fs::temp_directory_path() /
              ("stuntway-script-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that died before TearDown may have left a directory of the same name, and a
        // leftover file would upset the checks that a file was not made.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Returns 0 for a script that ran to its end and 1 for one that failed. The name "test" is the
    // chunk's name, which is why error texts read "test:2:".
    int Run(const std::string& script, std::string* error = nullptr,
            ScriptOptions options = {}) {
        return automation::RunScriptText(*runtime, script, "test", options, error);
    }
    // The error of a script that must fail.
    std::string Failure(const std::string& script, ScriptOptions options = {}) {
        std::string error;
        EXPECT_EQ(Run(script, &error, options), 1) << script;
        return error;
    }
    // Makes a Lua string literal without escaping anything, so it suits paths that hold no quote
    // and no backslash.
    std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

    std::unique_ptr<Runtime> runtime;
    fs::path dir;
};

TEST_F(ScriptRunnerTest, TablesThatCannotBecomeGameValuesEndTheScriptWithTheReason) {
    struct Case {
        const char* build;
        const char* reason;
    };
    // Some of these numbers are fine in Lua and fail in the game's narrower types: 1e300 is a
    // finite double but beyond any float, and 1 << 40 fits Lua's 64-bit integer but not 32 bits.
    // The negative one sits third in a list, so elements are checked as well as single values.
    const Case cases[] = {
        {"local v = {} v[1] = v", "contains itself"},
        {"local a, b = {}, {} a[1] = b b[1] = a local v = {a}", "contains itself"},
        {"local v = {} for i = 1, 100000 do v = {v} end", "nested deeper than"},
        // Shared, not cyclic: 2^24 leaves would take minutes and gigabytes.
        {"local v = {1} for i = 1, 24 do v = {v, v} end", "too many values"},
        {"local v = {x = 1, y = 'up', z = 0}", "y must be a number"},
        {"local v = {x = 1e300, y = 0, z = 0}", "out of range"},
        {"local v = {x = 0, y = 0/0, z = 0}", "out of range"},
        {"local v = 1 << 40", "does not fit"},
        {"local v = {1, 2, -(1 << 40)}", "does not fit"},
    };
    for (const Case& c : cases) {
        // No menu is alive in this game, so the set could not succeed with a good value either.
        // That the reason still speaks of v shows that the value is judged before the target.
        std::string error = Failure(std::string(c.build) + "\ngame.set('GCHCI', 'LevelNum', v)");
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.build << "\n" << error;
        EXPECT_NE(error.find("test:2:"), std::string::npos) << "the line is named: " << error;
    }
    // After a refused value the script goes on and good values still convert.
    EXPECT_EQ(Run("local t = {} t[1] = t\n"
                  "local ok, e = pcall(game.set, 'GCHCI', 'LevelNum', t)\n"
                  "assert(not ok and e:find('contains itself'), e)\n"
                  "ok, e = pcall(game.set, 'GCHCI', 'LevelNum', {{1, 2}, {x = 1, y = 2, z = 3}})\n"
                  "assert(not ok and e:find('no writable field'), e)\n"),
              0);
}

TEST_F(ScriptRunnerTest, ListIndicesAreRangeCheckedWithoutOverflow) {
    // The fixture starts without a scene, so the menu has to be loaded, and a frame run, before
    // there is a live component to read from.
    runtime->GetEngine().LoadScene("User");
    runtime->Frame(1.0f / 60.0f);
    Component* menu = GCHCI::inst.TryGet();
    ASSERT_NE(menu, nullptr);
    struct Case {
        const char* path;
        const char* reason;   // nullptr: reads fine
    };
    // The list has 15 entries, so 14 is the last good index. 2147483647 is the largest signed
    // 32-bit number and still gets the ordinary range error; one more is refused as too large. Cut
    // to 32 bits, 99999999999 would become 1215752191, and the longest number overflows even 64
    // bits, so the digits must be checked while they are read.
    const Case cases[] = {
        {"LevelNum[0].interactable", nullptr},
        {"LevelNum[14].interactable", nullptr},
        {"LevelNum[15].interactable", "out of range (15)"},
        {"LevelNum[2147483647].interactable", "out of range (15)"},
        {"LevelNum[2147483648].interactable", "too large"},
        {"LevelNum[99999999999].interactable", "too large"},
        {"LevelNum[99999999999999999999999999999]", "too large"},
        {"LevelNum[-1]", "bad index"},
        {"LevelNum[1x]", "bad index"},
        {"LevelNum[]", "bad index"},
        {"LevelNum[0", "unclosed"},
    };
    for (const Case& c : cases) {
        automation::PathResult r = automation::ReadPath(menu, menu->Fields(), c.path);
        // A path that reads fine has no error text to search, so the case ends here.
        if (!c.reason) {
            EXPECT_TRUE(r.ok) << c.path << ": " << r.error;
            continue;
        }
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.path << ": " << r.error;
    }
    // The same through a script, and writes take the same check.
    std::string error = Failure("game.get('GCHCI', 'LevelNum[99999999999].interactable')");
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
    error = Failure("game.set('GCHCI', 'LevelNum[99999999999].interactable', true)");
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

// Lua errors jump over C++ frames; a value the game built for the call must be gone before.
TEST_F(ScriptRunnerTest, ErrorsRaisedDuringACallLeaveNoGameValueBehind) {
    // The trap holds 20000 good numbers before its last element, a table whose lookups raise an
    // error. A conversion that ran that metamethod would be left by a jump with all those numbers
    // already gathered, so the error must not be the metamethod's own. The rounds repeat to make a
    // small leak add up.
    const char* script = R"(
        local big = {} for i = 1, 20000 do big[i] = i end
        local trap = {} for i = 1, 20000 do trap[i] = i end
        trap[20001] = setmetatable({}, {__index = function() error('metamethod ran') end})
        for i = 1, 20 do
            assert(not pcall(game.set, 'GCHCI', {}, big))           -- the path is no text
            local ok, e = pcall(game.set, 'GCHCI', 'LevelNum', trap)  -- no live menu
            assert(not ok and not e:find('metamethod ran'), e)
            assert(not pcall(game.call, 'GCHCI', {}, big))
            assert(not pcall(game.input, {throttle = 'full'}))
        end
    )";
#if defined(__SANITIZE_ADDRESS__)
    ASSERT_EQ(Run(script), 0);
    // The recoverable check reports leaks at this point and lets the process go on, where the
    // usual one waits for the exit.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#else
    ASSERT_EQ(Run("local t = {} for i = 1, 20000 do t[i] = i end"), 0);   // warm the heap
    // Counts the bytes handed out by malloc and not yet freed, so memory that was freed but kept
    // by the allocator does not count as a leak.
    std::size_t before = mallinfo2().uordblks;
    // Twenty rounds with a single leaking call would add most of 20 MB, far above the 4 MB allowed
    // below for ordinary growth.
    ASSERT_EQ(Run(script), 0);
    std::size_t after = mallinfo2().uordblks;
    // A leak here is most of 1 MB per call.
    EXPECT_LT(after, before + 4'000'000) << "heap grew by " << (after - before) << " bytes";
#endif
}

TEST_F(ScriptRunnerTest, AStuckScriptIsEndedByTheWatchdog) {
    ScriptOptions quick;
    quick.timeoutSeconds = 0.5;
    // The cases differ in where the time goes. A pcall inside an endless loop swallows the error,
    // so ending the script once is not enough; a coroutine runs on a Lua thread of its own; and
    // game.frames and game.run spend their time in the game, where no Lua code runs to be
    // interrupted.
    const char* scripts[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "local co = coroutine.wrap(function() while true do end end) co()",
        "game.frames(1 << 40)",
        "game.run(1e12)",
        // Catching the watchdog's error does not make the run a success.
        "pcall(game.frames, 1 << 40)",
        "while true do pcall(game.frames, 1) end",
    };
    for (const char* script : scripts) {
        // The steady clock does not jump when the system time is set. All scripts run in the same
        // game one after another, so each timeout also has to leave it usable.
        auto start = std::chrono::steady_clock::now();
        std::string error = Failure(script, quick);
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_NE(error.find("script timed out after 0.5 s"), std::string::npos)
            << script << ": " << error;
        // Ten times the limit leaves room for a slow machine and still catches a script that was
        // not stopped.
        EXPECT_LT(seconds, 5.0) << script;
    }
}

TEST_F(ScriptRunnerTest, TimeScaleRunLengthsStoreValuesAndMemoryStayInRange) {
    // The scale is held between 0 and 100 and the call returns what was really set, so 1e38 gives
    // 100 and -3 gives 0. The check at 0.001 allows a small error because that number has no exact
    // float. Run lengths of 0 and below are accepted without an error.
    EXPECT_EQ(Run("assert(game.time_scale(1e38) == 100)\n"
                  "game.frames(30)\n"
                  "assert(game.time_scale(-3) == 0)\n"
                  "assert(math.abs(game.time_scale(0.001) - 0.001) < 1e-6)\n"
                  "assert(game.time_scale(1) == 1)\n"
                  "game.run(0)\n"
                  "game.run(-1)\n"),
              0);
    struct Case {
        const char* script;
        const char* reason;
    };
    // 0/0 is NaN and math.huge is infinity. A frame of 1e-300 with a run of 1e10 passes both
    // checks for finite input, but the quotient would be 1e310 frames, more than a double can
    // hold. 1e39 is finite in Lua but above the largest float, about 3.4e38.
    const Case cases[] = {
        {"game.time_scale(0/0)", "finite"},
        {"game.time_scale(math.huge)", "finite"},
        {"game.run(0/0)", "finite"},
        {"game.run(math.huge)", "finite"},
        {"game.frame_dt = 0/0 game.run(1)", "frame_dt"},
        {"game.frame_dt = math.huge game.run(1)", "frame_dt"},
        {"game.frame_dt = 1e-300 game.run(1e10)", "frames"},
        {"game.set_key('cashin', 1 << 40)", "does not fit"},
        {"game.set_key('cashin', 0/0)", "does not fit"},
        {"game.set_key('cashin', 1e39)", "does not fit"},
        {"game.input{throttle = 1, steer = 0/0}", "finite"},
        {"game.input{throttle = {}}", "must be a number"},
        {"local s = string.rep('x', 1 << 30)", "not enough memory"},
    };
    for (const Case& c : cases) {
        std::string error = Failure(c.script);
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.script << ": " << error;
    }
    // Nothing refused was stored or held, and the game runs on.
    EXPECT_FALSE(Settings::Store().HasKey("cashin"));
    // One refused call had a good throttle of 1 beside a NaN steer. Input is taken whole or not at
    // all, so the throttle must still be 0.
    EXPECT_EQ(DrivingControls::scripted.throttle, 0.0f);
    // Running out of memory can be caught like other errors, and its message is the bare text
    // without a script line. The frames after it show that the game still works.
    EXPECT_EQ(Run("local ok, e = pcall(string.rep, 'x', 1 << 30)\n"
                  "assert(not ok and e == 'not enough memory', e) game.frames(2)"), 0);
}

TEST_F(ScriptRunnerTest, AStoreWriteThatFailsIsAnError) {
    // Works as a store in memory except that a commit drops the pending values and reports
    // failure, as a store that cannot be written would.
    struct FailingStore : MemorySettingsStore {
        bool Commit() override {
            Rollback();
            return false;
        }
    } failing;
    SettingsStore& installed = Settings::Store();
    Settings::Use(&failing);
    // An integer and a float are tried, since a failed commit has to be reported for both kinds of
    // value.
    std::string intError = Failure("game.set_key('cashin', 500)");
    std::string floatError = Failure("game.set_key('sound', 1.0)");
    // The failing store is a local object, so the real one must be back before it goes out of
    // scope. The calls above use EXPECT and return in any case, so this line is reached even when
    // they fail.
    Settings::Use(&installed);
    EXPECT_NE(intError.find("did not keep"), std::string::npos) << intError;
    EXPECT_NE(floatError.find("did not keep"), std::string::npos) << floatError;
}

TEST_F(ScriptRunnerTest, ScriptsCannotRunCommandsOrWriteFilesUnlessAllowed) {
    // This file must survive every denied script, and made.txt must not appear.
    fs::path kept = dir / "kept.txt";
    std::ofstream(kept) << "saved progress\n";
    fs::path made = dir / "made.txt";
    // The content is no library, so a loader that tried it would complain in other words; the
    // expected text proves it was refused before that.
    std::ofstream(dir / "cmodule.so") << "not a library";
    std::ofstream(dir / "textmodule.lua") << "return {answer = 42}\n";
    ScriptOptions allow;
    allow.allowSystem = true;
    // A compiled chunk, which the loader does not check: a crafted one can crash Lua.
    std::string dumped = Quoted(dir / "dumped.lua");
    // Writing the chunk needs the system permission itself, so this one script gets it while the
    // denied ones below run without.
    ASSERT_EQ(Run("local f = assert(io.open(" + dumped + ", 'wb'))\n"
                  "f:write(string.dump(function() return 1 end)) f:close()\n",
                  nullptr, allow),
              0);
    // Lets require find modules in the test's directory. The space at the end separates the
    // assignment from the statement that is appended to it.
    const std::string path = "package.path = " + Quoted(dir / "?.lua") + " ";
    // Besides commands and plain writes, the list covers 'a' and 'r+', which change a file without
    // creating it anew, the ways to load a binary chunk, and the debug functions. Setting the
    // locale is denied because it acts on the whole process.
    const std::string denied[] = {
        "os.execute('touch " + made.string() + "')",
        "io.popen('touch " + made.string() + "')",
        "os.remove(" + Quoted(kept) + ")",
        "os.rename(" + Quoted(kept) + ", " + Quoted(made) + ")",
        "os.tmpname()",
        "io.open(" + Quoted(made) + ", 'w')",
        "io.open(" + Quoted(kept) + ", 'a')",
        "io.open(" + Quoted(kept) + ", 'r+')",
        "io.output(" + Quoted(made) + ")",
        "io.tmpfile()",
        "package.loadlib('libc.so.6', '*')",
        "package.cpath = " + Quoted(dir / "?.so") + " require('cmodule')",
        "assert(load(string.dump(function() end)))",
        "assert(loadfile(" + dumped + "))",
        "dofile(" + dumped + ")",
        path + "require('dumped')",
        "debug.sethook()",
        "debug.getregistry()",
        "debug.getupvalue(load, 1)",
        "os.setlocale('C')",
    };
    for (const std::string& script : denied) {
        std::string error = Failure(script);
        // A refusal either names the option that would allow the call or says that a binary chunk
        // is not accepted; another error would mean the script failed for a different reason.
        EXPECT_TRUE(error.find("--script-allow-system") != std::string::npos ||
                    error.find("binary chunk") != std::string::npos)
            << script << ": " << error;
        // Looked at after each script, so the message names the one that got through.
        EXPECT_TRUE(fs::exists(kept)) << script;
        EXPECT_FALSE(fs::exists(made)) << script;
    }
    // Reading the clock, the environment and files, and printing, stay.
    std::string error;
    // A write to a file opened for reading returns nil instead of raising an error, hence the
    // assert on its negation. Asking for the locale without an argument changes nothing and stays
    // allowed.
    EXPECT_EQ(Run("assert(os.clock() >= 0 and os.time() > 0 and os.date('%Y'))\n"
                  "assert(os.getenv('STUNTWAY_NO_SUCH_VARIABLE') == nil)\n"
                  "print('printing stays') io.write('writing to the console stays\\n')\n"
                  "assert(io.output() == io.stdout and os.setlocale() ~= nil)\n"
                  "local f = assert(io.open(" + Quoted(kept) + ", 'rb'))\n"
                  "assert(f:read('l') == 'saved progress') assert(not f:write('x')) f:close()\n"
                  "for line in io.lines(" + Quoted(kept) + ") do assert(line) end\n"
                  "assert(load('return 1 + 1')() == 2)\n" +
                  path + "assert(require('textmodule').answer == 42)\n",
                  &error),
              0)
        << error;
    EXPECT_TRUE(fs::exists(kept));

    EXPECT_EQ(Run("assert(os.execute('touch " + made.string() + "'))\n"
                  "local f = assert(io.open(" + Quoted(kept) + ", 'a')) f:write('more\\n') f:close()\n"
                  // The game's own state is out of the script's reach even so.
                  "debug.getregistry()['stuntway.host'] = nil game.frames(1)\n",
                  &error, allow),
              0)
        << error;
    EXPECT_TRUE(fs::exists(made));
    // The file began with the 15 bytes of "saved progress" and its line end, so more than that
    // means the append took place.
    EXPECT_GT(fs::file_size(kept), 15u);
}

}  // namespace
}  // namespace stuntway::testing
