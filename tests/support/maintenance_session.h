// Test support: a recording session whose data file lives in a scratch
// directory and has been loaded, for the maintenance dialogues.
#pragma once
#include <string>
#include <vector>

#include "core/data_file.h"
#include "core/number_format.h"
#include "support/recording_session.h"
#include "support/temp_dir.h"

namespace qv::test {

struct MaintenanceSession {
  MaintenanceSession(const std::string& fileBytes, const std::vector<std::string>& answers) : r(answers) {
    s.days.dataFileName = dir.file("DJ.PRN");
    writeBytes(s.days.dataFileName, fileBytes);
    loadDataFile(s, fileBytes, {});
  }
  std::string fileBytes() const { return readBytes(s.days.dataFileName); }

  TempDir dir;
  RecordingSession r;
  Session& s = r.session;
};

// The six answers that enter `day` at the add-days questions.
inline std::vector<std::string> answersFor(const DayRow& day) {
  std::vector<std::string> out;
  for (float v : {day.date, day.high, day.low, day.close, day.advances, day.declines}) out.push_back(formatNumber(v));
  return out;
}

inline std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace qv::test
