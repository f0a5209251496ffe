/*
 * The margin is checked in each rounding case and around the 80-column limit, then the joined
 * text.
 */
#include "logtally/center_text.h"

#include <gtest/gtest.h>

namespace logtally {
namespace {

TEST(CenterTextTest, MarginRoundsHalvesToEven) {
  struct Case {
    std::size_t length;
    int margin;
  };
  // Length 2 gives 38.5 and length 4 gives 37.5; both round to the even 38.
  const Case cases[] = {{0, 40}, {1, 39},  {2, 38},  {3, 38},  {4, 38},
                        {6, 36}, {19, 30}, {49, 15}, {58, 10}, {79, 0},
                        {80, 0}, {81, 0},  {200, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(CenterMargin(c.length), c.margin) << "length " << c.length;
  }
}

TEST(CenterTextTest, PutsTheMarginInFront) {
  EXPECT_EQ(CenterText("Any key to continue"),
            std::string(30, ' ') + "Any key to continue");
  const std::string long_text(90, 'x');
  EXPECT_EQ(CenterText(long_text), long_text);
}

}  // namespace
}  // namespace logtally
