/*
 * Test rig that builds the client against an office simulator and fakes, then drives it. It
 * exposes login, timers, the simulator's journal, the day's log and key-level typing. Construct
 * it, call start() to create and show the main window, then use login and the helpers.
 */
#include "support/client/clientrig.h"

#include "customers/customersfeature.h"
#include "customers/uploadfrm.h"
#include "mainwindow/mainfrm.h"
#include "service/codec.h"
#include "support/client/titlepage.h"
#include "telephony/telephonyfeature.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

namespace tdx::test {

// Options differing from the defaults only in the number of customers.
static officesim::Options withCustomers(int customers) {
    officesim::Options o;
    o.customers = customers;
    return o;
}

ClientRig::ClientRig(int customers, ImsLibrary *ims) : ClientRig(withCustomers(customers), ims) {}

// lgu's initializer reads sim's line port, so it depends on sim being initialized first, which for
// member initializers follows declaration order. A null ims selects fakeIms.
ClientRig::ClientRig(officesim::Options options, ImsLibrary *ims)
    : sim(std::move(options)), lgu(QStringLiteral("127.0.0.1:%1").arg(sim.server().linePort())),
      client({prompter, launcher, clock, files, desktop, drives, lgu, ims ? *ims : fakeIms},
             settings, loginKey, sim.hosts(), AppFolders{app.path(), app.path()},
             app.file(QStringLiteral("tandrivox"))),
      ctx(client.context()), session(client.session()), service(client.service()) {
    // The Centrex web session opens at every login: without a web engine unless a test asks.
    client.telephony().setBrowserFactory(TitlePage::factory());
}

// FormCreate runs before show, so the window is set up before it appears.
void ClientRig::start() {
    client.window().FormCreate();
    client.window().show();
}

LoginFlow::Outcome ClientRig::login(const QString &phone, const QString &id,
                                    const QString &password) {
    return client.loginFlow().login({phone, id, password, false, false});
}

// A 5 ms timer owned by the customers feature waits for the import form to be visible, rejects it,
// then deletes itself. It keeps polling until the form shows.
void ClientRig::closeImportWhenShown() {
    CustomersFeature &customers = client.customers();
    customers.setBrowserFactory(TitlePage::factory());
    auto *poll = new QTimer(&customers);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &customers] {
        TuploadFrm *import = customers.openImport();
        if (!import || !import->isVisible())
            return;
        import->reject();
        poll->deleteLater();
    });
    poll->start();
}

// The name must match a client timer, or the assertion fails in debug builds.
QTimer &ClientRig::timer(const QString &name) const {
    QTimer *t = const_cast<Composition &>(client).timer(name);
    Q_ASSERT_X(t, "ClientRig::timer", qPrintable(name));
    return *t;
}

// Journal entries without a pKind are skipped.
QStringList ClientRig::kindsSince(qint64 since) const {
    QStringList out;
    for (const auto &e : const_cast<OfficesimFixture &>(sim).journal().since(since))
        if (!e.pKind.isEmpty())
            out << e.pKind;
    return out;
}

// The log name uses the rig's clock, and the bytes are read as CP949.
bool ClientRig::todaysLogContains(const QString &text) const {
    const QByteArray bytes =
        app.read(QStringLiteral("log/log_") + clock.today().toString(QStringLiteral("yyyyMMdd")) +
                 QStringLiteral(".txt"));
    return cp949::decode(bytes).contains(text);
}

// Focus-in, one press and release per character, then focus-out, so handlers tied to entering and
// leaving the field run as they would for a user.
void enter(QLineEdit *edit, const QString &text) {
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(edit, &in);
    edit->selectAll(); // typing replaces what the field held
    for (QChar c : text) {
        // Hangul has no key of its own: the key event carries the character as its text.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(edit, &press);
        QCoreApplication::sendEvent(edit, &release);
    }
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(edit, &out);
}

} // namespace tdx::test
