// The Lua scenario runner: one table, `game`, over the headless loop. The script runs before the
// first frame, so it can prepare the store and class-wide fields; game.run and game.frames
// advance the game. A failed assert or a Lua error ends the run non-zero with file and line, as
// does running past the time limit. Unless allowed, a script cannot touch the system
// (script_sandbox.h), and it has at most 1 GiB of memory.
#pragma once

#include <string>

struct lua_State;

namespace stuntway::automation {

// What the runner drives: the headless game.
class GameHost {
public:
    virtual ~GameHost() = default;
    virtual void Frame(float unscaledSeconds) = 0;
    virtual bool QuitRequested() const = 0;
};

struct ScriptOptions {
    double timeoutSeconds = 600;   ///< wall-clock seconds before the script is ended
    bool allowSystem = false;      ///< commands, file writes and C modules
};

// Runs the script file; returns 0 when it finished, 1 with the error printed otherwise.
int RunScript(GameHost& host, const std::string& path, const ScriptOptions& options = {});
// The same for a script given as text (tests); `chunkName` names it in errors, which are also
// stored in `error` when given.
int RunScriptText(GameHost& host, const std::string& text, const std::string& chunkName,
                  const ScriptOptions& options = {}, std::string* error = nullptr);

// Installs the functions of later areas (driving input, ads, events) into `game`, which is on
// top of the stack. Defined in extensions.cpp.
void InstallExtensions(lua_State* L, GameHost& host);

}  // namespace stuntway::automation
