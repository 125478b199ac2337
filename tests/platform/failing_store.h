// A memory settings store whose commits fail while `fail` is set, for the paths that must not
// show as saved what the store refused.
#pragma once

#include "platform/settings_store.h"

namespace stuntway::testing {

class FailingStore : public MemorySettingsStore {
public:
    bool fail = false;
    bool Commit() override {
        if (!fail) return MemorySettingsStore::Commit();
        Rollback();
        return false;
    }
    StoreFault LastFault() const override {
        return fail ? StoreFault::Full : MemorySettingsStore::LastFault();
    }
};

}  // namespace stuntway::testing
