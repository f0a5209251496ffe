/*
 * Carries out a load: the CSV is read and judged in full, a plan of the bank's 100 records is made
 * from it and the old bank, and the plan is either shown as a difference or written. Text for both
 * output streams and the exit status gather in one RunOutput that is passed down by reference.
 * Errors in the CSV end the load through the status, other trouble through exceptions that pass
 * out of Load.
 */
#include "bankload/run.h"

#include <unistd.h>

#include <cstdint>

#include "bankload/bank_csv.h"
#include "bankload/bank_plan.h"
#include "bankload/options.h"
#include "base/message_text.h"
#include "cli/bank_input.h"
#include "cli/tool.h"
#include "cli/tool_files.h"
#include "formats/bank_diff.h"
#include "formats/bank_file.h"
#include "formats/channel_text.h"

namespace bankload {
namespace {

// How messages name standard input, and where it is.
constexpr char kStandardInputShown[] = "(standard input)";
// Gives standard input a path, so that it can go through CheckOutputsAreNotInputs like a named
// file.
constexpr char kStandardInputPath[] = "/dev/stdin";

std::string Count(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The CSV's bytes: the file named, or standard input.
std::string ReadCsvText(const common::ToolFile& file, bool standard_input) {
  const int fd = standard_input ? STDIN_FILENO : common::OpenToolInput(file);
  return common::InputFile(fd, file.name).ReadToEnd();
}

// The plan of the load, its notes (for --merge) on standard error.
BankPlan Plan(const Options& options, const CsvReading& reading,
              const common::BankImage& old, const std::string& csv_name,
              RunOutput& output) {
  BankPlan plan =
      PlanBank(reading.channels, old, options.bank, options.merge, csv_name);
  // A replacing plan has no notes, so back() below must not be reached for it.
  if (!options.merge) return plan;
  // The last note is the count, held back for the line with the bank number: "6 channels added,
  // ..." becomes "bank 3: 6 channels added, ...". A merged plan ends with that count even when no
  // row was left out.
  for (std::size_t i = 0; i + 1 < plan.notes.size(); ++i) {
    output.err += plan.notes[i] + "\n";
  }
  output.err +=
      common::ToolLine(kProgramName, "bank " + std::to_string(options.bank) +
                                         ": " + plan.notes.back());
  return plan;
}

void Load(const Options& options, RunOutput& output) {
  const bool standard_input = options.csv_file == kStandardInputName;
  const common::ToolFile csv_file =
      standard_input ? common::ToolFile{kStandardInputShown, kStandardInputPath}
                     : common::FindToolFile(options.csv_file);
  const std::string csv_name =
      standard_input ? csv_file.name : common::MessageName(csv_file.name);
  // Found as chanload finds ar3000.frr, in the file system's bytes.
  const common::ToolFile bank_file = common::FindToolFile(options.bank_file);
  const common::ToolFile backup{common::BackupPathOf(options.bank_file),
                                common::BackupPathOf(bank_file.path)};
  // Comes before any reading or writing, and for a dry run too. The backup is listed as an output
  // beside the bank file, so a CSV at either path is checked for.
  common::CheckOutputsAreNotInputs({bank_file, backup}, {csv_file});
  const CsvReading reading =
      ReadBankCsv(ReadCsvText(csv_file, standard_input), csv_name, options.bank,
                  options.layout);
  // Messages are shown whether or not the load goes on; only ErrorCount decides that.
  for (const CsvMessage& message : reading.messages) {
    output.err += message.text + "\n";
  }
  if (reading.other_bank_rows > 0) {
    output.err += common::ToolLine(
        kProgramName, csv_name + ": " +
                          Count(reading.other_bank_rows, "row", "rows") +
                          " of other banks passed over");
  }
  if (reading.unshown > 0) {
    output.err += common::ToolLine(
        kProgramName, Count(reading.unshown, "more message", "more messages") +
                          " about " + csv_name + " not shown");
  }
  const std::size_t errors = reading.ErrorCount();
  // The bank file has not been opened yet at this point, so one bad row leaves it untouched. The
  // status is set instead of throwing, which keeps the messages gathered above.
  if (errors > 0) {
    output.err += common::ToolLine(
        kProgramName, Count(errors, "error", "errors") + " in " + csv_name +
                          "; nothing written");
    output.status = kExitCsvErrors;
    return;
  }
  // Returns before PrepareBankFile and RewriteBankFile, the steps that a real load goes through.
  if (options.dry_run) {
    const common::BankImage old =
        common::ReadBankFile(bank_file, common::BankFileUse::kRewritten);
    const BankPlan plan = Plan(options, reading, old, csv_name, output);
    output.out =
        common::DiffImages(old, WithBank(old, options.bank, plan.records),
                           options.bank)
            .text;
    return;
  }
  common::PrepareBankFile(bank_file.path);
  // The plan is made inside the callback, from the image of the very file being rewritten, so a
  // merge looks for empty channels in the contents it is about to replace.
  common::RewriteBankFile(bank_file.path, [&](common::BankFile& file) {
    const common::BankImage old =
        common::ImageBeforeRewrite(file, options.bank_file);
    const BankPlan plan = Plan(options, reading, old, csv_name, output);
    // All 100 records are written, those a merge keeps included. Channels count from 1 and records
    // from 0: channel 100 is records[99].
    for (int c = 1; c <= common::kChannelsPerBank; ++c) {
      file.WriteChannel(
          static_cast<int32_t>(common::RecordNumber(options.bank, c)),
          plan.records[static_cast<std::size_t>(c - 1)]);
    }
  });
}

}  // namespace

RunOutput RunBankload(const std::vector<std::string>& arguments) {
  // The shared file code only ever writes the bank file here: its error
  // names the bank file, "not written".
  return common::RunTool(
      kProgramName,
      [&](RunOutput& output) {
        const Options options = ParseOptions(arguments);
        // Help and version give a text here and end the run without touching a file; otherwise the
        // load runs.
        if (const auto text = common::AnswerToAsked(options.asked, kProgramName,
                                                    HelpText())) {
          output.out = *text;
        } else {
          Load(options, output);
        }
      },
      " not written");
}

}  // namespace bankload
