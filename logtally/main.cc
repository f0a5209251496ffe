// logtally: turns a receiver's export listing into a report of hit counts.
#include "dialogue/program_main.h"
#include "logtally/main_sequence.h"

namespace {

constexpr common::ProgramInfo kProgram = {
    .name = logtally::kModuleName,
    .summary =
        "Counts the hits of each frequency in a receiver's export listing\n"
        "(*.PRN) and writes them as a column-aligned report (*.OUT),\n"
        "leaving out excluded frequencies and entries below a minimum\n"
        "squelch setting or number of hits.\n"};

}  // namespace

int main(int argc, char** argv) {
  return common::RunDialogueProgram(kProgram, argc, argv,
                                    logtally::RunLogtally);
}
