/*
 * Exercises the web-engine browser wrapper against an officesim fixture that serves small HTML
 * pages. Most tests register routes, create a browser under a throwaway host widget, navigate, and
 * wait with the QTRY macros for title, load or value signals. Pages come from page(), which wraps
 * a script around a fixed smsList input, and renderers() counts the engine's renderer processes
 * through /proc. Other tests cover loading the module and what happens when it fails, escaping of
 * script strings, the command path filter and titles from another host. The certificate check is
 * tested as a pure data-driven function.
 */
#include "platform/web/webenginebrowser.h"
#include "platform/web/webenginemodule.h"
#include "support/officesimfixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tdx;
using tdx::test::OfficesimFixture;

// The engine's page processes below this one: the engine's zygote forks a renderer for each
// page process it needs (they keep the zygote's command line, so they are told by their parent).
static int renderers() {
    // parents maps each process id to its parent pid, read from /proc/<pid>/stat. lines keeps each
    // process's raw command line, whose arguments are NUL-separated, for the zygote check below.
    QHash<qint64, qint64> parents;
    QHash<qint64, QByteArray> lines;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        // Only numeric /proc entries are processes. Names such as "self" leave number false and
        // are skipped, as are processes that ended or cannot be read between listing and opening.
        const qint64 id = pid.toLongLong(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile cmd(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!number || !stat.open(QIODevice::ReadOnly) || !cmd.open(QIODevice::ReadOnly))
            continue;
        const QByteArray fields = stat.readAll();
        // The command name in stat is in parentheses and may itself hold spaces or ')', so parsing
        // starts after the last ')'. For "42 (a b) S 7 ...", mid(lastIndexOf(')') + 2) gives "S 7
        // ...", and field 1 of that split is the parent pid 7.
        parents.insert(id,
                       fields.mid(fields.lastIndexOf(')') + 2).split(' ').value(1).toLongLong());
        lines.insert(id, cmd.readAll());
    }
    // The zygote is counted only when it is a direct child of this test process.
    const qint64 self = QCoreApplication::applicationPid();
    int count = 0;
    // Every process whose parent is such a zygote is one renderer. The zygote itself is not
    // counted, because its parent is this process, whose command line lacks the zygote flag.
    for (auto it = parents.cbegin(); it != parents.cend(); ++it) {
        const qint64 zygote = it.value();
        // A pid missing from the map yields 0, which never equals self, so processes whose parent
        // vanished are not counted.
        if (parents.value(zygote) == self && lines.value(zygote).contains("--type=zygote"))
            ++count;
    }
    return count;
}

// The page's title starts as "start", so a titleChanged carrying a value set by the script shows
// that the script ran. The smsList input gives elementValue a known value to read.
static officesim::Response page(const QByteArray &script) {
    return officesim::Response::html("<html><head><title>start</title></head><body>"
                                     "<input name=\"smsList\" value=\"01012345678,01099998888\">"
                                     "<script>" +
                                     script + "</script></body></html>");
}

// Each private slot is one test, run in order by QTest. The _data slot feeds its rows to the slot
// of the same name.
class TestWebBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The engine lives in a module loaded on the first page: the build tree has it beside the
    // programs, the package in its library folder; the loaded module's page reports its
    // document's title.
    void theModuleIsLoadedOnTheFirstPage() {
        // defaultCandidates derives two paths from the program folder, in this order: beside it,
        // then in ../lib/tandrivox.
        QCOMPARE(WebEngineModule::defaultCandidates(QStringLiteral("/usr/bin")),
                 QStringList({QStringLiteral("/usr/bin/tandrivox-web.so"),
                              QStringLiteral("/usr/lib/tandrivox/tandrivox-web.so")}));
        // shared() is the one process-wide module. When load() fails, error() holds the reason. In
        // the build tree the first candidate, beside the test binary, is the one loaded.
        WebEngineModule &module = WebEngineModule::shared();
        QVERIFY2(module.load(), qPrintable(module.error()));
        QCOMPARE(module.path(),
                 QCoreApplication::applicationDirPath() + QStringLiteral("/tandrivox-web.so"));
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        sim.server().route(QStringLiteral("/t/hello.html"), [](const officesim::Request &) {
            return page("document.title='hello';");
        });
        QWidget host;
        // factory() yields a creator that takes the host widget. The result must be a real
        // WebEngineBrowser whose widget is parented to host, so host frees it at scope end.
        EmbeddedBrowser *browser = WebEngineBrowser::factory()(&host);
        QVERIFY(qobject_cast<WebEngineBrowser *>(browser));
        QCOMPARE(browser->widget()->parentWidget(), &host);
        QCOMPARE(host.findChild<EmbeddedBrowser *>(), browser);
        // The spy is set up before navigate so that the title signal cannot arrive unseen.
        QSignalSpy titles(browser, &EmbeddedBrowser::titleChanged);
        browser->navigate(QUrl(sim.httpBase() + QStringLiteral("/t/hello.html")));
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QVariantList{QStringLiteral("hello")}), 20000);
    }

    // The hidden Centrex window and the pop-ups are pages of the same office: they share the one
    // default profile and one renderer process instead of one each.
    void pagesOfOneSiteShareARenderer() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        sim.server().route(QStringLiteral("/t/one.html"), [](const officesim::Request &) {
            return page("document.title='one';");
        });
        sim.server().route(QStringLiteral("/t/two.html"), [](const officesim::Request &) {
            return page("document.title='two';");
        });
        QWidget host;
        QList<std::shared_ptr<QSignalSpy>> loaded;
        // Four browsers alternate between the two pages: even i loads one.html and odd i loads
        // two.html, all from the same fixture origin.
        for (int i = 0; i < 4; ++i) {
            EmbeddedBrowser *p = WebEngineBrowser::create(&host);
            loaded << std::make_shared<QSignalSpy>(p, &EmbeddedBrowser::loadFinished);
            p->navigate(QUrl(sim.httpBase() + (i % 2 ? QStringLiteral("/t/two.html")
                                                     : QStringLiteral("/t/one.html"))));
        }
        // All four loads must finish before counting, or a renderer not yet forked would be
        // missed.
        for (const auto &spy : std::as_const(loaded))
            QTRY_VERIFY_WITH_TIMEOUT(!spy->isEmpty(), 20000);
        // One for the site (one each would be four), and at most a spare the engine keeps ready.
        QVERIFY2(renderers() <= 2, qPrintable(QString::number(renderers())));
    }

    // Without a usable module (none there, or a file that is no module) every page is an empty
    // one: nothing is loaded, nothing answers, nothing crashes, and the reason is told once.
    void aMissingModuleGivesEmptyPages() {
        // The candidate list puts a path that does not exist first and a file of junk bytes
        // second, so loading fails on both and the error names each.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString junk = dir.filePath(QStringLiteral("tandrivox-web.so"));
        QFile file(junk);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a module");
        file.close();
        const QString none = dir.filePath(QStringLiteral("lib/tandrivox-web.so"));
        WebEngineModule module({none, junk});
        QWidget host;
        // The warning must match this pattern, naming the module, "not found" and the empty pages;
        // the test fails if no such warning is emitted.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral(
                                 "web engine module tandrivox-web.so cannot be loaded.*not found"
                                 ".*service pages stay empty")));
        EmbeddedBrowser *first = WebEngineBrowser::create(&host, {}, module);
        // Both pages come from the same failed module object, so the second create finds it
        // already tried.
        EmbeddedBrowser *second = WebEngineBrowser::create(&host, {}, module); // told no more
        QVERIFY(!module.loaded());
        QVERIFY(module.error().contains(none));
        QVERIFY(module.error().contains(junk));
        // Each fallback page is a non-null EmbeddedBrowser with a widget, but not a
        // WebEngineBrowser.
        for (EmbeddedBrowser *page : {first, second}) {
            QVERIFY(page && page->widget());
            QVERIFY(!qobject_cast<WebEngineBrowser *>(page));
            QSignalSpy titles(page, &EmbeddedBrowser::titleChanged);
            bool answered = false;
            // Port 1 would refuse the connection anyway. The checks are that navigate, runScript
            // and elementValue do nothing: no title and no callback within 50 ms, and an empty
            // cookie header.
            page->navigate(QUrl(QStringLiteral("http://127.0.0.1:1/brisdel/call/init.php")));
            page->runScript(QStringLiteral("1"), [&](const QString &) { answered = true; });
            page->elementValue(QStringLiteral("smsList"),
                               [&](const QString &) { answered = true; });
            QTest::qWait(50);
            QVERIFY(titles.isEmpty());
            QVERIFY(!answered);
            QCOMPARE(page->cookieHeader(page->url()), QByteArray());
        }
    }

    // The title is set by a timer 50 ms after the script runs, so it arrives as a later
    // titleChanged. elementValue then reads the smsList input through its callback.
    void pageTitleReachesCpp() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        sim.server().route(QStringLiteral("/t/close.html"), [](const officesim::Request &) {
            return page("setTimeout(function(){document.title='group_close';}, 50);");
        });
        QWidget host;
        EmbeddedBrowser &browser = *WebEngineBrowser::create(&host);
        QSignalSpy titles(&browser, &EmbeddedBrowser::titleChanged);
        browser.navigate(QUrl(sim.httpBase() + QStringLiteral("/t/close.html")));
        QTRY_VERIFY_WITH_TIMEOUT(titles.contains(QVariantList{QStringLiteral("group_close")}),
                                 20000);

        QString value;
        browser.elementValue(QStringLiteral("smsList"), [&](const QString &v) { value = v; });
        QTRY_COMPARE_WITH_TIMEOUT(value, QStringLiteral("01012345678,01099998888"), 10000);
    }

    // The page's own script engine reads every escaped text back as the text itself: nothing a
    // value holds ends the string or adds a statement.
    void scriptStringsStayOneString() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        sim.server().route(QStringLiteral("/t/blank.html"),
                           [](const officesim::Request &) { return page(""); });
        QWidget host;
        EmbeddedBrowser &browser = *WebEngineBrowser::create(&host);
        QSignalSpy loaded(&browser, &EmbeddedBrowser::loadFinished);
        browser.navigate(QUrl(sim.httpBase() + QStringLiteral("/t/blank.html")));
        QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
        // The texts cover quotes and a backslash, control characters, U+2028 and U+2029 (which
        // older JavaScript treats as line terminators inside literals), a quote break-out attempt,
        // a closing script tag with non-ASCII text, and the null QString. jsString must turn each
        // into a literal that evaluates back to exactly that text.
        const QStringList texts{
            QStringLiteral("pa\"ss'word\\"),        QStringLiteral("a\nb\r\tc\u0001"),
            QStringLiteral("x\u2028y\u2029z"),      QStringLiteral("'; document.title='pwned'; '"),
            QStringLiteral("</script><b>한글</b>"), QString()};
        for (const QString &text : texts) {
            // The sentinel tells "callback not yet run" apart from every answer, the empty one
            // included.
            QString back = QStringLiteral("(not run)");
            browser.runScript(jsString(text), [&](const QString &v) { back = v; });
            QTRY_VERIFY_WITH_TIMEOUT(back != QLatin1String("(not run)"), 10000);
            QCOMPARE(back, text);
        }
    }

    // go() sets the same title twice, 550 ms apart. The count must reach 2, so each setting of the
    // title is reported, not only a change of its value.
    void theSameCommandTwiceArrivesTwice() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        sim.server().route(QStringLiteral("/brisdel/call/twice.html"),
                           [](const officesim::Request &) {
                               return page("function go(){document.title='save';}"
                                           "setTimeout(go,50);setTimeout(go,600);");
                           });
        QWidget host;
        EmbeddedBrowser &browser = *WebEngineBrowser::create(&host);
        browser.widget()->resize(200, 100);
        host.show(); // a shown page, as in the windows: hidden pages may hold their timers
        QSignalSpy titles(&browser, &EmbeddedBrowser::titleChanged);
        browser.navigate(QUrl(sim.httpBase() + QStringLiteral("/brisdel/call/twice.html")));
        QTRY_COMPARE_WITH_TIMEOUT(titles.count(QVariantList{QStringLiteral("save")}), 2, 20000);
    }

    // setCommandPath limits which page paths may produce titleChanged. The first page under
    // /brisdel/call/ moves on to /elsewhere/, and that page's title must not be reported.
    void commandsOnlyFromTheCommandPath() {
        OfficesimFixture sim;
        QVERIFY(sim.ok());
        sim.server().route(
            QStringLiteral("/brisdel/call/init.php"), [](const officesim::Request &) {
                return page("document.title='msg,010';location.href='/elsewhere/page.html';");
            });
        sim.server().route(QStringLiteral("/elsewhere/page.html"), [](const officesim::Request &) {
            return page("document.title='transfer,5679';");
        });
        QWidget host;
        EmbeddedBrowser &browser = *WebEngineBrowser::create(&host);
        browser.setCommandPath(QStringLiteral("/brisdel/call/"));
        QSignalSpy titles(&browser, &EmbeddedBrowser::titleChanged);
        browser.navigate(QUrl(sim.httpBase() + QStringLiteral("/brisdel/call/init.php")));
        // The test waits first for the server to see the request, then for the browser's url to
        // show the new path, then 300 ms more so that a late title signal would have had time to
        // arrive.
        QTRY_VERIFY_WITH_TIMEOUT(
            !sim.journal().withPath(QStringLiteral("/elsewhere/page.html")).isEmpty(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(browser.url().path(), QStringLiteral("/elsewhere/page.html"),
                                  20000);
        QTest::qWait(300);
        QVERIFY(!titles.contains(QVariantList{QStringLiteral("transfer,5679")}));
    }

    // The hosts' CA vouches for officesim's certificate, for its own host name only; a
    // certificate nobody signed is refused whatever CA is given.
    void certificatesSignedByTheHostsCa_data() {
        // leaf holds the chain's file names joined by '+', host is the name checked against the
        // certificate, trustCa says whether ca.pem is passed as the trusted set, and accepted is
        // the expected result.
        QTest::addColumn<QString>("leaf");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("trustCa");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("officesim") << "server.pem"
                                   << "127.0.0.1" << true << true;
        QTest::newRow("chain with the root") << "server.pem+ca.pem"
                                             << "127.0.0.1" << true << true;
        QTest::newRow("another host name") << "server.pem"
                                           << "office.example.com" << true << false;
        QTest::newRow("no CA given") << "server.pem"
                                     << "127.0.0.1" << false << false;
        QTest::newRow("stranger") << "stranger.pem"
                                  << "127.0.0.1" << true << false;
    }
    void certificatesSignedByTheHostsCa() {
        QFETCH(QString, leaf);
        QFETCH(QString, host);
        QFETCH(bool, trustCa);
        QFETCH(bool, accepted);
        // Loads every certificate of a PEM file under TDX_CERT_DIR, a path fixed at build time.
        const auto cert = [](const QString &name) {
            return QSslCertificate::fromPath(QStringLiteral(TDX_CERT_DIR "/") + name);
        };
        QList<QSslCertificate> chain;
        for (const QString &name : leaf.split(QLatin1Char('+')))
            chain << cert(name);
        const QList<QSslCertificate> ca =
            trustCa ? cert(QStringLiteral("ca.pem")) : QList<QSslCertificate>();
        // Checks that every file loaded: a chain shorter than the names means a file gave nothing.
        // For "server.pem+ca.pem", one '+' means two certificates.
        QCOMPARE(chain.size(), leaf.count(QLatin1Char('+')) + 1);
        // signedByTrusted is static, so no page or network is involved.
        QCOMPARE(WebEngineBrowser::signedByTrusted(chain, host, ca), accepted);
    }

    void titlesFromAnotherHostAreIgnored() {
        // Two separate fixtures stand for the browser's own site and a foreign one.
        OfficesimFixture sim, elsewhere;
        QVERIFY(sim.ok() && elsewhere.ok());
        elsewhere.server().route(QStringLiteral("/t/evil.html"), [](const officesim::Request &) {
            return page("document.title='close';");
        });
        // away is captured by value, because the route lambda outlives this test's locals.
        const QByteArray away = (elsewhere.httpBase() + QStringLiteral("/t/evil.html")).toUtf8();
        sim.server().route(QStringLiteral("/t/leave.html"), [away](const officesim::Request &) {
            return page("document.title='here'; location.href='" + away + "';");
        });
        QWidget host;
        EmbeddedBrowser &browser = *WebEngineBrowser::create(&host);
        QSignalSpy titles(&browser, &EmbeddedBrowser::titleChanged);
        browser.navigate(QUrl(sim.httpBase() + QStringLiteral("/t/leave.html")));
        QTRY_VERIFY_WITH_TIMEOUT(
            !elsewhere.journal().withPath(QStringLiteral("/t/evil.html")).isEmpty(), 20000);
        // title() does reach "close", but no titleChanged may carry it; only "here", from the
        // first site, is reported.
        QTRY_COMPARE_WITH_TIMEOUT(browser.title(), QStringLiteral("close"), 20000);
        QVERIFY(titles.contains(QVariantList{QStringLiteral("here")}));
        QVERIFY(!titles.contains(QVariantList{QStringLiteral("close")}));
    }
};

QTEST_MAIN(TestWebBrowser)
#include "tst_webbrowser.moc"
