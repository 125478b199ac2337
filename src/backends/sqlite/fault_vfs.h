// FaultVfs: a SQLite file layer for the store's tests. It passes every call to the system's own
// file layer, except that an armed fault lets `after` matching calls through and then fails every
// later one until disarmed (a full disk stays full): writes with a full disk or an I/O error,
// reads with an I/O error, write locks with busy, the opening of files, or opening for writing.
// The game never uses it; a store opened with SqliteStoreOptions::vfs = FaultVfs::Name() goes
// through it.
#pragma once

namespace stuntway::sqlite {

enum class Fault {
    None,
    DiskFull,    // writes fail as on a full disk
    WriteError,  // writes fail with an I/O error
    ReadError,   // reads fail with an I/O error
    Busy,        // every lock a writer needs is held by someone else
    CantOpen,    // files cannot be opened
    ReadOnly,    // files open read-only, as without write permission (which root ignores)
};

class FaultVfs {
public:
    // The layer's name; registers it (not as the default) on the first call.
    static const char* Name();
    static void Arm(Fault fault, int after = 0);
    static void Disarm();
    // Calls failed since the last Arm.
    static int Hits();
};

}  // namespace stuntway::sqlite
