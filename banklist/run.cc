/*
 * Carries out one command line: parses it, reads the bank file or files, and fills a RunOutput
 * with the text, the warnings and the status. Run picks the formatter by the action, and
 * ReadWithWarning does the reading for each of them. The text for standard output is set once,
 * while lines for standard error are added as they arise.
 */
#include "banklist/run.h"

#include "banklist/bank_image.h"
#include "banklist/csv.h"
#include "banklist/listing.h"
#include "banklist/options.h"
#include "cli/bank_input.h"
#include "cli/tool_files.h"
#include "formats/bank_diff.h"

namespace banklist {
namespace {

BankImage ReadWithWarning(const std::string& name, RunOutput& output) {
  // Found as chanload finds ar3000.frr, opened as a tool opens what it
  // reads.
  BankImage image = common::ReadBankFile(common::FindToolFile(name),
                                         common::BankFileUse::kShown);
  // Only a remark: the image is returned whatever its size.
  if (const auto warning = SizeWarning(image))
    output.err += common::ToolLine(kProgramName, *warning);
  return image;
}

void Run(const Options& options, RunOutput& output) {
  // Comes before the switch, since `action` still has its default when help or the version was
  // asked for, and a bank file would be read for nothing.
  if (const auto text =
          common::AnswerToAsked(options.asked, kProgramName, HelpText())) {
    output.out = *text;
    return;
  }
  switch (options.action) {
    case Options::Action::kList:
      output.out = FormatListing(ReadWithWarning(options.bank_file, output),
                                 options.bank);
      return;
    case Options::Action::kCsv:
    case Options::Action::kChannelListCsv: {
      std::vector<std::string> notes;
      const BankImage image = ReadWithWarning(options.bank_file, output);
      output.out = options.action == Options::Action::kCsv
                       ? FormatCsv(image, options.bank, notes, options.safe_csv)
                       : FormatChannelListCsv(image, options.bank, notes,
                                              options.safe_csv);
      // Added after the size warning, in the order of the rows.
      for (const std::string& note : notes)
        output.err += common::ToolLine(kProgramName, note);
      return;
    }
    case Options::Action::kDiff: {
      // Two separate statements fix the order of the warnings: the older file's comes first.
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
  return common::RunTool(kProgramName, [&](RunOutput& output) {
    // Parsed inside the callback, so that RunTool reports a bad command line as it does a failed
    // read.
    Run(ParseOptions(arguments), output);
  });
}

}  // namespace banklist
