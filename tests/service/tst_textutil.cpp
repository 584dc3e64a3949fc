/*
 * Tests for the text helpers: phone formatting and keys, mobile and business-number checks, time
 * and number formatting, small string routines, form encoding, and CP949 file I/O with CRLF. The
 * CP949 encoder is also compared byte for byte with iconv across every Hangul syllable, so the
 * tests need iconv installed. File tests run in a TempAppDir.
 */
#include "service/codec.h"
#include "service/textutil.h"
#include "support/tempappdir.h"

#include <QProcess>
#include <QtTest>

using namespace tdx;

class TestTextUtil : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void phoneWithDashes_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Numbers starting with 02 get a two-digit area code, and the middle group has 3 or 4
        // digits depending on length.
        QTest::newRow("seoul 10") << "0212345678"
                                  << "02-1234-5678";
        QTest::newRow("seoul 9") << "021234567"
                                 << "02-123-4567";
        // A partly typed number is grouped as far as it goes.
        QTest::newRow("seoul typing 3") << "021"
                                        << "02-1";
        QTest::newRow("seoul typing 6") << "021234"
                                        << "02-123-4";
        QTest::newRow("mobile 11") << "01012345678"
                                   << "010-1234-5678";
        QTest::newRow("area 10") << "0311234567"
                                 << "031-123-4567";
        QTest::newRow("area 11") << "07012345678"
                                 << "070-1234-5678";
        QTest::newRow("mobile 10") << "0111234567"
                                   << "011-123-4567";
        // An 8-digit number splits 4-4, a 4-digit one splits 3-1, and 5 digits stay as typed.
        QTest::newRow("service 8") << "15881234"
                                   << "1588-1234";
        QTest::newRow("service 4") << "1234"
                                   << "123-4";
        QTest::newRow("service 5 unchanged") << "12345"
                                             << "12345";
        QTest::newRow("typing 4") << "0101"
                                  << "010-1";
        QTest::newRow("typing 7") << "0101234"
                                  << "010-123-4";
        // Existing dashes are removed before regrouping.
        QTest::newRow("re-dashed") << "02-12-345678"
                                   << "02-1234-5678";
        // Nine digits without the 02 prefix fit no pattern and are returned unchanged.
        QTest::newRow("odd length unchanged") << "010123456"
                                              << "010123456";
        // The input is cut to 13 characters. The 13 digits left fit no pattern, so no dashes are
        // added.
        QTest::newRow("13 and more cut") << "0101234567890123"
                                         << "0101234567890";
        // Dashes count toward the 13: "010-1234-5678-99" is cut to "010-1234-5678", which regroups
        // to itself.
        QTest::newRow("dashes count for the cut") << "010-1234-5678-99"
                                                  << "010-1234-5678";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("only dashes") << "--"
                                     << "";
        // Blanks or letters leave the input untouched.
        QTest::newRow("blanks kept") << "010 1234 5678"
                                     << "010 1234 5678";
        QTest::newRow("letters kept") << "0a0"
                                      << "0a0";
    }
    void phoneWithDashes() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(text::phoneWithDashes(in), out);
    }

    void mobileTest_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<bool>("mobile");
        QTest::newRow("010 eleven") << "01012345678" << true;
        QTest::newRow("010 dashed") << "010-1234-5678" << true;
        // Blanks and dashes are ignored.
        QTest::newRow("blanks around") << " 01012345678 " << true;
        QTest::newRow("011 ten") << "0111234567" << true;
        QTest::newRow("017 ten") << "0171234567" << true;
        QTest::newRow("018 ten") << "0181234567" << true;
        QTest::newRow("019 ten") << "0191234567" << true;
        // 010 counts as mobile only with 11 digits. 011, 017, 018 and 019 count only with 10, and
        // 016 never does.
        QTest::newRow("010 ten") << "0101234567" << false;
        QTest::newRow("011 eleven") << "01112345678" << false;
        QTest::newRow("016 ten") << "0161234567" << false;
        QTest::newRow("seoul") << "0212345678" << false;
        QTest::newRow("letters") << "010abcdefgh" << false;
        QTest::newRow("empty") << "" << false;
    }
    void mobileTest() {
        QFETCH(QString, in);
        QFETCH(bool, mobile);
        QCOMPARE(text::isMobile(in), mobile);
    }

    void timeOfDay_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // Hours 0 to 12 keep their number under 오전; 13 to 23 lose 12 under 오후, so 13:05 gives "오후
        // 1:05". Seconds are dropped.
        QTest::newRow("morning") << "09:05:00"
                                 << "오전 9:05";
        QTest::newRow("noon") << "12:30:00"
                              << "오전 12:30";
        QTest::newRow("afternoon") << "13:05:00"
                                   << "오후 1:05";
        QTest::newRow("night") << "23:59:59"
                               << "오후 11:59";
        QTest::newRow("midnight") << "00:10:00"
                                  << "오전 0:10";
        // Only the full "hh:mm:ss" form is read. Five characters or a non-numeric hour give an
        // empty string.
        QTest::newRow("five chars") << "09:05"
                                    << "";
        QTest::newRow("not a number") << "ab:05:00"
                                      << "";
    }
    void timeOfDay() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(text::timeOfDay(in), out);
    }

    // Dashes and blanks are removed, and the first ten digits are checked. The result is those ten
    // digits, or an empty string on a failed check.
    void businessNumber_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("valid") << "1208147521"
                               << "1208147521";
        QTest::newRow("dashed") << "120-81-47521"
                                << "1208147521";
        QTest::newRow("blanks") << "120 81 47521"
                                << "1208147521";
        QTest::newRow("wrong check digit") << "1208147522"
                                           << "";
        // weighted sum 10: valid exactly when the last digit is 0
        QTest::newRow("sum ends in 0, last 0") << "1000000090"
                                               << "1000000090";
        QTest::newRow("sum ends in 0, last 5") << "1000000095"
                                               << "";
        QTest::newRow("nine digits") << "120814752"
                                     << "";
        // Digits after the tenth are ignored.
        QTest::newRow("only the first ten count") << "1208147521999"
                                                  << "1208147521";
        QTest::newRow("letters first") << "ab12081475"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void businessNumber() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(text::businessNumber(in), out);
    }

    // thousands returns no value for non-numeric input. Empty input counts as 0, and the minus
    // sign is kept ahead of the grouped digits.
    void thousands_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("ok");
        QTest::newRow("seven digits") << "1234567"
                                      << "1,234,567" << true;
        QTest::newRow("three") << "999"
                               << "999" << true;
        QTest::newRow("four") << "1000"
                              << "1,000" << true;
        QTest::newRow("empty") << ""
                               << "0" << true;
        QTest::newRow("negative") << "-1234567"
                                  << "-1,234,567" << true;
        QTest::newRow("not a number") << "12a"
                                      << "" << false;
    }
    void thousands() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(bool, ok);
        const auto r = text::thousands(in);
        QCOMPARE(r.has_value(), ok);
        if (ok)
            QCOMPARE(*r, out);
    }

    void smallRoutines() {
        // The "[ENTER]" marker matches "[enter]", so the search ignores case, and the surrounding
        // blanks are trimmed.
        QCOMPARE(text::trimReplace(QStringLiteral("  a[ENTER]b "), QStringLiteral("[enter]"),
                                   QStringLiteral("\r\n")),
                 QStringLiteral("a\r\nb"));
        QCOMPARE(text::digitsTail(QStringLiteral("log_20240105.txt")), QStringLiteral("20240105"));
        // Every digit in the name is gathered in order, so "(2)" adds a final 2.
        QCOMPARE(text::digitsTail(QStringLiteral("log_20240105 (2).txt")),
                 QStringLiteral("202401052"));
        QCOMPARE(text::digitsTail(QStringLiteral("readme")), QString());
        // With 1 the result is the text inside the markers. With 2 it runs from the closing marker
        // to the end. A missing marker gives an empty string.
        QCOMPARE(text::between(QStringLiteral("대표 (010-1234-5678) 님"), QStringLiteral("("),
                               QStringLiteral(")"), 1),
                 QStringLiteral("010-1234-5678"));
        QCOMPARE(
            text::between(QStringLiteral("a(b)c"), QStringLiteral("("), QStringLiteral(")"), 2),
            QStringLiteral(")c"));
        QCOMPARE(text::between(QStringLiteral("abc"), QStringLiteral("("), QStringLiteral(")"), 1),
                 QString());
        // Entries are split on '|', the last entry with the key wins, and its value ends at the
        // next ':'.
        QCOMPARE(text::keyValue(QStringLiteral("ISDIAL:0|CALLERID:0212345678|CALLERID:0311"),
                                QStringLiteral("CALLERID")),
                 QStringLiteral("0311"));
        QCOMPARE(text::keyValue(QStringLiteral("EXTEN:1234:5678"), QStringLiteral("EXTEN")),
                 QStringLiteral("1234"));
        QCOMPARE(text::keyValue(QStringLiteral("A:1"), QStringLiteral("B")), QString());
        // Digits, dash and backspace are number keys; letters, blank, plus and dot are not.
        for (QChar c : QStringLiteral("0123456789-\b"))
            QVERIFY(text::isNumberKey(c));
        for (QChar c : QStringLiteral("a +."))
            QVERIFY(!text::isNumberKey(c));
        QCOMPARE(text::removeDashes(QStringLiteral("010-1-2")), QStringLiteral("01012"));
        const QStringList days = {QStringLiteral("월요일"), QStringLiteral("화요일"),
                                  QStringLiteral("수요일"), QStringLiteral("목요일"),
                                  QStringLiteral("금요일"), QStringLiteral("토요일"),
                                  QStringLiteral("일요일")};
        for (int i = 0; i < 7; ++i) // 2026-12-07 is a Monday
            QCOMPARE(text::weekday(QDate(2026, 12, 7 + i)), days[i]);
        // The number after "Office" in the path becomes "NN.0". A path without it gives an empty
        // string.
        QCOMPARE(text::excelVersionFromPath(
                     QStringLiteral("C:\\Program Files\\Microsoft Office\\root\\Office16\\")),
                 QStringLiteral("16.0"));
        QCOMPARE(text::excelVersionFromPath(QStringLiteral("C:\\Office12\\bin\\")),
                 QStringLiteral("12.0"));
        QCOMPARE(text::excelVersionFromPath(QStringLiteral("C:\\Excel\\")), QString());
    }

    void formEncoding() {
        // A blank becomes "+". Letters, digits and `'*@._-$!()` are kept, and every other byte,
        // "+" and "~" included, becomes lowercase %xx.
        QCOMPARE(text::formEncode("a b+c'*@._-$!()~"), QByteArray("a+b%2bc'*@._-$!()%7e"));
        QCOMPARE(text::formEncode(QStringLiteral("가").toUtf8()), QByteArray("%ea%b0%80"));
        // Upper-case hex is accepted, "%%" reads as one "%", and a bad or cut escape gives no
        // value.
        QCOMPARE(*text::formDecode("a+b%2Bc%%d%ea%b0%80"),
                 QByteArray("a b+c%d") + QStringLiteral("가").toUtf8());
        QVERIFY(!text::formDecode("%zz"));
        QVERIFY(!text::formDecode("abc%4"));
    }

    void filesAreCp949WithCrlf() {
        test::TempAppDir app;
        const QString path = app.file(QStringLiteral("calendar.txt"));
        // writeFile turns "\n" into CRLF, ends the text with CRLF and writes CP949 bytes. readFile
        // decodes them back with the CRLFs kept.
        QVERIFY(text::writeFile(path, QStringLiteral("09:30|10|CAL1|0\n가나")));
        QCOMPARE(app.read(QStringLiteral("calendar.txt")),
                 QByteArray("09:30|10|CAL1|0\r\n") + cp949::encode(QStringLiteral("가나")) +
                     "\r\n");
        QCOMPARE(text::readFile(path), QStringLiteral("09:30|10|CAL1|0\r\n가나\r\n"));
        QCOMPARE(text::readFile(app.file(QStringLiteral("missing.txt"))), QString());
        // waitForFile reports the file's size in bytes, or 0 when the file is missing.
        QCOMPARE(text::waitForFile(path, true),
                 qint64(app.read(QStringLiteral("calendar.txt")).size()));
        QCOMPARE(text::waitForFile(app.file(QStringLiteral("missing.txt")), true), qint64(0));
    }

    void createFolders() {
        test::TempAppDir app;
        // The path uses backslashes, and every missing level is created.
        const QString deep = app.path() + QStringLiteral("\\record\\0212345678\\2026\\12\\11");
        QVERIFY(text::createFolders(deep));
        QVERIFY(QFileInfo(app.file(QStringLiteral("record/0212345678/2026/12/11"))).isDir());
        QVERIFY(text::createFolders(deep)); // existing folders are fine
        // A share that is not there cannot be created.
        QVERIFY(!text::createFolders(QStringLiteral("\\\\nosuchserver\\share\\record")));
    }
    void phoneKey_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("key");
        QTest::newRow("digits") << "026609271"
                                << "026609271";
        QTest::newRow("dashes") << "02-660-9271"
                                << "026609271";
        QTest::newRow("brackets and blanks") << "(02) 660 9271"
                                             << "026609271";
        // A leading "+82" becomes the trunk "0", and a "(0)" written after it is not doubled.
        QTest::newRow("country code") << "+82 2 660 9271"
                                      << "026609271";
        QTest::newRow("country code with trunk") << "+82 (0)2-660-9271"
                                                 << "026609271";
        QTest::newRow("mobile, country code") << "+82-10-1234-5678"
                                              << "01012345678";
        // Without the plus, 82 is an ordinary prefix and is kept.
        QTest::newRow("82 without plus stays") << "8226609271"
                                               << "8226609271";
        // Other country codes only lose the plus and the separators.
        QTest::newRow("another country") << "+1 212 555 0100"
                                         << "12125550100";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no digits") << "대표번호"
                                   << "";
    }
    void phoneKey() {
        QFETCH(QString, in);
        QFETCH(QString, key);
        QCOMPARE(text::phoneKey(in), key);
    }

    // The code page against bytes that did not come from our own converter.
    void codePageMatchesWindows949() {
        // iconv -t CP949 of a backslash and "똠방각하".
        QCOMPARE(cp949::encode(QStringLiteral("\\똠방각하")),
                 QByteArray("\x5c\x8c\x63\xb9\xe6\xb0\xa2\xc7\xcf"));
        QCOMPARE(cp949::decode(QByteArray("\x5c\x8c\x63\xb9\xe6\xb0\xa2\xc7\xcf")),
                 QStringLiteral("\\똠방각하"));
        // 가 and 똠 take two bytes each and "a" one: 2 + 1 + 2 = 5.
        QCOMPARE(cp949::byteCount(QStringLiteral("가a똠")), qsizetype(5));
        // A text cut inside a character (a fixed-size field of the IMS library) keeps a trace
        // of the cut instead of silently losing the last byte.
        QCOMPARE(cp949::decode(QByteArray("\xb0\xa1\xb0")), QStringLiteral("가\uFFFD"));
        // A lone lead byte also reads as U+FFFD.
        QCOMPARE(cp949::decode(QByteArray("\xbf")), QStringLiteral("\uFFFD"));
        QCOMPARE(cp949::decode(QByteArray()), QString());

        // Every Hangul syllable against glibc's converter, byte for byte, and back.
        QString all;
        // U+AC00 to U+D7A3 is 11172 syllables, two bytes each in CP949, so 22344 bytes are
        // expected.
        for (char16_t c = 0xAC00; c <= 0xD7A3; ++c)
            all += QChar(c);
        QProcess iconv;
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("UTF-8"),
                                              QStringLiteral("-t"), QStringLiteral("CP949")});
        // Without iconv the test fails rather than skipping the comparison.
        QVERIFY2(iconv.waitForStarted(), "iconv (glibc) is needed as the oracle");
        iconv.write(all.toUtf8());
        iconv.closeWriteChannel();
        QVERIFY(iconv.waitForFinished());
        const QByteArray oracle = iconv.readAllStandardOutput();
        QCOMPARE(oracle.size(), qsizetype(2 * 11172));
        const QByteArray ours = cp949::encode(all);
        QCOMPARE(ours.size(), oracle.size());
        QVERIFY(ours == oracle);
        // Decoding iconv's bytes must also give back the exact text.
        QCOMPARE(cp949::decode(oracle), all);
    }
};

QTEST_GUILESS_MAIN(TestTextUtil)
#include "tst_textutil.moc"
