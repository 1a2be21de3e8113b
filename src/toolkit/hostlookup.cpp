/*
 * Resolves a host name on a detached thread. The two sides meet in a shared state guarded by one
 * mutex and condition variable. The constructor answers numeric addresses at once and starts no
 * thread; otherwise the thread runs resolve, stores the result and notifies. wait blocks until a
 * result, a cancel or the deadline, and cancel sets its flag and wakes every waiter. Because the
 * state is held through a shared_ptr, it lives until both the object and the thread have let go.
 */
#include "toolkit/hostlookup.h"

#include <netdb.h>
#include <sys/socket.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <Poco/Net/IPAddress.h>

// Read and written only under the lock, except by the constructor's numeric path, which runs
// before any thread exists.
struct hostlookup::sharedstate {
    std::mutex lock;
    std::condition_variable changed;
    bool ended = false;  // the resolver has answered
    bool cancelled = false;
    bool found = false;
    Poco::Net::SocketAddress address;
    std::string fault;
};

namespace {

// What the system's resolver finds for the host: an IPv4 address when there is
// one, as a service reached by name mostly listens on one, else the first.
bool resolve(const std::string& host, std::uint16_t port, Poco::Net::SocketAddress& address, std::string& fault) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    // No service is given, so the port is attached afterwards; AF_UNSPEC returns both IPv4 and
    // IPv6 entries.
    const int result = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (result != 0) {
        fault = gai_strerror(result);
        return false;
    }
    const addrinfo* chosen = nullptr;
    // The first IPv4 entry wins at once; otherwise the first IPv6 entry is kept, and entries of
    // other families are skipped.
    for (const addrinfo* entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET) {
            chosen = entry;
            break;
        }
        if (!chosen && entry->ai_family == AF_INET6) chosen = entry;
    }
    if (chosen) {
        // Only the host part of the found address is kept, then paired with the caller's port.
        address = Poco::Net::SocketAddress(
            Poco::Net::SocketAddress(chosen->ai_addr, static_cast<poco_socklen_t>(chosen->ai_addrlen)).host(), port);
    } else {
        fault = "no internet address";
    }
    freeaddrinfo(found);
    return chosen != nullptr;
}

}  // namespace

hostlookup::hostlookup(const std::string& host, std::uint16_t port)
    : state(std::make_shared<sharedstate>()), host(host) {
    Poco::Net::IPAddress numeric;
    if (Poco::Net::IPAddress::tryParse(host, numeric)) {
        state->ended = true;
        state->found = true;
        state->address = Poco::Net::SocketAddress(numeric, port);
        return;
    }
    // The thread holds the state, not this object: it may outlive the waiter.
    std::thread([shared = state, host, port] {
        Poco::Net::SocketAddress address;
        std::string fault;
        const bool found = resolve(host, port, address, fault);
        // The lock is taken only after resolve returns, so a hanging resolver never holds the
        // mutex.
        std::lock_guard<std::mutex> lock(shared->lock);
        shared->ended = true;
        shared->found = found;
        shared->address = address;
        shared->fault = fault;
        shared->changed.notify_all();
    }).detach();
}

hostlookup::~hostlookup() = default;

hostlookup::outcome hostlookup::wait(std::chrono::steady_clock::time_point deadline,
                                     Poco::Net::SocketAddress& address, std::string& fault) {
    std::unique_lock<std::mutex> lock(state->lock);
    // The predicate guards against spurious wakeups and is checked once more when the deadline
    // passes.
    state->changed.wait_until(lock, deadline, [this] { return state->ended || state->cancelled; });
    // Cancel is checked first, so it wins over a result that arrived at the same moment.
    if (state->cancelled) return outcome::cancelled;
    if (!state->ended) return outcome::timedOut;
    if (!state->found) {
        fault = "host name \"" + host + "\" not found: " + state->fault;
        return outcome::notFound;
    }
    address = state->address;
    return outcome::found;
}

void hostlookup::cancel() {
    std::lock_guard<std::mutex> lock(state->lock);
    state->cancelled = true;
    state->changed.notify_all();
}
