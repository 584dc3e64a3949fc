// The text of PDF files taken from the `pdftotext` child process: a small PDF written here, files
// that are no PDF, a reader that hangs or prints without end, and a failed file after a good one.
#include "formpdf.h"
#include "messaging/core/pdftext.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

using namespace tdx::notice;
using namespace tdx::test;

namespace {

// A PDF file of the given objects (numbered from 1, the first the catalogue) with its cross-
// reference table; `trailer` goes into the trailer dictionary besides /Size and /Root.
QByteArray assemble(const QList<QByteArray> &objects, const QByteArray &trailer = {}) {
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
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " +
           trailer + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

QByteArray stream(const QByteArray &dictionary, const QByteArray &bytes) {
    return "<< " + dictionary + " /Length " + QByteArray::number(bytes.size()) + " >>\nstream\n" +
           bytes + "\nendstream";
}

// A one-page PDF that shows the given ASCII lines one under the other in Helvetica.
QList<QByteArray> onePage(const QList<QByteArray> &lines) {
    QByteArray content = "BT /F1 12 Tf 72 720 Td 14 TL\n";
    for (const QByteArray &line : lines)
        content += "(" + line + ") Tj T*\n";
    content += "ET";
    return {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 4 0 "
            "R >> >> /Contents 5 0 R >>",
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", stream({}, content)};
}

QByteArray onePagePdf(const QList<QByteArray> &lines) {
    return assemble(onePage(lines));
}

// The same page locked with a user password (RC4, revision 2) that nobody gave.
QByteArray lockedPdf() {
    QList<QByteArray> objects = onePage({"secret"});
    objects << "<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + QByteArray(64, 'a') + "> /U <" +
                   QByteArray(64, 'b') + "> >>";
    return assemble(objects, "/Encrypt 6 0 R /ID [<0123456789abcdef0123456789abcdef> "
                             "<0123456789abcdef0123456789abcdef>]");
}

// A page tree that holds itself among its kids.
QByteArray loopingPdf() {
    QList<QByteArray> objects = onePage({"loop"});
    objects[1] = "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>";
    return assemble(objects);
}

// A scanned form: one page that is one large picture and no text at all.
QByteArray scannedPdf(int width, int height) {
    QByteArray pixels(qsizetype(width) * height * 3, '\0');
    for (qsizetype i = 0; i < pixels.size(); i += 4093)
        pixels[i] = char(i * 31);
    return assemble(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject "
         "<< /Im1 4 0 R >> >> /Contents 5 0 R >>",
         stream("/Type /XObject /Subtype /Image /Width " + QByteArray::number(width) + " /Height " +
                    QByteArray::number(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8",
                pixels),
         stream({}, "q 612 0 0 792 0 0 cm /Im1 Do Q")});
}

// What `pdftotext -raw` itself prints for a file, as lines; nothing when it fails.
std::optional<QStringList> pdftotext(const QString &path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return std::nullopt;
    return pdfTextLines(p.readAllStandardOutput());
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

    // Our extractor serves a whole batch from one process and gives what `pdftotext -raw`
    // gives, file for file: Korean forms, a scanned page of 50 MB without text, a page tree that
    // holds itself. A locked PDF, a letter named .pdf and a missing file each fail alone, and the
    // files after them read normally from the same process.
    void extractorServesABatch() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString korean = dir.filePath(QStringLiteral("국세.pdf"));
        QVERIFY(
            koreanPdf(korean, {QStringLiteral("[별지 제10호서식] 국세징수법 시행규칙"),
                               QStringLiteral("123-45-67891"),
                               QStringLiteral("(전자납부번호: 0126-1-23-45678901)"),
                               QStringLiteral("우리 1005-123-456789 KEB하나 123-456789-01234")}));
        const QString ascii = dir.filePath(QStringLiteral("-v"));
        write(ascii, onePagePdf({"Tax form 2026", "Amount 1,234,000"}));
        const QString scanned = dir.filePath(QStringLiteral("scanned.pdf"));
        write(scanned, scannedPdf(4096, 4267));
        QVERIFY(QFileInfo(scanned).size() > 50 * 1000 * 1000);
        const QString locked = dir.filePath(QStringLiteral("locked.pdf"));
        write(locked, lockedPdf());
        const QString looping = dir.filePath(QStringLiteral("looping.pdf"));
        write(looping, loopingPdf());
        const QString letter = dir.filePath(QStringLiteral("letter.pdf"));
        write(letter, "This is a letter, not a PDF.\n");

        PdfTextExtractor e;
        e.useServer(QStringLiteral(TDX_PDFEXTRACT));
        e.setTimeout(20000);
        const QString missing = dir.filePath(QStringLiteral("missing.pdf"));
        for (const QString &bad : {locked, letter, missing}) {
            for (const QString &good : {korean, scanned, ascii}) {
                std::optional<PdfText> t = extract(e, good);
                QVERIFY(t);
                QVERIFY2(t->ok(), qPrintable(good + u' ' + t->error));
                const std::optional<QStringList> oracle = pdftotext(good);
                QVERIFY(oracle);
                QCOMPARE(t->lines, *oracle);
            }
            const std::optional<PdfText> t = extract(e, bad);
            QVERIFY(t);
            QVERIFY2(!t->ok(), qPrintable(bad));
            QVERIFY(t->lines.isEmpty());
            QCOMPARE(t->file, bad);
        }
        // The page the self-holding tree cannot give is left out, as pdftotext leaves it out.
        const std::optional<PdfText> loop = extract(e, looping);
        QVERIFY(loop && loop->ok());
        QCOMPARE(loop->lines, pdftotext(looping).value_or(QStringList{QStringLiteral("?")}));
        QCOMPARE(loop->lines, QStringList({QStringLiteral("loop"), QStringLiteral("\f")}));
        const std::optional<PdfText> after = extract(e, korean);
        QVERIFY(after && after->ok());
        QCOMPARE(e.serverStarts(), 1);
        QCOMPARE(e.server(), QStringLiteral(TDX_PDFEXTRACT));
        QCOMPARE(extract(e, scanned)->lines, QStringList{QStringLiteral("\f")});
    }

    // An extractor that hangs on a file is stopped at the time-out, one that dies or announces
    // more than the cap is stopped too; each time the next file gets a fresh one. Cancel stops a
    // file at once. Without an extractor that starts, pdftotext reads every file.
    void extractorStoppedAndRestarted() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fake = dir.filePath(QStringLiteral("extractor"));
        write(fake,
              "#!/bin/sh\nwhile read -r p; do case \"$p\" in\n"
              "*hang*) sleep 30;;\n*crash*) exit 3;;\n*flood*) printf 'OK 999999999\\n';;\n"
              "*) printf 'OK 4\\nabc\\n';;\nesac; done\n",
              true);
        PdfTextExtractor e;
        e.useServer(fake);
        e.setTimeout(500);
        e.setOutputCap(100000);
        const QString good = dir.filePath(QStringLiteral("good.pdf"));
        int starts = 1;
        for (const char *bad : {"hang.pdf", "crash.pdf", "flood.pdf"}) {
            std::optional<PdfText> t = extract(e, good);
            QVERIFY(t);
            QVERIFY2(t->ok(), qPrintable(t->error));
            QCOMPARE(t->lines, QStringList{QStringLiteral("abc")});
            QCOMPARE(e.serverStarts(), starts);
            QElapsedTimer clock;
            clock.start();
            t = extract(e, dir.filePath(QString::fromLatin1(bad)));
            QVERIFY(t);
            QVERIFY2(!t->ok(), bad);
            QVERIFY(clock.elapsed() < 10000);
            QVERIFY(!e.busy());
            ++starts;
        }
        QCOMPARE(extract(e, good)->lines, QStringList{QStringLiteral("abc")});
        QCOMPARE(e.serverStarts(), 4);

        std::optional<PdfText> t;
        auto c = QObject::connect(&e, &PdfTextExtractor::done, [&](const PdfText &x) { t = x; });
        QVERIFY(e.start(dir.filePath(QStringLiteral("hang.pdf"))));
        e.cancel();
        QVERIFY(t);
        QCOMPARE(t->error, QStringLiteral("cancelled"));
        QVERIFY(!e.busy());
        QObject::disconnect(c);

        PdfTextExtractor fallback;
        fallback.useServer(dir.filePath(QStringLiteral("no-such-extractor")));
        write(good, onePagePdf({"Read by pdftotext"}));
        t = extract(fallback, good);
        QVERIFY(t && t->ok());
        QCOMPARE(t->lines.value(0), QStringLiteral("Read by pdftotext"));
        QVERIFY(fallback.server().isEmpty());
        QCOMPARE(fallback.serverStarts(), 0);
    }
};

QTEST_MAIN(TestPdfText)
#include "tst_pdftext.moc"
