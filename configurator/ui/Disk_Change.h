#pragma once
// The question an editor asks when its file was written by another window or program after
// the editor read it: nothing is overwritten without the user's word.
#include "App_Context.h"

#include <string>

class QWidget;

enum class Disk_Change_Answer { Reload, Overwrite, Cancel };

Disk_Change_Answer Ask_Changed_On_Disk(QWidget* parent, const App_Context& app, const std::string& file);
