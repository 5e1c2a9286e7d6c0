#pragma once
// Pieces that several windows share: a label that reacts to a click, the title panel with
// the software code, and the drawn pictures of the title buttons and the logo.
#include <QLabel>
#include <QPixmap>

class Clickable_Label : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// A plain-text label: catalogue texts come from language files and are never markup.
QLabel* Text_Label(QWidget* parent, const char* object_name);

// A panel across the top of a window: `L_SW_Code` (large, grey) and a description label
// `L_SW_Desc` below it. Returns the panel; both labels are found by name.
QWidget* Title_Panel(QWidget* parent, const QString& sw_code, int width);

// A link label: shows `text` as a link to `url`; both are escaped.
QString Link_Html(const QString& url, const QString& text);

enum class Picture { Info, Options, Close, Logo };
QPixmap Draw_Picture(Picture which, int size);

// A modal window of fixed client size, centred on the screen.
void Fix_Client_Size(QWidget* window, int width, int height);
void Center_On_Screen(QWidget* window);
