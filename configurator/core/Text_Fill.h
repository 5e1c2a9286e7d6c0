#pragma once
// Catalogue texts with places for values: "%1" to "%9" stand for the values in order.
#include <string>
#include <string_view>
#include <vector>

std::string Fill_Text(std::string_view text, const std::vector<std::string>& values);
