#include "dialogue/key_decoder.h"

#include <optional>
#include <utility>

#include "base/code_page.h"

namespace common {
namespace {

constexpr uint8_t kEsc = 0x1B;
// The keys of one byte, by the byte a PC keyboard gives for them.  LF is
// Enter too, and 7Fh Backspace.
constexpr std::pair<KeyCode, uint8_t> kOneByteKeys[] = {
    {KeyCode::kEnter, 0x0D},
    {KeyCode::kBackspace, 0x08},
    {KeyCode::kTab, 0x09},
    {KeyCode::kEscape, kEsc},
    {KeyCode::kCtrlC, 0x03}};
// An escape sequence that runs longer without its final byte is garbage.
constexpr std::size_t kLongestSequence = 64;

// ECMA-48 byte classes of a control sequence.
bool IsParameterByte(uint8_t byte) { return byte >= 0x30 && byte <= 0x3F; }
bool IsIntermediateByte(uint8_t byte) { return byte >= 0x20 && byte <= 0x2F; }
bool IsFinalByte(uint8_t byte) { return byte >= 0x40 && byte <= 0x7E; }

uint8_t ByteAt(std::string_view bytes, std::size_t index) {
  return static_cast<uint8_t>(bytes[index]);
}

DecodedKey Complete(Key key, std::size_t length) {
  return DecodedKey{.complete = true, .key = key, .length = length};
}

DecodedKey Simple(KeyCode code, std::size_t length) {
  return Complete(Key{.code = code}, length);
}

DecodedKey Incomplete() { return DecodedKey{}; }

// The key of a final byte that names a key by itself (CSI and SS3 alike);
// kUnknown for any other.
Key KeyOfFinal(uint8_t final_byte) {
  using enum KeyCode;
  if (final_byte >= 'P' && final_byte <= 'S') {
    return Key{.code = kFunction, .function = final_byte - 'P' + 1};
  }
  constexpr std::pair<uint8_t, KeyCode> kFinals[] = {
      {'A', kUp},   {'B', kDown}, {'C', kRight},
      {'D', kLeft}, {'H', kHome}, {'F', kEnd}};
  for (const auto& [byte, code] : kFinals) {
    if (byte == final_byte) return Key{.code = code};
  }
  return Key{};
}

// The key of "ESC [ number ~" (VT220 editing and function keys); kUnknown
// for any other number.
Key KeyOfTildeNumber(int number) {
  using enum KeyCode;
  constexpr KeyCode kEditing[] = {kHome,   kInsert,   kDelete, kEnd,
                                  kPageUp, kPageDown, kHome,   kEnd};
  if (number >= 1 && number <= 8) return Key{.code = kEditing[number - 1]};
  // F1-F5 are 11-15, F6-F10 17-21, F11 and F12 23 and 24 (0: no key).
  constexpr int kFunctions[] = {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 0, 11, 12};
  if (number >= 11 && number <= 24 && kFunctions[number - 11] != 0) {
    return Key{.code = kFunction, .function = kFunctions[number - 11]};
  }
  return Key{};
}

// The first number of a parameter string "1;5" (an xterm modifier may
// follow as a second); nothing for a third, a number above 99999 or any other
// byte (private markers such as "?" or "<").  An empty field is 0.
std::optional<int> FirstParameter(std::string_view text) {
  int numbers[2] = {0, 0};
  std::size_t field = 0;
  for (const char c : text) {
    if (c == ';' && ++field < 2) continue;
    if (c < '0' || c > '9' || field >= 2 || numbers[field] > 9999) {
      return std::nullopt;
    }
    numbers[field] = numbers[field] * 10 + (c - '0');
  }
  return numbers[0];
}

DecodedKey Unknown(std::size_t length) {
  return Simple(KeyCode::kUnknown, length);
}

// `bytes` starts with ESC [.
DecodedKey DecodeCsi(std::string_view bytes, bool more_may_follow) {
  const std::size_t size = bytes.size();
  // The Linux console sends F1 to F5 as ESC [ [ A to ESC [ [ E.
  if (size >= 3 && bytes[2] == '[') {
    if (size < 4) return more_may_follow ? Incomplete() : Unknown(size);
    const uint8_t letter = ByteAt(bytes, 3);
    if (letter >= 'A' && letter <= 'E') {
      return Complete(
          Key{.code = KeyCode::kFunction, .function = letter - 'A' + 1}, 4);
    }
    return Unknown(IsFinalByte(letter) ? 4 : 3);
  }
  std::size_t index = 2;
  while (index < size && IsParameterByte(ByteAt(bytes, index))) ++index;
  const std::size_t parameters_end = index;
  while (index < size && IsIntermediateByte(ByteAt(bytes, index))) ++index;
  if (index == size) {
    if (more_may_follow && size < kLongestSequence) return Incomplete();
    return Unknown(size);
  }
  const uint8_t final_byte = ByteAt(bytes, index);
  // A byte that cannot belong to the sequence ends it; the byte itself is
  // left to be read as a key of its own.
  if (!IsFinalByte(final_byte)) return Unknown(index);
  const std::size_t length = index + 1;
  if (parameters_end != index) return Unknown(length);  // intermediates
  const std::optional<int> first =
      FirstParameter(bytes.substr(2, parameters_end - 2));
  if (!first) return Unknown(length);
  Key key;
  if (final_byte == '~') {
    key = KeyOfTildeNumber(*first);
  } else if (*first <= 1) {
    key = KeyOfFinal(final_byte);
  }
  return Complete(key, length);
}

// `bytes` starts with ESC O.
DecodedKey DecodeSs3(std::string_view bytes, bool more_may_follow) {
  const std::size_t size = bytes.size();
  std::size_t index = 2;
  // Some terminals put a modifier digit between O and the final byte.
  while (index < size && ByteAt(bytes, index) >= '0' &&
         ByteAt(bytes, index) <= '9' && index < 4) {
    ++index;
  }
  if (index == size) {
    // "ESC O" and nothing more is Alt-O.
    return more_may_follow ? Incomplete() : Unknown(size);
  }
  const uint8_t final_byte = ByteAt(bytes, index);
  if (!IsFinalByte(final_byte)) return Unknown(index);
  const std::size_t length = index + 1;
  if (final_byte == 'M') return Simple(KeyCode::kEnter, length);  // keypad
  return Complete(KeyOfFinal(final_byte), length);
}

DecodedKey DecodeEscape(std::string_view bytes, bool more_may_follow) {
  if (bytes.size() == 1) {
    return more_may_follow ? Incomplete() : Simple(KeyCode::kEscape, 1);
  }
  if (bytes[1] == '[') return DecodeCsi(bytes, more_may_follow);
  if (bytes[1] == 'O') return DecodeSs3(bytes, more_may_follow);
  // ESC and a key: Alt with that key.
  const DecodedKey inner = DecodeKey(bytes.substr(1), more_may_follow);
  if (!inner.complete) return inner;
  return Unknown(1 + inner.length);
}

DecodedKey DecodeUtf8(std::string_view bytes, bool more_may_follow) {
  const int length = Utf8SequenceLength(ByteAt(bytes, 0));
  if (length == 0) return Simple(KeyCode::kUnrepresentable, 1);
  const auto wanted = static_cast<std::size_t>(length);
  for (std::size_t index = 1; index < wanted && index < bytes.size(); ++index) {
    if ((ByteAt(bytes, index) & 0xC0) != 0x80) {
      return Simple(KeyCode::kUnrepresentable, index);
    }
  }
  if (bytes.size() < wanted) {
    return more_may_follow ? Incomplete()
                           : Simple(KeyCode::kUnrepresentable, bytes.size());
  }
  const std::optional<uint8_t> byte = Cp437FromUtf8(bytes.substr(0, wanted));
  if (!byte) return Simple(KeyCode::kUnrepresentable, wanted);
  return Complete(Key{.code = KeyCode::kCharacter, .byte = *byte}, wanted);
}

}  // namespace

DecodedKey DecodeKey(std::string_view bytes, bool more_may_follow) {
  if (bytes.empty()) return Incomplete();
  const uint8_t first = ByteAt(bytes, 0);
  if (first == kEsc) return DecodeEscape(bytes, more_may_follow);
  if (first == '\n') return Simple(KeyCode::kEnter, 1);
  if (first == 0x7F) return Simple(KeyCode::kBackspace, 1);
  for (const auto& [code, byte] : kOneByteKeys) {
    if (byte == first) return Simple(code, 1);
  }
  if (first < 0x80) {
    const KeyCode code = first < 0x20 ? KeyCode::kControl : KeyCode::kCharacter;
    return Complete(Key{.code = code, .byte = first}, 1);
  }
  return DecodeUtf8(bytes, more_may_follow);
}

std::string PcKeyBytes(const Key& key) {
  using enum KeyCode;
  // The second byte of keys of two.
  constexpr std::pair<KeyCode, uint8_t> kTwoBytes[] = {
      {kUp, 0x48},     {kDown, 0x50},  {kLeft, 0x4B},   {kRight, 0x4D},
      {kHome, 0x47},   {kEnd, 0x4F},   {kPageUp, 0x49}, {kPageDown, 0x51},
      {kInsert, 0x52}, {kDelete, 0x53}};
  if (key.code == kCharacter || key.code == kControl) {
    return std::string(1, static_cast<char>(key.byte));
  }
  for (const auto& [code, byte] : kOneByteKeys) {
    if (code == key.code) return std::string(1, static_cast<char>(byte));
  }
  for (const auto& [code, byte] : kTwoBytes) {
    if (code == key.code) return std::string{'\0', static_cast<char>(byte)};
  }
  if (key.code == kFunction && key.function >= 1 && key.function <= 12) {
    // F1 to F10 are 3Bh to 44h, F11 and F12 85h and 86h.
    const int second =
        key.function <= 10 ? 0x3A + key.function : 0x85 + key.function - 11;
    return std::string{'\0', static_cast<char>(second)};
  }
  return {};
}

}  // namespace common
