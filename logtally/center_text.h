// Centring a text on the 80-column screen.
#ifndef LOGTALLY_CENTER_TEXT_H_
#define LOGTALLY_CENTER_TEXT_H_

#include <string>
#include <string_view>

namespace logtally {

// The margin for a text of `length` characters: 40 - length / 2 - 0.5,
// rounded half to even; that is (79 - L) / 2 for odd L, (80 - L) / 2 for L a
// multiple of 4 and (78 - L) / 2 otherwise.  A text longer than 80
// characters gets no margin.
int CenterMargin(std::size_t length);

// The text behind its margin of blanks.
std::string CenterText(std::string_view text);

}  // namespace logtally

#endif  // LOGTALLY_CENTER_TEXT_H_
