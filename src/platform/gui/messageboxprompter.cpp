/*
 * Shows prompts as modal QMessageBox dialogs. box builds the dialog; showMessage runs it with only
 * an OK button; ask runs it with OK and Cancel and maps the result to an Answer. The owner is held
 * through QPointer, which becomes null once its widget is destroyed, so the box is then shown
 * without a parent.
 */
#include "platform/gui/messageboxprompter.h"

#include <QMessageBox>

namespace tdx {

static QMessageBox::Icon boxIcon(Prompter::Icon icon) {
    switch (icon) {
    case Prompter::Icon::Information:
        return QMessageBox::Information;
    case Prompter::Icon::Warning:
        return QMessageBox::Warning;
    case Prompter::Icon::Error:
        return QMessageBox::Critical;
    case Prompter::Icon::Question:
        return QMessageBox::Question;
    case Prompter::Icon::None:
        break;
    }
    // Icon::None, and any value outside the enum, gives a box with no icon.
    return QMessageBox::NoIcon;
}

std::unique_ptr<QMessageBox> MessageBoxPrompter::box(const QString &text, const QString &caption,
                                                     Icon icon, bool question, QWidget *owner) {
    auto b = std::make_unique<QMessageBox>(
        boxIcon(icon), caption, QString(),
        question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, owner);
    b->setTextFormat(Qt::PlainText);
    b->setText(text);
    if (question)
        b->setDefaultButton(QMessageBox::Ok);
    return b;
}

void MessageBoxPrompter::showMessage(const QString &text, const QString &caption, Icon icon) {
    box(text, caption, icon, false, m_owner)->exec();
}

Prompter::Answer MessageBoxPrompter::ask(const QString &text, const QString &caption, Icon icon) {
    // Any result other than Ok, such as closing the box, counts as Cancel.
    return box(text, caption, icon, true, m_owner)->exec() == QMessageBox::Ok ? Answer::Ok
                                                                              : Answer::Cancel;
}

} // namespace tdx
