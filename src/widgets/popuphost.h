#pragma once

#include "session/popupplacement.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace tdx {

// The main view's four small pop-ups (dialling list, recipient picker, context menu, group
// pop-up): at most one shows at a time, placed beside the control that opened it, and the
// dialling list or the picker follows the main window when it is dragged.
class PopupHost : public QObject {
    Q_OBJECT
public:
    explicit PopupHost(QObject *parent = nullptr);

    // The pop-up window of a kind (its feature creates it and keeps it).
    void setPopup(PopupKind kind, QWidget *popup);
    QWidget *popup(PopupKind kind) const { return m_popups[int(kind)]; }

    // Where the main view is: the window and its left strip's width (the main window tells),
    // and the list the pop-ups are placed along (the customers tab tells).
    void setFrame(QWidget *window, int leftStripWidth);
    void setListArea(QWidget *list) { m_list = list; }
    // The user started to drag the main window: what belongs to the list closes.
    void windowDragStarted() { Q_EMIT dragStarted(); }

    // Closes the others and shows this one beside the anchor (a rectangle on the screen).
    void place(PopupKind kind, const QRect &anchor);
    bool isOpen(PopupKind kind) const;
    void close(PopupKind kind);
    void closeAll();
    // After the main window moved: a visible dialling list (or else picker) is placed again.
    void follow();

Q_SIGNALS:
    void dragStarted();

private:
    PopupFrame frame() const;
    QPoint positionFor(PopupKind kind, const QRect &anchor) const;

    QPointer<QWidget> m_popups[4];
    QPointer<QWidget> m_window;
    QPointer<QWidget> m_list;
    int m_stripWidth = 0;
    QRect m_anchor[4]; // relative to the window's top-left, so it moves with it
};

} // namespace tdx
