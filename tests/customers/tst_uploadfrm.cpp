// The register import window as the user meets it: workbooks of the three layouts written by
// other programs (Python's zipfile, libxlsxwriter, xlwt, a BIFF writer of the test's own) chosen
// through the file chooser, what the page was sent and what officesim stored from it, the
// rejections, the page's result titles, and the two ways in (the customers tab's button, the login
// that finds no customer).
#include "customers/customermodel.h"
#include "customers/customersfeature.h"
#include "customers/customerstab.h"
#include "customers/uploadfrm.h"
#include "officesim/demodata.h"
#include "officesim/records.h"
#include "officesim/store.h"
#include "officesim/wireclient.h"
#include "platform/web/webenginebrowser.h"
#include "support/client/clientrig.h"
#include "support/cputime.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

using namespace tdx;
using namespace tdx::test;
using P = FakePrompter;
using Icon = Prompter::Icon;

namespace {

const QString kOffice = QString::fromLatin1(officesim::Demo::kOffice);
// Timeout for each wait on the real web-engine page in withTheServicePage: 30000 ms for every
// load, post and title change.
constexpr int kPageMs = 30000;

// Decodes a source literal as UTF-8, which every Korean heading, value and expected prompt text in
// this file goes through.
QString u8(const char *text) {
    return QString::fromUtf8(text);
}

// A page without a web engine that keeps what the window sent it.
class RecordingPage final : public EmbeddedBrowser {
public:
    // One call to post() is kept whole, so a test can compare the URL, the header list and the raw
    // form body exactly and replay the body to officesim.
    struct Post {
        QUrl url;
        Headers headers;
        QByteArray body;
    };
    // The widget is an empty QWidget parented to the window, so the window's widget tree owns and
    // deletes it along with the page.
    explicit RecordingPage(QWidget *parent)
        : EmbeddedBrowser(parent), m_widget(new QWidget(parent)) {}
    QWidget *widget() override { return m_widget; }
    // Only records the URL: nothing loads and no titleChanged is emitted by itself, so every title
    // the window sees comes from say().
    void navigate(const QUrl &url) override { gets << url; }
    void post(const QUrl &url, const Headers &headers, const QByteArray &body) override {
        posts << Post{url, headers, body};
    }
    QUrl url() const override { return {}; }
    QString title() const override { return {}; }
    // Records the script and calls back at once with scriptResult, so the window's completion
    // handler runs before runScript returns and a test can check uploadState right after a click.
    void runScript(const QString &script, std::function<void(const QString &)> done) override {
        scripts << script;
        if (done)
            done(scriptResult);
    }
    void elementValue(const QString &, std::function<void(const QString &)>) override {}
    void innerHtml(std::function<void(const QString &)>) override {}
    QByteArray cookieHeader(const QUrl &) const override { return {}; }
    // Emits titleChanged as if the page had finished loading a document with that title;
    // resultFromThePage drives the window's result handling only through this.
    void say(const QString &title) { Q_EMIT titleChanged(title); }

    QList<QUrl> gets;
    QList<Post> posts;
    QStringList scripts;
    // The answer every script gets; resultFromThePage sets it to "error" to act as a page without
    // the called function, then sets it back.
    QString scriptResult = QStringLiteral("ok");

    // The window builds its browser through this factory, which is what lets page() downcast the
    // window's browser to RecordingPage.
    static BrowserFactory factory() {
        return [](QWidget *parent) -> EmbeddedBrowser * { return new RecordingPage(parent); };
    }

private:
    QWidget *m_widget;
};

// Spreadsheet column letters in bijective base 26, 1 being A. For 28: (28-1)%26 = 1 gives "B", col
// becomes 27/26 = 1, then (1-1)%26 = 0 prepends "A", col becomes 0, giving "AB". Zero or a
// negative column gives an empty name.
QString column(int col) {
    QString name;
    for (; col > 0; col = (col - 1) / 26)
        name.prepend(QChar(u'A' + (col - 1) % 26));
    return name;
}

// A cell's value; an object {"v": value, "f": formula XML} is a formula with its cached value.
QJsonValue plain(const QJsonValue &v) {
    // Writers that store no formulas (xls, xlwt, lxw) get a formula cell as its cached value
    // through this, so every writer yields the same stored values.
    return v.isObject() ? v.toObject().value(QStringLiteral("v")) : v;
}

// Runs `act` on the import window once the feature shows it (modally).
void whenImportShown(CustomersFeature &feature, std::function<void(TuploadFrm &)> act) {
    // The timer has no parent and polls because the feature shows the window modally: the code
    // that opens it does not return until it closes, so the test can only reach the window from
    // the nested event loop.
    auto *poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, &feature, act] {
        // openImport gives the window the feature is showing, or null; polling continues until one
        // exists and is visible, so act never runs on a window still being set up.
        TuploadFrm *w = feature.openImport();
        if (!w || !w->isVisible())
            return;
        // Stopped before act runs, so a timeout inside act's own event processing cannot call act
        // a second time; deleteLater frees the timer once control is back in the event loop.
        poll->stop();
        poll->deleteLater();
        act(*w);
        // If act left the window open, reject ends the modal loop, so the click or login that
        // opened it returns and the test can go on.
        if (w->isVisible())
            w->reject();
    });
    poll->start();
}

} // namespace

// One shared ClientRig, logged in once, serves every slot. Its settings, file chooser, prompter
// and officesim store carry over from slot to slot; only the prompter is cleared before each one.
class TstUploadFrm : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in initTestCase rather than in the constructor, so its start and login run inside
    // the test run and a failed login fails initTestCase.
    std::unique_ptr<ClientRig> m_rig;

    // Runs a generator script with the spec as JSON on stdin and returns the spec's "out" path
    // whatever happened. A failing generator only warns here, and shows later as a file that
    // cannot be read or does not match.
    QString runPython(const char *script, const QJsonObject &wanted) {
        QProcess py;
        py.start(QStringLiteral(TDX_PYTHON3), {QString::fromUtf8(script)});
        py.write(QJsonDocument(wanted).toJson());
        py.closeWriteChannel();
        if (!py.waitForFinished(60000) || py.exitCode() != 0)
            qWarning() << py.readAllStandardError();
        return wanted.value(QStringLiteral("out")).toString();
    }
    // Python's zipfile around a sheet of inline strings, numbers and formulas.
    QString pythonXlsx(const QString &name, const QJsonArray &cells) {
        // QMap keeps rows and columns sorted, so the XML lists them in ascending order. A cell
        // given twice keeps only its later value.
        QMap<int, QMap<int, QJsonValue>> rows;
        for (const QJsonValue &c : cells) {
            const QJsonArray a = c.toArray();
            rows[a[0].toInt()][a[1].toInt()] = a[2];
        }
        QString xml = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet "
            "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>");
        for (auto r = rows.cbegin(); r != rows.cend(); ++r) {
            xml += QStringLiteral("<row r=\"%1\">").arg(r.key());
            for (auto c = r->cbegin(); c != r->cend(); ++c) {
                const QString ref = column(c.key()) + QString::number(r.key());
                const QJsonValue v = c.value();
                // Text goes in as an inline string (t="inlineStr") rather than through a
                // shared-string table; lxw is the writer that covers shared strings. The text is
                // HTML-escaped, so "&" reaches the XML as "&amp;".
                if (v.isString())
                    xml += QStringLiteral("<c r=\"%1\" t=\"inlineStr\"><is><t>%2</t></is></c>")
                               .arg(ref, v.toString().toHtmlEscaped());
                else if (v.isObject())
                    xml += QStringLiteral("<c r=\"%1\">%2<v>%3</v></c>")
                               .arg(ref, v[QStringLiteral("f")].toString())
                               .arg(v[QStringLiteral("v")].toDouble(), 0, 'g', 17);
                else
                    xml += QStringLiteral("<c r=\"%1\"><v>%2</v></c>")
                               .arg(ref)
                               .arg(v.toDouble(), 0, 'g', 17);
            }
            xml += QStringLiteral("</row>");
        }
        xml += QStringLiteral("</sheetData></worksheet>");
        return runPython(TDX_MAKEXLSX,
                         {{QStringLiteral("out"), m_dir.filePath(name)},
                          {QStringLiteral("entries"),
                           QJsonObject{{QStringLiteral("xl/worksheets/sheet1.xml"), xml}}}});
    }
    // The .xls writer named by TDX_MAKEXLS gets the same [row, col, value] triples, with formulas
    // reduced to their cached values.
    QString xls(const QString &name, const QJsonArray &cells) {
        QJsonArray plainCells;
        for (const QJsonValue &c : cells) {
            QJsonArray a = c.toArray();
            a[2] = plain(a[2]);
            plainCells << a;
        }
        return runPython(TDX_MAKEXLS, {{QStringLiteral("out"), m_dir.filePath(name)},
                                       {QStringLiteral("cells"), plainCells}});
    }
    // An .xls of Python's xlwt (Debian's python3 has it).
    QString xlwt(const QString &name, const QJsonArray &cells) {
        QJsonArray plainCells;
        for (const QJsonValue &c : cells) {
            QJsonArray a = c.toArray();
            a[2] = plain(a[2]);
            plainCells << a;
        }
        const QString out = m_dir.filePath(name);
        QProcess py;
        py.start(QStringLiteral(TDX_DEBIAN_PYTHON3),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, xlwt\n"
                                 "book = xlwt.Workbook(encoding='utf-8')\n"
                                 "sheet = book.add_sheet('Sheet1')\n"
                                 "for row, col, value in json.load(sys.stdin):\n"
                                 "    sheet.write(row - 1, col - 1, value)\n"
                                 "book.save(sys.argv[1])\n"),
                  out});
        py.write(QJsonDocument(plainCells).toJson());
        py.closeWriteChannel();
        if (!py.waitForFinished(60000) || py.exitCode() != 0)
            qWarning() << py.readAllStandardError();
        return out;
    }
    // libxlsxwriter's workbook (shared strings).
    QString lxw(const QString &name, const QJsonArray &cells) {
        QByteArray lines;
        for (const QJsonValue &c : cells) {
            const QJsonArray a = c.toArray();
            const QJsonValue v = plain(a[2]);
            lines += QByteArray::number(a[0].toInt()) + ' ' + QByteArray::number(a[1].toInt()) +
                     (v.isString() ? " s " + v.toString().toUtf8()
                                   : " n " + QByteArray::number(v.toDouble(), 'g', 17)) +
                     '\n';
        }
        const QString out = m_dir.filePath(name);
        QProcess p;
        p.start(QStringLiteral(TDX_MAKELXW), {out});
        p.write(lines);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qWarning() << "makelxw failed" << p.exitCode();
        return out;
    }
    // Picks the writer by kind and adds the extension: "xls" and "xlwt" give .xls, "lxw" gives
    // .xlsx, and any other kind, such as the data's "python", gives the zipfile .xlsx.
    QString write(const QString &kind, const QString &name, const QJsonArray &cells) {
        if (kind == QLatin1String("xls"))
            return xls(name + QStringLiteral(".xls"), cells);
        if (kind == QLatin1String("xlwt"))
            return xlwt(name + QStringLiteral(".xls"), cells);
        if (kind == QLatin1String("lxw"))
            return lxw(name + QStringLiteral(".xlsx"), cells);
        return pythonXlsx(name + QStringLiteral(".xlsx"), cells);
    }

    // What officesim keeps of the last register posted to it, one line per customer.
    QStringList lastImport() {
        // The latest import is the one with the highest seq. Its rows come back in their register
        // order as the eleven columns of this SELECT joined by "|", so the expected lines in
        // importsEachLayout_data list their fields in exactly this order.
        auto &store = m_rig->sim.server().store();
        const qint64 seq =
            store.scalar(QStringLiteral("SELECT MAX(seq) FROM customer_imports")).toLongLong();
        QSqlQuery q = store.exec(
            QStringLiteral("SELECT m_com, m_gubun, m_comNum, m_corNum, m_addrZip, m_addr, m_tel, "
                           "m_name_ceo, m_name, m_hp, m_hp_ceo FROM customer_import_rows WHERE "
                           "seq = ? ORDER BY ord"),
            {seq});
        QStringList lines;
        while (q.next()) {
            QStringList values;
            for (int i = 0; i < 11; ++i)
                values << q.value(i).toString();
            lines << values.join(u'|');
        }
        return lines;
    }

    // Layout 0, 1 and 2 map to the Quillmoor, Tessaly and Dorvane radio buttons; callers pass only
    // these three.
    static QRadioButton *radio(TuploadFrm &w, int layout) {
        const char *names[] = {"quillmoorRadio", "tessalyRadio", "dorvaneRadio"};
        return w.findChild<QRadioButton *>(QString::fromLatin1(names[layout]));
    }
    static QPushButton *button(TuploadFrm &w, const char *name) {
        return w.findChild<QPushButton *>(QString::fromLatin1(name));
    }
    // Valid only for a window built with RecordingPage::factory(); withTheServicePage, which uses
    // the web engine, never calls it.
    static RecordingPage &page(TuploadFrm &w) { return static_cast<RecordingPage &>(w.browser()); }

    // Chooses the file through the file button in the layout given.
    void importFile(TuploadFrm &w, int layout, const QString &path) {
        // The fake file chooser hands back this path. The radio button is checked before the
        // click, because the layout it names is the one the file is read as.
        m_rig->files.files = {path};
        radio(w, layout)->setChecked(true);
        // The click returns only once the file is read and sent or refused, so callers assert
        // right after it without waiting.
        QTest::mouseClick(button(w, "fileButton"), Qt::LeftButton);
    }

private Q_SLOTS:
    // The window takes its hosts and session from the rig's context, so login must succeed before
    // any slot builds one.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_rig = std::make_unique<ClientRig>(5);
        m_rig->start();
        QCOMPARE(m_rig->login(), LoginFlow::Outcome::LoggedIn);
    }
    // Only the prompter is reset. The file chooser's starts and filters and the dialog_path
    // setting persist, which is why importsEachLayout clears them itself.
    void init() { m_rig->prompter.clear(); }

    // Each layout from an .xlsx of another program and from an .xls: the page is sent the
    // register once, with the form headers, and officesim stores every value on its customer,
    // "&", "=", "+" and "%" included; a repeated heading in a two-row layout moves no address.
    void importsEachLayout_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QJsonArray>("cells");
        QTest::addColumn<QStringList>("stored");
        // Makes a [row, col, value] triple with a 1-based row and column, the form every writer
        // takes.
        const auto c = [](int row, int col, const QJsonValue &v) {
            return QJsonArray{row, col, v};
        };
        // The telephone column of the later rows is a shared formula with its cached value.
        const QJsonArray a{
            c(1, 3, u8("상호")),
            c(1, 5, u8("사업자등록번호")),
            c(2, 3, u8("A&B=C+D%E")),
            c(2, 4, u8("법인")),
            c(2, 5, u8("123-45-67890")),
            c(2, 7, u8("홍길동")),
            c(2, 8, u8("110111-1234567")),
            c(2, 9, u8("04500")),
            c(2, 10, u8("서울시 중구")),
            c(2, 11, u8("x&y=1")),
            c(2, 12, u8("02-123-4567")),
            c(2, 26, u8("김담당")),
            c(2, 27, u8("010-1234-5678")),
            c(2, 28, u8("+%")),
            c(3, 3, u8("가나 상사")),
            c(3, 4, u8("개인")),
            c(3, 8, 8012311234567.0),
            c(3, 12,
              QJsonObject{{QStringLiteral("v"), 21234567},
                          {QStringLiteral("f"),
                           QStringLiteral("<f t=\"shared\" ref=\"L3:L4\" si=\"0\">L2+1</f>")}}),
            c(4, 3, u8("끝")),
            c(4, 12,
              QJsonObject{{QStringLiteral("v"), 31234567},
                          {QStringLiteral("f"), QStringLiteral("<f t=\"shared\" si=\"0\"/>")}}),
        };
        // Row 1 is the heading and is not stored. In row 2 the type cell of column 4 becomes 0,
        // the address joins columns 10 and 11 with one space, and the telephone loses its dashes.
        // Rows 3 and 4 get 1 for type and the cached values 21234567 and 31234567 of the shared
        // formula. With no address they keep a single space.
        const QStringList aStored{
            u8("A&B=C+D%E|0|123-45-67890|110111|04500|서울시 중구 x&y=1|021234567|홍길동|김담당|"
               "01012345678|+%"),
            u8("가나 상사|1|8012311234567||| |21234567||||"),
            u8("끝|1|||| |31234567||||"),
        };
        // The same cells through three writers (zipfile here, then .xls and xlwt) must store the
        // same lines, so the reading does not depend on which program wrote the workbook.
        QTest::newRow("Quillmoor, zipfile") << 0 << QStringLiteral("python") << a << aStored;
        QTest::newRow("Quillmoor, xls") << 0 << QStringLiteral("xls") << a << aStored;

        // Each Tessaly record spans two rows: row 5 holds the number, name and numbers, and row 6
        // holds the address and the mobile. Rows 7 and 8 repeat the heading between the records,
        // and row 9 starts the second one, whose address comes from row 10.
        const QJsonArray b{
            c(3, 3, u8("상호")),
            c(5, 1, 1),
            c(5, 3, u8("마바 & 사")),
            c(5, 5, u8("법인")),
            c(5, 7, u8("111-22-33333")),
            c(5, 8, u8("110111-2222222")),
            c(5, 9, u8("031-111-2222")),
            c(5, 11, u8("박=대리")),
            c(6, 5, u8("경기도 성남시 100%")),
            c(6, 11, u8("010-2222-3333")),
            c(7, 1, u8("번호")),
            c(7, 3, u8("상호대표자명")),
            c(8, 5, u8("주소")),
            c(9, 1, 2),
            c(9, 3, u8("아자+차")),
            c(10, 5, u8("부산시")),
        };
        // The first record's business, corporate and telephone numbers are stored as digits only,
        // its type cell gives 0, and its address comes from row 6. The second record has only a
        // name and an address and gets type 1.
        const QStringList bStored{
            u8("마바 & 사|0|1112233333|1101112222222||경기도 성남시 100%|0311112222||박=대리|"
               "01022223333|"),
            u8("아자+차|1||||부산시|||||"),
        };
        QTest::newRow("Quillmoor, xlwt") << 0 << QStringLiteral("xlwt") << a << aStored;
        QTest::newRow("Tessaly, libxlsxwriter") << 1 << QStringLiteral("lxw") << b << bStored;
        // The same register with the longer heading text at C3; the Tessaly check accepts it as
        // well, while "Tessaly, other heading" in refusals shows a third text refused.
        QJsonArray bLong = b;
        bLong[0] = c(3, 3, u8("상호대표자명"));
        QTest::newRow("Tessaly, xls") << 1 << QStringLiteral("xls") << bLong << bStored;

        // Dorvane's heading sits at F3 and its records again span two rows. Here the type cell of
        // column 5 gives 1, a lone "-" in column 7 is stored as an empty field, and 02-3-4 becomes
        // 0234.
        const QJsonArray cc{
            c(3, 6, u8("사업자등록번호")), c(5, 1, u8("7")),
            c(5, 3, u8("C&C=1")),          c(5, 5, u8("개인")),
            c(5, 6, u8("222-33-44444")),   c(5, 7, u8("-")),
            c(5, 8, u8("02-3-4")),         c(5, 10, u8("최과장")),
            c(6, 5, u8("부산시 %20")),     c(6, 11, u8("010-7777-8888")),
        };
        const QStringList cStored{u8("C&C=1|1|2223344444|||부산시 %20|0234||최과장||")};
        QTest::newRow("Dorvane, zipfile") << 2 << QStringLiteral("python") << cc << cStored;
        QTest::newRow("Dorvane, xls") << 2 << QStringLiteral("xls") << cc << cStored;
    }
    void importsEachLayout() {
        QFETCH(int, layout);
        QFETCH(QString, writer);
        QFETCH(QJsonArray, cells);
        QFETCH(QStringList, stored);
        // Each data row gets its own file name, built from the layout and the tag without spaces
        // or commas. For example, "Quillmoor, xls" with layout 0 gives layout0Quillmoorxls.xls, so
        // rows never overwrite each other's workbooks in m_dir.
        const QString path = write(writer,
                                   QStringLiteral("layout%1%2")
                                       .arg(layout)
                                       .arg(QString::fromUtf8(QTest::currentDataTag()))
                                       .remove(u' ')
                                       .remove(u','),
                                   cells);
        // A preset start directory checks that the chooser opens in it, and that the setting is
        // afterwards moved to the chosen file's directory.
        m_rig->settings.write(QStringLiteral("dialog_path"), QStringLiteral("/srv/exports"));
        m_rig->files.starts.clear();
        TuploadFrm w(m_rig->ctx, RecordingPage::factory());
        w.show();
        const QUrl pageUrl = m_rig->ctx.hosts().service(
            Hosts::Scheme::Https, QStringLiteral("/Tandrivox/input_customer.php"));
        // Building and showing the window loads the service page once, before any file is chosen.
        QCOMPARE(page(w).gets, QList<QUrl>{pageUrl});
        importFile(w, layout, path);
        // A readable register prompts nothing.
        QCOMPARE(m_rig->prompter.prompts(), QList<P::Prompt>{});
        QCOMPARE(m_rig->files.starts, QStringList{QStringLiteral("/srv/exports")});
        QCOMPARE(m_rig->files.filters, QStringList{u8("xls files |*.xls;*.xlsx;")});
        m_rig->files.filters.clear();
        QCOMPARE(m_rig->settings.read(QStringLiteral("dialog_path")),
                 QFileInfo(path).absolutePath());
        QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("pathEdit"))->text(), path);
        // Exactly one post, sent on its own after reading, without the upload button.
        QCOMPARE(page(w).posts.size(), 1);
        const RecordingPage::Post sent = page(w).posts.first();
        QCOMPARE(sent.url, pageUrl);
        // "여기넣기" in CP949, as iconv writes it.
        const EmbeddedBrowser::Headers headers{
            {"Content-type", "application/x-www-form-urlencoded"},
            {"User-Agent", "\xbf\xa9\xb1\xe2\xb3\xd6\xb1\xe2"}};
        QCOMPARE(sent.headers, headers);
        // The office id is the last field of the form body.
        QVERIFY(sent.body.endsWith("&off_id=" + kOffice.toUtf8()));
        // Replaying the recorded body to officesim checks that the server reads back every field
        // as the window encoded it. Unencoded "&", "=", "+" or "%" in a value would split or
        // change fields; the "customer" title marks the page officesim returns.
        wiretest::WebClient web(m_rig->sim);
        QVERIFY(web.post(QStringLiteral("/Tandrivox/input_customer.php"), sent.body)
                    .body.contains("<title>customer</title>"));
        QCOMPARE(lastImport(), stored);
    }

    // Wrong header cells, a file that is no workbook, a zip bomb: the user reads why, nothing
    // is sent, and the bomb is refused at once.
    void refusals_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("Quillmoor given Dorvane's")
            << 0 << QStringLiteral("c.xlsx") << u8("Quillmoor에서 나온 엑셀파일이 아닙니다.");
        QTest::newRow("Tessaly given Quillmoor's")
            << 1 << QStringLiteral("a.xls") << u8("Tessaly에서 출력된 엑셀파일이 아닙니다.");
        QTest::newRow("Tessaly, other heading")
            << 1 << QStringLiteral("b.xlsx") << u8("Tessaly에서 출력된 엑셀파일이 아닙니다.");
        QTest::newRow("Dorvane given Quillmoor's")
            << 2 << QStringLiteral("a.xls") << u8("Dorvane에서 출력된 엑셀파일이 아닙니다.");
        // The file starts with the zip local-header signature but holds only text, so it passes a
        // look at its first bytes and still fails as a workbook.
        QTest::newRow("not a workbook")
            << 0 << QStringLiteral("text.xlsx") << u8("엑셀파일을 읽을 수 없습니다.");
        // gone.xls is never created.
        QTest::newRow("missing") << 0 << QStringLiteral("gone.xls")
                                 << u8("엑셀파일을 읽을 수 없습니다.");
        QTest::newRow("zip bomb") << 0 << QStringLiteral("bomb.xlsx")
                                  << u8("엑셀파일이 너무 커서 읽을 수 없습니다.");
    }
    void refusals() {
        QFETCH(int, layout);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // bomb.xlsx is generated last, so its existence shows that every file was already made by
        // an earlier data row.
        if (!QFile::exists(m_dir.filePath(QStringLiteral("bomb.xlsx")))) {
            const auto c = [](int row, int col, const QString &v) {
                return QJsonArray{row, col, v};
            };
            pythonXlsx(QStringLiteral("c.xlsx"), {c(3, 6, u8("사업자등록번호")), c(5, 1, u8("1"))});
            xls(QStringLiteral("a.xls"), {c(1, 5, u8("사업자등록번호")), c(3, 3, u8("대표"))});
            lxw(QStringLiteral("b.xlsx"), {c(3, 3, u8("상호명")), c(5, 1, u8("1"))});
            QFile text(m_dir.filePath(QStringLiteral("text.xlsx")));
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("PK\x03\x04 이건 엑셀이 아닙니다");
            text.close();
            runPython(
                TDX_MAKEXLSX,
                {{QStringLiteral("out"), m_dir.filePath(QStringLiteral("bomb.xlsx"))},
                 {QStringLiteral("bomb"),
                  QJsonObject{{QStringLiteral("name"), QStringLiteral("xl/worksheets/sheet1.xml")},
                              {QStringLiteral("mb"), 400}}}});
            // Shift binds tighter than "<", so the bound is 2 << 20 = 2097152 bytes: the bomb is
            // small on disk, and only its inflated entry is large.
            QVERIFY(QFileInfo(m_dir.filePath(QStringLiteral("bomb.xlsx"))).size() < 2 << 20);
        }
        TuploadFrm w(m_rig->ctx, RecordingPage::factory());
        w.show();
        // CPU time, not wall time, is measured around the import, so the 3000 ms bound shows that
        // the refusal comes before the entry is inflated, whatever the machine's load.
        const qint64 before = processCpuMs();
        importFile(w, layout, m_dir.filePath(file));
        QVERIFY(processCpuMs() - before < 3000);
        QCOMPARE(m_rig->prompter.prompts(), QList<P::Prompt>{P::msg(message, {})});
        QVERIFY(page(w).posts.isEmpty());
        // After any refusal the progress panel is hidden again and the file button enabled, so the
        // user can choose another file.
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("progressPanel"))->isVisible());
        QVERIFY(button(w, "fileButton")->isEnabled());
    }

    // Without a file neither button sends anything; the upload asks first; a title counts only
    // after a script call, "customer" never; a failure says so and posts the register again;
    // "complete" closes the window with OK and hides the main view's loading panel.
    void resultFromThePage() {
        // A one-row Quillmoor register, enough for the window to have a body to post.
        const auto c = [](int row, int col, const QString &v) { return QJsonArray{row, col, v}; };
        const QString path = pythonXlsx(QStringLiteral("result.xlsx"),
                                        {c(1, 5, u8("사업자등록번호")), c(2, 3, u8("하나"))});
        TuploadFrm w(m_rig->ctx, RecordingPage::factory());
        w.show();
        RecordingPage &p = page(w);
        const P::Prompt noFile = P::msg(u8("업로드할 파일을 먼저 선택하세요."), {});
        QTest::mouseClick(button(w, "uploadButton"), Qt::LeftButton);
        // importWorkbook with no file chosen gives the same prompt and returns false, hence the
        // two identical prompts.
        QVERIFY(!w.importWorkbook());
        QCOMPARE(m_rig->prompter.prompts(), (QList<P::Prompt>{noFile, noFile}));
        QVERIFY(p.scripts.isEmpty());
        QVERIFY(p.posts.isEmpty());

        importFile(w, 0, path);
        QCOMPARE(p.posts.size(), 1);
        m_rig->prompter.clear();
        const P::Prompt ask = P::question(u8("거래처를 업로드 하시겠습니까?"), u8("업로드"));
        // The prompter was just cleared with no answer set, so the question is declined and no
        // script runs.
        QTest::mouseClick(button(w, "uploadButton"), Qt::LeftButton); // Cancel
        QCOMPARE(m_rig->prompter.prompts(), QList<P::Prompt>{ask});
        QVERIFY(p.scripts.isEmpty());
        p.say(QStringLiteral("complete"));
        // A "complete" title before any script call leaves uploadState at 0 and the window open.
        QCOMPARE(w.uploadState(), 0);

        // A page without the function: the state stays.
        p.scriptResult = QStringLiteral("error");
        // dup_chk() answered with anything but "ok" leaves the state unchanged.
        button(w, "dupButton")->click();
        QCOMPARE(p.scripts.size(), 1);
        QVERIFY(p.scripts.last().contains(QLatin1String("dup_chk()")));
        QCOMPARE(w.uploadState(), 0);
        p.scriptResult = QStringLiteral("ok");

        m_rig->prompter.clear();
        m_rig->prompter.answerOk();
        // With the question accepted, the upload button runs customer_ok() and moves the state to
        // 1, so the next result title counts.
        QTest::mouseClick(button(w, "uploadButton"), Qt::LeftButton);
        QCOMPARE(p.scripts.size(), 2);
        QVERIFY(p.scripts.last().contains(QLatin1String("customer_ok()")));
        QCOMPARE(w.uploadState(), 1);
        // "customer" at state 1 is no result. "fail" moves the state to 2, shows the error prompt,
        // and posts the identical body again so the page shows the register once more.
        p.say(QStringLiteral("customer"));
        QCOMPARE(w.uploadState(), 1);
        p.say(QStringLiteral("fail"));
        QCOMPARE(w.uploadState(), 2);
        QCOMPARE(m_rig->prompter.prompts(),
                 (QList<P::Prompt>{ask, P::msg(u8("거래처 등록 실패"), u8("오류"), Icon::Error)}));
        QCOMPARE(p.posts.size(), 2);
        QCOMPARE(p.posts[1].body, p.posts[0].body);
        // At state 2 a "complete" is ignored, since no script asked for a result after the
        // failure.
        p.say(QStringLiteral("complete")); // after the failure: nobody asked
        QVERIFY(w.isVisible());

        // The main view's loading panel is shown first, so the assertion at the end proves that
        // "complete" hides it.
        m_rig->ctx.view.showLoading();
        m_rig->prompter.clear();
        // The duplicate check run with an "ok" answer also sets state 1 after a failure, so the
        // following "complete" counts.
        button(w, "dupButton")->click();
        QCOMPARE(w.uploadState(), 1);
        p.say(QStringLiteral("complete"));
        QCOMPARE(
            m_rig->prompter.prompts(),
            QList<P::Prompt>{P::msg(u8("거래처 등록이 정상적으로 완료되었습니다."), u8("완료"))});
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!m_rig->ctx.view.loadingVisible());
    }

    // Cancel on the progress panel stops the reading: nothing is sent.
    void cancelWhileReading() {
        // 2999 data rows under a heading make the read long enough for the window to show its
        // progress panel and process events while reading.
        QJsonArray cells{QJsonArray{1, 5, u8("사업자등록번호")}};
        for (int row = 2; row <= 3000; ++row)
            cells << QJsonArray{row, 3, QStringLiteral("c%1").arg(row)};
        const QString path = pythonXlsx(QStringLiteral("long.xlsx"), cells);
        TuploadFrm w(m_rig->ctx, RecordingPage::factory());
        w.show();
        bool panelShown = false;
        // The zero-delay shot runs only once reading yields to the event loop. It records whether
        // the panel is visible at that moment, then presses Cancel.
        QTimer::singleShot(0, &w, [&] {
            panelShown = w.findChild<QWidget *>(QStringLiteral("progressPanel"))->isVisible();
            QTest::mouseClick(button(w, "cancelButton"), Qt::LeftButton);
        });
        importFile(w, 0, path);
        QVERIFY(panelShown);
        QVERIFY(page(w).posts.isEmpty());
        QCOMPARE(m_rig->prompter.prompts(), QList<P::Prompt>{});
        QVERIFY(!w.findChild<QWidget *>(QStringLiteral("progressPanel"))->isVisible());
        // The same file read to its end is sent.
        QVERIFY(w.importWorkbook());
        QCOMPARE(page(w).posts.size(), 1);
    }

    // The real page: the file is posted to officesim, the preview comes back, the duplicate
    // check and the registration run in the page, and its "complete" closes the window.
    void withTheServicePage() {
        const auto c = [](int row, int col, const QJsonValue &v) {
            return QJsonArray{row, col, v};
        };
        const QString path =
            lxw(QStringLiteral("web.xlsx"),
                {c(3, 3, u8("상호")), c(5, 1, 1), c(5, 3, u8("웹&상사=1")),
                 c(5, 7, u8("555-66-77777")), c(6, 5, u8("대전시 + 100%")), c(7, 1, u8("번호")),
                 c(8, 5, u8("주소")), c(9, 1, 2), c(9, 3, u8("둘째")), c(10, 5, u8("광주시"))});
        // The real web engine trusts the rig's certificates so it can load officesim's https page.
        // Every title it reports is counted by the spy.
        TuploadFrm w(m_rig->ctx,
                     WebEngineBrowser::factory(m_rig->ctx.hosts().trustedCertificates()));
        QSignalSpy titles(&w.browser(), &EmbeddedBrowser::titleChanged);
        w.show();
        const QVariantList customer{QStringLiteral("customer")};
        // Title count 1 is the service page first loaded, count 2 the preview after the post, and
        // count 3 the page after the duplicate check.
        QTRY_COMPARE_WITH_TIMEOUT(titles.count(customer), 1, kPageMs);
        auto &store = m_rig->sim.server().store();
        // The import count taken before the file is chosen; one more afterwards shows that the
        // page's form post reached officesim.
        const qint64 before =
            store.scalar(QStringLiteral("SELECT COUNT(*) FROM customer_imports")).toLongLong();
        importFile(w, 1, path);
        QTRY_COMPARE_WITH_TIMEOUT(
            store.scalar(QStringLiteral("SELECT COUNT(*) FROM customer_imports")).toLongLong(),
            before + 1, kPageMs);
        QCOMPARE(lastImport(), (QStringList{u8("웹&상사=1|1|5556677777|||대전시 + 100%|||||"),
                                            u8("둘째|1||||광주시|||||")}));
        // The preview, then the duplicate check's page: neither is a result.
        QTRY_COMPARE_WITH_TIMEOUT(titles.count(customer), 2, kPageMs);
        button(w, "dupButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(titles.count(customer), 3, kPageMs);
        QCOMPARE(w.uploadState(), 1);
        QVERIFY(w.isVisible());
        // The upload question is answered OK, so customer_ok() runs in the page; its "complete"
        // title closes the window with Accepted.
        m_rig->prompter.answerOk();
        QTest::mouseClick(button(w, "uploadButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), kPageMs);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QCOMPARE(m_rig->prompter.last(),
                 P::msg(u8("거래처 등록이 정상적으로 완료되었습니다."), u8("완료")));
        // Both customers are registered with their addresses intact, "+" and "%" included, after
        // going through the window's post and the page's own.
        QCOMPARE(store
                     .scalar(QStringLiteral("SELECT m_addr FROM customers WHERE off_id = ? AND "
                                            "m_com = ?"),
                             {kOffice, u8("웹&상사=1")})
                     .toString(),
                 u8("대전시 + 100%"));
        QCOMPARE(store
                     .scalar(QStringLiteral("SELECT m_addr FROM customers WHERE off_id = ? AND "
                                            "m_com = ?"),
                             {kOffice, u8("둘째")})
                     .toString(),
                 u8("광주시"));
    }

    // The customers tab's "XLS" button opens the window; its link opens the console's customer
    // administration for the signed-in account.
    void openedFromTheCustomersTab() {
        CustomersFeature &feature = m_rig->client.customers();
        // The feature builds its import windows with RecordingPage, so no web engine is started
        // and page() works inside act.
        feature.setBrowserFactory(RecordingPage::factory());
        m_rig->launcher.clear();
        bool shown = false;
        // Set up before the click, because the click does not return until the modal window
        // closes.
        whenImportShown(feature, [&](TuploadFrm &w) {
            shown = w.windowTitle() == u8("거래처 업로드");
            QTest::mouseClick(w.findChild<QWidget *>(QStringLiteral("consoleLink")),
                              Qt::LeftButton);
        });
        auto *xls = feature.tab()->findChild<QPushButton *>(QStringLiteral("excelImportButton"));
        QVERIFY(xls);
        QTest::mouseClick(xls, Qt::LeftButton);
        QVERIFY(shown);
        // Once closed, the feature no longer hands out the window.
        QVERIFY(!feature.openImport());
        const auto urls = m_rig->launcher.callsOf(QStringLiteral("url"));
        QCOMPARE(urls.size(), 1);
        // The console is opened through its login action for the signed-in account, in this case
        // the demo user.
        QVERIFY2(urls[0].target.contains(QLatin1String(
                     "/hp_admin/login_app.php?mode=LOGIN_ACTION&user_id=demo&user_pwd=")),
                 qPrintable(urls[0].target));
        // The tab parameter may arrive percent-encoded or as plain text; both are accepted.
        QVERIFY(urls[0].target.contains(QLatin1String("class%3Dcustomer%40tab%3Dmember")) ||
                urls[0].target.contains(QLatin1String("class=customer@tab=member")));
    }

    // A login that finds no customer opens the import; what it registers is in the list after.
    void openedByTheLoginWithoutCustomers() {
        // A rig of its own rather than m_rig, whose login must find no customer. The login below
        // opens the import window from inside its flow.
        ClientRig rig(0);
        rig.start();
        CustomersFeature &feature = rig.client.customers();
        feature.setBrowserFactory(RecordingPage::factory());
        bool shown = false;
        whenImportShown(feature, [&](TuploadFrm &w) {
            shown = true;
            // Inserting the customer straight into officesim's store plays the part of a
            // registration the page would make, so the list reloaded after the import has one
            // entry.
            officesim::insertCustomer(rig.sim.server().store(), kOffice,
                                      {{QStringLiteral("m_com"), u8("새거래처")},
                                       {QStringLiteral("m_tel"), QStringLiteral("0212345999")},
                                       {QStringLiteral("m_use"), QStringLiteral("1")}});
            // The duplicate check with the default "ok" answer sets state 1, so "complete" counts:
            // it shows the done prompt and closes the window, which lets the login go on.
            button(w, "dupButton")->click();
            page(w).say(QStringLiteral("complete"));
        });
        QCOMPARE(rig.login(), LoginFlow::Outcome::LoggedIn);
        QVERIFY(shown);
        // The first prompt is the one for a login that finds no customer, shown before the window
        // opens; the second is the completion.
        QCOMPARE(rig.prompter.texts(),
                 (QStringList{u8("거래처가 등록되지 않았습니다. 거래처 등록 화면에서 등록하세요."),
                              u8("거래처 등록이 정상적으로 완료되었습니다.")}));
        QCOMPARE(feature.tab()->model().customerCount(), 1);
    }
};

// QTEST_MAIN creates the application object the widgets, timers and web engine need before any
// slot runs.
QTEST_MAIN(TstUploadFrm)
#include "tst_uploadfrm.moc"
