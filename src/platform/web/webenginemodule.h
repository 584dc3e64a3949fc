#pragma once

#include "platform/web/webengineview.h"

#include <QLibrary>
#include <QString>
#include <QStringList>

namespace tdx {

// Loads the web-engine module (tandrivox-web) the first time a page is asked for, and makes its
// views. A module that cannot be loaded is tried once and its reason kept: the program goes on
// without service pages and never crashes for it.
class WebEngineModule {
public:
    // Tries the files in order; the first that loads is used.
    explicit WebEngineModule(QStringList candidates);
    WebEngineModule(const WebEngineModule &) = delete;
    WebEngineModule &operator=(const WebEngineModule &) = delete;

    // The program's own: beside the executable (a build or a portable install), then the folder
    // the package installs it to.
    static WebEngineModule &shared();
    static QStringList defaultCandidates(const QString &programDir);
    static QString fileName();

    // A new view, or null with error() telling why.
    WebEngineView *create(QWidget *parent, const WebEngineView::Handlers &handlers);
    bool load();
    bool loaded() const { return m_create != nullptr; }
    QString error() const { return m_error; }
    // The error the first time it is asked for, and empty after: a missing module is told once,
    // not for every page.
    QString untoldError();
    QString path() const { return m_path; }

private:
    QStringList m_candidates;
    bool m_tried = false;
    TdxWebEngineCreate m_create = nullptr;
    QString m_error;
    QString m_path;
    bool m_told = false;
};

} // namespace tdx
