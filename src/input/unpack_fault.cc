/*
 * Turns a cause into its German report phrase. Only a cut or damaged list outside a member gets
 * its byte position, while detail can follow any cause.
 */
#include "input/unpack_fault.h"

namespace zeb {

std::string unpack_fault_text(UnpackCause cause, std::uint64_t at, bool in_member,
                              std::string_view detail) {
  std::string text;
  const std::string byte = "bei Byte " + std::to_string(at);
  switch (cause) {
    case UnpackCause::kCut:
      text += !in_member ? "abgeschnitten nach Byte " + std::to_string(at)
                         : std::string("abgeschnitten");
      break;
    case UnpackCause::kDamaged:
      // The literal is split because the d of "digt" would otherwise be read as another digit of
      // the hex escape.
      text += !in_member ? "besch\x84"
                           "digt " +
                               byte
                         : std::string(
                               "besch\x84"
                               "digt");
      break;
    case UnpackCause::kEncrypted:
      text += "verschl\x81sselt (ohne Kennwort nicht lesbar)";
      break;
    case UnpackCause::kMethod:
      text += "mit einer unbekannten Methode gepackt";
      break;
    case UnpackCause::kNeedsFile:
      text += "nur direkt aus einer Datei lesbar";
      break;
    case UnpackCause::kMemory:
      text += "braucht zum Entpacken zu viel Speicher";
      break;
  }
  if (!detail.empty()) {
    text += " (";
    for (const char c : detail) {
      // Where char is signed, code page 437 letters such as 0x84 are negative; compared
      // unconverted, they would fall below 0x20 and become '?'.
      const auto b = static_cast<unsigned char>(c);
      text += b < 0x20 || b == 0x7F ? '?' : c;
    }
    text += ")";
  }
  return text;
}

}  // namespace zeb
