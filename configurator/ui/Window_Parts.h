#pragma once
// Pieces that several of the configurator's windows share: the title panel with the software
// code, and the drawn pictures of the title buttons and the logo.
#include "Widgets.h"

#include <QPixmap>

// A panel across the top of a window: `L_SW_Code` (large, grey) and a description label
// `L_SW_Desc` below it. Returns the panel; both labels are found by name.
QWidget* Title_Panel(QWidget* parent, const QString& sw_code, int width);
// Gives a title panel, and its labels, the window's new width.
void Resize_Title_Panel(QWidget* panel, int width);

// A link label: shows `text` as a link to `url`; both are escaped.
QString Link_Html(const QString& url, const QString& text);

enum class Picture { Info, Options, Close, Logo };
QPixmap Draw_Picture(Picture which, int size);

// A modal window of fixed client size.
void Fix_Client_Size(QWidget* window, int width, int height);
