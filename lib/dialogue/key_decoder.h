// Decoding the bytes a terminal sends for a key.
//
// A key is one of:
//   - a character: printable ASCII, or a UTF-8 sequence whose character is
//     in code page 437 (decoded to its byte); other characters decode as
//     kUnrepresentable, invalid UTF-8 too;
//   - Enter (CR or LF), Backspace (7Fh or 08h), Tab, Ctrl-C (03h), other
//     control bytes (kControl with the byte);
//   - Esc: a lone ESC byte.  ESC also starts escape sequences, so a lone
//     ESC is only known as Esc when no more bytes follow in a short while:
//     the decoder answers "incomplete" for it until told that nothing more
//     is coming;
//   - cursor and editing keys and F1 to F12 from escape sequences:
//     CSI (ESC [ parameters intermediates final) and SS3 (ESC O final), as
//     xterm, VT220 and the Linux console send them; a modifier parameter
//     of xterm is passed over ("ESC [ 1 ; 5 C", Ctrl-Right, is Right);
//   - kUnknown: any other complete escape sequence, and ESC followed by a
//     key (Alt and a key).  An unknown sequence is consumed whole, so it
//     never shows up as characters.
#ifndef DIALOGUE_KEY_DECODER_H_
#define DIALOGUE_KEY_DECODER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace common {

enum class KeyCode {
  kCharacter,
  kUnrepresentable,
  kEnter,
  kBackspace,
  kTab,
  kEscape,
  kCtrlC,
  kControl,
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kInsert,
  kDelete,
  kPageUp,
  kPageDown,
  kFunction,
  kUnknown,
};

struct Key {
  KeyCode code = KeyCode::kUnknown;
  // kCharacter: the code page 437 byte; kControl: the control byte.
  uint8_t byte = 0;
  // kFunction: 1 to 12.
  int function = 0;

  bool operator==(const Key&) const = default;
};

struct DecodedKey {
  // False when the bytes are the start of a key that needs more bytes.
  bool complete = false;
  Key key;
  // Bytes that make up the key.
  std::size_t length = 0;
};

// Decodes the key at the start of `bytes`.  With `more_may_follow` false
// (no further byte came within a short wait) a prefix is decided: a lone
// ESC is Esc, a cut escape sequence kUnknown, a cut UTF-8 sequence
// kUnrepresentable, each consuming all of `bytes`.  Empty `bytes` are
// incomplete.
DecodedKey DecodeKey(std::string_view bytes, bool more_may_follow = true);

// The bytes a PC keyboard gives for a key, as a one-key read returns them:
// a character its byte, Enter 13, Backspace 8, Tab 9, Esc 27, a control key
// its byte, Ctrl-C 3; cursor, editing and function keys two bytes, 0 and
// the key's code (Up 48h, Down 50h, Left 4Bh, Right 4Dh, Home 47h, End 4Fh,
// PgUp 49h, PgDn 51h, Insert 52h, Delete 53h, F1 to F10 3Bh to 44h, F11
// 85h, F12 86h).  Empty for kUnknown and kUnrepresentable.
std::string PcKeyBytes(const Key& key);

}  // namespace common

#endif  // DIALOGUE_KEY_DECODER_H_
