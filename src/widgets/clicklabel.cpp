/*
 * Keeps label text plain. setPicture falls back to text when the file gives no image. The mouse
 * handlers emit rightPressed on a right press and clicked on a left release inside the label, then
 * pass each event on to QLabel.
 */
#include "widgets/clicklabel.h"

#include <QMouseEvent>

namespace tdx {

QLabel *plainLabel(QWidget *parent, const QString &text) {
    auto *l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}

void ClickLabel::setPicture(const QString &file, const QString &fallback) {
    // The path is kept even when loading fails, so picture() returns the path that was asked for.
    m_picture = file;
    const QPixmap pix(file);
    if (pix.isNull()) {
        setText(fallback);
        return;
    }
    setPixmap(pix);
}

void ClickLabel::mousePressEvent(QMouseEvent *e) {
    if (e->button() == Qt::RightButton)
        Q_EMIT rightPressed();
    QLabel::mousePressEvent(e);
}

void ClickLabel::mouseReleaseEvent(QMouseEvent *e) {
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT clicked();
    QLabel::mouseReleaseEvent(e);
}

ClickLabel *ClickLabel::link(const QString &text, const QString &name, QWidget *parent) {
    auto *l = new ClickLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

} // namespace tdx
