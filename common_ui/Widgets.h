#pragma once
// Small helpers that the windows of both programs build their controls with.
#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

#include <initializer_list>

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

// Windows of a fixed layout give a control its width in pixels, and a translated caption or a
// larger font may need more. The width `control` needs to show its caption whole with its
// current font and style: the text and the style's margins for a button, the widest entry for
// a drop-down list, the size hint of a label or check box; its own width without a caption.
int Caption_Width(const QWidget* control);
// At least `width`, and as wide as the widest caption of `controls` needs.
int Fitting_Width(int width, std::initializer_list<const QWidget*> controls);
// Shows `text` in `label`, shortened in the middle with an ellipsis when it does not fit the
// label's width; the whole text is then the label's tooltip.
void Set_Elided_Text(QLabel* label, const QString& text);

// A picture button without a frame of its own (the title buttons): it draws a focus mark
// while it has the keyboard focus, which a flat button otherwise never shows.
class Picture_Button : public QPushButton {
    Q_OBJECT
public:
    explicit Picture_Button(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
