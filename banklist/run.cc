#include "banklist/run.h"

#include "banklist/bank_image.h"
#include "banklist/csv.h"
#include "banklist/failure.h"
#include "banklist/listing.h"
#include "banklist/options.h"
#include "common/bank_diff.h"

namespace banklist {
namespace {

std::string ErrorLine(const std::string& message) {
  return std::string(kProgramName) + ": " + message + "\n";
}

BankImage ReadWithWarning(const std::string& name, RunOutput& output) {
  BankImage image = ReadBankImage(name);
  if (const auto warning = SizeWarning(image))
    output.err += ErrorLine(*warning);
  return image;
}

void Run(const Options& options, RunOutput& output) {
  switch (options.action) {
    case Options::Action::kHelp:
      output.out = HelpText();
      return;
    case Options::Action::kVersion:
      output.out = common::VersionText(kProgramName);
      return;
    case Options::Action::kList:
      output.out = FormatListing(ReadWithWarning(options.bank_file, output),
                                 options.bank);
      return;
    case Options::Action::kCsv:
    case Options::Action::kChannelListCsv: {
      std::vector<std::string> notes;
      const BankImage image = ReadWithWarning(options.bank_file, output);
      output.out = options.action == Options::Action::kCsv
                       ? FormatCsv(image, options.bank, notes)
                       : FormatChannelListCsv(image, options.bank, notes);
      for (const std::string& note : notes) output.err += ErrorLine(note);
      return;
    }
    case Options::Action::kDiff: {
      const BankImage older = ReadWithWarning(options.other_file, output);
      const BankImage newer = ReadWithWarning(options.bank_file, output);
      const common::Difference difference =
          common::DiffImages(older, newer, options.bank);
      output.out = difference.text;
      output.status = difference.channels == 0 ? kExitSame : kExitDifferent;
      return;
    }
  }
}

}  // namespace

RunOutput RunBanklist(const std::vector<std::string>& arguments) {
  RunOutput output;
  try {
    Run(ParseOptions(arguments), output);
  } catch (const UsageFailure& failure) {
    output.out.clear();
    output.err += ErrorLine(failure.what()) + "Try '" + kProgramName +
                  " --help' for more information.\n";
    output.status = kExitTrouble;
  } catch (const Failure& failure) {
    output.out.clear();
    output.err += ErrorLine(failure.what());
    output.status = kExitTrouble;
  }
  return output;
}

}  // namespace banklist
