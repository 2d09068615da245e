#pragma once
// Asset and key names built from a printf pattern and a number ("QRVN_031020_LVL_Lvl%d.png").
#include <string>

std::string FormatName(const char* pattern, int n);
