// The PDF import of the notice list window: forms drawn into real PDFs with a Korean font are
// chosen in the file dialog, read by the extractor beside the client (or pdftotext without it),
// and fill the rows of their taxpayers; what matches no row is listed in the mismatch report.
#include "formpdf.h"
#include "messaging/nomathfrm.h"
#include "messaging/sendlistfrm.h"
#include "service/textutil.h"
#include "support/client/clientrig.h"
#include "support/strings.h"
#include "taxforms.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tdx;
using namespace tdx::notice;
using namespace tdx::test;
using P = FakePrompter;
using Icon = Prompter::Icon;

namespace {

struct Batch {
    explicit Batch(int kind, bool extractor = true) {
        rig.start();
        rig.login();
        // The client finds its extractor beside itself; without it every file goes to pdftotext.
        if (extractor)
            QFile::copy(QStringLiteral(TDX_PDFEXTRACT),
                        rig.app.file(QStringLiteral("tandrivox-pdfextract")));
        w = std::make_unique<TsendListFrm>(rig.ctx, Inputs{0,
                                                           QStringLiteral("1"),
                                                           QStringLiteral("2026-07-25"),
                                                           {},
                                                           {},
                                                           kind,
                                                           QStringLiteral("2026년 1기 확정")});
        w->show();
        w->model().reset(rows());
        before = w->model().list().rows();
        rig.prompter.clear();
        found = pdfExtractProgram(rig.app.path());
    }
    ClientRig rig{5};
    QString found; // the extractor the client finds beside itself
    std::unique_ptr<TsendListFrm> w;
    QList<NoticeRow> before;
    QTemporaryDir dir;

    QString pdf(const QString &name, const QStringList &lines) {
        const QString path = dir.filePath(name);
        return koreanPdf(path, lines) ? path : QString();
    }
    QString file(const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return f.fileName();
    }
    // Chooses the files in the dialog and clicks the import button.
    void import(const QStringList &files) {
        rig.files.files = files;
        QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("Image2")), Qt::LeftButton);
    }
    bool waitDone() {
        return QTest::qWaitFor([&] { return !w->importing(); }, 60000);
    }
    // Whether the import button shows the picture of the program's "img/" folder.
    bool shows(const char *picture) const {
        auto *button = w->findChild<QPushButton *>(QStringLiteral("Image2"));
        const QImage expected(rig.app.file(QString::fromLatin1(picture)));
        return !expected.isNull() && button->text().isEmpty() &&
               button->icon()
                       .pixmap(expected.size())
                       .toImage()
                       .convertToFormat(QImage::Format_ARGB32) ==
                   expected.convertToFormat(QImage::Format_ARGB32);
    }
    NoticeRow filled(int r, const QStringList &values) const {
        NoticeRow e = before[r];
        for (int k = 0; k < values.size(); ++k)
            e[dc6 + k] = values[k];
        return e;
    }
};

const QString kZero = QStringLiteral("납부금액이 0인 건이 있습니다. 확인해주세요.");
const QStringList kNationalAccounts = strs({"신한 562-123-456789", "국민 123456-78-901234",
                                            "우리 1005-123-456789", "KEB하나 123-456789-01234"});

} // namespace

class TestPdfImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A folder of national forms: whole business numbers fill their rows (not the row that shares
    // their first 6 digits), a birth date shared by two rows, an unknown number and a key that
    // fails its check go to the mismatch report with the file that is no PDF, and the zero
    // amount is told before the report.
    void nationalFolder() {
        Batch b(1);
        QVERIFY(!b.found.isEmpty());
        QVERIFY(b.shows("img/excel_h.gif"));
        QVERIFY(!b.shows("img/excel_w.gif"));
        // A form whose account line cannot be split: told after the run, its row refilled by a.
        QStringList broken = hometaxForm(strs({"123-45-99995"}));
        broken[broken.indexOf(QStringLiteral(
            "신한 562-123-456789 국민 123456-78-901234 국세계좌"))] = QStringLiteral("국세계좌");
        const QStringList files{
            b.pdf(QStringLiteral("g.pdf"), broken),
            b.pdf(QStringLiteral("a.pdf"), hometaxForm(strs({"123-45-99995"}))),
            b.pdf(QStringLiteral("b.pdf"), hometaxForm(strs({"123-45-67891", "800101-*******"}))),
            b.file(QStringLiteral("c.pdf"), "these are not the forms you are looking for\n"),
            b.pdf(QStringLiteral("d.pdf"), hometaxForm(strs({"123-45-67891"}), "계 0")),
            b.pdf(QStringLiteral("e.pdf"), hometaxForm(strs({"220-81-62517"}))),
            // A number whose check digit fails leaves the key empty: it matches nothing.
            b.pdf(QStringLiteral("f.pdf"), hometaxForm(strs({"234-56-78902"})))};
        for (const QString &f : files)
            QVERIFY(!f.isEmpty());
        b.import(files);
        QProgressDialog *loading = b.w->loadingPanel();
        QVERIFY(loading);
        QCOMPARE(loading->maximum(), 7);
        QVERIFY(b.waitDone());
        QVERIFY(!b.w->loadingPanel());
        QCOMPARE(b.rig.settings.read(QStringLiteral("dialog_path")), b.dir.path());

        QCOMPARE(b.rig.prompter.prompts(),
                 (QList<P::Prompt>{P::msg(QStringLiteral("납부계좌 등록오류입니다. 확인해주세요."),
                                          QStringLiteral("오류"), Icon::Warning),
                                   P::msg(kZero, {})}));
        TnomathFrm *report = b.w->nomath();
        QVERIFY(report);
        QVERIFY(report->isVisible());
        QCOMPARE(report->windowTitle(), QStringLiteral("사업자등록번호 불일치 목록"));
        QCOMPARE(report->findChild<QLabel *>(QStringLiteral("explanationLabel"))->text(),
                 QStringLiteral("엑셀파일의 사업자등록번호와 등록된 거래처의 사업자등록번호가 "
                                "불일치하는 목록입니다. 등록된 사업자등록번호를 다시 확인해 "
                                "주세요."));
        auto *memo = report->findChild<QPlainTextEdit *>(QStringLiteral("memo"));
        QVERIFY(memo->isReadOnly());
        QCOMPARE(memo->toPlainText(), QStringLiteral("(800101)  파일명: b.pdf\n"
                                                     "(2208162517)  파일명: e.pdf\n"
                                                     "()  파일명: f.pdf\n"
                                                     "(읽을 수 없는 파일)  파일명: c.pdf\n"));
        QVERIFY(b.rig.todaysLogContains(QStringLiteral("Image2Click2")));

        const QList<NoticeRow> now = b.w->model().list().rows();
        QCOMPARE(now.size(), b.before.size());
        QCOMPARE(now[1], b.filled(1, QStringList{QStringLiteral("1234000"),
                                                 QStringLiteral("0126-1-23-45678901")} +
                                         kNationalAccounts));
        QCOMPARE(now[0], b.filled(0, QStringList{QStringLiteral("0"),
                                                 QStringLiteral("0126-1-23-45678901")} +
                                         kNationalAccounts));
        for (const int r : {2, 3, 4, 5})
            QCOMPARE(now[r], b.before[r]);
        // The grid shows what was filled.
        NoticeModel &m = b.w->model();
        QCOMPARE(m.index(1, NoticeModel::sectionOf(dc6)).data().toString(),
                 QStringLiteral("1,234,000"));
        QCOMPARE(m.index(1, NoticeModel::sectionOf(dc11)).data().toString(), kNationalAccounts[3]);

        // Both close buttons close the report.
        QTest::mouseClick(report->findChild<QPushButton *>(QStringLiteral("closeButton")),
                          Qt::LeftButton);
        QVERIFY(!report->isVisible());
    }

    // Local forms of a local batch through pdftotext (no extractor beside the client): every
    // form matched gives the completion message; the filter hides rows from matching.
    void localFolderWithoutExtractor() {
        Batch b(5, false);
        QVERIFY(b.found.isEmpty());
        QVERIFY(b.shows("img/excel_w.gif"));
        QStringList first = wetaxForm(kAccountLines);
        first[6] = QStringLiteral("11620-1-26-06-123456");
        QStringList second = first;
        second[1] = QStringLiteral("납세자번호 345-67-89013");
        second[2] = QStringLiteral("납세자 마바상회");
        second[4] = QStringLiteral("0");
        const QStringList files{b.pdf(QStringLiteral("가나.pdf"), first),
                                b.pdf(QStringLiteral("마바.pdf"), second)};
        b.import(files);
        QVERIFY(b.waitDone());
        QCOMPARE(b.rig.prompter.prompts(),
                 (QList<P::Prompt>{P::msg(kZero, {}),
                                   P::msg(QStringLiteral("등록이 완료되었습니다."),
                                          QStringLiteral("완료"), Icon::Information)}));
        QVERIFY(!b.w->nomath());
        const QStringList accounts =
            strs({"신한은행 562-123-456789", "국민은행 123456-78-901234",
                  "우리은행 1005-123-456789", "하나은행 123-456789-01234"});
        const QList<NoticeRow> now = b.w->model().list().rows();
        QCOMPARE(now[0], b.filled(0, QStringList{QStringLiteral("1,234,000"),
                                                 QStringLiteral("11620-1-26-06-123456")} +
                                         accounts));
        QCOMPARE(now[3], b.filled(3, QStringList{QStringLiteral("0"),
                                                 QStringLiteral("11620-1-26-06-123456")} +
                                         accounts));

        // With only individuals shown, the corporation's form matches no row.
        b.w->model().reset(b.before);
        b.w->findChild<QComboBox *>(QStringLiteral("cxComboBox2"))
            ->setCurrentText(QStringLiteral("개인"));
        b.rig.prompter.clear();
        b.import({files[0]});
        QVERIFY(b.waitDone());
        // The first dialog opened on the desktop, the next in the folder chosen before.
        QCOMPARE(b.rig.files.starts, QStringList({text::desktopFolder(), b.dir.path()}));
        QCOMPARE(b.rig.files.filters.last(), QStringLiteral("pdf files |*.pdf;"));
        QVERIFY(b.rig.prompter.prompts().isEmpty());
        QVERIFY(b.w->nomath());
        QCOMPARE(b.w->nomath()->report(),
                 QStringLiteral("가나상사(123-45-67891)  파일명: 가나.pdf\n"));
        QCOMPARE(b.w->model().list().rows(), b.before);
    }

    // A form of the other portal ends the import at once with the verification message: later
    // files are not read, earlier ones keep their values. Nothing chosen does nothing.
    void foreignFormEndsTheImport() {
        Batch b(1);
        b.import({});
        QVERIFY(!b.w->importing());
        QVERIFY(b.rig.prompter.prompts().isEmpty());
        QVERIFY(b.rig.settings.read(QStringLiteral("dialog_path")).isEmpty());

        QStringList local = wetaxForm(kAccountLines);
        b.import({b.pdf(QStringLiteral("a.pdf"), hometaxForm(strs({"123-45-99995"}))),
                  b.pdf(QStringLiteral("local.pdf"), local),
                  b.pdf(QStringLiteral("c.pdf"), hometaxForm(strs({"234-56-78902"})))});
        QVERIFY(b.waitDone());
        QCOMPARE(b.rig.prompter.prompts(),
                 QList<P::Prompt>{P::msg(QStringLiteral("파일 검증오류. 홈택스나 위택스에서 출력한 "
                                                        "pdf파일인지 다시 확인하세요."),
                                         {})});
        QVERIFY(!b.w->nomath());
        const QList<NoticeRow> now = b.w->model().list().rows();
        QCOMPARE(now[1][dc6], QStringLiteral("1234000"));
        QCOMPARE(now[2], b.before[2]);
    }

    // A thousand files at once: the panel counts them while the window keeps answering, and
    // Cancel stops the run with what was filled kept and nothing shown.
    void thousandFilesAndCancel() {
        Batch b(1);
        const QString one = b.pdf(QStringLiteral("one.pdf"), hometaxForm(strs({"123-45-99995"})));
        QVERIFY(!one.isEmpty());
        QStringList files{one};
        for (int i = 1; i < 1000; ++i) {
            files << b.dir.filePath(QStringLiteral("copy%1.pdf").arg(i));
            QVERIFY(QFile::copy(one, files.last()));
        }
        int ticks = 0;
        QTimer beat;
        QObject::connect(&beat, &QTimer::timeout, [&] { ++ticks; });
        beat.start(5);
        b.import(files);
        QProgressDialog *loading = b.w->loadingPanel();
        QVERIFY(loading);
        QCOMPARE(loading->maximum(), 1000);
        QVERIFY(QTest::qWaitFor([&] { return loading->value() >= 50; }, 60000));
        QVERIFY(ticks > 5);
        QVERIFY(b.w->findChild<QLabel *>(QStringLiteral("loadingName"))->text() ==
                QStringLiteral("사업체명\n"));
        auto *cancel = loading->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("취소"));
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(b.waitDone());
        QVERIFY(b.rig.prompter.prompts().isEmpty());
        QVERIFY(!b.w->nomath());
        QCOMPARE(b.w->model().list().row(1)[dc6], QStringLiteral("1234000"));

        // The window closed in the middle of a run: the run goes with it and later messages
        // are shown again.
        b.import(files);
        QVERIFY(b.w->importing());
        b.w.reset();
        b.rig.prompter.message(QStringLiteral("x"), {});
        QCOMPARE(b.rig.prompter.prompts().size(), 1);
    }
};

QTEST_MAIN(TestPdfImport)
#include "tst_pdfimport.moc"
