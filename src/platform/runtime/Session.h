// One Session holds what the runtime keeps per process: the global
// variables, the public names, the clock, the error handler, and the
// components of the layers above (table pool, event queue, settings stores,
// ...), which it makes on first use and destroys, newest first, when it
// ends. The program has one; each test starts a fresh one with
// resetSession(), so nothing leaks from test to test.
#pragma once

#include "platform/runtime/Date.h"
#include "platform/runtime/Globals.h"
#include "platform/runtime/PublicNames.h"
#include "platform/runtime/RuntimeError.h"

#include <functional>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace zv {

using ErrorHandler = std::function<void(const RuntimeError &)>;

class Session {
public:
    Session();
    ~Session();
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    Globals &globals() { return m_globals; }
    PublicNames &publicNames() { return m_publicNames; }

    // Today's date from the os layer's process clock (settable, and fixed by
    // ZV_TODAY).
    Date today() const;

    // The handler guarded sections without their own handler report to. The
    // first one rethrows, so nothing is lost before the program installs the
    // real one. Returns the handler it replaces.
    ErrorHandler setErrorHandler(ErrorHandler handler);
    const ErrorHandler &errorHandler() const { return m_errorHandler; }

    // The session's T, default-constructed on first use.
    template <class T>
    T &component()
    {
        std::lock_guard lock(m_componentMutex);
        if (T *existing = findLocked<T>())
            return *existing;
        return storeLocked(std::make_unique<T>());
    }
    // The session's T, or nullptr when none has been made yet.
    template <class T>
    T *findComponent()
    {
        std::lock_guard lock(m_componentMutex);
        return findLocked<T>();
    }
    // Puts this T in place (a test's fake, or one that needs arguments); an
    // earlier T is destroyed.
    template <class T>
    T &setComponent(std::unique_ptr<T> component)
    {
        std::lock_guard lock(m_componentMutex);
        return storeLocked(std::move(component));
    }

private:
    struct Holder {
        virtual ~Holder() = default;
    };
    template <class T>
    struct HolderOf : Holder {
        explicit HolderOf(std::unique_ptr<T> p) : object(std::move(p)) {}
        std::unique_ptr<T> object;
    };
    template <class T>
    T *findLocked()
    {
        auto it = m_componentIndex.find(typeid(T));
        return it == m_componentIndex.end()
                   ? nullptr
                   : static_cast<HolderOf<T> &>(*m_components[it->second]).object.get();
    }
    template <class T>
    T &storeLocked(std::unique_ptr<T> component)
    {
        T &ref = *component;
        auto holder = std::make_unique<HolderOf<T>>(std::move(component));
        auto it = m_componentIndex.find(typeid(T));
        if (it != m_componentIndex.end()) {
            m_components[it->second] = std::move(holder);
        } else {
            m_componentIndex.emplace(typeid(T), m_components.size());
            m_components.push_back(std::move(holder));
        }
        return ref;
    }

    Globals m_globals;
    PublicNames m_publicNames;
    ErrorHandler m_errorHandler;
    std::recursive_mutex m_componentMutex; // a component may use others while it is made
    std::unordered_map<std::type_index, std::size_t> m_componentIndex;
    std::vector<std::unique_ptr<Holder>> m_components; // in order of making
};

// The current session, made on first use.
Session &session();
// Ends the current session (its components are destroyed); the next
// session() call makes a fresh one. For tests and for the very end.
void resetSession();

// Shorthands for the two registries.
inline Globals &globals()
{
    return session().globals();
}
inline PublicNames &publicNames()
{
    return session().publicNames();
}
// Today's date from the session's clock.
inline Date today()
{
    return session().today();
}

} // namespace zv
