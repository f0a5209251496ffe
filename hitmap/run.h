// One run of hitmap: the command line in, the texts for standard output
// and standard error and the exit status out.  It reads the listings and
// the exclusion list, never changes them, and writes only the files of
// --html and --report, each replaced whole (common/replacement_file.h).
#ifndef HITMAP_RUN_H_
#define HITMAP_RUN_H_

#include <string>
#include <vector>

namespace hitmap {

struct RunOutput {
  int status = 0;
  std::string out;
  std::string err;
};

// `utf8`: the locale's character set is UTF-8 (the table's hour strip).
// Every error of the run ends here: one line "hitmap: message" on standard
// error and exit status 2.
RunOutput RunHitmap(const std::vector<std::string>& arguments, bool utf8);

}  // namespace hitmap

#endif  // HITMAP_RUN_H_
