// The bridge to Android classes: look up a class by name and read its class-wide object fields,
// create objects of named classes, and call methods that return an object or nothing. Objects
// are reference-counted; a call that fails (no such class or method) gives a null object and
// one error line, like an exception the bridge caught.
//
//   AndroidObject activity = AndroidClass(android_bridge::kPlayerClass).GetStatic("currentActivity");
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace stuntway {

// What the bridge hands out for one Android object.
class AndroidObjectRef {
public:
    virtual ~AndroidObjectRef() = default;
    virtual const std::string& ClassName() const = 0;
};

class AndroidObject;
using AndroidArg = std::variant<std::string, std::shared_ptr<AndroidObjectRef>>;

class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    virtual std::shared_ptr<AndroidObjectRef> GetStatic(const std::string& className,
                                                        const std::string& field) = 0;
    virtual std::shared_ptr<AndroidObjectRef> NewObject(const std::string& className,
                                                        const std::vector<AndroidArg>& args) = 0;
    virtual std::shared_ptr<AndroidObjectRef> CallObject(const AndroidObjectRef& self,
                                                         const std::string& method,
                                                         const std::vector<AndroidArg>& args) = 0;
    virtual void CallVoid(const AndroidObjectRef& self, const std::string& method,
                          const std::vector<AndroidArg>& args) = 0;
};

class AndroidObject {
public:
    AndroidObject() = default;
    explicit AndroidObject(std::shared_ptr<AndroidObjectRef> ref) : mRef(std::move(ref)) {}
    // Creates an object of `className` (no constructor arguments).
    explicit AndroidObject(const std::string& className);

    bool IsNull() const { return !mRef; }
    const std::shared_ptr<AndroidObjectRef>& Ref() const { return mRef; }
    AndroidObject CallObject(const std::string& method, const std::vector<AndroidArg>& args = {}) const;
    void Call(const std::string& method, const std::vector<AndroidArg>& args = {}) const;

private:
    std::shared_ptr<AndroidObjectRef> mRef;
};

class AndroidClass {
public:
    explicit AndroidClass(std::string name) : mName(std::move(name)) {}
    AndroidObject GetStatic(const std::string& field) const;

private:
    std::string mName;
};

namespace android_bridge {
// The engine's player class and its class-wide field holding the running activity.
inline constexpr const char* kPlayerClass = "com.stuntway.engine.GamePlayer";
inline constexpr const char* kCurrentActivityField = "currentActivity";
}  // namespace android_bridge

class Android {
public:
    // Installs the bridge (not owned); without one every call gives a null object.
    static void Use(AndroidBridge* bridge);
    static AndroidBridge* Bridge();
};

}  // namespace stuntway
