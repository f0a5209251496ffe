// For tests: an export listing line with the time of the hit in columns
// 57-64, as the receiver writes it.
#ifndef TESTING_HIT_LINE_H_
#define TESTING_HIT_LINE_H_

#ifndef SCANLOG_TEST_SUPPORT
#error "a test helper: only the tests and fuzz targets build with it"
#endif

#include <string>
#include <string_view>

namespace testing {

// Columns 7-16 frequency, 18 mode, 22-46 description, 48-55 date, 57-64
// time, 66-68 squelch; each text blank-filled or cut to its field.
inline std::string HitLine(std::string_view frequency, std::string_view date,
                           std::string_view time,
                           std::string_view description = "DESC",
                           char mode = 'N', std::string_view squelch = "12") {
  auto field = [](std::string_view text, std::size_t width) {
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
  };
  return "    1 " + field(frequency, 10) + " " + std::string(1, mode) + "   " +
         field(description, 25) + " " + field(date, 8) + " " + field(time, 8) +
         " " + std::string(3 - std::min<std::size_t>(3, squelch.size()), ' ') +
         std::string(squelch.substr(0, 3));
}

}  // namespace testing

#endif  // TESTING_HIT_LINE_H_
