// The reminder pop-up: alrim <key>. The client starts it when one of the day's reminders falls
// due, with the reminder's key as its one argument; it shows the window until the user closes
// it. Exit code 2 without a key.
#include "reminderpopup.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    const std::optional<QString> key = reminderKey(app.arguments());
    if (!key)
        return 2;
    ReminderPopup window(*key);
    window.placeInCorner();
    window.show();
    return app.exec();
}
