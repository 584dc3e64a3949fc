/*
 * Wires the console feature's links and windows. links() gives strip entries that open console
 * pages in the desktop browser and a login view entry that opens user management; the statistics,
 * directions and update-notes windows are made on first use and deleted in shutdown, which the
 * destructor also runs. m_browsers builds the embedded browser for the directions window. Update
 * notes show once per version: a marker file for the version is written when the notes window
 * closes, and while it exists the notes are not shown again.
 */
#include "console/consolefeature.h"

#include "console/core/consolerules.h"
#include "console/directionfrm.h"
#include "console/statfrm.h"
#include "console/updatefrm.h"
#include "platform/desktop.h"
#include "platform/web/webenginebrowser.h"
#include "service/textutil.h"
#include "session/appcontext.h"
#include "session/pending.h"
#include "session/version.h"

#include <QApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

namespace tdx {

ConsoleFeature::ConsoleFeature(AppContext &ctx, QObject *parent)
    : QObject(parent), m_ctx(ctx), m_browsers([&ctx](QWidget *parent) -> EmbeddedBrowser * {
          // The service's pages are trusted as its requests are: the hosts' CA besides the
          // system's.
          return WebEngineBrowser::create(parent, ctx.hosts().trustedCertificates());
      }) {}

ConsoleFeature::~ConsoleFeature() {
    shutdown();
}

QList<LinkContribution> ConsoleFeature::links() {
    using Place = LinkContribution::Place;
    // Makes a click handler for one page class, captured by value.
    auto page = [this](const QString &pageClass) {
        return [this, pageClass](const LinkClick &) { openConsolePage(pageClass); };
    };
    // The "\r\n" in the labels splits them over two lines.
    return {{Place::Strip, 0, QStringLiteral("workHistoryLink"), QStringLiteral("업무\r\n히스토리"),
             page(pageclass::WorkHistory)},
            {Place::Strip, 1, QStringLiteral("consultLink"), QStringLiteral("1:1상담"),
             page(pageclass::OneOnOne)},
            {Place::Strip, 2, QStringLiteral("errorLink"), QStringLiteral("오류\r\n 건의사항"),
             page(pageclass::ErrorHistory)},
            {Place::LoginView, 0, QStringLiteral("userManagementLink"),
             QStringLiteral("사용자관리"),
             [this](const LinkClick &c) { openUserManagement(c.accountId, c.password); }}};
}

void ConsoleFeature::firstActivation() {
    // The update notes are checked on the first activation.
    showUpdateNotes();
}

void ConsoleFeature::sessionEnded() {
    // The directions page is the previous office's.
    if (m_directions)
        m_directions->deleteLater();
}

void ConsoleFeature::shutdown() {
    // The windows are top-level widgets without a parent: they go with the feature.
    delete m_stat;
    m_stat = nullptr;
    delete m_directions;
    delete m_update;
}

TDirectionFrm *ConsoleFeature::directions() const {
    return m_directions;
}
TupdateFrm *ConsoleFeature::updateNotes() const {
    return m_update;
}

void ConsoleFeature::openConsolePage(const QString &pageClass) {
    m_ctx.launcher.openUrl(m_ctx.consoleLink(pageClass));
}

TstatFrm *ConsoleFeature::statistics() {
    if (!m_stat) {
        // Made on first use; chosen is connected only here, so repeated showings do not connect it
        // twice.
        m_stat = new TstatFrm;
        connect(m_stat, &TstatFrm::chosen, this, &ConsoleFeature::openConsolePage);
    }
    return m_stat;
}

void ConsoleFeature::showStatistics(const QRect &item) {
    TstatFrm *stat = statistics();
    // The screen under the item's centre, else the primary one; with neither an empty rectangle
    // goes to besideItem.
    const QScreen *screen = QGuiApplication::screenAt(item.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    stat->move(console::besideItem(item, stat->size(), screen ? screen->geometry() : QRect()));
    // Raised and then shown so it appears above the window it was opened from.
    stat->raise();
    stat->show();
}

void ConsoleFeature::closeStatistics() {
    if (m_stat)
        m_stat->hide();
}

void ConsoleFeature::openUserManagement(const QString &accountId, const QString &password) {
    m_ctx.launcher.openUrl(m_ctx.hosts().service(Hosts::Scheme::Https,
                                                 console::userManagementPath(accountId, password)));
}

void ConsoleFeature::openDirections(const QString &number) {
    m_ctx.service.guard(QStringLiteral("DirectionFrm"), QStringLiteral("FormShow"), [&] {
        if (!m_directions)
            m_directions = new TDirectionFrm(m_browsers);
        // The page carries no password: it stays on plain HTTP, as the service serves it.
        const QString path = console::directionsPath(number, m_ctx.session.officeId);
        // An empty path gives an empty URL; the active window goes along with it.
        m_directions->showPage(path.isEmpty() ? QUrl()
                                              : m_ctx.hosts().service(Hosts::Scheme::Http, path),
                               QApplication::activeWindow());
    });
}

void ConsoleFeature::showUpdateNotes() {
    m_ctx.service.guard(QStringLiteral("updateFrm"), QStringLiteral("FormShow"), [&] {
        const QString version = QString::fromLatin1(kVersionText);
        const QString marker = m_ctx.file(console::notesMarker(version));
        // The marker for this version exists, so the notes were already shown.
        if (QFileInfo::exists(marker))
            return;
        QString notes = text::readFile(m_ctx.file(QStringLiteral("txt/update.txt")));
        // Windows line ends become LF before the emptiness check and indenting.
        notes.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        // An installation without notes has nothing to show; the marker waits for notes.
        if (notes.trimmed().isEmpty())
            return;
        if (!m_update) {
            m_update = new TupdateFrm;
            // Connected once, when the window is made; a marker that cannot be written is
            // reported, and since it is missing the notes show again next time.
            connect(m_update, &TupdateFrm::closed, this, [this, marker] {
                if (!console::markNotesShown(marker))
                    m_ctx.service.fail(QStringLiteral("updateFrm"), QStringLiteral("FormClose"),
                                       marker + QStringLiteral(" not written"));
            });
        }
        m_update->setNotes(console::indentNotes(notes));
        m_update->show();
        m_update->raise();
    });
}

} // namespace tdx
