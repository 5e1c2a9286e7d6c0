#pragma once
// Small helpers that the windows of both programs build their controls with.
#include <QLabel>
#include <QRect>
#include <QString>

// `widget` with its control name as objectName, by which tests and screenshots find it.
template <class W>
W* Named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

// A new control of type W in `parent`, named and placed (left, top, width, height): what a
// window of fixed layout does for each of its controls.
template <class W>
W* New_Control(QWidget* parent, const QString& name, const QRect& geometry)
{
    W* widget = Named(new W(parent), name);
    widget->setGeometry(geometry);
    return widget;
}

// A plain-text label: its texts come from language files or the user and are never markup.
QLabel* Text_Label(QWidget* parent, const QString& name);
QLabel* Text_Label(QWidget* parent, const QString& name, const QRect& geometry);

// A label that reacts to a click, as a link or a picture button does.
class Clickable_Label : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Moves a window to the middle of the screen it is on.
void Center_On_Screen(QWidget* window);
