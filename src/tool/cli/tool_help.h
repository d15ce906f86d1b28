// The help texts of the companion command.
#pragma once
#include <string_view>

namespace qv {

std::string_view toolHelp();
std::string_view importHelp();
std::string_view appendHelp();
std::string_view exportHelp();
std::string_view pngHelp();
std::string_view seriesHelp();
std::string_view chartHelp();

}  // namespace qv
