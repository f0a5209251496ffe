// The files a command-line tool is given by name: one rule for finding
// them, one for opening those it reads, and the refusal of a run whose
// output is one of its inputs.
//
// A name from the command line is the file system's name, its bytes as
// given (UTF-8 or any other), found as the dialogue programs find a name:
// the entry of exactly that name, else, component by component, the first
// in byte order that differs from it only in the case of the letters a-z,
// else the name as it is, for a new file (files/file_name.h ResolvePath).
//
// A file a tool reads is followed through trusted links only, as a file it
// writes (files/trusted_link.h), and is not a folder; every failure reads
// as the system words it, "name: No such file or directory", "name: Is a
// directory", "name: Permission denied", whichever file it is.
#ifndef CLI_TOOL_FILES_H_
#define CLI_TOOL_FILES_H_

#include <string>
#include <vector>

namespace common {

// A file of the command line: its name as given, for messages, and the
// path it was found at.
struct ToolFile {
  std::string name;
  std::string path;
};

// The file named `argument` on the command line.  FindToolFile, GivenName
// and ForgetFoundToolFiles keep the run's table of names and belong to the
// main flow; OpenToolInput may be called on any thread.
ToolFile FindToolFile(const std::string& argument);

// The name that the path of a RunError's file was found from by
// FindToolFile in this run (the first, for a path found twice), so that a
// tool's message names it as the operator did; any other name as it is.
std::string GivenName(const std::string& path);
// Forgets the files found: a new run begins (RunTool).
void ForgetFoundToolFiles();

// Opens `file` for reading: its descriptor, or a Failure "name: reason".
int OpenToolInput(const ToolFile& file);

// Refuses, before anything is read, a run that would write one of its
// inputs or write one file twice: a Failure "output NAME is the same file
// as input NAME" (or "as output NAME") when an output is the same file as
// an input or an earlier output.  The same file: the same device and inode,
// links followed; where nothing is at a name (or a link to nothing), the
// same name in the same folder.
void CheckOutputsAreNotInputs(const std::vector<ToolFile>& outputs,
                              const std::vector<ToolFile>& inputs);

}  // namespace common

#endif  // CLI_TOOL_FILES_H_
