/*
 * Keeps one widget per pop-up kind, plus the main window, strip width and list needed to place
 * them, and turns a screen anchor into a position through placePopup. place() closes every pop-up
 * before showing one and stores its anchor relative to the window, and follow() rebuilds that
 * anchor from the window's new position.
 */
#include "widgets/popuphost.h"

#include <QGuiApplication>
#include <QScreen>

namespace tdx {

PopupHost::PopupHost(QObject *parent) : QObject(parent) {}

void PopupHost::setPopup(PopupKind kind, QWidget *popup) {
    m_popups[int(kind)] = popup;
}

void PopupHost::setFrame(QWidget *window, int leftStripWidth) {
    m_window = window;
    m_stripWidth = leftStripWidth;
}

PopupFrame PopupHost::frame() const {
    PopupFrame f{};
    QScreen *s = m_window ? m_window->screen() : nullptr;
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (s)
        f.screen = s->size();
    // Without a window only the screen size is known; the strip width and list top stay zero.
    if (!m_window)
        return f;
    f.leftStripWidth = m_stripWidth;
    if (m_list)
        f.listTop = m_list->mapTo(m_window, QPoint(0, 0)).y();
    return f;
}

QPoint PopupHost::positionFor(PopupKind kind, const QRect &anchor) const {
    const PopupFrame f = frame();
    QWidget *p = m_popups[int(kind)];
    // The rule counts from the list area: its x past the left strip, its y below the list's top.
    PopupAnchor a;
    a.x = anchor.left() - f.leftStripWidth;
    a.y = anchor.top() - f.listTop;
    a.anchorWidth = anchor.width();
    a.groupButtonWidth = anchor.width();
    return placePopup(kind, a, p ? p->size() : QSize(), f);
}

void PopupHost::place(PopupKind kind, const QRect &anchor) {
    closeAll();
    QWidget *p = m_popups[int(kind)];
    if (!p)
        return;
    // An anchor at (500,300) with the window at (100,50) is stored as (400,250); after the window
    // moves to (150,50), follow() places it from (550,300).
    m_anchor[int(kind)] = anchor.translated(m_window ? -m_window->pos() : QPoint());
    p->move(positionFor(kind, anchor));
    p->raise();
    p->show();
}

bool PopupHost::isOpen(PopupKind kind) const {
    QWidget *p = m_popups[int(kind)];
    return p && p->isVisible();
}

void PopupHost::close(PopupKind kind) {
    if (QWidget *p = m_popups[int(kind)])
        p->hide();
}

void PopupHost::closeAll() {
    for (const QPointer<QWidget> &p : m_popups)
        if (p && p->isVisible())
            p->hide();
}

void PopupHost::follow() {
    // Only the first open one in this order is moved, then the loop ends.
    for (PopupKind kind : {PopupKind::DiallingList, PopupKind::RecipientPicker}) {
        if (!isOpen(kind))
            continue;
        const QRect anchor = m_anchor[int(kind)].translated(m_window ? m_window->pos() : QPoint());
        m_popups[int(kind)]->move(positionFor(kind, anchor));
        return;
    }
}

} // namespace tdx
