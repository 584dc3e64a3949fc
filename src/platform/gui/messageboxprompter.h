#pragma once

#include "platform/prompter.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace tdx {

class MessageBoxPrompter final : public Prompter {
public:
    explicit MessageBoxPrompter(QWidget *owner = nullptr) : m_owner(owner) {}
    void setOwner(QWidget *owner) { m_owner = owner; }

    Answer ask(const QString &text, const QString &caption, Icon icon) override;

    // The box either shows, not yet shown: its text is shown as typed, never as rich text (a
    // message may carry a service's or a customer's words).
    static std::unique_ptr<QMessageBox> box(const QString &text, const QString &caption, Icon icon,
                                            bool question, QWidget *owner);

protected:
    void showMessage(const QString &text, const QString &caption, Icon icon) override;

private:
    QPointer<QWidget> m_owner;
};

} // namespace tdx
