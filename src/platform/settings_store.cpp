#include "platform/settings_store.h"

namespace stuntway {

std::optional<int> MemorySettingsStore::ReadInt(std::string_view key) const {
    auto it = mValues.find(key);
    if (it == mValues.end() || !std::holds_alternative<int>(it->second)) return std::nullopt;
    return std::get<int>(it->second);
}

std::optional<float> MemorySettingsStore::ReadFloat(std::string_view key) const {
    auto it = mValues.find(key);
    if (it == mValues.end() || !std::holds_alternative<float>(it->second)) return std::nullopt;
    return std::get<float>(it->second);
}

bool MemorySettingsStore::WriteInt(std::string_view key, int value) {
    mValues.insert_or_assign(std::string(key), value);
    return true;
}

bool MemorySettingsStore::WriteFloat(std::string_view key, float value) {
    mValues.insert_or_assign(std::string(key), value);
    return true;
}

bool MemorySettingsStore::HasKey(std::string_view key) const { return mValues.count(key) > 0; }

namespace {
SettingsStore*& Installed() {
    static SettingsStore* store = nullptr;
    return store;
}
}  // namespace

void Settings::Use(SettingsStore* store) { Installed() = store; }

namespace {
std::string& Notice() {
    static std::string notice;
    return notice;
}
}  // namespace

const std::string& Settings::OpenNotice() { return Notice(); }
void Settings::SetOpenNotice(std::string notice) { Notice() = std::move(notice); }

SettingsStore& Settings::Store() {
    static MemorySettingsStore fallback;
    return Installed() ? *Installed() : fallback;
}

int Settings::GetInt(std::string_view key, int defaultValue) {
    return Store().ReadInt(key).value_or(defaultValue);
}
void Settings::SetInt(std::string_view key, int value) { Store().WriteInt(key, value); }
float Settings::GetFloat(std::string_view key, float defaultValue) {
    return Store().ReadFloat(key).value_or(defaultValue);
}
void Settings::SetFloat(std::string_view key, float value) { Store().WriteFloat(key, value); }
bool Settings::HasKey(std::string_view key) { return Store().HasKey(key); }

}  // namespace stuntway
