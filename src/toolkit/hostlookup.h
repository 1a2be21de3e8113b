#pragma once
// Looks a host name up on a thread of its own, so that the one who waits for it
// can give up at a deadline or when told to stop. A resolver that hangs (a name
// server that never answers, a machine gone offline) then holds only that
// thread, which ends by itself once the resolver gives up and drops what it
// found. A numeric address needs no lookup and no thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include <Poco/Net/SocketAddress.h>

class hostlookup {
public:
    // Starts looking the host up; throws std::system_error when no thread can
    // be started for it.
    hostlookup(const std::string& host, std::uint16_t port);
    ~hostlookup();  // gives the lookup up; it never waits for the resolver
    hostlookup(const hostlookup&) = delete;
    hostlookup& operator=(const hostlookup&) = delete;

    enum class outcome { found, notFound, timedOut, cancelled };

    // Waits until the lookup ends, the deadline passes or cancel is called.
    // Found: `address` holds it (an IPv4 one when there is one). Not found:
    // `fault` names the host and the resolver's reason.
    outcome wait(std::chrono::steady_clock::time_point deadline, Poco::Net::SocketAddress& address,
                 std::string& fault);
    // Ends a wait at once, from any thread; a later wait returns cancelled at
    // once.
    void cancel();

private:
    struct sharedstate;
    std::shared_ptr<sharedstate> state;  // shared with the lookup's thread
    std::string host;
};
