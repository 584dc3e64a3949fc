// The payment forms of the two tax portals read from their text, and the rows they fill. The
// form texts are small hand-made stand-ins for what `pdftotext -raw` prints for such forms.
#include "formpdf.h"
#include "messaging/core/noticelist.h"
#include "messaging/core/noticemodel.h"
#include "messaging/core/taximport.h"
#include "messaging/core/taxpdf.h"
#include "support/strings.h"
#include "taxforms.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tdx::notice;
using namespace tdx::test;

namespace {

QString u8(const char *s) {
    // Turns UTF-8 char literals, such as the Korean ones in the tables, into QStrings.
    return QString::fromUtf8(s);
}

// A stand-in for the text reader: prints the text kept beside each PDF, fails on "*bad*" files.
struct FormFolder {
    QTemporaryDir dir;
    // Path of the shell script that the import's extractor runs in place of its default program.
    QString reader;
    FormFolder() {
        reader = dir.filePath(QStringLiteral("reader"));
        // The script gets the PDF path as its fourth argument. ${4%.pdf}.txt removes the .pdf
        // suffix, so a.pdf prints a.txt. Any path containing "bad" exits 1 with a message on
        // stderr instead.
        put(QStringLiteral("reader"), "#!/bin/sh\ncase \"$4\" in *bad*) echo 'Syntax Error' >&2; "
                                      "exit 1;; esac\nexec cat \"${4%.pdf}.txt\"\n");
        // The owner-execute bit is needed so the script can be started as a program.
        QFile(reader).setPermissions(QFile(reader).permissions() | QFileDevice::ExeOwner);
    }
    void put(const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QString form(const QString &name, const QStringList &text) {
        // Lines are joined with newlines plus a final newline, matching text printed line by line.
        put(name + QStringLiteral(".txt"), text.join(QLatin1Char('\n')).toUtf8() + "\n");
        // The script never opens this file; it prints the .txt beside it. The PDF only needs to
        // exist under the name the import is given.
        put(name + QStringLiteral(".pdf"), "%PDF-1.4\n");
        return dir.filePath(name + QStringLiteral(".pdf"));
    }
};

ImportOutcome runImport(NoticeModel &model, int kind, const FormFolder &folder,
                        const QStringList &files, QStringList *names = nullptr) {
    // Runs one import to completion. progress names are collected when a list is passed, and if no
    // finished signal arrives within 30 seconds a default outcome is returned.
    TaxImport run(model, kind);
    run.extractor().setProgram(folder.reader);
    std::optional<ImportOutcome> out;
    QObject::connect(&run, &TaxImport::finished, [&](const ImportOutcome &o) { out = o; });
    QObject::connect(&run, &TaxImport::progress, [&](int, const QString &n) {
        if (names)
            *names << n;
    });
    run.start(files);
    // qWaitFor keeps the event loop running, which the import needs to deliver its progress and
    // finished signals.
    if (!QTest::qWaitFor([&] { return out.has_value(); }, 30000))
        return {};
    return *out;
}

} // namespace

class TestTaxPdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void localForm_data() {
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<QStringList>("notice");
        QTest::addColumn<bool>("failed");
        // A notice has eight fields in order: key, amount, payment number, four accounts and name.
        // The local reader keeps the key's dashes, the amount's commas and the payment number's
        // leading space.
        const QStringList read =
            strs({"123-45-67891", "1,234,000", " 11620-1-26-06-123456", "신한은행 562-123-456789",
                  "국민은행 123456-78-901234", "우리은행 1005-123-456789",
                  "하나은행 123-456789-01234", "가나상사"});
        QTest::newRow("accounts after their heading") << wetaxForm(kAccountLines) << read << false;
        // Four bank pairs keep the accounts read after the heading; five replace them.
        const QString four = QStringLiteral("신한 111-222-333444 국민 222-333-444555 우리 "
                                            "333-444-555666 기업 444-555-666777 기업 12-34");
        QTest::newRow("four bank pairs") << wetaxForm(kAccountLines, {four}) << read << false;
        QStringList replaced = read;
        replaced[3] = QStringLiteral("신한 111-222-333444");
        replaced[4] = QStringLiteral("국민 222-333-444555");
        replaced[5] = QStringLiteral("우리 333-444-555666");
        replaced[6] = QStringLiteral("기업 444-555-666777");
        QTest::newRow("five bank pairs")
            << wetaxForm(kAccountLines, {four, QStringLiteral("x 우체국 555-666-777888")})
            << replaced << false;
        QStringList noLocal = wetaxForm(kAccountLines);
        // With a different first line the local reader returns no notice and no failure, so the
        // text is simply not its kind.
        noLocal[0] = QStringLiteral("2026년 06월 국세 납부서");
        QTest::newRow("not a local form") << noLocal << QStringList() << false;
        // An amount heading with nothing after it, or an account heading without enough accounts
        // after it, is a failure rather than a silent empty result.
        QTest::newRow("amount heading on the last line")
            << strs({"지방세입", "과세표준"}) << QStringList() << true;
        QTest::newRow("account heading without five accounts after it")
            << strs({"지방세입", "은행명/가상계좌", "", "", "신한 1", "국민 2", "우리 3"})
            << QStringList() << true;
    }
    void localForm() {
        QFETCH(QStringList, text);
        QFETCH(QStringList, notice);
        QFETCH(bool, failed);
        const FormRead r = get_wetax(text);
        QCOMPARE(r.notice, notice);
        QCOMPARE(!r.failure.isEmpty(), failed);
        // The national reader gives nothing for a local form, so each reader accepts only its own
        // kind.
        QVERIFY(get_hometax(text).notice.isEmpty());
    }

    void nationalForm_data() {
        QTest::addColumn<QStringList>("text");
        QTest::addColumn<QStringList>("notice");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("accountError");
        // The national reader gives digits only for key and amount, accounts as printed and an
        // empty name.
        const QStringList read =
            strs({"1234567891", "1234000", "0126-1-23-45678901", "신한 562-123-456789",
                  "국민 123456-78-901234", "우리 1005-123-456789", "KEB하나 123-456789-01234", ""});
        // Spaces around the dashes do not stop the number being read as 1234567891.
        QTest::newRow("business") << hometaxForm(strs({"123 - 45 - 67891"})) << read << false
                                  << false;
        // A number that fails the check digit is no taxpayer key.
        QStringList badCheck = read;
        badCheck[0].clear();
        QTest::newRow("check digit fails")
            << hometaxForm(strs({"123-45-67890"})) << badCheck << false << false;
        QStringList zero = read;
        // A check digit of 0 is valid and keeps its trailing zero in the key.
        zero[0] = QStringLiteral("1234567800");
        QTest::newRow("check digit 0")
            << hometaxForm(strs({"123-45-67800"})) << zero << false << false;
        // An individual: the masked resident number right after a valid number gives the birth
        // date; a line without digits in between forgets that number.
        QStringList birth = read;
        birth[0] = QStringLiteral("800101");
        // The six digits before the masked part replace the valid number as the key.
        QTest::newRow("masked resident number")
            << hometaxForm(strs({"123-45-67891", "800101 - *******"})) << birth << false << false;
        QTest::newRow("masked after a line without digits")
            << hometaxForm(strs({"123-45-67891", "주민등록번호", "800101-*******"})) << read
            << false << false;
        // A digit after the dash means the line is not taken as a masked number, and the key stays
        // empty.
        QStringList seven = read;
        seven[0].clear();
        QTest::newRow("masked with seven digits")
            << hometaxForm(strs({"123-45-67891", "800101-1******"})) << seven << false << false;

        QStringList noTitle = hometaxForm(strs({"123-45-67891"}));
        noTitle[0] = QStringLiteral("국세 납부서");
        QTest::newRow("first line without the title") << noTitle << QStringList() << false << false;

        QStringList unsplittable = hometaxForm(strs({"123-45-67891"}));
        unsplittable[10] = QStringLiteral("국세계좌 없음");
        QStringList partial = read;
        for (int k = 3; k < 7; ++k)
            partial[k].clear();
        QTest::newRow("account line cannot be split") << unsplittable << partial << false << true;

        // An amount heading followed by too few lines, or an account heading on the last line, is
        // a failure.
        QTest::newRow("amount heading near the end")
            << strs({"국세징수법 시행규칙", "세목명 납부금액", "a", "b", "c", "d"}) << QStringList()
            << true << false;
        QTest::newRow("account heading on the last line")
            << strs({"국세징수법 시행규칙", "신한 1-2 국민 3-4 국세계좌"}) << QStringList() << true
            << false;
    }
    void nationalForm() {
        QFETCH(QStringList, text);
        QFETCH(QStringList, notice);
        QFETCH(bool, failed);
        QFETCH(bool, accountError);
        const FormRead r = get_hometax(text);
        QCOMPARE(r.notice, notice);
        QCOMPARE(!r.failure.isEmpty(), failed);
        QCOMPARE(r.accountError, accountError);
        QVERIFY(get_wetax(text).notice.isEmpty());
    }

    void businessNumberCheck_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("hasResult");
        QTest::addColumn<QString>("result");
        // There are three outcomes. The ten digits come back when the check digit holds, and an
        // empty string when it fails or the line has no digits at all. No value comes back for the
        // short digit runs in the last two rows.
        QTest::newRow("valid") << QStringLiteral("123-45-67891") << true << u8("1234567891");
        QTest::newRow("valid, check digit 0")
            << QStringLiteral("1234567800") << true << u8("1234567800");
        QTest::newRow("another valid")
            << QStringLiteral("345 67 89013") << true << u8("3456789013");
        QTest::newRow("wrong check digit") << QStringLiteral("123-45-67890") << true << u8("");
        QTest::newRow("no digits") << QStringLiteral("납부서") << true << u8("");
        QTest::newRow("few digits") << QStringLiteral("12345") << false << u8("");
        QTest::newRow("only the first 10 characters count")
            << QStringLiteral("사업자1234567891") << false << u8("");
    }
    void businessNumberCheck() {
        QFETCH(QString, line);
        QFETCH(bool, hasResult);
        QFETCH(QString, result);
        const std::optional<QString> got = businessNumber(line);
        QCOMPARE(got.has_value(), hasResult);
        if (hasResult)
            QCOMPARE(*got, result);
    }

    void matching_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("row");
        // The rows come from rows(). A business number must match whole, and dashes and
        // surrounding spaces are ignored.
        QTest::newRow("business number") << u8("1234567891") << u8("") << 0;
        QTest::newRow("business number with dashes") << u8(" 123-45-67891 ") << u8("") << 0;
        // Sharing the first 6 digits with row 0 must not put this notice into row 0.
        QTest::newRow("second of two sharing 6 digits") << u8("1234599995") << u8("") << 1;
        QTest::newRow("unknown business number") << u8("1234567800") << u8("") << -1;
        // A bare birth date matches only when exactly one individual row has it. It never matches
        // a corporate number that starts with the same six digits.
        QTest::newRow("birth date") << u8("750505") << u8("") << 4;
        QTest::newRow("birth date of two individuals") << u8("800101") << u8("") << -1;
        QTest::newRow("birth date against a corporate number") << u8("110111") << u8("") << -1;
        QTest::newRow("corporate number") << u8("110111-1234567") << u8("") << 0;
        // The digit after the dash tells apart the two rows that share 800101.
        QTest::newRow("masked resident number") << u8("800101-2******") << u8("") << 3;
        QTest::newRow("empty key") << u8("") << u8("") << -1;
        QTest::newRow("no kind of number") << u8("가나상사") << u8("") << -1;
        // The search filter decides which rows are visible, and hidden rows cannot match.
        QTest::newRow("hidden by the search") << u8("750505") << u8("가나") << -1;
        QTest::newRow("shown by the search") << u8("1234599995") << u8("지점") << 1;
    }
    void matching() {
        QFETCH(QString, key);
        QFETCH(QString, search);
        QFETCH(int, row);
        NoticeList list;
        list.setRows(rows());
        list.setSearch(search);
        QCOMPARE(matchRow(list, key), row);
    }

    // A matched form fills amount, payment number and accounts of its row only; an unmatched one
    // leaves every row as it was and is listed with its name, key and file name.
    void fillRows() {
        NoticeModel model;
        model.reset(rows());
        const QList<NoticeRow> before = model.list().rows();
        QString report;
        const QStringList notice = strs({"1234599995", "1234000", "0126-1-23-45678901", "신한 1",
                                         "국민 2", "우리 3", "KEB하나 4", ""});
        // A matched notice returns true and adds nothing to the report.
        QVERIFY(set_list_update(model, notice, QStringLiteral("a.pdf"), report));
        QVERIFY(report.isEmpty());
        NoticeRow expected = before[1];
        const QStringList values = notice.mid(1, 6);
        for (int k = 0; k < 6; ++k)
            expected[dc6 + k] = values[k];
        QCOMPARE(model.list().row(1), expected);
        for (int r = 0; r < before.size(); ++r)
            if (r != 1)
                QCOMPARE(model.list().row(r), before[r]);

        const QList<NoticeRow> filled = model.list().rows();
        // These notices have no single matching row, so they return false and leave every row
        // unchanged.
        QVERIFY(!set_list_update(model, strs({" 800101 ", "1", "2", "3", "4", "5", "6", " 다라 "}),
                                 QStringLiteral("b.pdf"), report));
        QVERIFY(!set_list_update(model, strs({"", "1", "2", "3", "4", "5", "6", "빈"}),
                                 QStringLiteral("c.pdf"), report));
        // A notice of only two fields also returns false and adds no report line.
        QVERIFY(
            !set_list_update(model, strs({"1234567891", "1"}), QStringLiteral("d.pdf"), report));
        QCOMPARE(model.list().rows(), filled);
        // The report gets one CR LF-ended line for b.pdf and one for c.pdf, in that order, and
        // none for d.pdf.
        QCOMPARE(report.toUtf8(), QByteArray("\xeb\x8b\xa4\xeb\x9d\xbc(800101)  "
                                             "\xed\x8c\x8c\xec\x9d\xbc\xeb\xaa\x85: b.pdf\r\n"
                                             "\xeb\xb9\x88()  "
                                             "\xed\x8c\x8c\xec\x9d\xbc\xeb\xaa\x85: c.pdf\r\n"));
    }
    // A folder of national forms: matched ones fill their rows, the ambiguous one is reported,
    // the one without text is recorded and the run goes on to the last file.
    void importNational() {
        FormFolder folder;
        const QStringList files{
            folder.form(QStringLiteral("a"), hometaxForm(strs({"123-45-99995"}))),
            folder.form(QStringLiteral("b"), hometaxForm(strs({"123-45-67891", "800101-*******"}))),
            folder.form(QStringLiteral("bad"), hometaxForm(strs({"123-45-67891"}))),
            folder.form(QStringLiteral("d"), hometaxForm(strs({"123-45-67891"}), "계 0"))};
        NoticeModel model;
        model.reset(rows());
        const QList<NoticeRow> before = model.list().rows();
        QStringList names;
        // One progress name comes per file, including the file the reader fails on.
        const ImportOutcome o = runImport(model, 1, folder, files, &names);
        QCOMPARE(names.size(), 4);
        QCOMPARE(o.filled, 2);
        QVERIFY(o.zeroAmount);
        QVERIFY(o.notAForm.isEmpty());
        QVERIFY(!o.cancelled);
        QCOMPARE(o.failures.size(), 1);
        // A reader failure is recorded as the file name and a colon, and the run goes on to the
        // next file.
        QVERIFY2(o.failures[0].startsWith(QStringLiteral("bad.pdf: ")), qPrintable(o.failures[0]));
        QCOMPARE(o.report.toUtf8(),
                 QByteArray("(800101)  \xed\x8c\x8c\xec\x9d\xbc\xeb\xaa\x85: b.pdf\r\n"));
        const QStringList accounts = strs({"신한 562-123-456789", "국민 123456-78-901234",
                                           "우리 1005-123-456789", "KEB하나 123-456789-01234"});
        for (const int r : {0, 1}) {
            NoticeRow expected = before[r];
            // Row 0 is filled from d with the zero amount, and row 1 from a.
            expected[dc6] = r == 0 ? QStringLiteral("0") : QStringLiteral("1234000");
            expected[dc7] = QStringLiteral("0126-1-23-45678901");
            for (int k = 0; k < 4; ++k)
                expected[dc8 + k] = accounts[k];
            QCOMPARE(model.list().row(r), expected);
        }
        for (int r = 2; r < before.size(); ++r)
            QCOMPARE(model.list().row(r), before[r]);
    }

    // A file with text that is no form of the batch's kind ends the run: later files stay unread.
    // A local batch reads local forms only.
    void importStopsAtAForeignForm() {
        FormFolder folder;
        const QString local = folder.form(QStringLiteral("local"), wetaxForm(kAccountLines));
        const QString national =
            folder.form(QStringLiteral("national"), hometaxForm(strs({"123-45-99995"})));
        NoticeModel model;
        model.reset(rows());
        QStringList names;
        // The first local form fills row 0 and the national form stops the run. The third file is
        // never read, so only one name is reported and filled is 1.
        ImportOutcome o = runImport(model, 6, folder, {local, national, local}, &names);
        QCOMPARE(o.notAForm, national);
        QCOMPARE(o.filled, 1);
        QCOMPARE(names, strs({"가나상사"}));
        QCOMPARE(model.list().row(0)[dc7], QStringLiteral(" 11620-1-26-06-123456"));
        QVERIFY(model.list().row(1)[dc7].isEmpty());

        // Reading a local form first stops this run at once, with nothing filled.
        o = runImport(model, 1, folder, {local, national});
        QCOMPARE(o.notAForm, local);
        QCOMPARE(o.filled, 0);
    }

    // Forms drawn into real PDFs with a Korean font go through the real text reader into rows.
    void importGeneratedPdfs() {
        // No script is set here, so the extractor's default program reads real PDFs.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString national = dir.filePath(QStringLiteral("국세.pdf"));
        const QString local = dir.filePath(QStringLiteral("지방세.pdf"));
        QVERIFY(koreanPdf(national, hometaxForm(strs({"123-45-99995"}))));
        QStringList localForm = wetaxForm(kAccountLines);
        // The local form's payment number, key and name are replaced. The key then matches row 3,
        // and the payment number loses the leading space it had before.
        localForm[6] = QStringLiteral("11620-1-26-06-123456");
        localForm[1] = QStringLiteral("납세자번호 345-67-89013");
        localForm[2] = QStringLiteral("납세자 마바상회");
        QVERIFY(koreanPdf(local, localForm));
        NoticeModel model;
        model.reset(rows());
        TaxImport run(model, 1);
        std::optional<ImportOutcome> out;
        QObject::connect(&run, &TaxImport::finished, [&](const ImportOutcome &o) { out = o; });
        run.start({national});
        QVERIFY(QTest::qWaitFor([&] { return out.has_value(); }, 30000));
        QCOMPARE(out->filled, 1);
        QVERIFY2(out->failures.isEmpty(), qPrintable(out->failures.join(u';')));
        const NoticeRow &r1 = model.list().row(1);
        // The national amount has no separators, while the local one below keeps its thousands
        // separators and its accounts as printed.
        QCOMPARE(QStringList({r1[dc6], r1[dc7], r1[dc8], r1[dc11]}),
                 strs({"1234000", "0126-1-23-45678901", "신한 562-123-456789",
                       "KEB하나 123-456789-01234"}));

        TaxImport localRun(model, 5);
        out.reset();
        QObject::connect(&localRun, &TaxImport::finished, [&](const ImportOutcome &o) { out = o; });
        localRun.start({local});
        QVERIFY(QTest::qWaitFor([&] { return out.has_value(); }, 30000));
        QCOMPARE(out->filled, 1);
        QVERIFY(out->report.isEmpty());
        const NoticeRow &r3 = model.list().row(3);
        QCOMPARE(QStringList({r3[dc6], r3[dc7], r3[dc8], r3[dc11]}),
                 strs({"1,234,000", "11620-1-26-06-123456", "신한은행 562-123-456789",
                       "하나은행 123-456789-01234"}));
    }

    void importCancelled() {
        FormFolder folder;
        NoticeModel model;
        model.reset(rows());
        TaxImport run(model, 1);
        run.extractor().setProgram(folder.reader);
        std::optional<ImportOutcome> out;
        QObject::connect(&run, &TaxImport::finished, [&](const ImportOutcome &o) { out = o; });
        run.start({folder.form(QStringLiteral("a"), hometaxForm(strs({"123-45-99995"})))});
        // cancel comes before the event loop has run. The run must still finish, with cancelled
        // set, nothing filled and the row untouched.
        run.cancel();
        QVERIFY(QTest::qWaitFor([&] { return out.has_value(); }, 30000));
        QVERIFY(out->cancelled);
        QCOMPARE(out->filled, 0);
        QVERIFY(!run.running());
        QVERIFY(model.list().row(1)[dc6].isEmpty());
    }
};

QTEST_MAIN(TestTaxPdf)
#include "tst_taxpdf.moc"
