// The register import without its window: workbooks written by other programs (Python's zipfile
// around hand-written sheet XML, libxlsxwriter) read into cells, hostile files refused, the three
// layouts read into the form lists, and the form body checked byte for byte.
#include "customers/core/customerimport.h"
#include "customers/core/xlsxreader.h"
#include "officesim/demodata.h"
#include "officesim/store.h"
#include "officesim/wireclient.h"
#include "support/cputime.h"
#include "support/officesimfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

using namespace tdx;
using namespace tdx::customerimport;

// How much work refusing a hostile file may take (processor time, so a busy machine does not
// stretch it). The sanitizers slow every byte read several times over: the bound grows with them,
// and stays far below what inflating or reading such a file whole would take.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 kQuickMs = 15000;
#else
constexpr qint64 kQuickMs = 3000;
#endif

namespace {

const char *kSheetHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

QString u8(const char *text) {
    return QString::fromUtf8(text);
}

} // namespace

class TstCustomerImport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // A workbook zipped by Python's zipfile from the parts given.
    QString zipped(const QString &name, QJsonObject wanted) {
        const QString out = m_dir.filePath(name);
        wanted.insert(QStringLiteral("out"), out);
        QProcess py;
        py.start(QStringLiteral(TDX_PYTHON3), {QStringLiteral(TDX_MAKEXLSX)});
        py.write(QJsonDocument(wanted).toJson());
        py.closeWriteChannel();
        if (!py.waitForFinished(60000) || py.exitCode() != 0)
            qWarning() << py.readAllStandardError();
        return out;
    }
    // An .xls workbook written by a small BIFF writer of the test's own (Python).
    QString xls(const QString &name, const QJsonArray &cells, const QJsonArray &dims = {}) {
        const QString out = m_dir.filePath(name);
        QJsonObject wanted{{QStringLiteral("out"), out}, {QStringLiteral("cells"), cells}};
        if (!dims.isEmpty())
            wanted.insert(QStringLiteral("dims"), dims);
        QProcess py;
        py.start(QStringLiteral(TDX_PYTHON3), {QStringLiteral(TDX_MAKEXLS)});
        py.write(QJsonDocument(wanted).toJson());
        py.closeWriteChannel();
        if (!py.waitForFinished(60000) || py.exitCode() != 0)
            qWarning() << py.readAllStandardError();
        return out;
    }
    // A workbook libxlsxwriter writes, from lines "ROW COL s TEXT" / "ROW COL n NUMBER".
    QString lxw(const QString &name, const QByteArray &cells, bool inlineStrings = false) {
        const QString out = m_dir.filePath(name);
        QProcess p;
        QStringList args{out};
        if (inlineStrings)
            args << QStringLiteral("inline");
        p.start(QStringLiteral(TDX_MAKELXW), args);
        p.write(cells);
        p.closeWriteChannel();
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            qWarning() << "makelxw failed" << p.exitCode();
        return out;
    }
    QString sheetOnly(const QString &name, const QByteArray &sheetData,
                      const QByteArray &strings = {}, const QJsonObject &options = {}) {
        QJsonObject entries{{QStringLiteral("xl/worksheets/sheet1.xml"),
                             QString::fromUtf8(QByteArray(kSheetHead) + "<sheetData>" + sheetData +
                                               "</sheetData></worksheet>")}};
        if (!strings.isEmpty())
            entries.insert(QStringLiteral("xl/sharedStrings.xml"),
                           QString::fromUtf8("<sst xmlns=\"x\">" + strings + "</sst>"));
        QJsonObject wanted = options;
        wanted.insert(QStringLiteral("entries"), entries);
        return zipped(name, wanted);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Shared and inline strings, rich text with a phonetic guide, entities and escapes, numbers,
    // formulas' cached values, booleans, rows without numbers, and a used range that starts on
    // row 3 and has empty rows in it.
    void readsCellsOfHandWrittenSheet_data() {
        QTest::addColumn<QJsonObject>("options");
        QTest::newRow("deflated") << QJsonObject();
        QTest::newRow("stored") << QJsonObject{{QStringLiteral("stored"), true}};
        QTest::newRow("zip64") << QJsonObject{{QStringLiteral("zip64"), true}};
    }
    void readsCellsOfHandWrittenSheet() {
        QFETCH(QJsonObject, options);
        const QString path = sheetOnly(
            QStringLiteral("cells%1.xlsx").arg(QString::fromLatin1(QTest::currentDataTag())),
            "<row r=\"3\" spans=\"2:4\"><c r=\"B3\" t=\"s\"><v>0</v></c>"
            "<c r=\"C3\" t=\"inlineStr\"><is><t>인라인 &amp; 글</t></is></c>"
            "<c r=\"D3\" s=\"2\"><v>1012345678</v></c></row>"
            "<row r=\"4\"><c r=\"B4\" t=\"s\"><v>1</v></c><c r=\"C4\"><f>C3*2</f>"
            "<v>0.30000000000000004</v></c><c r=\"D4\" "
            "t=\"str\"><f>\"a\"&amp;\"b\"</f><v>a&lt;b</v>"
            "</c></row>\n<row r=\"5\" spans=\"1:3\"/>\n"
            "<row><c><v>7</v></c><c t=\"b\"><v>1</v></c><c s=\"1\"/><c><v>12.50</v></c></row>"
            "<row r=\"9\"><c r=\"A9\" t=\"s\"><v>2</v></c><c r=\"AB9\"><v>-0.001</v></c></row>",
            "<si><t xml:space=\"preserve\"> 거래처 </t></si>"
            "<si><r><rPr><b/></rPr><t>굵은</t></r><r><t>글씨</t></r><rPh sb=\"0\" eb=\"1\">"
            "<t>ふりがな</t></rPh></si>"
            "<si><t>줄_x000D_바꿈 &#xAC00;&#44033;</t></si>",
            options);
        const xlsx::ReadResult r = xlsx::readActiveSheet(path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const struct {
            int row, column;
            const char *text;
        } cells[] = {
            {3, 2, " 거래처 "},
            {3, 3, "인라인 & 글"},
            {3, 4, "1012345678"},
            {4, 2, "굵은글씨"},
            {4, 3, "0.30000000000000004"},
            {4, 4, "a<b"},
            {5, 1, ""},
            {6, 1, "7"},
            {6, 2, "TRUE"},
            {6, 3, ""},
            {6, 4, "12.5"},
            {9, 1, "줄\r바꿈 가각"},
            {9, 28, "-0.001"},
            {1, 1, ""},
            {10, 1, ""},
        };
        for (const auto &c : cells)
            QCOMPARE(r.sheet.cell(c.row, c.column), u8(c.text));
        QCOMPARE(r.sheet.lastRow(), 9);
    }

    void numbersAsASpreadsheetShowsThem_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("integer") << QByteArray("1012345678") << QStringLiteral("1012345678");
        QTest::newRow("13 digits")
            << QByteArray("8012311234567") << QStringLiteral("8012311234567");
        QTest::newRow("exponent integer") << QByteArray("1.2E+3") << QStringLiteral("1200");
        QTest::newRow("trailing zero") << QByteArray("12.50") << QStringLiteral("12.5");
        QTest::newRow("binary fraction") << QByteArray("0.1") << QStringLiteral("0.1");
        QTest::newRow("long form of 0.01")
            << QByteArray("1.0000000000000000208E-2") << QStringLiteral("0.01");
        QTest::newRow("negative zero") << QByteArray("-0") << QStringLiteral("0");
        QTest::newRow("huge") << QByteArray("1E+20") << QStringLiteral("1E+20");
        QTest::newRow("not a number") << QByteArray("abc") << QStringLiteral("abc");
    }
    void numbersAsASpreadsheetShowsThem() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, shown);
        QCOMPARE(xlsx::numberText(stored), shown);
    }

    // The active tab is the sheet read; parts may carry a namespace prefix.
    void readsActiveSheetWithPrefixedTags() {
        const QString path = zipped(
            QStringLiteral("active.xlsx"),
            {{QStringLiteral("entries"),
              QJsonObject{
                  {QStringLiteral("xl/workbook.xml"),
                   QStringLiteral(
                       "<workbook xmlns:r=\"rel\"><bookViews><workbookView activeTab=\"1\"/>"
                       "</bookViews><sheets><sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/>"
                       "<sheet name=\"b\" sheetId=\"2\" r:id=\"rId7\"/></sheets></workbook>")},
                  {QStringLiteral("xl/_rels/workbook.xml.rels"),
                   QStringLiteral("<Relationships><Relationship Id=\"rId1\" Type=\"t/worksheet\" "
                                  "Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId7\" "
                                  "Type=\"t/worksheet\" Target=\"/xl/worksheets/other.xml\"/>"
                                  "</Relationships>")},
                  {QStringLiteral("xl/worksheets/sheet1.xml"),
                   QStringLiteral("<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\">"
                                  "<is><t>first</t></is></c></row></sheetData></worksheet>")},
                  {QStringLiteral("xl/worksheets/other.xml"),
                   QStringLiteral("<x:worksheet xmlns:x=\"m\"><x:sheetData><x:row r=\"2\"><x:c "
                                  "r=\"B2\" t=\"inlineStr\"><x:is><x:t>second</x:t></x:is></x:c>"
                                  "</x:row></x:sheetData></x:worksheet>")}}}});
        const xlsx::ReadResult r = xlsx::readActiveSheet(path);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.sheet.cell(2, 2), QStringLiteral("second"));
        QCOMPARE(r.sheet.cell(1, 1), QString());
    }

    // A workbook libxlsxwriter writes, in both its string modes (shared, and inline when it
    // streams rows), with the first row used far below row 1.
    void readsLibxlsxwriterWorkbooks() {
        for (const bool streaming : {false, true}) {
            const QString path = lxw(QStringLiteral("lxw%1.xlsx").arg(streaming),
                                     "7 1 s 상호 & 대표\n7 3 n 1.5E-7\n"
                                     "8 2 n 21234567\n12 28 s <끝>\n",
                                     streaming);
            const xlsx::ReadResult r = xlsx::readActiveSheet(path);
            QVERIFY2(r.ok, qPrintable(r.error));
            QCOMPARE(r.sheet.cell(7, 1), u8("상호 & 대표"));
            QCOMPARE(r.sheet.cell(7, 3), QStringLiteral("1.5E-07"));
            QCOMPARE(r.sheet.cell(8, 2), QStringLiteral("21234567"));
            QCOMPARE(r.sheet.cell(12, 28), u8("<끝>"));
            QCOMPARE(r.sheet.lastRow(), 12);
        }
    }

    // Numbers in a date or time format show as dates; other formats leave the number.
    void datesAsDates() {
        const QString path =
            lxw(QStringLiteral("dates.xlsx"), "1 1 f 45356 #14\n"
                                              "1 2 f 45356.5 yyyy-mm-dd hh:mm\n"
                                              "1 3 f 36526 yyyy\"년\" m\"월\" d\"일\"\n"
                                              "1 4 f 0.75 [$-412]h:mm\n"
                                              "1 5 f 45356 0.00\n"
                                              "1 6 f 45356 [Red]#,##0\n"
                                              "1 7 f 59 #14\n"
                                              "1 8 f 61 #14\n"
                                              "1 9 f 1234.5 \"days\" 0.0\n");
        const xlsx::ReadResult r = xlsx::readActiveSheet(path);
        QVERIFY2(r.ok, qPrintable(r.error));
        const char *expected[] = {
            "2024-03-05", "2024-03-05 12:00:00", "2000-01-01", "18:00:00", "45356",
            "45356",      "1900-02-28",          "1900-03-01", "1234.5"};
        for (int col = 1; col <= 9; ++col)
            QCOMPARE(r.sheet.cell(1, col), u8(expected[col - 1]));
    }

    // A Tessaly register saved as .xls reads through FreeXL into the same lists; a sheet that
    // claims more cells than may be held, or a file that is no workbook, is refused.
    void xlsRegisters() {
        const auto c = [](int row, int col, const QJsonValue &v) {
            return QJsonArray{row, col, v};
        };
        const QString path = xls(
            QStringLiteral("tessaly.xls"),
            {c(3, 3, u8("상호대표자명")), c(5, 1, 1), c(5, 3, u8("다라 & 마")), c(5, 5, u8("법인")),
             c(5, 7, QStringLiteral("111-22-33333")), c(5, 9, 21234567), c(5, 11, u8("박대리")),
             c(6, 5, u8("경기도 성남시")), c(6, 11, QStringLiteral("010-2222-3333")),
             c(7, 1, u8("번호")), c(8, 5, u8("끝주소")), c(8, 8, 0.1)});
        xlsx::ReadResult sheet = xlsx::readWorkbook(path);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        QCOMPARE(sheet.sheet.cell(8, 8), QStringLiteral("0.1"));
        const ImportResult r = readRegister(sheet.sheet, Layout::Tessaly);
        QVERIFY(r.ok);
        QCOMPARE(r.records.company_name, QStringList{u8("다라 & 마")});
        QCOMPARE(r.records.gubun, QStringList{QStringLiteral("0")});
        QCOMPARE(r.records.company_no, QStringList{QStringLiteral("1112233333")});
        QCOMPARE(r.records.tel, QStringList{QStringLiteral("21234567")});
        QCOMPARE(r.records.addr, QStringList{u8("경기도 성남시")});
        QCOMPARE(r.records.mobile, QStringList{QStringLiteral("01022223333")});

        const QString huge =
            xls(QStringLiteral("huge.xls"), QJsonArray{QJsonValue(c(1, 1, QStringLiteral("a")))},
                QJsonArray{65536, 256});
        const qint64 before = test::processCpuMs();
        sheet = xlsx::readWorkbook(huge);
        QVERIFY(!sheet.ok);
        QCOMPARE(sheet.error, u8("엑셀파일의 행이 너무 많아 읽을 수 없습니다."));
        QVERIFY(test::processCpuMs() - before < kQuickMs);

        const QString text = m_dir.filePath(QStringLiteral("text.xls"));
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(5000, 'x'));
        }
        sheet = xlsx::readWorkbook(text);
        QVERIFY(!sheet.ok);
        QCOMPARE(sheet.error, u8("엑셀파일을 읽을 수 없습니다."));
        QVERIFY(QFile::remove(text));
    }

    // Files that would take too long or too much memory are refused quickly, with a message.
    void refusesHostileFiles() {
        const QByteArray sheet = QByteArray(kSheetHead) + "<sheetData></sheetData></worksheet>";
        QJsonObject bomb{
            {QStringLiteral("entries"),
             QJsonObject{{QStringLiteral("xl/worksheets/sheet1.xml"), QString::fromUtf8(sheet)}}},
            {QStringLiteral("bomb"),
             QJsonObject{{QStringLiteral("name"), QStringLiteral("xl/media/big.bin")},
                         {QStringLiteral("mb"), 300}}}};
        const QString big = zipped(QStringLiteral("bomb.xlsx"), bomb);
        QVERIFY(QFileInfo(big).size() < 2 * 1024 * 1024);

        // The same bomb as the sheet itself, its sizes written as 100 bytes: inflating stops
        // there and the check of the content refuses it.
        QJsonObject liar{
            {QStringLiteral("bomb"),
             QJsonObject{{QStringLiteral("name"), QStringLiteral("xl/worksheets/sheet1.xml")},
                         {QStringLiteral("mb"), 300}}},
            {QStringLiteral("lie"), QStringLiteral("xl/worksheets/sheet1.xml")}};
        const QString lying = zipped(QStringLiteral("liar.xlsx"), liar);

        QJsonObject many;
        for (int i = 0; i < 2100; ++i)
            many.insert(QStringLiteral("xl/media/p%1.txt").arg(i), QStringLiteral("x"));
        many.insert(QStringLiteral("xl/worksheets/sheet1.xml"), QString::fromUtf8(sheet));
        const QString entries =
            zipped(QStringLiteral("many.xlsx"), {{QStringLiteral("entries"), many}});

        const QString farRow = sheetOnly(QStringLiteral("farrow.xlsx"),
                                         "<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>");
        const QString longCell = sheetOnly(QStringLiteral("long.xlsx"),
                                           "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                                           "<si><t>" + QByteArray(40000, 'a') + "</t></si>");
        const QString longInline =
            sheetOnly(QStringLiteral("longinline.xlsx"),
                      "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + QByteArray(20000, 'a') +
                          "</t><t>" + QByteArray(20000, 'b') + "</t></is></c></row>");
        // Small parts that would still fill the memory: many strings, many cells (the cell cap
        // lowered here to keep the file small).
        const QString strings =
            sheetOnly(QStringLiteral("strings.xlsx"), {}, QByteArray("<si/>").repeated(3000001));
        const QString notZip = m_dir.filePath(QStringLiteral("text.xlsx"));
        {
            QFile f(notZip);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("이건 엑셀이 아닙니다");
        }
        const QString noSheet =
            zipped(QStringLiteral("nosheet.xlsx"),
                   {{QStringLiteral("entries"),
                     QJsonObject{{QStringLiteral("a.txt"), QStringLiteral("a")}}}});

        const struct {
            QString path;
            const char *message;
        } cases[] = {
            {big, "엑셀파일이 너무 커서 읽을 수 없습니다."},
            {lying, "엑셀파일을 읽을 수 없습니다."},
            {entries, "엑셀파일의 구성 요소가 너무 많아 읽을 수 없습니다."},
            {farRow, "엑셀파일의 행이 너무 많아 읽을 수 없습니다."},
            {strings, "엑셀파일이 너무 커서 읽을 수 없습니다."},
            {longCell, "엑셀파일에 너무 긴 셀이 있어 읽을 수 없습니다."},
            {longInline, "엑셀파일에 너무 긴 셀이 있어 읽을 수 없습니다."},
            {notZip, "엑셀파일을 읽을 수 없습니다."},
            {noSheet, "엑셀파일을 읽을 수 없습니다."},
            {m_dir.filePath(QStringLiteral("missing.xlsx")), "엑셀파일을 읽을 수 없습니다."},
        };
        const QString cells =
            sheetOnly(QStringLiteral("cellcount.xlsx"),
                      "<row r=\"1\">" + QByteArray("<c><v>1</v></c>").repeated(101) + "</row>");
        QVERIFY(xlsx::readActiveSheet(cells, xlsx::Limits{.maxCells = 101}).ok);
        const xlsx::ReadResult tooMany =
            xlsx::readActiveSheet(cells, xlsx::Limits{.maxCells = 100});
        QVERIFY(!tooMany.ok);
        QCOMPARE(tooMany.error, u8("엑셀파일이 너무 커서 읽을 수 없습니다."));

        for (const auto &c : cases) {
            const qint64 before = test::processCpuMs();
            const xlsx::ReadResult r = xlsx::readActiveSheet(c.path);
            QVERIFY2(!r.ok, qPrintable(c.path));
            QVERIFY2(r.error == u8(c.message), qPrintable(c.path + u' ' + r.error));
            QVERIFY2(test::processCpuMs() - before < kQuickMs, qPrintable(c.path));
            // Nothing stays open: the file can be replaced right away.
            if (QFile::exists(c.path)) {
                QVERIFY(QFile::remove(c.path));
            }
        }
    }

    // Layout A end to end: a libxlsxwriter register read, listed and turned into the body, with
    // an empty row in the middle and a customer without a business number.
    void quillmoorRegisterToBody() {
        const QString path = lxw(QStringLiteral("quillmoor.xlsx"), "1 3 s 상호\n"
                                                                   "1 5 s  사업자등록번호 \n"
                                                                   "2 3 s  가나 상사\n"
                                                                   "2 4 s 법인\n"
                                                                   "2 5 s 123-45-67890\n"
                                                                   "2 7 s 홍길동\n"
                                                                   "2 8 s 110111-1234567\n"
                                                                   "2 9 s 04500\n"
                                                                   "2 10 s 서울시 중구\n"
                                                                   "2 11 s 을지로 1\n"
                                                                   "2 12 s 02-123-4567\n"
                                                                   "2 26 s 김담당\n"
                                                                   "2 27 s 010-1234-5678\n"
                                                                   "2 28 s 010-9999-0000\n"
                                                                   "4 3 s A&B=C+D%E\n"
                                                                   "4 4 s 개인\n"
                                                                   "4 8 n 8012311234567\n"
                                                                   "4 10 s x&y=1\n"
                                                                   "4 11 s +%\n"
                                                                   "4 12 n 21234567\n");
        const xlsx::ReadResult sheet = xlsx::readActiveSheet(path);
        QVERIFY2(sheet.ok, qPrintable(sheet.error));
        QList<int> progress;
        const ImportResult r = readRegister(sheet.sheet, Layout::Quillmoor, [&](int done) {
            progress << done;
            return true;
        });
        QVERIFY(r.ok);
        QCOMPARE(progress, (QList<int>{1, 2, 3}));
        QCOMPARE(rowsToRead(Layout::Quillmoor, sheet.sheet), 3);
        const QByteArray expected =
            "company_name=%b0%a1%b3%aa+%bb%f3%bb%e7||A%26B%3dC%2bD%25E|"
            "&gubun=0|1|1|"
            "&company_no=123-45-67890||8012311234567|"
            "&company_no2=110111|||"
            "&post_no=04500|||"
            "&addr=%bc%ad%bf%ef%bd%c3+%c1%df%b1%b8+%c0%bb%c1%f6%b7%ce+1|+|x%26y%3d1+%2b%25|"
            "&tel=021234567||21234567|"
            "&ceo=%c8%ab%b1%e6%b5%bf|||"
            "&person=%b1%e8%b4%e3%b4%e7|||"
            "&mobile=01012345678|||"
            "&ceo_mobile=01099990000|||"
            "&off_id=tax01";
        QCOMPARE(uploadBody(r.records, QStringLiteral("tax01")), expected);
    }

    // Layouts B and C: odd rows hold a customer unless column 1 is empty or "번호"; the even row
    // gives its address (and B's mobile), and goes with a skipped odd row, so every list keeps
    // one entry per customer.
    void twoRowLayouts() {
        xlsx::Sheet b;
        b.set(3, 3, u8("상호"));
        b.set(5, 1, QStringLiteral("1"));
        b.set(5, 3, u8(" 다라 "));
        b.set(5, 5, u8("법인사업자"));
        b.set(5, 7, QStringLiteral("111-22-33333"));
        b.set(5, 8, QStringLiteral("110111-2222222"));
        b.set(5, 9, QStringLiteral("031-111-2222"));
        b.set(5, 11, u8("박대리"));
        b.set(6, 5, u8("경기도 성남시"));
        b.set(6, 11, QStringLiteral("010-2222-3333"));
        b.set(7, 1, u8("번호"));
        b.set(7, 3, u8("건너뜀"));
        b.set(8, 5, u8("주소2"));
        b.set(9, 3, u8("건너뜀"));
        b.set(10, 5, u8("끝주소"));
        b.set(11, 1, QStringLiteral("2"));
        b.set(11, 3, u8("마지막"));
        ImportResult r = readRegister(b, Layout::Tessaly);
        QVERIFY(r.ok);
        QCOMPARE(r.records.company_name, (QStringList{u8("다라"), u8("마지막")}));
        QCOMPARE(r.records.gubun, (QStringList{QStringLiteral("0"), QStringLiteral("1")}));
        QCOMPARE(r.records.company_no, (QStringList{QStringLiteral("1112233333"), QString()}));
        QCOMPARE(r.records.company_no2, (QStringList{QStringLiteral("1101112222222"), QString()}));
        QCOMPARE(r.records.tel, (QStringList{QStringLiteral("0311112222"), QString()}));
        QCOMPARE(r.records.person, (QStringList{u8("박대리"), QString()}));
        QCOMPARE(r.records.post_no, (QStringList{QString(), QString()}));
        QCOMPARE(r.records.ceo, (QStringList{QString(), QString()}));
        QCOMPARE(r.records.ceo_mobile, (QStringList{QString(), QString()}));
        // The skipped pairs' addresses are not sent; the last customer has no second line.
        QCOMPARE(r.records.addr, (QStringList{u8("경기도 성남시"), QString()}));
        QCOMPARE(r.records.mobile, (QStringList{QStringLiteral("01022223333"), QString()}));

        xlsx::Sheet c;
        c.set(3, 6, u8("사업자등록번호"));
        c.set(5, 1, QStringLiteral("7"));
        c.set(5, 3, u8("마바"));
        c.set(5, 5, u8("개인"));
        c.set(5, 6, QStringLiteral("222-33-44444"));
        c.set(5, 7, QStringLiteral("-"));
        c.set(5, 8, QStringLiteral("02-3-4"));
        c.set(5, 10, u8("최과장"));
        c.set(5, 11, QStringLiteral("010-5555-6666"));
        c.set(6, 5, u8("부산시"));
        c.set(6, 11, QStringLiteral("010-7777-8888"));
        r = readRegister(c, Layout::Dorvane);
        QVERIFY(r.ok);
        QCOMPARE(r.records.company_name, QStringList{u8("마바")});
        QCOMPARE(r.records.gubun, QStringList{QStringLiteral("1")});
        QCOMPARE(r.records.company_no, QStringList{QStringLiteral("2223344444")});
        QCOMPARE(r.records.company_no2, QStringList{QString()});
        QCOMPARE(r.records.tel, QStringList{QStringLiteral("0234")});
        QCOMPARE(r.records.person, QStringList{u8("최과장")});
        QCOMPARE(r.records.addr, QStringList{u8("부산시")});
        QCOMPARE(r.records.mobile, QStringList{QString()});
    }

    void rejectsWrongHeaders_data() {
        QTest::addColumn<int>("layout");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("message"); // empty: accepted
        const QString a = u8("Quillmoor에서 나온 엑셀파일이 아닙니다.");
        const QString b = u8("Tessaly에서 출력된 엑셀파일이 아닙니다.");
        const QString c = u8("Dorvane에서 출력된 엑셀파일이 아닙니다.");
        const int A = int(Layout::Quillmoor), B = int(Layout::Tessaly), C = int(Layout::Dorvane);
        QTest::newRow("A right") << A << 1 << 5 << u8("사업자등록번호") << QString();
        QTest::newRow("A other text") << A << 1 << 5 << u8("사업자번호") << a;
        QTest::newRow("A wrong cell") << A << 1 << 4 << u8("사업자등록번호") << a;
        QTest::newRow("B long") << B << 3 << 3 << u8("상호대표자명") << QString();
        QTest::newRow("B short, blanks") << B << 3 << 3 << u8("  상호 ") << QString();
        QTest::newRow("B other") << B << 3 << 3 << u8("상호명") << b;
        QTest::newRow("B given C's file") << B << 3 << 6 << u8("사업자등록번호") << b;
        QTest::newRow("C right") << C << 3 << 6 << u8("사업자등록번호") << QString();
        QTest::newRow("C given A's file") << C << 1 << 5 << u8("사업자등록번호") << c;
    }
    void rejectsWrongHeaders() {
        QFETCH(int, layout);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, header);
        QFETCH(QString, message);
        xlsx::Sheet sheet;
        sheet.set(row, column, header);
        sheet.set(6, 1, QStringLiteral("1"));
        const ImportResult r = readRegister(sheet, Layout(layout));
        QCOMPARE(r.ok, message.isEmpty());
        QCOMPARE(r.message, message);
        if (!message.isEmpty()) {
            QCOMPARE(rejection(Layout(layout)), message);
            QVERIFY(r.records.company_name.isEmpty());
        }
    }

    void cancelStopsReading() {
        xlsx::Sheet sheet;
        sheet.set(1, 5, u8("사업자등록번호"));
        for (int row = 2; row <= 10; ++row)
            sheet.set(row, 3, QStringLiteral("c%1").arg(row));
        int calls = 0;
        const ImportResult r =
            readRegister(sheet, Layout::Quillmoor, [&](int) { return ++calls < 3; });
        QVERIFY(!r.ok);
        QVERIFY(r.cancelled);
        QCOMPARE(calls, 3);
        QVERIFY(r.records.company_name.isEmpty());
    }

    // The page stores what the body carries, value for value, registers it on "customer_ok()"
    // and marks a customer the office already has on a second import.
    void officesimStoresThePostedRegister() {
        test::OfficesimFixture sim;
        QVERIFY2(sim.ok(), qPrintable(sim.error()));
        wiretest::WebClient web(sim);
        const QString office = QString::fromLatin1(officesim::Demo::kOffice);
        QVERIFY(web.get(QStringLiteral("/Tandrivox/input_customer.php"))
                    .body.contains("<title>customer</title>"));

        UploadRecords r;
        r.company_name = {u8("A&B=C+D%E"), QString()};
        r.gubun = {QStringLiteral("1"), QStringLiteral("1")};
        r.company_no = {QStringLiteral("987-65-43210"), QString()};
        r.company_no2 = {QString(), QString()};
        r.post_no = {QStringLiteral("04500"), QString()};
        r.addr = {u8("서울시 중구 x&y=1"), QStringLiteral(" ")};
        r.tel = {QStringLiteral("0212345678"), QString()};
        r.ceo = {u8("홍길동"), QString()};
        r.person = {u8("김담당"), QString()};
        r.mobile = {QStringLiteral("01012345678"), QString()};
        r.ceo_mobile = {QStringLiteral("+%"), QString()};
        const QByteArray preview =
            web.post(QStringLiteral("/Tandrivox/input_customer.php"), uploadBody(r, office)).body;
        QVERIFY(preview.contains("<title>customer</title>"));
        QVERIFY(preview.contains("function customer_ok()"));
        QVERIFY(preview.contains("function dup_chk()"));

        auto &store = sim.server().store();
        const qint64 seq =
            store.scalar(QStringLiteral("SELECT MAX(seq) FROM customer_imports")).toLongLong();
        QSqlQuery q = store.exec(
            QStringLiteral("SELECT m_com, m_comNum, m_addr, m_name_ceo, m_hp_ceo, m_tel FROM "
                           "customer_import_rows WHERE seq = ?"),
            {seq});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), u8("A&B=C+D%E"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("987-65-43210"));
        QCOMPARE(q.value(2).toString(), u8("서울시 중구 x&y=1"));
        QCOMPARE(q.value(3).toString(), u8("홍길동"));
        QCOMPARE(q.value(4).toString(), QStringLiteral("+%"));
        QCOMPARE(q.value(5).toString(), QStringLiteral("0212345678"));
        QVERIFY(!q.next()); // the empty row is not kept

        const QString ok = QStringLiteral("/Tandrivox/input_customer.php?seq=%1&mode=ok").arg(seq);
        QVERIFY(web.get(ok).body.contains("<title>complete</title>"));
        QCOMPARE(store
                     .scalar(QStringLiteral("SELECT m_addr FROM customers WHERE off_id = ? AND "
                                            "m_com = ?"),
                             {office, u8("A&B=C+D%E")})
                     .toString(),
                 u8("서울시 중구 x&y=1"));
        // Registered once: the same batch again is refused.
        QVERIFY(!web.get(ok).body.contains("<title>complete</title>"));

        web.post(QStringLiteral("/Tandrivox/input_customer.php"), uploadBody(r, office));
        const qint64 again =
            store.scalar(QStringLiteral("SELECT MAX(seq) FROM customer_imports")).toLongLong();
        const QByteArray dup =
            web.get(QStringLiteral("/Tandrivox/input_customer.php?seq=%1&mode=dup").arg(again))
                .body;
        QVERIFY(dup.contains("<title>customer</title>"));
        QVERIFY(dup.contains(u8("<td>중복</td>").toUtf8()));
        web.get(QStringLiteral("/Tandrivox/input_customer.php?seq=%1&mode=ok").arg(again));
        QCOMPARE(store
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM customers WHERE off_id = ? AND "
                                            "m_com = ?"),
                             {office, u8("A&B=C+D%E")})
                     .toInt(),
                 1);
    }

    // Only a title after a script call counts, once; "customer" never does.
    void resultTitles() {
        UploadState s;
        using O = UploadState::Outcome;
        QCOMPARE(s.titleChanged(QStringLiteral("complete")), O::Ignored);
        s.asked();
        QCOMPARE(s.titleChanged(QStringLiteral("customer")), O::Ignored);
        QCOMPARE(s.state(), 1);
        QCOMPARE(s.titleChanged(QStringLiteral("error")), O::Failed);
        QCOMPARE(s.state(), 2);
        QCOMPARE(s.titleChanged(QStringLiteral("complete")), O::Ignored);
        s.asked();
        QCOMPARE(s.titleChanged(QStringLiteral("complete")), O::Completed);
        QCOMPARE(s.state(), 2);
    }
};

QTEST_GUILESS_MAIN(TstCustomerImport)
#include "tst_customerimport.moc"
