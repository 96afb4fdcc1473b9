// The small list most end-to-end tests search: a title, two areas, a continuation line and
// download counters; with the entries as the program writes them (before CR LF).
#pragma once

#include <string>

namespace zeb::test {

inline const std::string kEq(79, '=');
inline const std::string kDash(79, '-');

inline const char kList[] =
    "Dateiliste der Box\r\n"
    "AREA Utilities\r\n"
    "4DOS.ZIP   1000 01.01.95 [12] 4DOS Shell\r\n"
    "              mit VIEW-Befehl\r\n"
    "NDOS.ZIP    200 02.02.95 [03] NDOS Shell\r\n"
    "PKZIP.EXE   300 03.03.95 [05] Packer\r\n"
    "AREA Spiele\r\n"
    "DOOM.ZIP   2000 04.04.95*[99] Ego Shooter fuer DOS\r\n";

inline const std::string k4dos =
    "4DOS.ZIP   1000 01.01.95 [12] 4DOS Shell\n"
    "              mit VIEW-Befehl\n";
inline const std::string kNdos = "NDOS.ZIP    200 02.02.95 [03] NDOS Shell\n";
inline const std::string kPkzip = "PKZIP.EXE   300 03.03.95 [05] Packer\n";
inline const std::string kDoom = "DOOM.ZIP   2000 04.04.95*[99] Ego Shooter fuer DOS\n";

// The default frame around entries, without the CR LF conversion.
inline std::string frame(const std::string& entries, const std::string& list = "liste.lst") {
  return kEq + "\n" + "Datei: " + list + "\n" + kDash + "\n" + entries + kEq + "\n";
}

}  // namespace zeb::test
