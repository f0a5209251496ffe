// Code page 437, the PC character set of the programs' texts, and Unicode.
//
// Every byte 00h to FFh has a glyph: 20h to 7Eh and 80h to FFh are the
// characters of the code page, and the control bytes 01h to 1Fh and 7Fh are
// shown as the graphic symbols the PC screen shows for them (01h a smiling
// face, 0Dh a note, 7Fh a house, ...); 00h is shown as a blank.  So no
// control byte of a text ever reaches a terminal as a control.
//
// Typed characters map back to a byte only within 20h to 7Eh and 80h to FFh:
// a typed symbol of a control byte is "not representable" like any other
// character outside the code page.
//
// A text written into a data file (a CSV cell) is written glyph for glyph
// so that it reads back byte for byte: every byte as its glyph, but 00h,
// whose glyph is the blank of 20h, as U+2400 (the symbol for null).  Read
// back, each glyph of the chart is its byte again, the symbols of the
// control bytes included.
#ifndef BASE_CODE_PAGE_H_
#define BASE_CODE_PAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common {

// The UTF-8 form of the character shown for a byte (1 to 3 bytes).
std::string_view Cp437ToUtf8(uint8_t byte);

// Appends the UTF-8 form of every byte of `text` to `out`.
void AppendCp437AsUtf8(std::string_view text, std::string& out);
// The UTF-8 form of every byte of `text`: control bytes as their glyphs.
std::string Cp437AsUtf8(std::string_view text);

// `text` for a terminal that is not UTF-8: printable ASCII as it is, every
// other byte as '?'.
std::string PrintableAscii(std::string_view text);

// The byte of a typed character given as one UTF-8 sequence; nothing when
// the character is not representable in the code page.
std::optional<uint8_t> Cp437FromUtf8(std::string_view utf8_character);

// Texts that cross into and out of UTF-8 (file names, piped answers).
//
// Going out, a byte below 80h is the same character in both and stays as
// it is; a byte from 80h up becomes the UTF-8 form of its character.
// Coming in, a valid UTF-8 sequence becomes the byte of its character, and
// a character the code page lacks becomes `stand_in`, or is left out when
// there is none; a byte that is not part of valid UTF-8 is taken as the
// character of that byte in the code page.  So a text that went out comes
// back the same.
std::string Cp437TextToUtf8(std::string_view text);
std::string Utf8TextToCp437(std::string_view utf8,
                            std::optional<char> stand_in);

// The character a name of the file system shows for a character that the
// code page lacks.
inline constexpr char kNameStandIn = '?';

// The glyph that stands for 00h in a data file.
inline constexpr std::string_view kZeroByteGlyph = "\u2400";

// Every byte of `text` as its glyph, 00h as kZeroByteGlyph.
std::string Cp437ToGlyphText(std::string_view text);

// A text of glyphs back as code page 437: each glyph of the chart,
// kZeroByteGlyph and the symbols of the control bytes included, is its byte
// (a blank is 20h); anything else as Utf8TextToCp437 takes it.  So a text
// that went out through Cp437ToGlyphText comes back the same.
std::string GlyphTextToCp437(std::string_view utf8,
                             std::optional<char> stand_in);

// The length of the UTF-8 sequence that `lead` starts (1 to 4), or 0 when
// `lead` cannot start one (a continuation byte, C0h, C1h, F5h to FFh).
int Utf8SequenceLength(uint8_t lead);

// The length of the valid UTF-8 sequence at the start of `text` (1 to 4),
// or 0 when it does not start with one (a stray continuation byte, a cut
// sequence, an overlong form, a surrogate, a value above 10FFFFh).
int ValidUtf8SequenceLength(std::string_view text);

}  // namespace common

#endif  // BASE_CODE_PAGE_H_
