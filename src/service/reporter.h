#pragma once

#include "service/serviceclient.h"

#include <QString>
#include <utility>

namespace tdx {

// The exception report of one form: every label it reports is filed under the form's name, so
// the name is written once, where the reporter is made.
class Reporter {
public:
    Reporter(ServiceClient &service, QString form) : m_service(service), m_form(std::move(form)) {}

    // The main window's form: its views and tabs, the line and the channel report under it.
    static QString mainForm() { return QStringLiteral("mainFrm"); }

    const QString &form() const { return m_form; }
    void report(const QString &label, const QString &state) const {
        m_service.report(m_form, label, state);
    }
    void fail(const QString &label, const QString &message) const {
        m_service.fail(m_form, label, message);
    }
    // Runs a handler, reporting what it throws; true when it ran through.
    template <typename F> bool guard(const QString &label, F &&handler) const {
        return m_service.guard(m_form, label, std::forward<F>(handler));
    }

private:
    ServiceClient &m_service;
    QString m_form;
};

} // namespace tdx
