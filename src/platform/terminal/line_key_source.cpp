// Reading answer lines from a file or pipe.
#include "platform/terminal/line_key_source.h"

#include <errno.h>
#include <unistd.h>

#include "platform/common/cp437.h"
#include "platform/common/program_end.h"

namespace qv {

bool LineKeySource::readLine() {
  for (;;) {
    const size_t lf = buffer_.find('\n');
    if (lf != std::string::npos || (ended_ && !buffer_.empty())) {
      std::string line = buffer_.substr(0, lf);
      buffer_.erase(0, lf == std::string::npos ? buffer_.size() : lf + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // Tabs stay (answers may hold them); other control bytes are not typed text.
      for (char c : utf8ToCp437(line)) {
        const auto b = static_cast<uint8_t>(c);
        if (b >= 0x20 || b == '\t') keys_.push_back(Key{Key::Kind::Char, b});
      }
      keys_.push_back(Key{Key::Kind::Enter, 0});
      return true;
    }
    if (ended_) return false;
    char buf[4096];
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) buffer_.append(buf, static_cast<size_t>(n));
    else if (n < 0 && errno == EINTR) continue;
    else ended_ = true;  // end of input, or a read error: no more answers either way
  }
}

Key LineKeySource::nextKey() {
  if (keys_.empty() && !readLine()) throw ProgramEnd{EndReason::EndOfInput, {}};
  const Key k = keys_.front();
  keys_.pop_front();
  return k;
}

}  // namespace qv
