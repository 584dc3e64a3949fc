// The text of PDF files taken from the `pdftotext` child process: a small PDF written here, files
// that are no PDF, a reader that hangs or prints without end, and a failed file after a good one.
#include "formpdf.h"
#include "messaging/core/pdftext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace tdx::notice;
using namespace tdx::test;

namespace {

// A one-page PDF that shows the given ASCII lines one under the other in Helvetica.
QByteArray onePagePdf(const QList<QByteArray> &lines) {
    QByteArray content = "BT /F1 12 Tf 72 720 Td 14 TL\n";
    for (const QByteArray &line : lines)
        content += "(" + line + ") Tj T*\n";
    content += "ET\n";
    const QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 R "
        ">> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "endstream"};
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

void write(const QString &path, const QByteArray &bytes, bool executable = false) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
    f.close();
    if (executable)
        QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

std::optional<PdfText> extract(PdfTextExtractor &e, const QString &path) {
    std::optional<PdfText> got;
    auto c = QObject::connect(&e, &PdfTextExtractor::done, [&](const PdfText &t) { got = t; });
    if (!e.start(path))
        return std::nullopt;
    const bool arrived = QTest::qWaitFor([&] { return got.has_value(); }, 20000);
    QObject::disconnect(c);
    return arrived ? got : std::nullopt;
}

} // namespace

class TestPdfText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lines() {
        QCOMPARE(pdfTextLines("a\r\nb\n\n\fc\n"),
                 QStringList(
                     {QStringLiteral("a"), QStringLiteral("b"), QString(), QStringLiteral("\fc")}));
        QCOMPARE(pdfTextLines(""), QStringList());
        QCOMPARE(pdfTextLines("\xea\xb5\xad\xec\x84\xb8"), QStringList{QStringLiteral("국세")});
    }

    // One extractor reads a good file, then bad ones, then a good one again: a failed file gives
    // no text at all, never the text of the file before it, and the next file reads normally.
    void filesInTurn() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString good = dir.filePath(QStringLiteral("good.pdf"));
        write(good, onePagePdf({"Tax form 2026", "Amount 1,234,000"}));
        // Named like an option of the reader, and given relative to the working folder.
        write(dir.filePath(QStringLiteral("-v")), onePagePdf({"Second file"}));
        const QString renamed = dir.filePath(QStringLiteral("letter.pdf"));
        write(renamed, "This is a letter, not a PDF.\n");
        const QString broken = dir.filePath(QStringLiteral("broken.pdf"));
        write(broken, onePagePdf({"cut"}).left(30));

        PdfTextExtractor e;
        std::optional<PdfText> t = extract(e, good);
        QVERIFY(t);
        QVERIFY2(t->ok(), qPrintable(t->error));
        QCOMPARE(t->file, good);
        QCOMPARE(t->lines.mid(0, 2), QStringList({QStringLiteral("Tax form 2026"),
                                                  QStringLiteral("Amount 1,234,000")}));
        QVERIFY(t->lines.size() <= 3);

        for (const QString &bad : {renamed, broken, dir.filePath(QStringLiteral("missing.pdf"))}) {
            t = extract(e, bad);
            QVERIFY(t);
            QVERIFY2(!t->ok(), qPrintable(bad));
            QVERIFY(t->lines.isEmpty());
            QCOMPARE(t->file, bad);
        }

        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        t = extract(e, QStringLiteral("-v"));
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(t);
        QVERIFY2(t->ok(), qPrintable(t->error));
        QCOMPARE(t->lines.value(0), QStringLiteral("Second file"));
    }

    // Korean text drawn with an embedded font comes back line for line, as the form readers
    // expect it.
    void koreanLines() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList lines{QStringLiteral("[별지 제10호서식] 국세징수법 시행규칙"),
                                QStringLiteral("123-45-67891"),
                                QStringLiteral("(전자납부번호: 0126-1-23-45678901)"),
                                QStringLiteral("세목명 납부금액"),
                                QStringLiteral("계 1,234,000"),
                                QStringLiteral("우리 1005-123-456789 KEB하나 123-456789-01234")};
        const QString path = dir.filePath(QStringLiteral("국세.pdf"));
        QVERIFY(koreanPdf(path, lines));
        PdfTextExtractor e;
        const std::optional<PdfText> t = extract(e, path);
        QVERIFY(t);
        QVERIFY2(t->ok(), qPrintable(t->error));
        QCOMPARE(t->lines.mid(0, lines.size()), lines);
    }

    // A reader that hangs is stopped at the time-out, one that prints without end at the cap, one
    // that cannot start is reported; a second file is refused while one is being read.
    void stoppedReaders() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString hang = dir.filePath(QStringLiteral("hang"));
        write(hang, "#!/bin/sh\nexec sleep 30\n", true);
        const QString flood = dir.filePath(QStringLiteral("flood"));
        write(flood, "#!/bin/sh\nexec yes\n", true);

        PdfTextExtractor e;
        e.setTimeout(300);
        e.setProgram(hang);
        QElapsedTimer clock;
        clock.start();
        std::optional<PdfText> t;
        auto c = QObject::connect(&e, &PdfTextExtractor::done, [&](const PdfText &x) { t = x; });
        QVERIFY(e.start(QStringLiteral("a.pdf")));
        QVERIFY(e.busy());
        QVERIFY(!e.start(QStringLiteral("b.pdf")));
        QVERIFY(QTest::qWaitFor([&] { return t.has_value(); }, 20000));
        QObject::disconnect(c);
        QVERIFY(t);
        QVERIFY(!t->ok());
        QCOMPARE(t->file, QStringLiteral("a.pdf"));
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(!e.busy());

        e.setTimeout(20000);
        e.setProgram(flood);
        e.setOutputCap(100000);
        clock.restart();
        t = extract(e, QStringLiteral("a.pdf"));
        QVERIFY(t);
        QVERIFY(!t->ok());
        QVERIFY(clock.elapsed() < 10000);
        QVERIFY(t->lines.isEmpty());

        e.setProgram(dir.filePath(QStringLiteral("no-such-reader")));
        t = extract(e, QStringLiteral("a.pdf"));
        QVERIFY(t);
        QVERIFY(!t->ok());
        QVERIFY(!e.busy());
    }
};

QTEST_MAIN(TestPdfText)
#include "tst_pdftext.moc"
