#include "platform/web/webenginemodule.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>

#ifndef TDX_WEB_MODULE_INSTALL_DIR
#define TDX_WEB_MODULE_INSTALL_DIR "../lib/tandrivox"
#endif

// Qt's own setter of the context every OpenGL context of the program shares (exported by Qt
// Gui, declared in its private headers only). The web engine sets it up this way itself when it
// is loaded before the application object exists.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace tdx {

namespace {

// The engine draws its pages through a context shared with the program's windows, made before
// the engine is loaded. Made here, at the first page, and not by setting
// Qt::AA_ShareOpenGLContexts before the application starts: that makes the application create
// the context at once, and on an X desktop it loads the OpenGL driver (about 60 MB more at the
// login view, measured under Xvfb with Mesa) whether or not a page is ever shown.
QOpenGLContext *ourShareContext = nullptr;

void dropShareContext() {
    qt_gl_set_global_share_context(nullptr);
    delete ourShareContext;
    ourShareContext = nullptr;
}

void shareOpenGlContexts() {
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication *>(qApp))
        return;
    ourShareContext = new QOpenGLContext;
    ourShareContext->create();
    qt_gl_set_global_share_context(ourShareContext);
    qAddPostRoutine(dropShareContext);
}

} // namespace

WebEngineModule::WebEngineModule(QStringList candidates) : m_candidates(std::move(candidates)) {}

QString WebEngineModule::fileName() {
#ifdef Q_OS_WIN
    return QStringLiteral("tandrivox-web.dll");
#else
    return QStringLiteral("tandrivox-web.so");
#endif
}

QStringList WebEngineModule::defaultCandidates(const QString &programDir) {
    const QDir dir(programDir);
    return {
        dir.filePath(fileName()),
        QDir::cleanPath(dir.filePath(QStringLiteral(TDX_WEB_MODULE_INSTALL_DIR "/") + fileName()))};
}

WebEngineModule &WebEngineModule::shared() {
    static WebEngineModule module(defaultCandidates(QCoreApplication::applicationDirPath()));
    return module;
}

bool WebEngineModule::load() {
    if (m_tried)
        return loaded();
    m_tried = true;
    QStringList reasons;
    for (const QString &candidate : std::as_const(m_candidates)) {
        if (!QFileInfo::exists(candidate)) {
            reasons << QStringLiteral("%1: not found").arg(candidate);
            continue;
        }
        shareOpenGlContexts();
        // Never unloaded: the engine cannot be started twice in one process.
        QLibrary library(candidate);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        if (!library.load()) {
            reasons << library.errorString();
            continue;
        }
        auto create = reinterpret_cast<TdxWebEngineCreate>(library.resolve(TDX_WEB_ENGINE_ENTRY));
        if (!create) {
            reasons << QStringLiteral("%1: no %2 (a module of another version)")
                           .arg(candidate, QLatin1String(TDX_WEB_ENGINE_ENTRY));
            continue;
        }
        m_create = create;
        m_path = candidate;
        m_error.clear();
        return true;
    }
    m_error = QStringLiteral("the web engine module %1 cannot be loaded (%2)")
                  .arg(fileName(), reasons.join(QStringLiteral("; ")));
    return false;
}

QString WebEngineModule::untoldError() {
    if (m_told || m_error.isEmpty())
        return {};
    m_told = true;
    return m_error;
}

WebEngineView *WebEngineModule::create(QWidget *parent, const WebEngineView::Handlers &handlers) {
    if (!load())
        return nullptr;
    return m_create(parent, &handlers);
}

} // namespace tdx
