// Inputs and outputs of the companion command over the platform's file
// services, which do the reading and the all-or-nothing writing.
#include "tool/files/tool_files.h"

#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/files/file_lock.h"
#include "platform/files/file_probe.h"
#include "platform/files/file_services.h"

namespace qv {

namespace {

bool isStream(const std::string& name) { return name == kStandardStream; }

// The reason as the system words it, where it gave one, else the
// workstation's message.
std::string reasonOf(const ProgramEnd& e) { return e.cause.empty() ? e.message : e.cause; }
std::string reasonOf(const FileError& e) { return e.systemError != 0 ? systemErrorText(e.systemError) : reasonOf(static_cast<const ProgramEnd&>(e)); }

FileProbe probeOf(const std::string& name, bool input) {
  return isStream(name) ? probeStandardStream(input ? 0 : 1) : probeFile(name);
}

const char* const kStreamNames[] = {"standard input", "standard output", "standard error"};

// A name for one of the command's own standard streams, or for a descriptor
// at all (/dev/stdout, /dev/fd/1, /proc/self/fd/1, a file standard output is
// redirected to): writing it would overwrite what the streams carry, or,
// with the stream closed, put a file in place of the system's link.
void refuseStreamByName(const std::string& out, const FileProbe& target, std::string_view hint) {
  for (int fd = 0; fd <= 2; ++fd)
    if (target.sameFileAs(probeStandardStream(fd)))
      failOn(out, std::string("is this command's ") + kStreamNames[fd] + ", which is never written by name" +
                      std::string(hint));
  const std::optional<std::string> link = symbolicLinkText(out);
  const std::string dir = resolvedDirectoryOf(out);
  auto underProc = [](std::string_view path) { return path == "/proc" || path.starts_with("/proc/"); };
  if (underProc(dir) || (link && (underProc(*link) || link->starts_with("/dev/fd/"))))
    failOn(out, "names a file descriptor, which is never written by name" + std::string(hint));
}

void refuseSameFile(const std::string& out, const FileProbe& target, std::span<const std::string> inputs,
                    const char* role) {
  for (const std::string& in : inputs)
    if (target.sameFileAs(probeOf(in, true)))
      failOn(outputName(out), std::string("is the same file as the ") + role + " " + inputName(in) +
                                  ", which is never overwritten (--force or not)");
}

}  // namespace

std::string inputName(const std::string& name) { return isStream(name) ? "standard input" : name; }
std::string outputName(const std::string& name) { return isStream(name) ? "standard output" : name; }

void failOn(const std::string& shownName, const std::string& what) { throw ToolFailure(shownName + ": " + what); }

void checkNamedInput(const std::string& name) {
  const FileProbe p = probeFile(name);
  if (!p.exists()) failOn(name, systemErrorText(p.systemError != 0 ? p.systemError : ENOENT));
  if (p.kind == FileKind::Directory) failOn(name, systemErrorText(EISDIR));
  if (p.kind != FileKind::Regular)
    failOn(name, "is " + std::string(fileKindPhrase(p.kind)) +
                     ", not a regular file, and is never read; - reads standard input");
}

FileBytes readInput(const std::string& name) {
  try {
    if (isStream(name)) return FileBytes(readStandardInput());
    checkNamedInput(name);
    // Opened without waiting and looked at again, so a name turned into a
    // pipe since the look is refused too. Read into memory sized once (huge
    // pages for a long history), since fresh small pages are much of what a
    // command on 40,000 days costs.
    std::optional<FileBytes> bytes = readFileBytes(name, true);
    if (!bytes) failOn(name, systemErrorText(ENOENT));  // gone since the look
    return std::move(*bytes);
  } catch (const FileError& e) {
    failOn(inputName(name), reasonOf(e));
  } catch (const ProgramEnd& e) {
    failOn(inputName(name), reasonOf(e));
  }
}

size_t MemoryPieces::read(char* into, size_t count) {
  const size_t n = std::min({count, piece_, bytes_.size() - at_});
  std::copy_n(bytes_.data() + at_, n, into);
  at_ += n;
  return n;
}

size_t MemoryPieces::readLast(char* into, size_t count) {
  const size_t n = std::min(count, bytes_.size());
  std::copy_n(bytes_.data() + bytes_.size() - n, n, into);
  return n;
}

namespace {

std::optional<InputFile> openNamedInput(const std::string& name) {
  try {
    checkNamedInput(name);
    std::optional<InputFile> file = InputFile::open(name, true);
    if (!file) failOn(name, systemErrorText(ENOENT));  // gone since the look
    return file;
  } catch (const FileError& e) {
    failOn(name, reasonOf(e));
  } catch (const ProgramEnd& e) {
    failOn(name, reasonOf(e));
  }
}

}  // namespace

InputPieces::InputPieces(const std::string& name) : name_(name), file_(openNamedInput(name)) {}

size_t InputPieces::read(char* into, size_t count) {
  try {
    return file_->readInto(into, count);
  } catch (const FileError& e) {
    failOn(name_, reasonOf(e));
  }
}

size_t InputPieces::readLast(char* into, size_t count) {
  try {
    return file_->readLast(into, count);
  } catch (const FileError& e) {
    failOn(name_, reasonOf(e));
  }
}

void InputPieces::rewind() {
  try {
    file_->rewind();
  } catch (const FileError& e) {
    failOn(name_, reasonOf(e));
  }
}

void checkOutput(const std::string& out, std::span<const std::string> inputs, bool replace, OutputLinks links) {
  const FileProbe target = probeOf(out, false);
  if (isStream(out)) {
    if (target.kind == FileKind::Regular) refuseSameFile(out, target, inputs, "input");
    return;
  }
  switch (target.kind) {
    case FileKind::Missing:  // a name that cannot be made fails, with its reason, when written
    case FileKind::Regular:
      break;
    case FileKind::Directory:
      failOn(out, systemErrorText(EISDIR));
    default:
      failOn(out, "is " + std::string(fileKindPhrase(target.kind)) +
                      ", not a regular file, and is never replaced (--force or not); - writes to standard output");
  }
  refuseStreamByName(out, target, " (--force or not); - writes to standard output");
  if (target.kind == FileKind::Regular) refuseSameFile(out, target, inputs, "input");
  if (const std::optional<std::string> link = symbolicLinkText(out)) {
    if (links == OutputLinks::Refuse)
      failOn(out, "is a symbolic link (to " + *link +
                      "); a data file is never written through a link or in place of one (--force or not): name "
                      "the file it points to");
    if (!replace) failOn(out, "is a symbolic link (--force replaces the link itself, never what it points to)");
    return;
  }
  if (target.kind == FileKind::Regular && !replace) failOn(out, "already exists (--force replaces it)");
}

void writeOutput(const std::string& out, std::string_view bytes, bool replace, OutputLock lock, Links links) {
  try {
    // A workstation checking and rewriting this file meanwhile waits, and
    // then sees that it changed.
    FileLock held;
    if (lock == OutputLock::Take && !isStream(out)) held = FileLock(out);
    if (isStream(out)) {
      writeStandardOutput(bytes);
    } else if (replace) {
      writeFileAtomically(out, bytes, links);
    } else if (!createFileAtomically(out, bytes)) {
      failOn(out, "already exists (--force replaces it)");
    }
  } catch (const FileError& e) {
    failOn(outputName(out), reasonOf(e));
  } catch (const ProgramEnd& e) {
    failOn(outputName(out), reasonOf(e));
  }
}

FileLock lockDataFile(const std::string& name, std::chrono::milliseconds wait) {
  try {
    return FileLock(name, wait);
  } catch (const ProgramEnd& e) {
    failOn(name, reasonOf(e));
  }
}

void checkDataFileToRewrite(const std::string& name, std::span<const std::string> inputs) {
  if (isStream(name)) throw ToolUsageError("the data file is rewritten, so it cannot be - (standard input)");
  const FileProbe p = probeFile(name);
  if (!p.exists())
    failOn(name, systemErrorText(p.systemError != 0 ? p.systemError : ENOENT) + " (import makes a new data file)");
  if (p.kind == FileKind::Directory) failOn(name, systemErrorText(EISDIR));
  if (p.kind != FileKind::Regular)
    failOn(name, "is " + std::string(fileKindPhrase(p.kind)) + ", not a regular file, and is never rewritten");
  refuseStreamByName(name, p, "");
  for (const std::string& in : inputs)
    if (p.sameFileAs(probeOf(in, true))) failOn(inputName(in), "is the data file itself");
}

}  // namespace qv
