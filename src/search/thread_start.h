// How a run starts its threads. The system may have no room for another thread (too little
// memory for its stack, a limit on threads): starting one then throws, as std::thread does, and
// the run goes on with the threads it has. Tests give a start that fails where they choose.
#pragma once

#include <functional>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace zeb {

// Starts a thread running body; throws std::system_error when it cannot. Empty: std::thread.
using ThreadStart = std::function<std::thread(std::function<void()>)>;

// A thread running body, or none when the system could not start one.
inline std::optional<std::thread> try_start_thread(const ThreadStart& start,
                                                   std::function<void()> body) {
  try {
    return start ? start(std::move(body)) : std::thread(std::move(body));
  } catch (const std::system_error&) {
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    // The thread's state could not be made: no room for it either.
    return std::nullopt;
  }
}

}  // namespace zeb
