/*
 * Builds window pieces shared by several windows: a title panel with two labels found by name,
 * escaped link HTML, and pictures painted on a transparent square pixmap. Every drawing coordinate
 * is a fraction of the side, so one routine serves any size.
 */
#include "Window_Parts.h"

#include <QPainter>
#include <QPainterPath>

QWidget* Title_Panel(QWidget* parent, const QString& sw_code, int width)
{
    auto* panel = New_Control<QWidget>(parent, "P_Title", {0, 0, width, 56});
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF8));
    panel->setPalette(pal);
    QLabel* code = Text_Label(panel, "L_SW_Code", {12, 4, width - 24, 30});
    code->setText(sw_code);
    QFont f = code->font();
    f.setPointSize(18);
    f.setBold(true);
    code->setFont(f);
    code->setStyleSheet("color: #7a7f85;");
    // The description sits at y 34, just under the code label (4 + 30), inside the 56-pixel panel;
    // its text is set later through its name.
    Text_Label(panel, "L_SW_Desc", {12, 34, width - 24, 18});
    return panel;
}

void Resize_Title_Panel(QWidget* panel, int width)
{
    panel->resize(width, panel->height());
    // Every QLabel under the panel gets width minus 24, the same 12-pixel margin on each side that
    // Title_Panel used; findChildren also finds labels nested deeper.
    for (QLabel* label : panel->findChildren<QLabel*>()) label->resize(width - 24, label->height());
}

QString Link_Html(const QString& url, const QString& text)
{
    // Escaping the url keeps a quote in it from closing the href attribute, and escaping the text
    // keeps any markup in it from being rendered.
    return "<a href=\"" + url.toHtmlEscaped() + "\">" + text.toHtmlEscaped() + "</a>";
}

QPixmap Draw_Picture(Picture which, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The disc is inset 8% on every side: for size 32 it starts at 2.56 with side 26.88.
    const QRectF disc(s * 0.08, s * 0.08, s * 0.84, s * 0.84);
    switch (which) {
    case Picture::Info: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x6f, 0xb5));
        p.drawEllipse(disc);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(s * 0.44, s * 0.22, s * 0.12, s * 0.12));
        p.drawRoundedRect(QRectF(s * 0.44, s * 0.40, s * 0.12, s * 0.38), s * 0.03, s * 0.03);
        break;
    }
    case Picture::Options: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x4a, 0x55, 0x60));
        p.drawRoundedRect(disc, s * 0.18, s * 0.18);
        // The three tracks sit at 30%, 50% and 70% of the height, and each knob sits at its own x,
        // so the sliders look set to different values.
        const qreal ys[3] = {0.30, 0.50, 0.70};
        const qreal xs[3] = {0.62, 0.36, 0.54};
        for (int i = 0; i < 3; ++i) {
            p.setBrush(QColor(0xdd, 0xe3, 0xe8));
            p.drawRoundedRect(QRectF(s * 0.22, s * (ys[i] - 0.03), s * 0.56, s * 0.06), s * 0.03, s * 0.03);
            p.setBrush(QColor(0xf0, 0xa0, 0x30));
            p.drawEllipse(QPointF(s * xs[i], s * ys[i]), s * 0.07, s * 0.07);
        }
        break;
    }
    case Picture::Close: {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xc6, 0x33, 0x2e));
        p.drawEllipse(disc);
        QPen pen(Qt::white, s * 0.09, Qt::SolidLine, Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(s * 0.34, s * 0.34), QPointF(s * 0.66, s * 0.66));
        p.drawLine(QPointF(s * 0.66, s * 0.34), QPointF(s * 0.34, s * 0.66));
        break;
    }
    case Picture::Logo: {
        // Two boxes joined by a bus line: a converter between two networks.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1f, 0x6f, 0xb5));
        p.drawRoundedRect(QRectF(s * 0.04, s * 0.04, s * 0.92, s * 0.92), s * 0.16, s * 0.16);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(s * 0.14, s * 0.30, s * 0.26, s * 0.40), s * 0.05, s * 0.05);
        p.drawRoundedRect(QRectF(s * 0.60, s * 0.30, s * 0.26, s * 0.40), s * 0.05, s * 0.05);
        p.setPen(QPen(QColor(0xf0, 0xa0, 0x30), s * 0.06, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * 0.40, s * 0.42), QPointF(s * 0.60, s * 0.42));
        p.drawLine(QPointF(s * 0.40, s * 0.58), QPointF(s * 0.60, s * 0.58));
        break;
    }
    }
    return pm;
}

void Fix_Client_Size(QWidget* window, int width, int height)
{
    window->setFixedSize(width, height);
}
