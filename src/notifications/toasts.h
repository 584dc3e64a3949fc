#pragma once

#include "notifications/core/popuprules.h"
#include "session/actions.h"

#include <QWidget>

class QLabel;
class QPropertyAnimation;

namespace tdx {

class ClickLabel;

// A small borderless window that stays on top without taking the focus from the work in hand,
// and slides into the bottom-right corner of the primary screen's work area each time it shows.
class Toast : public QWidget {
    Q_OBJECT
public:
    Toast(const QString &title, QSize size, QWidget *parent = nullptr);

    // Places the window below the work area and slides it into its corner.
    void popUp();
    QPropertyAnimation *slide() const { return m_slide; }

protected:
    // A line of text across the window (a new label unless one is given).
    QLabel *line(const QString &objectName, int y, int height, QLabel *label = nullptr);

private:
    QPropertyAnimation *m_slide;
};

// TnalrimFrm: a new item in the notification feed. A click on either line opens where the kind
// leads.
class TnalrimFrm : public Toast {
    Q_OBJECT
public:
    explicit TnalrimFrm(QWidget *parent = nullptr);

    // show_form: the text for the kind, then placed and slid in.
    void show_form(const QString &kind, const QString &name);
    const notifications::ToastContent &content() const { return m_content; }

Q_SIGNALS:
    void clicked(const notifications::ToastContent &content);

private:
    notifications::ToastContent m_content;
};

// The ringing alert and the SMS alert: who is calling or writing. Their lines are filled by the
// call handling.
class AlertFrm : public Toast {
    Q_OBJECT
public:
    static constexpr QSize kSize{289, 249};

    AlertFrm(const QString &title, const QString &detailCaption, QWidget *parent = nullptr);

    // The lines with the picture's file; an empty picture keeps the one shown before.
    void setLines(const AlertLines &lines);

private:
    ClickLabel *m_picture;
    QLabel *m_number;
    QLabel *m_company;
    QLabel *m_detailCaption;
    QLabel *m_detail;
    QLabel *m_employee;
};

} // namespace tdx
