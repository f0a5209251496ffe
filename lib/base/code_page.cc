#include "base/code_page.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace common {
namespace {

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kFirstHigh = 0x80;

// The glyph of every byte 00h to FFh in UTF-8, sixteen to a row: the PC
// screen's symbols of the control bytes (00h a blank, 7Fh a house), the
// ASCII characters and those of 80h to FFh (FFh a no-break space).
constexpr std::string_view kChart =
    " ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    " !\"#$%&'()*+,-./"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~⌂"
    "ÇüéâäàåçêëèïîìÄÅ"
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    "áíóúñÑªº¿⌐¬½¼¡«»"
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    "αßΓπΣσµτΦΘΩδ∞φε∩"
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// The glyphs cut from the chart; each is one character below 10000h.
constexpr auto kGlyphs = [] {
  std::array<std::string_view, 256> glyphs{};
  std::string_view chart = kChart;
  for (std::string_view& glyph : glyphs) {
    const auto lead = static_cast<uint8_t>(chart[0]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    glyph = chart.substr(0, length);
    chart.remove_prefix(length);
  }
  return glyphs;
}();
static_assert(kGlyphs[0x7F] == "⌂" && kGlyphs[0xFF] == "\u00A0");

bool IsPrintableAscii(uint8_t byte) {
  return byte >= kFirstPrintable && byte < kDelete;
}

// Whether all 8 bytes of `word` are printable ASCII (20h to 7Eh): none has
// its high bit set, none is below 20h (the borrow of subtracting 20h from
// each reaches the high bit of such a byte) and none is 7Fh (zero after an
// exclusive or with 7Fh).
bool AllPrintableAscii(uint64_t word) {
  constexpr uint64_t kOnes = 0x0101010101010101u;
  constexpr uint64_t kHighBits = 0x8080808080808080u;
  const uint64_t below_blank = (word - kOnes * kFirstPrintable) & ~word;
  const uint64_t deletes = word ^ (kOnes * kDelete);
  const uint64_t is_delete = (deletes - kOnes) & ~deletes;
  return ((word | below_blank | is_delete) & kHighBits) == 0;
}

}  // namespace

int ValidUtf8SequenceLength(std::string_view text) {
  if (text.empty()) return 0;
  const auto lead = static_cast<uint8_t>(text[0]);
  const int length = Utf8SequenceLength(lead);
  if (length <= 1 || text.size() < static_cast<std::size_t>(length)) {
    return length == 1 ? 1 : 0;
  }
  // The second byte's range rules out overlong forms, surrogates and
  // values above 10FFFFh.
  uint8_t low = 0x80;
  uint8_t high = 0xBF;
  if (lead == 0xE0) low = 0xA0;
  if (lead == 0xED) high = 0x9F;
  if (lead == 0xF0) low = 0x90;
  if (lead == 0xF4) high = 0x8F;
  const auto second = static_cast<uint8_t>(text[1]);
  if (second < low || second > high) return 0;
  for (int index = 2; index < length; ++index) {
    if ((static_cast<uint8_t>(text[static_cast<std::size_t>(index)]) & 0xC0) !=
        0x80) {
      return 0;
    }
  }
  return length;
}

namespace {

// Every byte of a text of glyphs: a glyph of the chart, the symbol for
// null and the control bytes' symbols included (a blank is 20h).
std::optional<uint8_t> ByteOfGlyph(std::string_view utf8_character) {
  if (utf8_character == kZeroByteGlyph) return uint8_t{0};
  for (int byte = 1; byte < 256; ++byte) {
    if (kGlyphs[byte] == utf8_character) return static_cast<uint8_t>(byte);
  }
  return {};
}

// UTF-8 to code page 437, each valid sequence mapped by `byte_of`.
std::string ToCp437(std::string_view utf8, std::optional<char> stand_in,
                    std::optional<uint8_t> (*byte_of)(std::string_view)) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const int length = static_cast<uint8_t>(utf8[pos]) < kFirstHigh
                           ? 0
                           : ValidUtf8SequenceLength(utf8.substr(pos));
    if (length == 0) {
      // A byte below 80h, or one that is not UTF-8: the code page's
      // character.
      out += utf8[pos++];
      continue;
    }
    const auto sequence = utf8.substr(pos, static_cast<std::size_t>(length));
    pos += static_cast<std::size_t>(length);
    if (const std::optional<uint8_t> mapped = byte_of(sequence)) {
      out += static_cast<char>(*mapped);
    } else if (stand_in) {
      out += *stand_in;
    }
  }
  return out;
}

}  // namespace

std::string_view Cp437ToUtf8(uint8_t byte) { return kGlyphs[byte]; }

std::string Cp437AsUtf8(std::string_view text) {
  std::string out;
  AppendCp437AsUtf8(text, out);
  return out;
}

void AppendCp437AsUtf8(std::string_view text, std::string& out) {
  std::size_t ascii = 0;
  uint64_t word;
  for (; ascii + sizeof word <= text.size(); ascii += sizeof word) {
    std::memcpy(&word, text.data() + ascii, sizeof word);
    if (!AllPrintableAscii(word)) break;
  }
  // Fewer than 8 bytes left after whole words that all passed: the last 8
  // bytes of the text cover them.
  if (ascii + sizeof word > text.size() && ascii < text.size() &&
      text.size() >= sizeof word) {
    std::memcpy(&word, text.data() + text.size() - sizeof word, sizeof word);
    if (AllPrintableAscii(word)) ascii = text.size();
  }
  while (ascii < text.size() &&
         IsPrintableAscii(static_cast<uint8_t>(text[ascii]))) {
    ++ascii;
  }
  out.append(text.substr(0, ascii));
  for (char byte : text.substr(ascii)) {
    out += Cp437ToUtf8(static_cast<uint8_t>(byte));
  }
}

std::optional<uint8_t> Cp437FromUtf8(std::string_view utf8_character) {
  for (int byte = kFirstPrintable; byte < 256; ++byte) {
    if (byte != kDelete && kGlyphs[byte] == utf8_character) {
      return static_cast<uint8_t>(byte);
    }
  }
  return {};
}

std::string Cp437TextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    out += byte < kFirstHigh ? std::string_view(&c, 1) : Cp437ToUtf8(byte);
  }
  return out;
}

std::string Utf8TextToCp437(std::string_view utf8,
                            std::optional<char> stand_in) {
  return ToCp437(utf8, stand_in, Cp437FromUtf8);
}

std::string Cp437ToGlyphText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    out += byte == 0 ? kZeroByteGlyph : Cp437ToUtf8(byte);
  }
  return out;
}

std::string GlyphTextToCp437(std::string_view utf8,
                             std::optional<char> stand_in) {
  return ToCp437(utf8, stand_in, ByteOfGlyph);
}

int Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

std::string PrintableAscii(std::string_view text) {
  std::string ascii;
  ascii.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    ascii += byte >= ' ' && byte < 0x7F ? c : '?';
  }
  return ascii;
}

}  // namespace common
