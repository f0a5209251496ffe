#include "base/message_text.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "base/code_page.h"

namespace common {
namespace {

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kFirstHigh = 0x80;
// U+0080 to U+009F in UTF-8: C2h followed by 80h to 9Fh.
constexpr uint8_t kC1Lead = 0xC2;
constexpr uint8_t kPastC1Second = 0xA0;

// One character at the start of `text`: its bytes, and whether it is shown
// escaped (one byte, or the two of a C1 control).
struct Piece {
  std::size_t length;
  bool escaped;
};

Piece NextPiece(std::string_view text) {
  const auto byte = static_cast<uint8_t>(text[0]);
  if (byte < kFirstPrintable || byte == kDelete) return {1, true};
  if (byte < kFirstHigh) return {1, false};
  const int length = ValidUtf8SequenceLength(text);
  if (length == 0) return {1, true};
  if (byte == kC1Lead && static_cast<uint8_t>(text[1]) < kPastC1Second) {
    return {2, true};
  }
  return {static_cast<std::size_t>(length), false};
}

void AppendEscaped(uint8_t byte, std::string& out) {
  constexpr std::string_view kNamed = "\aa\bb\tt\nn\vv\ff\rr";
  for (std::size_t i = 0; i < kNamed.size(); i += 2) {
    if (static_cast<uint8_t>(kNamed[i]) == byte) {
      out += '\\';
      out += kNamed[i + 1];
      return;
    }
  }
  char octal[8];
  std::snprintf(octal, sizeof octal, "\\%03o", byte);
  out += octal;
}

// `text` in single quotes, escaped; at most `characters` of it, `cut` set
// when there were more.  With `quote_quotes` a quote becomes '\''.
std::string Quoted(std::string_view text, std::size_t characters,
                   bool quote_quotes, bool& cut) {
  std::string out = "'";
  bool in_escapes = false;
  std::size_t shown = 0;
  cut = false;
  for (std::size_t pos = 0; pos < text.size();) {
    if (shown == characters) {
      cut = true;
      break;
    }
    const Piece piece = NextPiece(text.substr(pos));
    if (piece.escaped != in_escapes) {
      out += piece.escaped ? "'$'" : "''";
      in_escapes = piece.escaped;
    }
    if (piece.escaped) {
      for (std::size_t i = 0; i < piece.length; ++i) {
        AppendEscaped(static_cast<uint8_t>(text[pos + i]), out);
      }
    } else if (quote_quotes && text[pos] == '\'') {
      out += "'\\''";
    } else {
      out.append(text.substr(pos, piece.length));
    }
    pos += piece.length;
    ++shown;
  }
  out += '\'';
  // An empty quote in front of a run that starts the text says nothing.
  if (out.starts_with("''$'")) out.erase(0, 2);
  return out;
}

}  // namespace

std::string MessageName(std::string_view name) {
  bool plain = true;
  for (std::size_t pos = 0; pos < name.size() && plain;) {
    const Piece piece = NextPiece(name.substr(pos));
    plain = !piece.escaped;
    pos += piece.length;
  }
  if (plain) return std::string(name);
  bool cut = false;
  return Quoted(name, std::numeric_limits<std::size_t>::max(), true, cut);
}

std::string MessageField(std::string_view text) {
  bool cut = false;
  std::string shown = Quoted(text, kMessageFieldLength, false, cut);
  if (cut) shown += "...";
  return shown;
}

}  // namespace common
