#include "Widgets.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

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
