// The settings store: the game's only save. Text keys, each holding a 32-bit int or float.
// A read of an absent key (or of a key holding the other type) gives the caller's default and
// never creates the key; every write is durable when it returns.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stuntway {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    virtual std::optional<int> ReadInt(std::string_view key) const = 0;
    virtual std::optional<float> ReadFloat(std::string_view key) const = 0;
    // False (after one error line) when the write could not be made durable.
    virtual bool WriteInt(std::string_view key, int value) = 0;
    virtual bool WriteFloat(std::string_view key, float value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
};

// For unit tests and as the fallback when no file store can be opened.
class MemorySettingsStore : public SettingsStore {
public:
    std::optional<int> ReadInt(std::string_view key) const override;
    std::optional<float> ReadFloat(std::string_view key) const override;
    bool WriteInt(std::string_view key, int value) override;
    bool WriteFloat(std::string_view key, float value) override;
    bool HasKey(std::string_view key) const override;

private:
    std::map<std::string, std::variant<int, float>, std::less<>> mValues;
};

// What game code calls: the four operations over the store the app installed.
class Settings {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static bool HasKey(std::string_view key);

    // The app (or a test fixture) installs the store; not owned. Without one, a memory store.
    static void Use(SettingsStore* store);
    // What the player must be told about the saved progress this run (a damaged store was moved
    // aside, or nothing can be saved); empty when all is well. Cleared once shown.
    static const std::string& OpenNotice();
    static void SetOpenNotice(std::string notice);
    static SettingsStore& Store();
};

}  // namespace stuntway
