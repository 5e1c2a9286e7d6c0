/*
 * Helpers that build and size the controls of fixed-layout windows: named plain-text labels, a
 * label that emits clicked(), centering a window, and widths that fit translated captions.
 * Set_Elided_Text shortens a text to a label's width and moves the whole text to the tooltip.
 * Picture_Button draws a focus mark for its flat button.
 */
#include "Widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QPen>
#include <QStyleOption>

#include <algorithm>

QLabel* Text_Label(QWidget* parent, const QString& name)
{
    auto* label = Named(new QLabel(parent), name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLabel* Text_Label(QWidget* parent, const QString& name, const QRect& geometry)
{
    QLabel* label = Text_Label(parent, name);
    label->setGeometry(geometry);
    return label;
}

void Clickable_Label::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // A release outside the label, after dragging away, does not count as a click, as with a
    // button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit clicked();
    }
}

void Center_On_Screen(QWidget* window)
{
    const QScreen* screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}

int Caption_Width(const QWidget* control)
{
    const QStyle* style = control->style();
    // Checked before QAbstractButton, which a push button also is, so that its width comes without
    // the style's minimum button width.
    if (const auto* button = qobject_cast<const QPushButton*>(control)) {
        if (button->text().isEmpty()) return control->width();
        QStyleOptionButton option;
        option.initFrom(button);
        int width = button->fontMetrics().horizontalAdvance(button->text());
        if (!button->icon().isNull()) width += button->iconSize().width() + 4;
        // What the style puts around a button's contents, without its minimum width.
        return width + 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
               2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    }
    if (const auto* list = qobject_cast<const QComboBox*>(control)) {
        int widest = 0;
        for (int i = 0; i < list->count(); ++i)
            widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->itemText(i)));
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        // sizeFromContents adds the frame and the arrow to the widest entry.
        return style->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(widest, list->fontMetrics().height()), list)
            .width();
    }
    if (const auto* label = qobject_cast<const QLabel*>(control)) {
        // A word-wrapped or empty label keeps its own width.
        if (label->wordWrap() || label->text().isEmpty()) return control->width();
        return label->sizeHint().width();
    }
    if (const auto* box = qobject_cast<const QAbstractButton*>(control)) {
        if (box->text().isEmpty()) return control->width();
        return box->sizeHint().width();
    }
    return control->width();
}

int Fitting_Width(int width, std::initializer_list<const QWidget*> controls)
{
    // Example: a width of 80 with captions needing 72 and 95 gives 95.
    for (const QWidget* control : controls) width = std::max(width, Caption_Width(control));
    return width;
}

void Set_Elided_Text(QLabel* label, const QString& text)
{
    const QMargins m = label->contentsMargins();
    // Example: a width of 200 with no contents margins, margin 2 and frame 1 leaves 194 pixels.
    const int room = label->width() - m.left() - m.right() - 2 * label->margin() - 2 * label->frameWidth();
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideMiddle, room);
    label->setText(shown);
    // The tooltip is set only when the text was shortened; otherwise an empty tooltip clears any
    // earlier one.
    label->setToolTip(shown == text ? QString() : text);
}

Picture_Button::Picture_Button(QWidget* parent) : QPushButton(parent)
{
    // A flat button has no frame of its own, which is why paintEvent draws the focus mark itself.
    setFlat(true);
}

void Picture_Button::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    // Keyboard focus only, as the style marks every other button.
    if (!hasFocus() || !window()->testAttribute(Qt::WA_KeyboardFocusChange)) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
    // An inset of 1.5 keeps the 2-pixel pen inside the button's rectangle.
    painter.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
}
