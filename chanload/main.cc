// chanload: stores a report's entries as the channels of one receiver bank.
#include "chanload/main_sequence.h"
#include "dialogue/program_main.h"

namespace {

constexpr common::ProgramInfo kProgram = {
    .name = chanload::kModuleName,
    .summary =
        "Stores the entries of a report written by logtally (*.OUT) as the\n"
        "channels of one of the 16 banks of 100 channels in the receiver's\n"
        "bank file ar3000.frr.\n"};

}  // namespace

int main(int argc, char** argv) {
  return common::RunDialogueProgram(kProgram, argc, argv,
                                    chanload::RunChanload);
}
