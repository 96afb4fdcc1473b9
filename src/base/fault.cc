/*
 * Turns a caught exception or a refused argument into a Fault value, so that callers get a result
 * to pass on.
 */
#include "base/fault.h"

#include <new>
#include <stdexcept>
#include <system_error>

#include "base/settings.h"

namespace zeb {

Fault fault_of(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const std::bad_alloc&) {
    return Fault{Fault::What::kOutOfMemory, ""};
  } catch (const std::length_error&) {
    // A size past what can be allocated at all.
    return Fault{Fault::What::kOutOfMemory, ""};
  } catch (const std::system_error& e) {
    // Must stand before the handler for std::exception, its base, which would otherwise catch this
    // too.
    return Fault{Fault::What::kSystemFailure, "", e.code().message()};
  } catch (const std::exception& e) {
    return Fault{Fault::What::kSystemFailure, "", e.what()};
  } catch (...) {
  }
  return Fault{Fault::What::kSystemFailure, ""};
}

std::optional<Fault> add_argument(ArgumentList& args, std::string_view entry) {
  // Tested before add(), whose false covers both refusals, so that a false below can only mean too
  // long a text.
  if (args.size() >= ArgumentList::kMaxEntries)
    return Fault{Fault::What::kParameter, std::string(entry), "Zu viele Parameter (max. 99)!\n"};
  if (!args.add(entry))
    return Fault{Fault::What::kParameter, std::string(entry), "Parameter zu lang!\n"};
  return std::nullopt;
}

}  // namespace zeb
