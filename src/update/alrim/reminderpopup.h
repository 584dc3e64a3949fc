#pragma once

#include <QStringList>
#include <QWidget>
#include <optional>

class QLabel;

// The reminder pop-up's window: a small window on top of the others telling the user that a
// scheduled appointment is near, with the reminder's key as the client passed it. It stays until
// its "확인" closes it.
class ReminderPopup : public QWidget {
public:
    explicit ReminderPopup(const QString &key, QWidget *parent = nullptr);

    // The bottom-right corner of the primary screen's work area, as the client's own pop-ups.
    void placeInCorner();

private:
    QLabel *m_detail = nullptr;
};

// What the program makes of its command line (the program's name first): the key, or nothing
// when the client passed none (then there is nothing to remind of and no window opens).
std::optional<QString> reminderKey(const QStringList &arguments);
