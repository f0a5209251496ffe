// For tests: export listing lines in the receiver's fixed columns.
#ifndef TESTING_EXPORT_LISTING_H_
#define TESTING_EXPORT_LISTING_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <string>
#include <string_view>

namespace logtally {

// The frequency text in columns 7-16 (blank-filled or cut to ten bytes),
// the mode letter in 18, the description from 22 (25 bytes), the date in
// 48-55 and the squelch as the last bytes of the line.
inline std::string ListingLine(std::string_view frequency,
                               std::string_view description = "DESC",
                               char mode = 'N', std::string_view squelch = " 5",
                               std::string_view date = "06/14/91") {
  // `text` in a field of `width` bytes.
  auto append_field = [](std::string& to, std::string_view text,
                         std::size_t width) {
    text = text.substr(0, width);
    to += text;
    to.append(width - text.size(), ' ');
  };
  std::string line = "     1";
  append_field(line, frequency, 10);
  line += ' ';
  line += mode;
  line += "   ";
  append_field(line, description, 25);
  line += ' ';
  line += date;
  line += "  12:00:00 ";
  line += squelch;
  return line;
}

}  // namespace logtally

#endif  // TESTING_EXPORT_LISTING_H_
