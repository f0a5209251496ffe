#include "common/code_page.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace common {
namespace {

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDelete = 0x7F;

// The glyphs of the control bytes 00h to 1Fh on the PC screen.
constexpr std::array<char32_t, kFirstPrintable> kControlGlyphs = {
    U' ',      U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660',
    U'\u2022', U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A',
    U'\u266B', U'\u263C', U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6',
    U'\u00A7', U'\u25AC', U'\u21A8', U'\u2191', U'\u2193', U'\u2192', U'\u2190',
    U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
constexpr char32_t kDeleteGlyph = U'\u2302';

bool IsControl(uint8_t byte) {
  return byte < kFirstPrintable || byte == kDelete;
}

// One converter per direction, opened on first use and kept for the run.
iconv_t ToUnicode() {
  static const iconv_t converter = iconv_open("UTF-32LE", "CP437");
  return converter;
}

iconv_t FromUtf8() {
  static const iconv_t converter = iconv_open("CP437", "UTF-8");
  return converter;
}

// iconv_open's answer when it cannot convert.
bool Failed(iconv_t converter) {
  return converter == reinterpret_cast<iconv_t>(-1);
}

// The character of a printable byte by the code page.
char32_t ConvertByte(uint8_t byte) {
  iconv_t converter = ToUnicode();
  if (Failed(converter)) return byte < 0x80 ? byte : U'\uFFFD';
  char in[1] = {static_cast<char>(byte)};
  unsigned char out[4] = {};
  char* in_pointer = in;
  char* out_pointer = reinterpret_cast<char*>(out);
  std::size_t in_left = sizeof in;
  std::size_t out_left = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  if (iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left) ==
      static_cast<std::size_t>(-1)) {
    return U'\uFFFD';
  }
  return static_cast<char32_t>(out[0] | out[1] << 8 | out[2] << 16 |
                               static_cast<uint32_t>(out[3]) << 24);
}

struct Glyphs {
  std::array<char32_t, 256> unicode;
  std::array<std::string, 256> utf8;
};

const Glyphs& GlyphTable() {
  static const Glyphs table = [] {
    Glyphs glyphs;
    for (int byte = 0; byte < 256; ++byte) {
      const auto b = static_cast<uint8_t>(byte);
      char32_t character;
      if (b < kFirstPrintable) {
        character = kControlGlyphs[b];
      } else if (b == kDelete) {
        character = kDeleteGlyph;
      } else {
        character = ConvertByte(b);
      }
      glyphs.unicode[b] = character;
      glyphs.utf8[b] = EncodeUtf8(character);
    }
    return glyphs;
  }();
  return table;
}

}  // namespace

char32_t Cp437ToUnicode(uint8_t byte) { return GlyphTable().unicode[byte]; }

// The printable ASCII bytes are the same characters in code page 437 and
// in UTF-8; answering them without the table spares a run that shows
// nothing else the loading of the converter.
constexpr auto kAscii = [] {
  std::array<char, 128> ascii{};
  for (int byte = 0; byte < 128; ++byte) ascii[byte] = static_cast<char>(byte);
  return ascii;
}();

bool IsPrintableAscii(uint8_t byte) {
  return byte >= kFirstPrintable && byte < kDelete;
}

std::string_view Cp437ToUtf8(uint8_t byte) {
  if (IsPrintableAscii(byte)) return {&kAscii[byte], 1};
  return GlyphTable().utf8[byte];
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
  iconv_t converter = FromUtf8();
  if (Failed(converter) || utf8_character.empty()) return {};
  std::string in(utf8_character);
  char out[4] = {};
  char* in_pointer = in.data();
  char* out_pointer = out;
  std::size_t in_left = in.size();
  std::size_t out_left = sizeof out;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);
  const std::size_t result =
      iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
  if (result == static_cast<std::size_t>(-1) || in_left != 0 ||
      out_pointer != out + 1) {
    return {};
  }
  const auto byte = static_cast<uint8_t>(out[0]);
  if (IsControl(byte)) return {};
  return byte;
}

std::string EncodeUtf8(char32_t character) {
  std::string out;
  const auto c = static_cast<uint32_t>(character);
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

std::string Cp437TextToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += Cp437ToUtf8(byte);
    }
  }
  return out;
}

std::string Utf8TextToCp437(std::string_view utf8,
                            std::optional<char> stand_in) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const auto byte = static_cast<uint8_t>(utf8[pos]);
    if (byte < 0x80) {
      out += utf8[pos++];
      continue;
    }
    const int length = ValidUtf8SequenceLength(utf8.substr(pos));
    if (length == 0) {
      out += utf8[pos++];  // not UTF-8: the code page's character
      continue;
    }
    const auto sequence = utf8.substr(pos, static_cast<std::size_t>(length));
    pos += static_cast<std::size_t>(length);
    if (const std::optional<uint8_t> mapped = Cp437FromUtf8(sequence)) {
      out += static_cast<char>(*mapped);
    } else if (stand_in) {
      out += *stand_in;
    }
  }
  return out;
}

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

int Utf8SequenceLength(uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xC2) return 0;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF5) return 4;
  return 0;
}

}  // namespace common
