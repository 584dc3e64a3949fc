#pragma once

#include <QString>
#include <vector>

namespace tdx {

// Message boxes and OK/Cancel questions. The real adapter shows QMessageBox; tests record the
// exact text, caption and icon and answer questions from a queue.
class Prompter {
public:
    enum class Icon { None, Information, Warning, Error, Question };
    enum class Answer { Ok, Cancel };

    virtual ~Prompter() = default;
    // A message box, shown at once unless held (below).
    void message(const QString &text, const QString &caption, Icon icon = Icon::None) {
        if (m_holds > 0) {
            m_held.push_back({text, caption, icon});
            return;
        }
        showMessage(text, caption, icon);
    }
    virtual Answer ask(const QString &text, const QString &caption, Icon icon = Icon::Question) = 0;

    bool confirm(const QString &text, const QString &caption, Icon icon = Icon::Question) {
        return ask(text, caption, icon) == Answer::Ok;
    }

    // While held, message boxes wait and the last release shows them in order: code that must
    // not stand still while the user reads a box (a line event's handler, with the events behind
    // it) holds them. Questions cannot wait: they need their answer.
    void hold() { ++m_holds; }
    void release() {
        if (m_holds > 0 && --m_holds > 0)
            return;
        // A box shown here may let code run that holds and releases again: it takes its turn
        // from the same list.
        while (m_holds == 0 && !m_held.empty()) {
            const Held h = m_held.front();
            m_held.erase(m_held.begin());
            showMessage(h.text, h.caption, h.icon);
        }
    }

protected:
    virtual void showMessage(const QString &text, const QString &caption, Icon icon) = 0;

private:
    struct Held {
        QString text;
        QString caption;
        Icon icon;
    };
    int m_holds = 0;
    std::vector<Held> m_held;
};

} // namespace tdx
