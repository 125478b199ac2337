// AssetTable: things the game makes by code (pictures, clips), one maker per name. A maker runs
// the first time its name is asked for and what it made is kept for the rest of the run, so a
// pointer handed out never goes stale. The picture and clip registries are built on it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace stuntway {

template <class T>
class AssetTable {
public:
    using Maker = std::function<T()>;

    // False (and the first maker stays) when `name` is taken or the maker is empty.
    bool Add(std::string name, Maker maker) {
        if (!maker || mMakers.count(name)) return false;
        mOrder.push_back(name);
        mMakers.emplace(std::move(name), std::move(maker));
        return true;
    }
    bool Has(std::string_view name) const { return mMakers.find(name) != mMakers.end(); }
    // Names in the order they were added.
    const std::vector<std::string>& Names() const { return mOrder; }

    // What `name`'s maker made, made now if this is the first ask; nullptr for an unknown name or
    // when `accept` turns the made thing down (it is not made again).
    const T* Find(std::string_view name, const std::function<bool(const T&)>& accept = {}) {
        if (auto it = mMade.find(name); it != mMade.end()) return it->second.get();
        auto maker = mMakers.find(name);
        if (maker == mMakers.end()) return nullptr;
        auto made = std::make_unique<T>(maker->second());
        if (accept && !accept(*made)) made.reset();
        return mMade.emplace(std::string(name), std::move(made)).first->second.get();
    }

private:
    std::map<std::string, Maker, std::less<>> mMakers;
    std::map<std::string, std::unique_ptr<T>, std::less<>> mMade;
    std::vector<std::string> mOrder;
};

}  // namespace stuntway
