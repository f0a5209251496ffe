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
  std::string line = "     1";
  std::string field(frequency.substr(0, 10));
  field.resize(10, ' ');
  line += field;
  line += ' ';
  line += mode;
  line += "   ";
  std::string text(description.substr(0, 25));
  text.resize(25, ' ');
  line += text;
  line += ' ';
  line += date;
  line += "  12:00:00 ";
  line += squelch;
  return line;
}

}  // namespace logtally

#endif  // TESTING_EXPORT_LISTING_H_
