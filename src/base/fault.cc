/*
 * Turns a refused ArgumentList::add into a Fault value; fullness is tested first, so a later
 * refusal can only mean length.
 */
#include "base/fault.h"

#include "base/settings.h"

namespace zeb {

std::optional<Fault> add_argument(ArgumentList& args, std::string_view entry) {
  if (args.size() >= ArgumentList::kMaxEntries)
    return Fault{Fault::What::kParameter, std::string(entry), "Zu viele Parameter (max. 99)!\n"};
  if (!args.add(entry))
    return Fault{Fault::What::kParameter, std::string(entry), "Parameter zu lang!\n"};
  return std::nullopt;
}

}  // namespace zeb
