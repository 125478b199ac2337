/*
 * Wraps the system's SQLite file layer and makes chosen calls fail. Open places a small header in
 * front of the system's file and gives SQLite kMethods, whose functions ask Hit whether to fail
 * and otherwise forward to the wrapped file. The armed fault, its remaining passes and its hit
 * count are one state for the whole process, shared by all connections that use the layer.
 */
#include "backends/sqlite/fault_vfs.h"

#include <sqlite3.h>

namespace stuntway::sqlite {
namespace {

struct FaultState {
    Fault fault = Fault::None;
    int passesLeft = 0;
    int hits = 0;
};

FaultState& State() {
    static FaultState state;
    return state;
}

// True when this call of kind `kind` must fail.
bool Hit(Fault kind) {
    // With Arm(Fault::WriteError, 2) the first two writes pass, the third fails with hits at 1,
    // and the fourth fails with hits at 2. Calls of another kind use up no passes.
    FaultState& s = State();
    if (s.fault != kind) return false;
    if (s.passesLeft > 0) {
        --s.passesLeft;
        return false;
    }
    ++s.hits;
    return true;
}

// Our file: the system's file follows it in the same allocation (szOsFile covers both).
struct FaultFile {
    // Must stay the first member: SQLite hands back a pointer to it, which is cast to FaultFile.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}
const sqlite3_io_methods& M(sqlite3_file* f) {
    return *Real(f)->pMethods;
}

int Close(sqlite3_file* f) {
    return M(f).xClose(Real(f));
}

int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
    if (Hit(Fault::ReadError)) return SQLITE_IOERR_READ;
    return M(f).xRead(Real(f), buf, amount, offset);
}

int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
    if (Hit(Fault::DiskFull)) return SQLITE_FULL;
    if (Hit(Fault::WriteError)) return SQLITE_IOERR_WRITE;
    return M(f).xWrite(Real(f), buf, amount, offset);
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return M(f).xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return M(f).xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return M(f).xFileSize(Real(f), size);
}

int Lock(sqlite3_file* f, int level) {
    // The level is tested first, so a reader's shared lock neither fails nor uses up a pass.
    if (level > SQLITE_LOCK_SHARED && Hit(Fault::Busy)) return SQLITE_BUSY;
    return M(f).xLock(Real(f), level);
}

int Unlock(sqlite3_file* f, int level) {
    return M(f).xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return M(f).xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return M(f).xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return M(f).xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return M(f).xDeviceCharacteristics(Real(f));
}

int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return M(f).xShmMap(Real(f), page, size, extend, out);
}

// Slot 0 of the journal index is the writers' lock; readers' slots stay free, as they would be
// for a writer holding the store.
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    // Only a request for the exclusive lock on slot 0 counts; releasing it must still work while
    // the fault is armed.
    if (offset == 0 && (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE) &&
        Hit(Fault::Busy))
        return SQLITE_BUSY;
    return M(f).xShmLock(Real(f), offset, n, flags);
}

void ShmBarrier(sqlite3_file* f) {
    M(f).xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return M(f).xShmUnmap(Real(f), deleteFlag);
}

// No memory-mapped pages: every read goes through Read, where the faults are.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    // A null page with SQLITE_OK tells SQLite to fall back to xRead.
    return SQLITE_OK;
}
int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
    return SQLITE_OK;
}

// The entries are matched by position, and the leading 3 tells SQLite that the functions up to
// Unfetch are present.
const sqlite3_io_methods kMethods = {
    3,
    Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl,
    SectorSize, DeviceCharacteristics,   // version 1
    ShmMap, ShmLock, ShmBarrier, ShmUnmap,    // version 2
    Fetch, Unfetch,                           // version 3
};

sqlite3_vfs* System(sqlite3_vfs* vfs) {
    return static_cast<sqlite3_vfs*>(vfs->pAppData);
}

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* ours = reinterpret_cast<FaultFile*>(file);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null until there is
    // a wrapped file to close.
    ours->base.pMethods = nullptr;
    // The system's file begins right after our header, in the space that szOsFile adds for it.
    ours->real = reinterpret_cast<sqlite3_file*>(ours + 1);
    ours->real->pMethods = nullptr;
    if (Hit(Fault::CantOpen)) return SQLITE_CANTOPEN;
    if ((flags & SQLITE_OPEN_READWRITE) && Hit(Fault::ReadOnly)) {
        // As the system's layer does for a file it may only read: open it so, and say so.
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    int rc = System(vfs)->xOpen(System(vfs), name, ours->real, flags, outFlags);
    // The system's file must be at least version 2 (shared memory for WAL) to be wrapped.
    if (ours->real->pMethods) {
        if (ours->real->pMethods->iVersion < 2) {
            // Closed here because our own pMethods is still null and SQLite will therefore not
            // call Close.
            ours->real->pMethods->xClose(ours->real);
            return SQLITE_CANTOPEN;
        }
        ours->base.pMethods = &kMethods;
    }
    return rc;
}

int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
    return System(vfs)->xDelete(System(vfs), name, syncDir);
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
    return System(vfs)->xAccess(System(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
    return System(vfs)->xFullPathname(System(vfs), name, size, out);
}
int Randomness(sqlite3_vfs* vfs, int size, char* out) {
    return System(vfs)->xRandomness(System(vfs), size, out);
}
int Sleep(sqlite3_vfs* vfs, int micros) {
    return System(vfs)->xSleep(System(vfs), micros);
}
int CurrentTime(sqlite3_vfs* vfs, double* out) {
    return System(vfs)->xCurrentTime(System(vfs), out);
}
int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
    return System(vfs)->xGetLastError ? System(vfs)->xGetLastError(System(vfs), size, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
    sqlite3_vfs* sys = System(vfs);
    // The integer clock exists from version 2 of the interface. Otherwise days become
    // milliseconds: 2440587.5 days times 86400000 gives 210866760000000.
    if (sys->iVersion >= 2 && sys->xCurrentTimeInt64) return sys->xCurrentTimeInt64(sys, out);
    double days = 0;
    int rc = sys->xCurrentTime(sys, &days);
    *out = static_cast<sqlite3_int64>(days * 86400000.0);
    return rc;
}

sqlite3_vfs* Registered() {
    // Static because SQLite keeps the pointer after registration.
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs* sys = sqlite3_vfs_find(nullptr);
        sqlite3_vfs v{};
        v.iVersion = 2;
        // SQLite allocates this many bytes per file: with a 16-byte header and a system file of
        // 120 bytes, 136.
        v.szOsFile = static_cast<int>(sizeof(FaultFile)) + sys->szOsFile;
        v.mxPathname = sys->mxPathname;
        v.zName = "stuntway-fault";
        v.pAppData = sys;
        v.xOpen = Open;
        v.xDelete = Delete;
        v.xAccess = Access;
        v.xFullPathname = FullPathname;
        v.xRandomness = Randomness;
        v.xSleep = Sleep;
        v.xCurrentTime = CurrentTime;
        v.xGetLastError = GetLastError;
        v.xCurrentTimeInt64 = CurrentTimeInt64;
        return v;
    }();
    static bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    (void)registered;
    return &vfs;
}

}  // namespace

const char* FaultVfs::Name() {
    return Registered()->zName;
}

void FaultVfs::Arm(Fault fault, int after) {
    Registered();
    // A negative count is taken as 0, so the first matching call fails. Hits start again from 0.
    State() = {fault, after < 0 ? 0 : after, 0};
}

void FaultVfs::Disarm() {
    // This clears the hit count as well, so read Hits before disarming.
    State() = {};
}

int FaultVfs::Hits() {
    return State().hits;
}

}  // namespace stuntway::sqlite
