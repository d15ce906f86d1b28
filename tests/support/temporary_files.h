// Test support: the temporary files a data-file write makes beside its file
// (".qvtmp-" names) - catching a writer the moment one appears, and listing
// those left in a directory.
#pragma once
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace qv::test {

inline constexpr const char* kTemporaryPrefix = ".qvtmp-";

// Watches `dir`, starts the write with `startWrite` (which gives the pid of
// the writer) and sends that pid `sig` as soon as a temporary file appears.
// The temporary's name, or "" if none appeared within `timeoutMs` (or the
// directory could not be watched). `startWrite` runs in every case.
inline std::string signalAtTemporary(const std::filesystem::path& dir, const std::function<pid_t()>& startWrite,
                                     int sig, int timeoutMs = 20000) {
  const int watch = ::inotify_init1(IN_CLOEXEC);
  const bool watching = watch >= 0 && ::inotify_add_watch(watch, dir.c_str(), IN_CREATE) >= 0;
  const pid_t pid = startWrite();
  std::string temporary;
  pollfd p{watch, POLLIN, 0};
  alignas(inotify_event) char buf[4096];
  while (watching && temporary.empty() && ::poll(&p, 1, timeoutMs) > 0) {
    const ssize_t n = ::read(watch, buf, sizeof buf);
    for (ssize_t at = 0; at < n && temporary.empty();) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buf + at);
      if (ev->len > 0 && std::string(ev->name).starts_with(kTemporaryPrefix)) {
        ::kill(pid, sig);
        temporary = ev->name;
      }
      at += static_cast<ssize_t>(sizeof(inotify_event) + ev->len);
    }
  }
  if (watch >= 0) ::close(watch);
  return temporary;
}

// The names of the temporary files in `dir`.
inline std::vector<std::string> temporariesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().starts_with(kTemporaryPrefix)) names.push_back(e.path().filename().string());
  return names;
}

}  // namespace qv::test
