#pragma once
// The answer of the maker's version service and what it means for this program.
#include "Project_Version.h"

#include <string>
#include <string_view>

inline constexpr const char* Version_SW_Code = "DU20958";
inline constexpr const char* Program_Version = Project_Version; // "2.000": what the service compares
inline constexpr const char* No_Version_Answer = "VER. 0.000";
inline constexpr int First_Check_Interval_Ms = 60000;
inline constexpr int Later_Check_Interval_Ms = 7200000;
inline constexpr const char* Version_Query_Path = "/home/download/GetversionSW.asp?nomesw=";
inline constexpr const char* Download_Page_Path = "/Home/download/download.asp#VI20958";
inline constexpr const char* Home_Page_Path = "/HOME/default.asp?frompg=DU20958";
inline constexpr const char* Default_Site = "https://www.vardelo.com";
inline constexpr const char* Http_Accept = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
inline constexpr const char* Http_User_Agent = "Mozilla/3.0 (compatible; Indy Library)";
inline constexpr int Version_Timeout_Ms = 10000;
inline constexpr int Version_Answer_Cap = 4096; // bytes; a longer answer is not a version

// The maker's site: STRUTTOR_SITE when set and not empty, else the built-in address.
std::string Maker_Site();
std::string Version_Query_Address();
std::string Download_Page_Address();
std::string Home_Page_Address();

// "VER. 2.013" -> 2013; -1 when the part after the first blank is shorter than five
// characters or its first, third, fourth and fifth characters are not four digits.
int Conv_Version(std::string_view Ver_str);

// True exactly when the answer names a version higher than this program's.
bool Is_Newer_Version(std::string_view answer);
